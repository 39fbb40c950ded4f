// The three who judge an order agree on the Standard world: the player's order entry offers
// an order, the computer player's order function gives it and the host carries it out, or all
// three refuse it. Each row sets up one case (legal, or breaking one rule) for Germany or the
// USSR; the record is what the entry and the script write.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/OrderReach.h"
#include "engine/UpkeepRules.h"
#include "engine/kit/Records.h"
#include "foundation/NumberText.h"
#include "PlayersFixture.h"
#include "gamemap/StandardGameFixture.h"
#include "players/ScriptModule.h"
#include "screens/OrderEntry.h"

namespace {

using TRecords = std::vector<std::string>;

class OrderAgreementTest : public ::testing::Test {
protected:
  TStandardGame G;
  TOrderEntry Entry{G.Engine};
  players_test::TRecordingOrders Orders;
  TdmScript Module;
  TNation* Germany = G.Nation("Germany");
  TNation* USSR = G.Nation("USSR");
  TNation* Britain = G.Nation("United Kingdom");

  void SetUp() override {
    ASSERT_TRUE(Germany && USSR && Britain);
    for (TNation* N : {Germany, USSR, Britain}) N->SetComputerPlayer(false);
    Germany->SetPlayerName("Anna");
    USSR->SetPlayerName("Boris");
    Britain->SetPlayerName("Clara");
    Module.SetBrenmoorEngine(&G.Engine);
    Module.SetOrderSink(&Orders);
    G.Zone("Baltic Sea")->FreeUnits();
    See();
  }

  // What each nation sees, after the units of a case are placed.
  void See() { G.Engine.Upkeep().UpdateVisibility(0); }
  static std::string SenderOf(const TNation* N) { return N->GetPlayerName(); }

  // The first zone beside Of that passes the test.
  static TBrenmoorZone* Beside(const TBrenmoorZone* Of, const std::function<bool(TBrenmoorZone*)>& Test) {
    for (TZone* Z : Of->GetNeighbours())
      if (Test(static_cast<TBrenmoorZone*>(Z))) return static_cast<TBrenmoorZone*>(Z);
    return nullptr;
  }
  TBrenmoorZone* GermanCoast() {
    return Beside(G.Zone("Baltic Sea"), [&](TBrenmoorZone* Z) { return OrderReach::IsLand(Z) && Z->GetOwner() == Germany; });
  }
  TUnit* Make(TNation* N, TUnitKind Kind, TBrenmoorZone* Z, std::initializer_list<std::pair<TUnitType, int>> Counts) {
    TUnit* U = G.Engine.AddUnit(std::make_unique<TUnit>(G.Engine, N, Kind), Z);
    for (const auto& [Type, Count] : Counts) U->SetCount(Type, static_cast<std::uint16_t>(Count));
    return U;
  }

  // The nation's brain runs the script text; what it issued (nothing after a script error).
  TRecords Script(TNation* N, const std::string& Text) {
    Orders.Records.clear();
    TBrenmoorBrain& B = Module.GetBrain(N->GetIndex());
    Module.CurrentBrain = &B;
    Module.CurrentEngine = &G.Engine;
    B.Prepare();
    B.SetText(Text);
    B.Execute();
    return Orders.Records;
  }
  // The unit's place in the nation's seen units, as a script names it.
  std::string I(const TUnit* U, TNation* N) {
    TBrenmoorBrain& B = Module.GetBrain(N->GetIndex());
    Module.CurrentBrain = &B;
    Module.CurrentEngine = &G.Engine;
    B.Prepare();
    return IntToStr(B.IndexOfUnit(U));
  }
  static std::string Z(const TBrenmoorZone* Zone) { return IntToStr(Zone->GetIndex()); }

  // The records the entry sends for the selection: at once, on proceeding with the target, or
  // on the Yes of its question.
  TRecords EntrySends(TNation* N, TBrenmoorZone* From, std::vector<TUnit*> Units, TOrderMode Mode, TBrenmoorZone* Click,
                      TUnit* Target = nullptr, std::int32_t Quantity = 0) {
    Entry.SetCurrentNation(N);
    Entry.SetSelectedZone(From);
    Entry.SetSelectedUnits(std::move(Units));
    Entry.EnterMode(Mode, true);
    if (Quantity > 0) Entry.SetRouteQuantity(Quantity);
    TOrderStep Step = Entry.ZoneClick(Click);
    if (!Step.Question.empty()) return Step.YesRecords;
    if (!Step.Records.empty() || !Target) return Step.Records;
    if (std::find(Step.Targets.begin(), Step.Targets.end(), Target) == Step.Targets.end()) return {};
    Step = Entry.TargetClick(Target);
    if (!Step.Question.empty()) return Step.YesRecords;
    if (!Step.ShowProceed) return {};
    return Entry.Proceed(Target).Records;
  }
};

// One case: the setup makes the units and zones and answers what the entry sends, what the
// script gives, who sends the record and the record itself.
struct TCase {
  TRecords Entry;
  TRecords Script;
  std::string Sender;
  std::string Record;
};

struct TRow {
  const char* Name;
  std::function<TCase(OrderAgreementTest&)> Setup;
  bool Given;
};

}  // namespace

TEST_F(OrderAgreementTest, TheEntryTheScriptAndTheHostGiveOrRefuseEachOrderAlike) {
  TBrenmoorZone* Baltic = G.Zone("Baltic Sea");
  TBrenmoorZone* Coast = GermanCoast();
  ASSERT_NE(Coast, nullptr);
  TBrenmoorZone* Unseen = nullptr;
  for (int K = 0; K < G.Engine.GetZoneCount() && !Unseen; ++K)
    if (OrderReach::IsSea(G.Engine.GetZone(K)) && !G.Engine.GetZone(K)->IsVisibleTo(Germany)) Unseen = G.Engine.GetZone(K);
  ASSERT_NE(Unseen, nullptr);
  TBrenmoorZone* Estonia = G.Zone("Estonia");
  TBrenmoorZone* Stalingrad = G.Zone("Stalingrad");
  TBrenmoorZone* Leningrad = G.Zone("Leningrad");
  TBrenmoorZone* BlackSeaPort =
      Beside(G.Zone("Black Sea"), [&](TBrenmoorZone* Z) { return OrderReach::IsLand(Z) && Z->GetOwner() == USSR && Z->IsPort(); });
  TBrenmoorZone* Sicily = G.Zone("Sicily");
  ASSERT_TRUE(Estonia && Stalingrad && Leningrad && BlackSeaPort && Sicily);
  Estonia->SetOwner(USSR);

  // Intercept: Germany's fleet in the Baltic at a British fleet.
  const auto Intercept = [&](TBrenmoorZone* At, TNation* Owner, bool Submerged) {
    TUnit* Fleet = Make(Germany, ukNavy, Baltic, {{utDestroyer, 2}});
    TUnit* Target = Make(Owner, ukNavy, At, {{utSubmarine, 2}});
    Target->SetSubmerged(Submerged);
    See();
    const std::string Record = rec::Intercept(Fleet, Target);
    TCase C{EntrySends(Germany, Baltic, {Fleet}, omIntercept, At, Target), {}, SenderOf(Germany), Record};
    const std::string TargetIndex = I(Target, Germany);
    // A unit the script does not see has no place in its list: it cannot name it at all.
    if (TargetIndex != "-1") C.Script = Script(Germany, "OrderUnitIntercept( " + I(Fleet, Germany) + ", " + TargetIndex + " );");
    return C;
  };
  // Embark onto a transport with room for one piece of Infantry, not for Armor.
  const auto Board = [&](TUnitType Type) {
    Coast->FreeUnits();
    TUnit* Ship = Make(Germany, ukNavy, Baltic, {{utTransport, 1}});
    TUnit* Aboard = Make(Germany, ukArmy, Baltic, {{utInfantry, 1}});
    Ship->AddBoarded(Aboard);
    Aboard->SetTransport(Ship);
    TUnit* Army = Make(Germany, ukArmy, Coast, {{Type, 3}});
    const std::string Record = rec::EmbarkDivide(Coast->GetIndex(), Ship, Baltic->GetIndex(), IntToStr(Army->ID) + "#");
    return TCase{EntrySends(Germany, Coast, {Army}, omEmbark, Baltic, Ship),
                 Script(Germany, "OrderUnitEmbarkAll( " + I(Ship, Germany) + ", " + Z(Coast) + " );"), SenderOf(Germany), Record};
  };
  // The USSR's resources from Estonia sent on by every upkeep.
  const auto AutoRoute = [&](TBrenmoorZone* To) {
    return TCase{EntrySends(USSR, Estonia, {}, omAutoRoute, To),
                 Script(USSR, "OrderAutoRouteResources( " + Z(Estonia) + ", " + Z(To) + " );"), SenderOf(USSR),
                 rec::AutoRoute(Estonia->GetIndex(), To->GetIndex())};
  };
  const auto Route = [&](TBrenmoorZone* To) {
    Estonia->SetResources(10.0f);
    return TCase{EntrySends(USSR, Estonia, {}, omRouteResources, To, nullptr, 10),
                 Script(USSR, "OrderRouteResources( " + Z(Estonia) + ", " + Z(To) + ", 10 );"), SenderOf(USSR),
                 rec::Route(Estonia->GetIndex(), To->GetIndex(), 10)};
  };
  // Planes of Germany on the coast onto a German carrier in the Baltic.
  const auto OntoCarrier = [&](TUnitType Type) {
    TUnit* Carrier = Make(Germany, ukNavy, Baltic, {{utCarrier, 1}});
    TUnit* Planes = Make(Germany, ukAirForce, Coast, {{Type, 1}});
    return TCase{EntrySends(Germany, Coast, {Planes}, omRebase, Baltic, Carrier),
                 Script(Germany, "OrderUnitRebaseCarrier( " + I(Planes, Germany) + ", " + I(Carrier, Germany) + ", false );"),
                 SenderOf(Germany), rec::RebaseCarrier(Planes, Carrier, Baltic->GetIndex())};
  };
  // A move onto an enemy coast beside: an army is asked to invade, a fleet is not.
  const auto Invade = [&](TUnitKind Kind) {
    TBrenmoorZone* From = Kind == ukNavy ? Baltic : G.Zone("Berlin");
    TBrenmoorZone* Enemy =
        Beside(From, [&](TBrenmoorZone* Z) { return OrderReach::IsLand(Z) && Z->GetOwner() && OrderReach::MayAttack(Germany, Z); });
    if (!Enemy) {
      ADD_FAILURE() << "no enemy coast beside " << From->GetName();
      return TCase{};
    }
    TUnit* U = Make(Germany, Kind, From, {{Kind == ukNavy ? utBattleship : utInfantry, 2}});
    See();
    return TCase{EntrySends(Germany, From, {U}, omMove, Enemy),
                 Script(Germany, "OrderUnitInvade( " + I(U, Germany) + ", " + Z(Enemy) + " );"), SenderOf(Germany),
                 rec::Invade(U, Enemy->GetIndex())};
  };

  const std::vector<TRow> Rows = {
      {"intercept: an enemy fleet in sight", [&](auto&) { return Intercept(Baltic, Britain, false); }, true},
      {"intercept: a submerged enemy submarine", [&](auto&) { return Intercept(Baltic, Britain, true); }, false},
      {"intercept: an enemy fleet out of sight", [&](auto&) { return Intercept(Unseen, Britain, false); }, false},
      {"intercept: a fleet of its own side", [&](auto&) { return Intercept(Baltic, Germany, false); }, false},
      {"embark: infantry, a piece of which fits", [&](auto&) { return Board(utInfantry); }, true},
      {"embark: armor, no piece of which fits", [&](auto&) { return Board(utArmor); }, false},
      {"auto-route: a zone beside", [&](auto&) { return AutoRoute(Leningrad); }, true},
      {"auto-route: a port the convoys reach by sea", [&](auto&) { return AutoRoute(BlackSeaPort); }, true},
      {"auto-route: inland, no convoy docks there", [&](auto&) { return AutoRoute(Stalingrad); }, false},
      {"route: a way over land", [&](auto&) { return Route(Leningrad); }, true},
      {"route: no way over land",
       [&](auto&) {
         Sicily->SetOwner(USSR);
         return Route(Sicily);
       },
       false},
      {"carrier: fighters", [&](auto&) { return OntoCarrier(utFighter); }, true},
      {"carrier: bombers", [&](auto&) { return OntoCarrier(utBomber); }, false},
      {"invade: an army beside an enemy", [&](auto&) { return Invade(ukArmy); }, true},
      {"invade: a fleet beside an enemy coast", [&](auto&) { return Invade(ukNavy); }, false},
  };
  for (const TRow& Row : Rows) {
    SCOPED_TRACE(Row.Name);
    // Each case starts from the zones as the game starts them, without the last case's units.
    for (TBrenmoorZone* Z : {Baltic, Coast, Unseen}) Z->FreeUnits();
    const TCase C = Row.Setup(*this);
    const TRecords Expected = Row.Given ? TRecords{C.Record} : TRecords{};
    EXPECT_EQ(C.Entry, Expected) << "the order entry";
    EXPECT_EQ(C.Script, Expected) << "the script";
    EXPECT_EQ(G.Engine.CheckOrder(C.Record, C.Sender) == TOrderRefusal::None, Row.Given)
        << "the host: " << G.Engine.CheckOrder(C.Record, C.Sender);
  }
}

TEST_F(OrderAgreementTest, TheWindowAndTheHostTakeTheSameUnitNames) {
  TUnit* Army = Make(Germany, ukArmy, G.Zone("Berlin"), {{utInfantry, 1}});
  const std::string Longest(OrderReach::MaxUnitNameLength, 'x');
  const struct {
    std::string Name;
    bool Given;
  } Cases[] = {
      {"Panzer Group North", true},
      {Longest, true},
      {Longest + "x", false},
      {std::string("Nul\0Byte", 8), false},
      {"Bell\a", false},
      {"Escape\x1b[2J", false},
      {"Delete\x7f", false},
      {"Tab\there", false},
      {"North^South", false},
      {"Two\nLines", false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    const TRenameStep Step = RenameUnit(*Army, C.Name);
    EXPECT_EQ(Step.Refusal.empty(), C.Given);
    EXPECT_EQ(G.Engine.CheckOrder(rec::RenameUnit(Army, C.Name), SenderOf(Germany)) == TOrderRefusal::None, C.Given);
  }
}

// Every zone of two powers routes, by hand and automatically, towards every zone of the map:
// the entry, the script and the host take the same targets.
TEST_F(OrderAgreementTest, EveryRoutingTheEntryOrTheScriptGivesTheHostCarriesOutAndNoOther) {
  G.Zone("Estonia")->SetOwner(USSR);
  const int Zones = G.Engine.GetZoneCount();
  int Given = 0;
  int Refused = 0;
  for (TNation* N : {Germany, USSR}) {
    for (int From = 0; From < Zones; ++From) {
      TBrenmoorZone* S = G.Engine.GetZone(From);
      if (S->GetOwner() != N || !OrderReach::IsLand(S)) continue;
      S->SetResources(10.0f);
      for (const bool Auto : {true, false}) {
        const std::string Call = Auto ? "OrderAutoRouteResources( " + Z(S) + ", z )" : "OrderRouteResources( " + Z(S) + ", z, 10 )";
        const TRecords ByScript = Script(N, "for z := 0 to " + IntToStr(Zones - 1) + " do " + Call);
        for (int To = 0; To < Zones; ++To) {
          TBrenmoorZone* T = G.Engine.GetZone(To);
          const std::string Record = Auto ? rec::AutoRoute(From, To) : rec::Route(From, To, 10);
          SCOPED_TRACE(Record + " " + S->GetName() + " to " + T->GetName());
          const TRecords ByEntry = EntrySends(N, S, {}, Auto ? omAutoRoute : omRouteResources, T, nullptr, Auto ? 0 : 10);
          const bool Host = G.Engine.CheckOrder(Record, SenderOf(N)) == TOrderRefusal::None;
          const bool Scripted = std::find(ByScript.begin(), ByScript.end(), Record) != ByScript.end();
          // A routing to the zone itself only cancels one: the script and the host give it, the
          // entry asks for a quantity routed elsewhere.
          if (!(To == From && !Auto)) {
            EXPECT_EQ(!ByEntry.empty(), Host);
          }
          if (To != From) {
            EXPECT_EQ(Scripted, Host);
          }
          ++(Host ? Given : Refused);
        }
      }
    }
  }
  // Both answers occur: the sweep is no empty agreement.
  EXPECT_GT(Given, 0);
  EXPECT_GT(Refused, 0);
}
