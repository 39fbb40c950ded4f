// One referee for every order: on the Standard world, each order kind's record legal and
// breaking one rule, asked of the order entry of a person, of the computer player's script
// function and of the host. The entry offers a record exactly when the host, judging it as a
// person's, carries it out; the script writes one exactly when the host, judging it as the
// computer's, carries it out; a refused record changes nothing and its player hears why.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "PlayersFixture.h"
#include "engine/OrderRecord.h"
#include "gamemap/StandardGameFixture.h"
#include "screens/OrderEntry.h"

namespace players_test {
namespace {

using R = TOrderRefusal;
constexpr R Given = R::None;

// "Host" runs the rules and plays the computer's powers; "Ann" plays Germany when a person
// does.
struct TUsers : kit::TKitUsers {
  TUsers() { Names = {"Host", "Ann"}; }
};

// The Standard world with a script module on it, Germany's orders asked of all three.
class TRefereeGame {
public:
  TRefereeGame() {
    Module.SetBrenmoorEngine(&G.Engine);
    Module.SetOrderSink(&Orders);
    G.Engine.SetImpulseUsers(&Users);
    // The Baltic starts empty: a case puts the fleets it needs there.
    Zone("Baltic Sea")->FreeUnits();
    Germany()->SetPlayerName("Ann");
    PlayedBy(false);
  }
  ~TRefereeGame() { G.Engine.SetImpulseUsers(nullptr); }

  TNation* Germany() const { return G.Nation("Germany"); }
  TBrenmoorZone* Zone(const char* Name) const { return G.Zone(Name); }
  int Idx(const char* Name) const { return Zone(Name)->GetIndex(); }
  TUnit* Make(TUnitKind Kind, const char* ZoneName, std::initializer_list<std::pair<TUnitType, int>> Counts) {
    return G.MakeUnit("Germany", Kind, ZoneName, Counts);
  }
  // Germany is played by the computer (its records come from the host, judged by the scripts'
  // rules) or by Ann (judged by the entry's).
  void PlayedBy(bool Computer) { Germany()->SetComputerPlayer(Computer); }
  std::string Sender() const { return Germany()->GetComputerPlayer() ? "Host" : "Ann"; }

  // The script's text with "{u}" and "{t}" replaced by the units' indices in Germany's brain.
  std::vector<std::string> RunScript(std::string Text, const TUnit* U, const TUnit* T) {
    // The brain knows the units it sees: the case's new units too.
    G.Engine.Upkeep().UpdateVisibility(0);
    TBrenmoorBrain& B = Module.GetBrain(Germany()->GetIndex());
    Module.CurrentBrain = &B;
    Module.CurrentEngine = &G.Engine;
    B.Prepare();
    const auto Put = [&](const std::string& Key, const TUnit* Unit) {
      if (const auto At = Text.find(Key); At != std::string::npos && Unit)
        Text.replace(At, Key.size(), IntToStr(B.IndexOfUnit(Unit)));
    };
    Put("{u}", U);
    Put("{t}", T);
    Orders.Records.clear();
    B.SetExceptions(true);
    B.SetText(Text);
    B.Execute();
    B.SetExceptions(false);
    return Orders.Records;
  }

  TStandardGame G;
  TUsers Users;
  TRecordingOrders Orders;
  TdmScript Module;
};

// One order as each side gives it.
struct TOrderAsk {
  // The unit ordered, or none for an order of a zone (From).
  TUnit* Unit = nullptr;
  TBrenmoorZone* From = nullptr;
  TBrenmoorZone* Target = nullptr;
  // The order entry's mode and click (omNone: the entry has no click for it); a target unit
  // chosen from the list after the click (a carrier).
  TOrderMode Mode = omNone;
  TUnit* TargetUnit = nullptr;
  // The script's call ("" when no script function writes this record).
  std::string Script;
  // The record both would write.
  std::string Record;
};

struct TRefereeCase {
  const char* Name;
  std::function<TOrderAsk(TRefereeGame&)> Make;
  // The host's verdict on the record of a person, and of the computer.
  R Person;
  R Computer;
};

std::string Rec(TOrderType Code, int Zone, const TUnit* Unit) { return OrderRecord::OrderText(Code, Zone, Unit->ID); }

// Fighters (range 4), bombers (range 5), an army and battleships of Germany's in the places the
// cases need them.
TUnit* Fighters(TRefereeGame& W) { return W.Make(ukAirForce, "Berlin", {{utFighter, 2}}); }
TUnit* Bombers(TRefereeGame& W) { return W.Make(ukAirForce, "Berlin", {{utBomber, 2}}); }
TUnit* Army(TRefereeGame& W) { return W.Make(ukArmy, "Berlin", {{utInfantry, 3}}); }
TUnit* BalticFleet(TRefereeGame& W, std::initializer_list<std::pair<TUnitType, int>> Counts = {{utBattleship, 2}}) {
  return W.Make(ukNavy, "Baltic Sea", Counts);
}

TOrderAsk ZoneOrder(TRefereeGame& W, TUnit* U, const char* Target, TOrderMode Mode, TOrderType Code, const char* Function) {
  TOrderAsk A;
  A.Unit = U;
  A.Target = W.Zone(Target);
  A.Mode = Mode;
  A.Script = Function ? std::string(Function) + "({u}, " + IntToStr(W.Idx(Target)) + ")" : std::string();
  A.Record = Rec(Code, W.Idx(Target), U);
  return A;
}

// Planes in Berlin onto a fleet of Germany's at sea.
TOrderAsk OntoCarrier(TUnit* Planes, TUnit* Carrier) {
  TOrderAsk A;
  A.Unit = Planes;
  A.Target = Carrier->GetZone();
  A.Mode = omRebase;
  A.TargetUnit = Carrier;
  A.Script = "OrderUnitRebaseCarrier({u}, {t}, false)";
  A.Record = OrderRecord::OrderText(ordRebaseCarrier, A.Target->GetIndex(), Planes->ID, Carrier->ID);
  return A;
}

// An order of a zone of Germany's towards another zone: rockets from a site, a border defence.
TOrderAsk ZonePairOrder(TRefereeGame& W, const char* From, const char* Target, TOrderMode Mode, TOrderType Code,
                        const char* Function) {
  TOrderAsk A;
  A.From = W.Zone(From);
  A.Target = W.Zone(Target);
  A.Mode = Mode;
  A.Script = std::string(Function) + "(" + IntToStr(W.Idx(From)) + ", " + IntToStr(W.Idx(Target)) + ")";
  // The rockets' record names the target first, then the site.
  A.Record = Code == ordTargetRockets ? OrderRecord::OrderText(Code, W.Idx(Target), W.Idx(From))
                                      : OrderRecord::OrderText(Code, W.Idx(From), W.Idx(Target));
  return A;
}

// Berlin with a rocket site, and what a script needs to build there.
TOrderAsk Rockets(TRefereeGame& W, const char* Target) {
  W.Zone("Berlin")->SetRocketSite(true);
  return ZonePairOrder(W, "Berlin", Target, omAimRockets, ordTargetRockets, "OrderTargetRocket");
}
TOrderAsk Border(TRefereeGame& W, const char* Target) {
  W.G.Engine.SetEngineOptions(0x80);
  W.Zone("Berlin")->SetResources(100.0f);
  return ZonePairOrder(W, "Berlin", Target, omBorderDefense, ordBuildBorder, "OrderBuildBorderDefense");
}

const TRefereeCase Cases[] = {
    // Moves: the entry offers a move where the unit's path reaches; a script moves regardless.
    {"an army's move within its land",
     [](TRefereeGame& W) { return ZoneOrder(W, Army(W), "Hamburg", omMove, ordMove, "OrderUnitMove"); }, Given, Given},
    {"an army's move onto an enemy's land",
     [](TRefereeGame& W) { return ZoneOrder(W, Army(W), "Poznan", omMove, ordMove, "OrderUnitMove"); }, R::OutOfReach, Given},
    {"a fleet's move inland",
     [](TRefereeGame& W) { return ZoneOrder(W, BalticFleet(W), "Bavaria", omMove, ordMove, "OrderUnitMove"); }, R::OutOfReach, Given},
    // Invasions: the land beside the unit, of a nation it may attack.
    {"an invasion across the border",
     [](TRefereeGame& W) { return ZoneOrder(W, Army(W), "Poznan", omInvade, ordInvade, "OrderUnitInvade"); }, Given, Given},
    {"an invasion of a zone not beside the army",
     [](TRefereeGame& W) { return ZoneOrder(W, Army(W), "Warsaw", omInvade, ordInvade, "OrderUnitInvade"); },
     R::NotLandNeighbour, R::NotLandNeighbour},
    {"an invasion of an ally's zone",
     [](TRefereeGame& W) {
       W.Zone("Poznan")->SetOwner(W.G.Nation("Slovakia"));
       return ZoneOrder(W, Army(W), "Poznan", omInvade, ordInvade, "OrderUnitInvade");
     },
     R::MayNotAttack, R::MayNotAttack},
    {"an invasion of one's own zone",
     [](TRefereeGame& W) { return ZoneOrder(W, Army(W), "Hamburg", omInvade, ordInvade, "OrderUnitInvade"); },
     R::MayNotAttack, R::MayNotAttack},
    // Rebasing on land: three times the range from where the unit stands, onto an allied
    // airfield.
    {"a rebase to an airfield at home",
     [](TRefereeGame& W) {
       W.Zone("Hamburg")->SetAirfield(true);
       return ZoneOrder(W, Fighters(W), "Hamburg", omRebase, ordRebase, "OrderUnitRebase");
     },
     Given, Given},
    {"a rebase to an enemy capital",
     [](TRefereeGame& W) {
       W.Zone("London")->SetAirfield(true);
       return ZoneOrder(W, Fighters(W), "London", omRebase, ordRebase, "OrderUnitRebase");
     },
     R::NotAlliedLand, R::NotAlliedLand},
    {"a rebase ten zones away, within three ranges",
     [](TRefereeGame& W) {
       W.Zone("Thailand")->SetOwner(W.Germany());
       W.Zone("Thailand")->SetAirfield(true);
       return ZoneOrder(W, Fighters(W), "Thailand", omRebase, ordRebase, "OrderUnitRebase");
     },
     Given, Given},
    {"a rebase to a zone without an airfield",
     [](TRefereeGame& W) {
       W.Zone("Hamburg")->SetAirfield(false);
       return ZoneOrder(W, Fighters(W), "Hamburg", omRebase, ordRebase, "OrderUnitRebase");
     },
     R::NoAirfield, R::NoAirfield},
    {"a rebase onto the sea",
     [](TRefereeGame& W) { return ZoneOrder(W, Fighters(W), "North Sea", omNone, ordRebase, "OrderUnitRebase"); },
     R::NotAlliedLand, R::NotAlliedLand},
    // Carriers: planes that may land on one, room aboard for them.
    {"fighters onto a carrier with room",
     [](TRefereeGame& W) { return OntoCarrier(Fighters(W), BalticFleet(W, {{utCarrier, 1}})); }, Given, Given},
    // A person's planes reach a carrier three ranges away, a script's one range away.
    {"fighters onto a carrier beyond their range",
     [](TRefereeGame& W) { return OntoCarrier(Fighters(W), W.Make(ukNavy, "Central Atlantic", {{utCarrier, 1}})); }, Given,
     R::OutOfReach},
    {"fighters onto a full carrier",
     [](TRefereeGame& W) {
       TUnit* Carrier = BalticFleet(W, {{utCarrier, 1}});
       return OntoCarrier(W.Make(ukAirForce, "Berlin", {{utFighter, 40}}), Carrier);
     },
     R::NotACarrier, R::NotACarrier},
    {"fighters onto a fleet without a carrier",
     [](TRefereeGame& W) { return OntoCarrier(Fighters(W), BalticFleet(W)); }, R::NotACarrier, R::NotACarrier},
    {"bombers onto a carrier",
     [](TRefereeGame& W) {
       TOrderAsk A = OntoCarrier(Bombers(W), BalticFleet(W, {{utCarrier, 1}}));
       A.Script.clear();
       return A;
     },
     R::NotCarrierCapable, R::NotCarrierCapable},
    // Air strikes and bombing raids: within range, on a zone the nation may attack.
    {"an air strike in range",
     [](TRefereeGame& W) { return ZoneOrder(W, Fighters(W), "Poznan", omAirStrike, ordAirStrike, "OrderUnitAirStrike"); },
     Given, Given},
    {"an air strike beyond range",
     [](TRefereeGame& W) { return ZoneOrder(W, Fighters(W), "Dakar", omAirStrike, ordAirStrike, "OrderUnitAirStrike"); },
     R::OutOfReach, R::OutOfReach},
    {"an air strike on an ally's zone",
     [](TRefereeGame& W) {
       W.Zone("Poznan")->SetOwner(W.G.Nation("Slovakia"));
       return ZoneOrder(W, Fighters(W), "Poznan", omAirStrike, ordAirStrike, "OrderUnitAirStrike");
     },
     R::MayNotAttack, R::MayNotAttack},
    {"a bombing raid in range",
     [](TRefereeGame& W) { return ZoneOrder(W, Bombers(W), "Poznan", omBomb, ordBomb, "OrderUnitBomb"); }, Given, Given},
    {"a bombing raid on the sea",
     [](TRefereeGame& W) { return ZoneOrder(W, Bombers(W), "Baltic Sea", omBomb, ordBomb, "OrderUnitBomb"); }, R::NotLand,
     R::NotLand},
    {"a bombing raid beyond range",
     [](TRefereeGame& W) { return ZoneOrder(W, Bombers(W), "Dakar", omBomb, ordBomb, "OrderUnitBomb"); }, R::OutOfReach,
     R::OutOfReach},
    // Bombardment: an enemy coast the fleet reaches at sea.
    {"a bombardment of an enemy coast",
     [](TRefereeGame& W) { return ZoneOrder(W, BalticFleet(W), "Poznan", omBombard, ordBombard, "OrderUnitBombard"); },
     Given, Given},
    {"a bombardment of land away from the sea",
     [](TRefereeGame& W) { return ZoneOrder(W, BalticFleet(W), "Krakow", omBombard, ordBombard, "OrderUnitBombard"); },
     R::OutOfReach, R::OutOfReach},
    {"a bombardment of one's own coast",
     [](TRefereeGame& W) { return ZoneOrder(W, BalticFleet(W), "Hamburg", omBombard, ordBombard, "OrderUnitBombard"); },
     R::MayNotAttack, R::MayNotAttack},
    // Rockets: an enemy's land within their reach of a site.
    {"rockets at an enemy zone in reach", [](TRefereeGame& W) { return Rockets(W, "Poznan"); }, Given, Given},
    {"rockets at the sea", [](TRefereeGame& W) { return Rockets(W, "Baltic Sea"); }, R::NotLand, R::NotLand},
    {"rockets beyond their reach", [](TRefereeGame& W) { return Rockets(W, "Dakar"); }, R::OutOfReach, R::OutOfReach},
    {"rockets at one's own zone", [](TRefereeGame& W) { return Rockets(W, "Hamburg"); }, R::MayNotAttack, R::MayNotAttack},
    {"rockets from a zone without a site",
     [](TRefereeGame& W) {
       TOrderAsk A = Rockets(W, "Poznan");
       W.Zone("Berlin")->SetRocketSite(false);
       // The order entry offers the aim only where a site stands.
       A.Mode = omNone;
       return A;
     },
     R::NoRocketSite, R::NoRocketSite},
    // Border defences: towards a neighbour, up to the strongest.
    {"a border defence towards a neighbour", [](TRefereeGame& W) { return Border(W, "Poznan"); }, Given, Given},
    {"a border defence above the strongest",
     [](TRefereeGame& W) {
       W.Zone("Berlin")->SetBorderDefense(W.Zone("Poznan"), StrongestBorderDefense);
       return Border(W, "Poznan");
     },
     R::AlreadyBuilt, R::AlreadyBuilt},
    {"a border defence towards a zone far away", [](TRefereeGame& W) { return Border(W, "Warsaw"); }, R::NotANeighbour,
     R::NotANeighbour},
};

std::ostream& operator<<(std::ostream& S, const TRefereeCase& C) { return S << C.Name; }

bool Holds(const std::vector<std::string>& Records, const std::string& Record) {
  return std::find(Records.begin(), Records.end(), Record) != Records.end();
}

// The records the entry sends (or offers to send on Yes) for the click, and for the target
// unit chosen and proceeded with.
std::vector<std::string> EntryRecords(TRefereeGame& W, const TOrderAsk& A) {
  TOrderEntry Entry(W.G.Engine);
  Entry.SetCurrentNation(W.Germany());
  Entry.SetSelectedZone(A.Unit ? A.Unit->GetZone() : A.From);
  Entry.SetSelectedUnits(A.Unit ? std::vector<TUnit*>{A.Unit} : std::vector<TUnit*>{});
  Entry.EnterMode(A.Mode, true);
  std::vector<std::string> Sent;
  const auto Take = [&Sent](const TOrderStep& Step) {
    Sent.insert(Sent.end(), Step.Records.begin(), Step.Records.end());
    Sent.insert(Sent.end(), Step.YesRecords.begin(), Step.YesRecords.end());
  };
  const TOrderStep Click = Entry.ZoneClick(A.Target);
  Take(Click);
  if (A.TargetUnit && Click.Refusal.empty() && Entry.Mode() != omNone) {
    const TOrderStep Chosen = Entry.TargetClick(A.TargetUnit);
    Take(Chosen);
    if (Chosen.ShowProceed) Take(Entry.Proceed(A.TargetUnit));
  }
  return Sent;
}

class TRefereeTable : public ::testing::TestWithParam<TRefereeCase> {};

TEST_P(TRefereeTable, EntryScriptsAndHostGiveOneAnswer) {
  TRefereeGame W;
  const TOrderAsk A = GetParam().Make(W);
  ASSERT_TRUE(A.Unit || A.From);
  ASSERT_NE(A.Target, nullptr);
  // A person's record.
  W.PlayedBy(false);
  EXPECT_EQ(W.G.Engine.CheckOrder(A.Record, "Ann"), GetParam().Person) << A.Record;
  if (A.Mode != omNone) {
    EXPECT_EQ(Holds(EntryRecords(W, A), A.Record), GetParam().Person == Given) << A.Record;
  }
  // The computer's record.
  W.PlayedBy(true);
  EXPECT_EQ(W.G.Engine.CheckOrder(A.Record, "Host"), GetParam().Computer) << A.Record;
  if (!A.Script.empty()) {
    EXPECT_EQ(Holds(W.RunScript(A.Script, A.Unit, A.TargetUnit), A.Record), GetParam().Computer == Given) << A.Script;
  }
}

// The order stage carries out what it takes and leaves the unit as it was for what it refuses;
// only the person whose order it was hears why.
TEST_P(TRefereeTable, TheOrderStageCarriesOutOrRefusesAndTellsThePlayer) {
  for (const bool Computer : {false, true}) {
    SCOPED_TRACE(Computer ? "the computer's record" : "a person's record");
    TRefereeGame W;
    const TOrderAsk A = GetParam().Make(W);
    W.PlayedBy(Computer);
    const R Expected = Computer ? GetParam().Computer : GetParam().Person;
    std::vector<std::string> Told;
    W.G.Engine.OnOrderRefused = [&](TBrenmoorEngine*, TNation* Player, const std::string& Text) {
      EXPECT_EQ(Player, W.Germany());
      Told.push_back(Text);
    };
    const TBrenmoorZone* Zone = A.Unit ? A.Unit->GetZone() : nullptr;
    const TOrderType Order = A.Unit ? A.Unit->GetOrder() : ordNone;
    const std::string Before = A.Unit ? std::string() : kit::DumpState(W.G.Engine);
    W.G.Engine.SetRefusalLog(true);
    W.G.Engine.QueueOrder(A.Record, W.Sender());
    W.G.Engine.OrderStage();
    if (Expected == Given) {
      EXPECT_EQ(W.G.Engine.GetRefusalLog(), std::vector<std::string>());
      EXPECT_TRUE(Told.empty());
    } else {
      EXPECT_EQ(W.G.Engine.GetRefusalLog(),
                std::vector<std::string>{W.Sender() + ": " + A.Record + " refused: " + std::string(OrderRefusalText(Expected))});
      if (A.Unit) {
        EXPECT_EQ(A.Unit->GetZone(), Zone);
        EXPECT_EQ(A.Unit->GetOrder(), Order);
      } else {
        EXPECT_EQ(kit::FirstDifference(kit::DumpState(W.G.Engine), Before), "");
      }
      EXPECT_EQ(Told, Computer ? std::vector<std::string>()
                               : std::vector<std::string>{"An order was not carried out: " + std::string(OrderRefusalText(Expected))});
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Orders, TRefereeTable, ::testing::ValuesIn(Cases), [](const auto& Info) {
  std::string Name;
  for (const char C : std::string(Info.param.Name)) Name += std::isalnum(static_cast<unsigned char>(C)) ? C : '_';
  return Name;
});

}  // namespace
}  // namespace players_test
