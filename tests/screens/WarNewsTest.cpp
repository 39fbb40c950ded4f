// What the player reads of the war, on the Standard scenario: the happenings' texts with their
// panels and colours, the diplomacy outcomes, the news lines of every letter, the standing
// actions that keep a long attack to one line, the score points, the final score figures and
// the battle sounds' pace.
#include "screens/WarNews.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/Random.h"
#include "gamemap/StandardGameFixture.h"
#include "engine/UpkeepRules.h"

namespace {

// Builds one Standard scenario game per test and looks up four nations and two zones by name. The
// first test asserts that all six lookups gave non-null pointers before it uses them.
struct WarNewsTest : ::testing::Test {
  TStandardGame Game;
  TNation* Germany = Game.Nation("Germany");
  TNation* Italy = Game.Nation("Italy");
  TNation* Poland = Game.Nation("Poland");
  TNation* Canada = Game.Nation("Canada");
  TBrenmoorZone* Warsaw = Game.Zone("Warsaw");
  TBrenmoorZone* Berlin = Game.Zone("Berlin");

  // The lines of the record, newest first.
  std::vector<std::string> Lines(const TWarNews& News) const {
    // Keeps the order of Items() and draws each stored text through NewsLine with the same engine
    // the news was dated by.
    std::vector<std::string> Out;
    for (const TNewsItem& Item : News.Items()) Out.push_back(NewsLine(Game.Engine, Item.Text));
    return Out;
  }
};

// Draws scripted as the smallest or the largest value each time.
class TEdgeRandom : public TRandomGenerator {
public:
  // Largest is fixed at construction, so every draw an object makes comes from the same end of the
  // range.
  explicit TEdgeRandom(bool Largest) : FLargest(Largest) {}
  // For a draw over N values this gives N - 1 or 0, the two ends of 0..N-1. A test can then state
  // the exact shortest and longest results of code that draws once.
  std::int32_t Random(std::int32_t N) override { return FLargest ? N - 1 : 0; }
  using TRandomGenerator::Random;

private:
  bool FLargest;
};

}  // namespace

TEST_F(WarNewsTest, EveryHappeningHasItsTextPanelAndColour) {
  ASSERT_TRUE(Germany && Italy && Poland && Canada && Warsaw && Berlin);
  // Only Germany is the local player. The "here" upgrade cases for Germany expect a green notice,
  // while the same upgrades for Italy expect the empty notice.
  Germany->SetLocalPlayer(true);
  struct TCase {
    const char* What;
    TWarNotice Notice;
    TWarNotice Expected;
  };
  // An expected value lists the text, the panel, the colour and the flag. An empty {} stands for a
  // happening that is not told at all. Happenings that involve Germany go to npMessage, and the
  // same kinds between Poland and Canada get npNone with colour 0.
  const TCase Cases[] = {
      {"reinforcement", ReinforcementNotice("Berlin"), {"Reinforcements arrived at Berlin", npNotify, NoticeYellow, false}},
      {"unit type upgrade here", UnitTypeUpgradeNotice(*Germany, utInfantry),
       {"Germany Received Tech Upgrade for Infantry", npNotify, NoticeGreen, false}},
      {"unit type upgrade elsewhere", UnitTypeUpgradeNotice(*Italy, utInfantry), {}},
      {"tech upgrade here", TechUpgradeNotice(*Germany, 1),
       {std::string("Germany Recieved Tech Upgrade in ") + ResearchGroupNames[1], npNotify, NoticeGreen, false}},
      {"tech upgrade elsewhere", TechUpgradeNotice(*Italy, 1), {}},
      {"allies with a major", AlliesNotice(*Poland, *Germany), {"Poland has allied with Germany!", npMessage, NoticeCyan, true}},
      {"allies of minors", AlliesNotice(*Poland, *Canada), {"Poland has allied with Canada!", npNone, 0, true}},
      {"war by a major", WarNotice(*Germany, *Poland), {"Germany has declared war on Poland!", npMessage, NoticeCyan, true}},
      {"war of minors", WarNotice(*Canada, *Poland), {"Canada has declared war on Poland!", npNone, 0, true}},
      {"alliance", AllianceNotice(*Poland), {"Poland has joined Allies", npMessage, NoticeYellow, true}},
      {"exile", ExileNotice(*Poland, *Canada), {"Poland has set up a govt in exile in Canada", npNone, 0, true}},
      {"coup", CoupNotice(*Italy),
       {"A coup has occurred in Italy and a new government has taken power", npNone, 0, true}},
      {"atomic bomb", AtomicBombNotice(*Germany, "Warsaw"), {"Germany has dropped an Atomic Bomb on Warsaw!", npNone, 0, true}},
      {"conquest", ConquestNotice(*Poland, *Germany), {"Poland has been conquered by Germany!", npMessage, NoticeRed, true}},
  };
  // Streaming the case's name makes a failure say which happening differed.
  for (const TCase& C : Cases) EXPECT_EQ(C.Notice, C.Expected) << C.What;
  // An annexation (relation 100 to the conqueror) is told nowhere.
  Poland->SetRelationDirect(Germany, 100);
  // The conquest is the same call as in the table. Only the relation of 100 turns its notice into
  // the empty one.
  EXPECT_EQ(ConquestNotice(*Poland, *Germany), TWarNotice{});
}

TEST_F(WarNewsTest, TheTenDiplomacyOutcomesAreNewsAndNoOtherOutcomeIsTold) {
  // Indexed by outcome, so outcome 3 must read as Poland giving in and outcome 9 as the discovered
  // aid.
  const char* Expected[] = {
      "Germany denounces the recent actions of Poland.",
      "It has been learned that Germany has undertakne a propaganda campaign in Poland.",
      "Germany pressures Poland, but Poland is not moved by the demands.",
      "Germany pressures Poland to capitulate, and Poland gives in to the demands.",
      "Germany and Poland concluded a Summit, but could not agreee on several important matters.",
      "Germany and Poland concluded a Summit, and made some astounding strides forward!",
      "Germany and Poland concluded a Summit, and found common ground on many important issues.",
      "Germany has apprehended an enemy agent in Poland.",
      "Germany was discovered aiding the Rebels in Poland.",
      "It has been discovered that Germany has been offering aid to Poland.",
  };
  // Every told outcome shares the same panel npNone, colour 0 and flag true; only the text
  // differs.
  for (int Outcome = 0; Outcome < 10; ++Outcome)
    EXPECT_EQ(DiplomacyNotice(*Germany, Outcome, *Poland), (TWarNotice{Expected[Outcome], npNone, 0, true})) << Outcome;
  // Values below and above the table, such as -1, 10 and 255, must give the empty notice rather
  // than any of the ten texts.
  for (int Outcome : {-1, 10, 255}) EXPECT_EQ(DiplomacyNotice(*Germany, Outcome, *Poland), TWarNotice{}) << Outcome;
}

TEST_F(WarNewsTest, EachLetterDrawsItsLineWithTheDateNewestFirst) {
  TWarNews News(Game.Engine);
  std::vector<const TNewsItem*> Told;
  // Collects each inserted item, so the count can show that the repulse made during expiry is
  // announced like the eight direct adds.
  News.OnInsert = [&](const TNewsItem& Item) { Told.push_back(&Item); };
  News.AddAirStrike(Germany, Warsaw);
  News.AddBombardment(Italy, Warsaw);
  News.AddConquest(Germany, Warsaw);
  News.AddInvasion(Germany, Berlin);
  News.AddRocketAttack(Germany, Warsaw);
  News.AddLiberation(Warsaw);
  News.AddMessage("Peace in our time", Berlin);
  News.AddBombingRaid(Germany, Warsaw);
  // The date is the game's day, whatever its time of day.
  Game.Engine.SetDate(Game.Engine.GetDate() + 3.75);
  News.ExpireStandingActions();  // Berlin holds no enemy: the invasion was repulsed.
  // The repulse, added last by the expiry, heads the list. The eight adds follow in reverse order
  // of their calls.
  const std::vector<std::string> Expected = {
      "9/4/1939- Attacking forces were repulsed at Berlin.",
      "9/1/1939- Germany has launched a bombing raid into Warsaw!",
      "9/1/1939- Peace in our time",
      "9/1/1939- Warsaw has been Liberated!",
      "9/1/1939- Germany has launched a rocket attack into Warsaw!",
      "9/1/1939- Germany has invaded Berlin!",
      "9/1/1939- Germany has conquered Warsaw!",
      "9/1/1939- Italy is bombarding Warsaw!",
      "9/1/1939- Germany has launched an air strike into Warsaw!",
  };
  EXPECT_EQ(Lines(News), Expected);
  // Nine insertions were seen: eight adds plus the one repulse.
  EXPECT_EQ(Told.size(), Expected.size());
  // Each item's zone is the one a double click centres on.
  EXPECT_EQ(News.Items()[2].Zone, Berlin->GetIndex());
  EXPECT_EQ(News.Items()[3].Zone, Warsaw->GetIndex());
  // The oldest item is the air strike, stored as its letter A followed by the whole day number,
  // Germany's index and Warsaw's index, each field ended by a semicolon.
  EXPECT_EQ(News.Items().back().Text, "A;" + std::to_string(int(EncodeDate(1939, 9, 1))) + ";" +
                                          std::to_string(Germany->GetIndex()) + ";" + std::to_string(Warsaw->GetIndex()) + ";");
  // Indexes of nothing and letters of nothing draw without harm.
  EXPECT_EQ(NewsLine(Game.Engine, "C;1;999;-5;"), "12/31/1899- ? has conquered ?!");
  // An unknown letter and an empty text both draw as the empty string, not as a dated line.
  EXPECT_EQ(NewsLine(Game.Engine, "Z;1;"), "");
  EXPECT_EQ(NewsLine(Game.Engine, ""), "");
  // ClearItems empties the record. It is separate from ClearNews, which the bombing raid test
  // shows also empties the standing actions.
  News.ClearItems();
  EXPECT_TRUE(News.Items().empty());
}

TEST_F(WarNewsTest, AFreeMessageShowsUpToItsFirstSemicolonAndKeepsItsFieldsApart) {
  TWarNews News(Game.Engine);
  // The message text holds semicolons of its own. Only "Warsaw falls" may reach the drawn line.
  News.AddMessage("Warsaw falls;C;1;2;3;", Warsaw);
  News.AddMessage(";", nullptr);
  ASSERT_EQ(News.Items().size(), 2u);
  EXPECT_EQ(NewsLine(Game.Engine, News.Items()[1].Text), "9/1/1939- Warsaw falls");
  // The stored item is exactly what NewsMessageItem builds from the whole day number and the cut
  // text.
  EXPECT_EQ(News.Items()[1].Text, NewsMessageItem(int(Game.Engine.GetDate()), "Warsaw falls"));
  // Three semicolons is the count of the item built from "Warsaw falls" alone, so the message's
  // own fields add none.
  EXPECT_EQ(std::count(News.Items()[1].Text.begin(), News.Items()[1].Text.end(), ';'), 3);
  // A message that is only a semicolon keeps its date and draws with empty text.
  EXPECT_EQ(NewsLine(Game.Engine, News.Items()[0].Text), "9/1/1939- ");
  // A null zone is stored as -1, the zone a double click would get for no place.
  EXPECT_EQ(News.Items()[0].Zone, -1);
}

TEST_F(WarNewsTest, ALongInvasionIsOneLineAndItsRepulseAnother) {
  TWarNews News(Game.Engine);
  // Five German infantry in Warsaw keep the invasion standing through each expiry in the loop.
  TUnit* Army = Game.MakeUnit("Germany", ukArmy, "Warsaw", {{utInfantry, 5}});
  // Twenty impulses of repeated AddInvasion calls must leave one line, because each call finds the
  // standing invasion.
  for (int Impulse = 1; Impulse <= 20; ++Impulse) {
    Game.Engine.SetImpulse(Impulse);
    News.AddInvasion(Germany, Warsaw);
    News.ExpireStandingActions();
  }
  EXPECT_EQ(Lines(News), std::vector<std::string>{"9/1/1939- Germany has invaded Warsaw!"});
  // The result is the position in the invasion list, here the first. A pair not in the list gives
  // -1.
  EXPECT_EQ(News.FindStandingAction(skInvasion, Germany, Warsaw), 0);
  EXPECT_EQ(News.FindStandingAction(skInvasion, Italy, Warsaw), -1);
  // The invaders are gone and Poland still holds Warsaw.
  Game.Engine.FreeUnit(Army);
  News.ExpireStandingActions();
  // A second expiry must not add a second repulse, since the first one already removed the
  // invasion from the list.
  News.ExpireStandingActions();
  EXPECT_EQ(Lines(News), (std::vector<std::string>{"9/1/1939- Attacking forces were repulsed at Warsaw.",
                                                   "9/1/1939- Germany has invaded Warsaw!"}));
  EXPECT_EQ(News.FindStandingAction(skInvasion, Germany, Warsaw), -1);
  // A conquest ends the invasion without a repulse; a new invasion is told again.
  News.AddInvasion(Germany, Warsaw);
  // The invasion just added is new (the old one was removed), so it gets a line. The conquest then
  // removes it without a repulse even though no army stands there.
  News.AddConquest(Germany, Warsaw);
  News.ExpireStandingActions();
  News.AddInvasion(Germany, Warsaw);
  // Five lines in all: the repulse, the first invasion, the new invasion, the conquest and the
  // last invasion. The newest is at index 0, so the conquest sits at index 1.
  EXPECT_EQ(Lines(News).size(), 5u);
  EXPECT_EQ(Lines(News)[1], "9/1/1939- Germany has conquered Warsaw!");
}

TEST_F(WarNewsTest, BombardmentsAndRocketsAreRenewedOrToldAgainAsTheirImpulsesPass) {
  TWarNews News(Game.Engine);
  auto Count = [&] { return News.Items().size(); };
  Game.Engine.SetImpulse(100);
  News.AddBombardment(Italy, Warsaw);
  ASSERT_EQ(Count(), 1u);
  // Renewed every 8 impulses for 40 impulses: one line.
  for (int Impulse = 108; Impulse <= 140; Impulse += 8) {
    // Impulses 108, 116, 124, 132 and 140 each renew the bombardment begun at 100. None of them
    // adds a line.
    Game.Engine.SetImpulse(Impulse);
    News.ExpireStandingActions();
    News.AddBombardment(Italy, Warsaw);
  }
  EXPECT_EQ(Count(), 1u);
  // Each renewal moves the stored impulse, ending at 140.
  EXPECT_EQ(News.Standing(skBombardment).front().Impulse, 140);
  // Ten impulses after the last renewal it still stands; eleven after, it is over.
  Game.Engine.SetImpulse(150);
  News.ExpireStandingActions();
  EXPECT_EQ(News.FindStandingAction(skBombardment, Italy, Warsaw), 0);
  // 151 is eleven impulses after 140, the first impulse at which the expiry drops it.
  Game.Engine.SetImpulse(151);
  News.ExpireStandingActions();
  EXPECT_EQ(News.FindStandingAction(skBombardment, Italy, Warsaw), -1);
  News.AddBombardment(Italy, Warsaw);
  // Once the old bombardment has expired, the same pair is told as a new line.
  EXPECT_EQ(Count(), 2u);

  // A rocket attack stands for 30 impulses, whatever comes meanwhile; it is not renewed.
  News.AddRocketAttack(Germany, Berlin);
  // The rocket attack starts at impulse 151, the current impulse.
  EXPECT_EQ(Count(), 3u);
  for (int Impulse = 152; Impulse <= 181; ++Impulse) {
    Game.Engine.SetImpulse(Impulse);
    News.ExpireStandingActions();
    News.AddRocketAttack(Germany, Berlin);
  }
  // Still three at 181, thirty impulses after 151, even though it was added again each impulse.
  EXPECT_EQ(Count(), 3u);
  Game.Engine.SetImpulse(182);
  News.ExpireStandingActions();
  News.AddRocketAttack(Germany, Berlin);
  // At 182 it has lapsed, because repeated adds did not push its start past 151, and it is told
  // again.
  EXPECT_EQ(Count(), 4u);
}

TEST_F(WarNewsTest, AnAirStrikeOnAZoneAlreadyInvadedOrStruckIsNotToldAgain) {
  TWarNews News(Game.Engine);
  // An army in Warsaw keeps the invasion standing, and the air strike and bombardment that follow
  // are folded into it.
  Game.MakeUnit("Germany", ukArmy, "Warsaw", {{utInfantry, 5}});
  News.AddInvasion(Germany, Warsaw);
  News.AddAirStrike(Germany, Warsaw);
  News.AddBombardment(Germany, Warsaw);
  EXPECT_EQ(News.Items().size(), 1u);
  // Another zone: told once while German aircraft are over it.
  TBrenmoorZone* Krakow = Game.Zone("Krakow");
  // Germany's major index selects its row in a zone's tallies of units.
  const int Row = Germany->GetMajorIndex();
  ASSERT_FALSE(Krakow->HasTallyOfKinds(Row, KindBit(ukAirForce)));
  // Four fighters give Germany's row an air force unit. While they are there the strike on Krakow
  // stands, and a bombardment by Germany there is not told either.
  Krakow->SetTally(Row, utFighter, 4);
  News.AddAirStrike(Germany, Krakow);
  News.ExpireStandingActions();
  News.AddAirStrike(Germany, Krakow);
  News.AddBombardment(Germany, Krakow);
  EXPECT_EQ(News.Items().size(), 2u);
  // The aircraft left: the strike is over and a new one is told.
  Krakow->SetTally(Row, utFighter, 0);
  News.ExpireStandingActions();
  EXPECT_EQ(News.FindStandingAction(skAirStrike, Germany, Krakow), -1);
  News.AddAirStrike(Germany, Krakow);
  EXPECT_EQ(News.Items().size(), 3u);
}

TEST_F(WarNewsTest, ABombingRaidLastsWhileABomberOfTheNationBombsAZoneItMayAttack) {
  TWarNews News(Game.Engine);
  // A relation of -100 makes Warsaw a zone Germany may attack, one of the two conditions in the
  // test's name.
  Germany->SetRelation(Poland, -100);
  TUnit* Bombers = Game.MakeUnit("Germany", ukAirForce, "Warsaw", {{utBomber, 3}});
  // The bomb order is the other condition. Dropping it at the next step ends the raid at the
  // following expiry.
  Bombers->SetOrder(ordBomb);
  News.AddBombingRaid(Germany, Warsaw);
  News.ExpireStandingActions();
  News.AddBombingRaid(Germany, Warsaw);
  EXPECT_EQ(News.Items().size(), 1u);
  Bombers->SetOrder(ordNone);
  News.ExpireStandingActions();
  EXPECT_EQ(News.FindStandingAction(skBombingRaid, Germany, Warsaw), -1);
  // A new game starts with no items and nothing standing.
  News.AddBombingRaid(Germany, Warsaw);
  News.AddInvasion(Germany, Warsaw);
  // ClearNews empties the items and also every list of standing actions.
  News.ClearNews();
  EXPECT_TRUE(News.Items().empty());
  // Checks each kind from 0 to StandingKindCount - 1, so a kind added to the enum is covered as
  // well.
  for (int Kind = 0; Kind < StandingKindCount; ++Kind) EXPECT_TRUE(News.Standing(TStandingKind(Kind)).empty()) << Kind;
}

TEST_F(WarNewsTest, TheExplosionsComeFasterTheMoreZonesAreEmbattled) {
  struct TCase {
    int Zones;
    int Shortest;
    int Longest;
  };
  // Each row gives the interval for the smallest and largest draw. The base falls from 5000 for
  // one zone, through 2500, 1250 and 500, to a floor of 200. From 40 zones on the spread widens to
  // 200..598.
  const TCase Cases[] = {{1, 5000, 5099}, {4, 2500, 2599}, {12, 1250, 1349}, {36, 500, 599},
                         {40, 200, 598},  {100, 200, 598}, {1000, 200, 598}};
  for (const TCase& C : Cases) {
    TEdgeRandom Low(false), High(true);
    // Low gives the smallest possible interval and High the largest, since each decides the single
    // draw.
    EXPECT_EQ(ExplosionInterval(C.Zones, Low), C.Shortest) << C.Zones;
    EXPECT_EQ(ExplosionInterval(C.Zones, High), C.Longest) << C.Zones;
  }
  // Real draws stay inside the bounds.
  TRandomGenerator Random(7);
  for (int I = 0; I < 200; ++I) {
    const int Interval = ExplosionInterval(12, Random);
    EXPECT_TRUE(Interval >= 1250 && Interval <= 1349) << Interval;
  }
}

TEST(ScoreChartTest, TheDatesAreWrittenAsFarApartAsTheirWidthNeeds) {
  const struct {
    int Points, LabelWidth, AxisWidth, Step;
  } Cases[] = {
      {1, 60, 300, 1},    {5, 60, 300, 1},    {6, 60, 300, 2},   {40, 60, 300, 8},
      {41, 60, 300, 9},   {40, 60, 0, 40},    {0, 60, 300, 1},   {40, 0, 300, 1},
      {1000000, 60, 1, 1000000},
  };
  // With labels 60 wide on an axis of 300, five labels fit. So 6 points need step 2, 40 need 8 and
  // 41 need 9. A zero axis makes the step the whole count, and zero points or a zero label width
  // give 1.
  for (const auto& C : Cases)
    EXPECT_EQ(ScoreLabelStep(C.Points, C.LabelWidth, C.AxisWidth), C.Step) << C.Points << " " << C.AxisWidth;
}

TEST_F(WarNewsTest, AScorePointHoldsEveryPowerAndAllianceWithTheMonthOfTheDate) {
  const std::pair<TDateTime, const char*> Dates[] = {{EncodeDate(1939, 9, 1), "Sep-1939"},
                                                     {EncodeDate(1940, 1, 31) + 0.9, "Jan-1940"},
                                                     {EncodeDate(1945, 12, 1), "Dec-1945"},
                                                     {EncodeDate(812, 5, 2), "May-0812"}};
  // The label is the month and a four-digit year. The time of day is ignored, so January 31 plus
  // 0.9 stays Jan-1940, and year 812 is written as 0812.
  for (const auto& [Date, Label] : Dates) EXPECT_EQ(ScoreDateLabel(Date), Label);
  // One impulse of upkeep runs before the sample, so Germany's world domination is above zero when
  // the point is taken.
  Game.Engine.Upkeep().BeginImpulse();
  Game.Engine.Upkeep().EndImpulseUpkeep(1);
  const TScorePoint Point = TakeScorePoint(Game.Engine);
  EXPECT_EQ(Point.Label, "Sep-1939");
  // One entry per power, in order, with Germany first.
  ASSERT_EQ(Point.Nations.size(), 7u);
  EXPECT_EQ(Point.Nations[0], Germany->GetWorldDomination());
  EXPECT_GT(Point.Nations[0], 0);
  // Two alliances, each a name paired with the engine's alliance domination at the same index.
  ASSERT_EQ(Point.Alliances.size(), 2u);
  EXPECT_EQ(Point.Alliances[0].first, "Axis");
  EXPECT_EQ(Point.Alliances[1].second, Game.Engine.GetAllianceDomination(1));
  // A count of zero gives no note. Any other count names how many entries of the given kind were
  // left off.
  EXPECT_EQ(LeftOutNote(0, "powers"), "");
  EXPECT_EQ(LeftOutNote(2, "alliances"), "(2 more alliances not charted)");
}

TEST_F(WarNewsTest, AFinalScoreIsTheStoredIndustryTimesTwentyLessTheCasualties) {
  Germany->SetTag(100);
  Germany->SetScoreDeduction(250);
  // The stored tag of 100 times 20 is 2000. The deduction of 250 is shown as -250, and the total
  // is 2000 - 250 = 1750.
  EXPECT_EQ(FinalScoreOf(*Germany), (TFinalScore{2000, -250, 1750}));
  Italy->SetTag(0);
  Italy->SetScoreDeduction(0);
  EXPECT_EQ(FinalScoreOf(*Italy), (TFinalScore{0, 0, 0}));
}
