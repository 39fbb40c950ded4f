// The order referee's probe: the Standard world played by seeded sound orders to mid-game
// states; in each, every unit of the major powers asked for each order it may take towards
// the zones around it and a spread of far ones, of the order entry (E, a person's click), of
// the computer player's script function (S) and of the host (H, judging the record as a
// person's and as the computer's). It prints the triples where they disagree: E and S both
// refuse and H carries the order out; E offers and H refuses; S writes and H refuses.
// A plain program, not a test: run it by hand from the release build.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <map>
#include <string>
#include <vector>

#include "engine/ImpulseSteps.h"
#include "engine/OrderReach.h"
#include "engine/OrderRecord.h"
#include "engine/StandardMachine.h"
#include "engine/UpkeepRules.h"
#include "engine/kit/RandomOrders.h"
#include "foundation/NumberText.h"
#include "players/ScriptModule.h"
#include "screens/OrderEntry.h"

namespace {

class TKeptOrders : public TOrderSink {
public:
  void IssueOrder(const std::string& Record) override { Records.push_back(Record); }
  std::vector<std::string> Records;
};

struct TKind {
  TOrderType Code;
  TOrderMode Mode;
  const char* Function;
};

constexpr TKind Kinds[] = {
    {ordMove, omMove, "OrderUnitMove"},           {ordInvade, omInvade, "OrderUnitInvade"},
    {ordDisembark, omDisembark, "OrderUnitDisembark"}, {ordRebase, omRebase, "OrderUnitRebase"},
    {ordAirStrike, omAirStrike, "OrderUnitAirStrike"}, {ordBomb, omBomb, "OrderUnitBomb"},
    {ordBombard, omBombard, "OrderUnitBombard"},
};

struct TCounts {
  long Asked = 0;
  long BothRefuseHostCarries = 0;
  long EntryOffersHostRefuses = 0;
  long ScriptWritesHostRefuses = 0;
  // The disagreements by order code and the host's reason.
  std::map<std::string, long> Kinds;
};

bool Holds(const std::vector<std::string>& Records, const std::string& Record) {
  for (const std::string& R : Records)
    if (R == Record) return true;
  return false;
}

class TProbe {
public:
  explicit TProbe(TBrenmoorEngine& Engine) : FEngine(Engine) {
    FModule.SetBrenmoorEngine(&Engine);
    FModule.SetOrderSink(&FOrders);
  }

  void AskState(TCounts& Counts) {
    FEngine.Upkeep().UpdateVisibility(0);
    const std::vector<TUnit*> Units(FEngine.GetUnits().begin(), FEngine.GetUnits().end());
    for (TUnit* U : Units) {
      TNation* Owner = U->GetOwner();
      if (!Owner || !Owner->GetMajorPower() || Owner->GetIndex() >= TdmScript::BrainCount || !U->GetZone()) continue;
      for (const TKind& Kind : Kinds) {
        if (!OrderReach::MayTake(U, Kind.Code)) continue;
        for (TBrenmoorZone* Z : Targets(U->GetZone())) Ask(Counts, U, Kind, Z);
      }
    }
    // The zones' orders: rockets from every site, border defences towards the zones around.
    // A script builds only where the scenario lets the players build: allowed while asked.
    const std::uint8_t Options = FEngine.GetEngineOptions();
    FEngine.SetEngineOptions(static_cast<std::uint8_t>(Options | 0x80));
    for (int I = 0; I < FEngine.GetZoneCount(); ++I) {
      TBrenmoorZone* Z = FEngine.GetZone(I);
      TNation* Owner = Z->GetOwner();
      if (!Owner || !Owner->GetMajorPower() || Owner->GetIndex() >= TdmScript::BrainCount) continue;
      for (TBrenmoorZone* T : Targets(Z)) {
        if (Z->GetRocketSite()) AskZone(Counts, Z, T, ordTargetRockets, omAimRockets, "OrderTargetRocket");
        if (OrderReach::WithinRange(Z, T, 2)) AskZone(Counts, Z, T, ordBuildBorder, omBorderDefense, "OrderBuildBorderDefense");
      }
    }
    FEngine.SetEngineOptions(Options);
  }

private:
  // The zones within four steps of the unit and every ninth zone of the map.
  std::vector<TBrenmoorZone*> Targets(TBrenmoorZone* From) {
    std::vector<TBrenmoorZone*> Zones;
    for (int I = 0; I < FEngine.GetZoneCount(); ++I) {
      TBrenmoorZone* Z = FEngine.GetZone(I);
      if (I % 9 == 0 || OrderReach::WithinRange(From, Z, 4)) Zones.push_back(Z);
    }
    return Zones;
  }

  void Ask(TCounts& Counts, TUnit* U, const TKind& Kind, TBrenmoorZone* Z) {
    TNation* Owner = U->GetOwner();
    const std::string Record = OrderRecord::OrderText(Kind.Code, Z->GetIndex(), U->ID);
    const bool WasComputer = Owner->GetComputerPlayer();
    const std::string WasName = Owner->GetPlayerName();
    // As a person's.
    Owner->SetComputerPlayer(false);
    Owner->SetPlayerName("Probe");
    const std::vector<std::string> Offered = Entry(U, Kind.Mode, Z);
    const bool HostTakesPersons = FEngine.CheckOrder(Record, "Probe") == TOrderRefusal::None;
    for (const std::string& R : Offered)
      if (const TOrderRefusal Why = FEngine.CheckOrder(R, "Probe"); Why != TOrderRefusal::None) {
        ++Counts.EntryOffersHostRefuses;
        ++Counts.Kinds["E offers code " + R.substr(0, R.find(';')) + ", H: " + std::string(OrderRefusalText(Why))];
      }
    // As the computer's.
    Owner->SetComputerPlayer(true);
    const std::vector<std::string> Written = Script(U, Kind.Function, Z);
    const bool HostTakesComputers = FEngine.CheckOrder(Record, "") == TOrderRefusal::None;
    for (const std::string& R : Written)
      if (const TOrderRefusal Why = FEngine.CheckOrder(R, ""); Why != TOrderRefusal::None) {
        ++Counts.ScriptWritesHostRefuses;
        ++Counts.Kinds["S writes code " + R.substr(0, R.find(';')) + ", H: " + std::string(OrderRefusalText(Why))];
      }
    Owner->SetComputerPlayer(WasComputer);
    Owner->SetPlayerName(WasName);
    ++Counts.Asked;
    if (!Holds(Offered, Record) && !Holds(Written, Record) && (HostTakesPersons || HostTakesComputers)) {
      ++Counts.BothRefuseHostCarries;
      ++Counts.Kinds["E&S refuse code " + Record.substr(0, Record.find(';')) + ", H carries it out"];
    }
  }

  // An order of the zone From towards T; a script builds only where the zone can pay for the
  // work, so the zone is given the resources for it while it is asked.
  void AskZone(TCounts& Counts, TBrenmoorZone* From, TBrenmoorZone* T, TOrderType Code, TOrderMode Mode, const char* Function) {
    TNation* Owner = From->GetOwner();
    const std::string Record = Code == ordTargetRockets ? OrderRecord::OrderText(Code, T->GetIndex(), From->GetIndex())
                                                        : OrderRecord::OrderText(Code, From->GetIndex(), T->GetIndex());
    const bool WasComputer = Owner->GetComputerPlayer();
    const std::string WasName = Owner->GetPlayerName();
    const float WasResources = From->GetResources();
    From->SetResources(std::max(WasResources, 100.0f));
    Owner->SetComputerPlayer(false);
    Owner->SetPlayerName("Probe");
    TOrderEntry E(FEngine);
    E.SetCurrentNation(Owner);
    E.SetSelectedZone(From);
    E.EnterMode(Mode, true);
    const TOrderStep Step = E.ZoneClick(T);
    const bool HostTakesPersons = FEngine.CheckOrder(Record, "Probe") == TOrderRefusal::None;
    for (const std::string& R : Step.Records)
      if (const TOrderRefusal Why = FEngine.CheckOrder(R, "Probe"); Why != TOrderRefusal::None) {
        ++Counts.EntryOffersHostRefuses;
        ++Counts.Kinds["E offers code " + R.substr(0, R.find(';')) + ", H: " + std::string(OrderRefusalText(Why))];
      }
    Owner->SetComputerPlayer(true);
    TBrenmoorBrain& B = FModule.GetBrain(Owner->GetIndex());
    FModule.CurrentBrain = &B;
    FModule.CurrentEngine = &FEngine;
    B.Prepare();
    FOrders.Records.clear();
    try {
      B.SetExceptions(true);
      B.SetText(std::string(Function) + "(" + IntToStr(From->GetIndex()) + ", " + IntToStr(T->GetIndex()) + ")");
      B.Execute();
    } catch (const std::exception&) {
      FOrders.Records.clear();
    }
    B.SetExceptions(false);
    const bool HostTakesComputers = FEngine.CheckOrder(Record, "") == TOrderRefusal::None;
    for (const std::string& R : FOrders.Records)
      if (const TOrderRefusal Why = FEngine.CheckOrder(R, ""); Why != TOrderRefusal::None) {
        ++Counts.ScriptWritesHostRefuses;
        ++Counts.Kinds["S writes code " + R.substr(0, R.find(';')) + ", H: " + std::string(OrderRefusalText(Why))];
      }
    Owner->SetComputerPlayer(WasComputer);
    Owner->SetPlayerName(WasName);
    From->SetResources(WasResources);
    ++Counts.Asked;
    if (!Holds(Step.Records, Record) && !Holds(FOrders.Records, Record) && (HostTakesPersons || HostTakesComputers)) {
      ++Counts.BothRefuseHostCarries;
      ++Counts.Kinds["E&S refuse code " + Record.substr(0, Record.find(';')) + ", H carries it out"];
    }
  }

  std::vector<std::string> Entry(TUnit* U, TOrderMode Mode, TBrenmoorZone* Z) {
    TOrderEntry E(FEngine);
    E.SetCurrentNation(U->GetOwner());
    E.SetSelectedZone(U->GetZone());
    E.SetSelectedUnits({U});
    E.EnterMode(Mode, true);
    const TOrderStep Step = E.ZoneClick(Z);
    std::vector<std::string> Sent = Step.Records;
    Sent.insert(Sent.end(), Step.YesRecords.begin(), Step.YesRecords.end());
    return Sent;
  }

  std::vector<std::string> Script(TUnit* U, const char* Function, TBrenmoorZone* Z) {
    TBrenmoorBrain& B = FModule.GetBrain(U->GetOwner()->GetIndex());
    FModule.CurrentBrain = &B;
    FModule.CurrentEngine = &FEngine;
    B.Prepare();
    const std::int32_t Index = B.IndexOfUnit(U);
    FOrders.Records.clear();
    if (Index < 0) return {};
    try {
      B.SetExceptions(true);
      B.SetText(std::string(Function) + "(" + IntToStr(Index) + ", " + IntToStr(Z->GetIndex()) + ")");
      B.Execute();
    } catch (const std::exception&) {
      FOrders.Records.clear();
    }
    B.SetExceptions(false);
    return FOrders.Records;
  }

  TBrenmoorEngine& FEngine;
  TKeptOrders FOrders;
  TdmScript FModule;
};

}  // namespace

int main() {
  TCounts Total;
  for (const std::uint64_t Seed : {1939u, 1941u, 1943u}) {
    TStandardMachine Host;
    Host.Engine.SetRandomSeed(Seed);
    kit::TRandomOrders Orders(Seed * 7 + 1);
    Orders.HostilePercent = 0;
    const TImpulseHooks Hooks = kit::QueueOrdersHooks(Orders, 12);
    TProbe Probe(Host.Engine);
    for (std::int32_t Impulse = 0; Impulse <= 120; ++Impulse) {
      Host.Sink.Records.clear();
      RunHostImpulse(Host.Engine, Impulse, Hooks);
      if (Impulse % 40 != 0 || Impulse == 0) continue;
      TCounts State;
      Probe.AskState(State);
      std::printf("seed %llu impulse %d: %ld asked, E&S refuse H carries %ld, E offers H refuses %ld, S writes H refuses %ld\n",
                  static_cast<unsigned long long>(Seed), Impulse, State.Asked, State.BothRefuseHostCarries,
                  State.EntryOffersHostRefuses, State.ScriptWritesHostRefuses);
      Total.Asked += State.Asked;
      Total.BothRefuseHostCarries += State.BothRefuseHostCarries;
      Total.EntryOffersHostRefuses += State.EntryOffersHostRefuses;
      Total.ScriptWritesHostRefuses += State.ScriptWritesHostRefuses;
      for (const auto& [Kind, Count] : State.Kinds) Total.Kinds[Kind] += Count;
    }
  }
  std::printf("total: %ld asked, E&S refuse H carries %ld, E offers H refuses %ld, S writes H refuses %ld\n", Total.Asked,
              Total.BothRefuseHostCarries, Total.EntryOffersHostRefuses, Total.ScriptWritesHostRefuses);
  for (const auto& [Kind, Count] : Total.Kinds) std::printf("  %s: %ld\n", Kind.c_str(), Count);
  return 0;
}
