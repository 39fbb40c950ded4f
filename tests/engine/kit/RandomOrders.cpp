/*
 * Builds random order records to drive the engine in tests. Next either asks Hostile for a
 * malformed or wrongly sent record (HostilePercent of the time) or draws an order code by weight
 * and asks Valid for a record that the current world state allows. Valid sends unit codes to
 * UnitOrder, nation codes to NationOrder and every other code to ZoneOrder. Each of these picks a
 * unit, zone or nation, checks the target against OrderReach or the unit rules, and returns an
 * empty string when nothing fits. A record is a run of fields, each ended by ';', and lists inside
 * a field are joined by '#'.
 */
#include "engine/OrderReach.h"
#include "engine/UnitRules.h"
#include "engine/kit/RandomOrders.h"

#include <algorithm>

namespace kit {

namespace {

// Every field of a record ends in ';'. For example, F(12) gives "12;", so a zone field and a unit
// field join as "12;340;".
std::string F(std::int64_t V) { return std::to_string(V) + ";"; }
std::string F(const std::string& V) { return V + ";"; }
// A missing zone or unit is written as -1 rather than being skipped, so the record keeps its field
// positions.
std::string Z(const TBrenmoorZone* Zone) { return F(Zone ? Zone->GetIndex() : -1); }
std::string U(const TUnit* Unit) { return F(Unit ? Unit->ID : -1); }
// Every zone that the engine hands out is treated as a TBrenmoorZone; the neighbour loops below
// rely on this cast.
TBrenmoorZone* Game(TZone* Zone) { return static_cast<TBrenmoorZone*>(Zone); }

// Codes listed here are built around a unit by UnitOrder. ordNone is included, so it also gets a
// unit and is sent in the unit owner's name.
bool IsUnitOrder(TOrderType Code) {
  switch (Code) {
    case ordNone: case ordMove: case ordLaunch: case ordRetreat: case ordMerge: case ordDock: case ordDivide:
    case ordEmbark: case ordDisembark: case ordIntercept: case ordInvade: case ordPatrol: case ordRebase:
    case ordAirStrike: case ordReturnToBase: case ordRecon: case ordBomb: case ordBombard: case ordRebaseCarrier:
    case ordSurface: case ordSubmerge: case ordEmbarkDivide: case ordRebaseDivide: case ordKamakaze:
    case ordRenameUnit: case ordAtomicBomb: case ordBaseHere:
      return true;
    default:
      return false;
  }
}

// Codes listed here go to NationOrder. Codes in neither list fall to ZoneOrder, whose default case
// returns an empty record.
bool IsNationOrder(TOrderType Code) {
  return Code == ordFormations || Code == ordDiplomatic || Code == ordDeclareWar || Code == ordResearch ||
         Code == ordGlobalClear || Code == ordSurrender;
}

// Whether the unit may take the order as the order entry offers it: the unit's own set, and
// the orders that the entry builds from another (a rebase onto a carrier, the loading lists,
// a merge, a rename).
bool MayTake(const TUnit* Unit, TOrderType Code) {
  // The unit's own order set answers the default case. The named cases add the orders that are
  // built from another order's entry.
  const TOrderSet Set = Unit->CanTakeOrder();
  switch (Code) {
    case ordRenameUnit: return true;
    // No entry offers the atomic order (the bombs fall with a bomb order of atomic bombers) and
    // the host skips its record: any unit may carry one now and then.
    case ordAtomicBomb: return true;
    // A unit may merge if it may divide, and air units may merge regardless.
    case ordMerge: return Set.Contains(ordDivide) || Unit->GetKind() == ukAirForce;
    case ordRebaseCarrier: return Set.Contains(ordRebase) && Unit->IsCarrierCapable();
    // Both divide orders look at the unit's zone, so callers must only pass units that have a zone
    // (AnyUnit checks this first).
    case ordEmbarkDivide: return Unit->GetKind() == ukNavy && Unit->GetCount(utTransport) > 0 && Unit->GetZone()->GetSea() != 0;
    case ordRebaseDivide: return Unit->GetKind() == ukNavy && Unit->GetCount(utCarrier) > 0 && Unit->GetZone()->GetSea() != 0;
    default: return Set.Contains(Code);
  }
}

}  // namespace

// Every code starts with weight 4 and is then adjusted. Next draws codes in proportion to these
// weights, and a weight of 0 keeps a code out of the draw entirely.
TRandomOrders::TRandomOrders(std::uint64_t Seed) : FPick(Seed) {
  Weights.fill(4);
  // Orders that change much at once or end a game come seldom; the skipped codes now and then.
  for (TOrderType Code : {ordDeclareWar, ordGlobalClear, ordFormations}) Weights[Code] = 1;
  for (TOrderType Code : {ordAtomicBomb, ordBaseHere}) Weights[Code] = 1;
  // Surrender never comes from the weighted draw; it is made only through the Surrender method or
  // Hostile.
  Weights[ordSurrender] = 0;
  for (TOrderType Code : {ordMove, ordInvade, ordBuildUnit, ordAirStrike, ordBomb, ordPatrol}) Weights[Code] = 8;
  // Orders that few units can take: asked more often, so that the state now and then offers one.
  for (TOrderType Code : {ordRebaseDivide, ordRebaseCarrier, ordEmbarkDivide, ordKamakaze}) Weights[Code] = 8;
}

// The first listed user stands as the host, or the literal "Host" when the list is empty. Orders
// for computer-run or unnamed nations, or with no nation at all, go out in the host's name.
std::string TRandomOrders::SenderFor(const TNation* Nation) const {
  const std::string Host = Users.empty() ? std::string("Host") : Users.front();
  if (!Nation || Nation->GetComputerPlayer() || Nation->GetPlayerName().empty()) return Host;
  return Nation->GetPlayerName();
}

// Only living nations are returned; NationOrder draws the acting nation from these.
std::vector<TNation*> TRandomOrders::Players(TBrenmoorEngine& E) const {
  std::vector<TNation*> Out;
  for (int I = 0; I < E.GetNationCount(); ++I)
    if (TNation* N = E.GetNation(I); N->GetAlive()) Out.push_back(N);
  return Out;
}

// A unit qualifies only if it has an owner and a zone. The zone is checked before MayTake because
// MayTake reads the zone for the divide orders.
TUnit* TRandomOrders::AnyUnit(TBrenmoorEngine& E, TOrderType Code) {
  const int Count = E.GetUnitCount();
  if (Count == 0) return nullptr;
  // A few looks at random, then one pass from a random start: the order is seldom missed
  // when some unit may take it, and the stream stays cheap on large worlds.
  for (int Try = 0; Try < 12; ++Try) {
    TUnit* Unit = E.GetUnit(R(Count));
    if (Unit->GetOwner() && Unit->GetZone() && MayTake(Unit, Code)) return Unit;
  }
  // On worlds of more than 400 units the full pass is skipped, and the order is dropped after the
  // twelve random looks fail.
  if (Count > 400) return nullptr;
  // The pass wraps around from a random start. For example, with Count 10 and Start 7 it visits 7,
  // 8, 9, 0, … 6, so every unit is seen once.
  const int Start = R(Count);
  for (int I = 0; I < Count; ++I) {
    TUnit* Unit = E.GetUnit((Start + I) % Count);
    if (Unit->GetOwner() && Unit->GetZone() && MayTake(Unit, Code)) return Unit;
  }
  return nullptr;
}

// Draws up to 20 zones and returns the first one whose owner is alive (and which is land, when
// LandOnly is set). It returns null after 20 misses or on an empty map.
TBrenmoorZone* TRandomOrders::AnyOwnZone(TBrenmoorEngine& E, bool LandOnly) {
  const int Count = E.GetZoneCount();
  for (int Try = 0; Try < 20 && Count > 0; ++Try) {
    TBrenmoorZone* Zone = E.GetZone(R(Count));
    const TNation* Owner = Zone->GetOwner();
    if (!Owner || !Owner->GetAlive()) continue;
    if (LandOnly && Zone->GetSea() != 0) continue;
    return Zone;
  }
  return nullptr;
}

// A neighbour of the zone: Sea 1 a sea zone, 0 a land zone, -1 either.
TBrenmoorZone* TRandomOrders::Neighbour(TBrenmoorZone* Zone, int Sea) {
  if (!Zone) return nullptr;
  std::vector<TBrenmoorZone*> Near;
  for (TZone* N : Zone->GetNeighbours())
    if (Sea < 0 || (N->GetSea() != 0) == (Sea == 1)) Near.push_back(Game(N));
  return Any(Near);
}

// Zones from Start on, each the neighbour of the one before (Sea as for Neighbour).
std::string TRandomOrders::ZoneWalk(TBrenmoorZone* Start, int Sea) {
  // The walk always starts with Start itself. A list such as "5#8#9#" is later wrapped by F into
  // one field.
  std::string List = std::to_string(Start->GetIndex()) + "#";
  TBrenmoorZone* At = Start;
  const int More = R(3) + 1;
  for (int I = 0; I < More; ++I) {
    TBrenmoorZone* Next = Neighbour(At, Sea);
    // At a dead end the walk jumps back to Start, so zones may repeat but the walk never breaks
    // off.
    if (!Next) Next = Start;
    List += std::to_string(Next->GetIndex()) + "#";
    At = Next;
  }
  return List;
}

// Unit is set as soon as a unit is drawn, even when the record then comes back empty; Valid uses
// it only to choose the sender.
std::string TRandomOrders::UnitOrder(TBrenmoorEngine& E, TOrderType Code, TUnit*& Unit) {
  Unit = AnyUnit(E, Code);
  if (!Unit) return {};
  TBrenmoorZone* Here = Unit->GetZone();
  TNation* Owner = Unit->GetOwner();
  const std::string C = F(static_cast<int>(Code));
  const auto Near = [&](int Sea) { return Neighbour(Here, Sea); };
  switch (Code) {
    case ordNone: case ordLaunch: case ordRetreat: case ordReturnToBase: case ordSurface: case ordSubmerge:
    case ordKamakaze:
      return C + U(Unit);
    // These two codes carry no unit or target, only the code field.
    case ordAtomicBomb: case ordBaseHere:
      return C;
    case ordMove: case ordInvade: {
      // A move goes where the unit's path reaches, an invasion onto the land of an enemy.
      TBrenmoorZone* To = Near(Unit->GetKind() == ukNavy ? 1 : 0);
      if (!To) return {};
      if (Code == ordMove && !OrderReach::MoveReaches(E, Unit, To)) return {};
      // An invasion needs an owned target that is neither allied with the unit's owner nor closed
      // to attack by it.
      if (Code == ordInvade && (!To->GetOwner() || OrderReach::OwnerAlliedWith(To, Owner) || !OrderReach::MayAttack(Owner, To)))
        return {};
      return C + Z(To) + U(Unit);
    }
    case ordDock: {
      std::vector<TBrenmoorZone*> Ports;
      for (TZone* N : Here->GetNeighbours())
        if (N->GetSea() == 0 && Game(N)->IsAlliedTo(Owner)) Ports.push_back(Game(N));
      TBrenmoorZone* To = Any(Ports);
      return To ? C + Z(To) + U(Unit) : std::string();
    }
    case ordDisembark: {
      TBrenmoorZone* To = Near(0);
      return To && OrderReach::MayLandOn(Owner, To) ? C + Z(To) + U(Unit) : std::string();
    }
    case ordBombard: {
      TBrenmoorZone* To = Near(0);
      return To && OrderReach::MayAttack(Owner, To) ? C + Z(To) + U(Unit) : std::string();
    }
    case ordAirStrike: case ordBomb: {
      // A zone around that the owner may attack; bombs fall on land.
      std::vector<TBrenmoorZone*> Targets;
      for (TZone* N : Here->GetNeighbours())
        if (OrderReach::MayAttack(Owner, Game(N)) && (Code == ordAirStrike || N->GetSea() == 0)) Targets.push_back(Game(N));
      TBrenmoorZone* To = Any(Targets);
      return To ? C + Z(To) + U(Unit) : std::string();
    }
    case ordRebase: {
      // An allied airfield: here or next door.
      std::vector<TBrenmoorZone*> Homes;
      // The unit's own zone counts as a rebase home if it is an allied land airfield.
      if (Here->GetSea() == 0 && OrderReach::OwnerAlliedWith(Here, Owner) && Here->IsAirfield()) Homes.push_back(Here);
      for (TZone* N : Here->GetNeighbours())
        if (N->GetSea() == 0 && OrderReach::OwnerAlliedWith(Game(N), Owner) && Game(N)->IsAirfield()) Homes.push_back(Game(N));
      TBrenmoorZone* To = Any(Homes);
      return To ? C + Z(To) + U(Unit) : std::string();
    }
    case ordEmbark: {
      std::vector<TUnit*> Ships;
      for (TZone* N : Here->GetNeighbours())
        for (int I = 0; I < Game(N)->GetUnitCount(); ++I) {
          TUnit* Ship = Game(N)->GetUnit(I);
          // A ship qualifies only if it belongs to the same owner and has transport room for the
          // unit's whole weight.
          if (Ship->GetOwner() == Owner && Ship->GetKind() == ukNavy && Ship->GetTransportRoom() >= Unit->GetTransportWeight())
            Ships.push_back(Ship);
        }
      TUnit* Ship = Any(Ships);
      // The record names the ship's zone first, then the unit, then the ship.
      return Ship ? C + Z(Ship->GetZone()) + U(Unit) + U(Ship) : std::string();
    }
    case ordIntercept: {
      std::vector<TUnit*> Targets;
      for (TZone* N : Here->GetNeighbours())
        for (int I = 0; I < Game(N)->GetUnitCount(); ++I)
          if (TUnit* T = Game(N)->GetUnit(I); T->GetKind() == ukNavy && T->GetOwner() != Owner) Targets.push_back(T);
      for (int I = 0; I < Here->GetUnitCount(); ++I)
        if (TUnit* T = Here->GetUnit(I); T->GetKind() == ukNavy && T->GetOwner() != Owner) Targets.push_back(T);
      TUnit* Target = Any(Targets);
      return Target ? C + U(Unit) + U(Target) : std::string();
    }
    // A patrol walks only through sea zones; recon, below, may cross any zone.
    case ordPatrol: return C + U(Unit) + F(ZoneWalk(Here, 1));
    case ordRecon: return C + U(Unit) + F(ZoneWalk(Here, -1));
    case ordRebaseCarrier: {
      std::vector<TUnit*> Carriers;
      const auto Look = [&](TBrenmoorZone* Zone) {
        for (int I = 0; I < Zone->GetUnitCount(); ++I)
          if (TUnit* S = Zone->GetUnit(I); S->GetOwner() == Owner && S->GetCarrierRoom() >= Unit->GetTotalCount()) Carriers.push_back(S);
      };
      Look(Here);
      for (TZone* N : Here->GetNeighbours()) Look(Game(N));
      TUnit* Carrier = Any(Carriers);
      return Carrier ? C + Z(Carrier->GetZone()) + U(Unit) + U(Carrier) : std::string();
    }
    case ordDivide: {
      // Some of each type, not all of every type and not nothing.
      std::array<int, UnitTypeCount> Part{};
      int Taken = 0, Left = 0;
      for (int T = 0; T < UnitTypeCount; ++T) {
        // Each type's part is drawn from the unit's count of that type plus one.
        Part[static_cast<std::size_t>(T)] = R(Unit->GetCount(T) + 1);
        Taken += Part[static_cast<std::size_t>(T)];
        Left += Unit->GetCount(T) - Part[static_cast<std::size_t>(T)];
      }
      // Rejected when the draw took nothing, or took every piece. For example, a unit with only 3
      // infantry drawing 3 gives Left 0, and drawing 0 gives Taken 0.
      if (Taken == 0 || Left == 0) return {};
      std::string List;
      for (int V : Part) List += std::to_string(V) + "#";
      // The per-type list follows the unit field directly and is closed by its own ';', giving for
      // example "12;340;2#0#1#…;".
      return C + U(Unit) + List + ";";
    }
    case ordMerge: {
      std::vector<TUnit*> Mates;
      for (int I = 0; I < Here->GetUnitCount(); ++I)
        if (TUnit* M = Here->GetUnit(I); M != Unit && M->GetOwner() == Owner && M->GetKind() == Unit->GetKind()) Mates.push_back(M);
      if (Mates.empty()) return {};
      std::vector<TUnit*> Merged{Unit};
      const int More = std::min<int>(static_cast<int>(Mates.size()), R(2) + 1);
      // The first mates found are taken, in zone order, not a random choice of them.
      for (int I = 0; I < More; ++I) Merged.push_back(Mates[static_cast<std::size_t>(I)]);
      // The engine's own merge rule decides the candidate set, so the record carries only merges
      // that the engine itself allows.
      if (!E.UnitRules().CanMergeUnits(Merged)) return {};
      std::string List;
      for (const TUnit* M : Merged) List += std::to_string(M->ID) + "#";
      // The merged units are listed with the drawn unit first, after the zone field.
      return C + Z(Here) + List + ";";
    }
    case ordEmbarkDivide: case ordRebaseDivide: {
      // The transport loads armies from the coast around it; the carrier takes planes from
      // its own zone and those around.
      std::vector<TUnit*> Cargo;
      const auto Look = [&](TBrenmoorZone* Zone) {
        for (int I = 0; I < Zone->GetUnitCount(); ++I) {
          TUnit* M = Zone->GetUnit(I);
          // Units already aboard a transport, or already based on this very unit, are skipped.
          if (M->GetOwner() != Owner || M->GetTransport() || M->GetBaseUnit() == Unit) continue;
          if (M->GetKind() == (Code == ordEmbarkDivide ? ukArmy : ukAirForce) &&
              M->CanTakeOrder().Contains(Code == ordEmbarkDivide ? ordEmbark : ordRebase) &&
              (Code == ordEmbarkDivide || M->IsCarrierCapable()))
            Cargo.push_back(M);
        }
      };
      // A carrier without room is dropped before any cargo is collected.
      if (Code == ordRebaseDivide && Unit->GetCarrierRoom() <= 0) return {};
      // Only the carrier gathers from its own zone; the transport gathers from neighbouring zones
      // alone.
      if (Code == ordRebaseDivide) Look(Here);
      for (TZone* N : Here->GetNeighbours()) Look(Game(N));
      if (Cargo.empty()) return {};
      std::string List;
      const int Count = std::min<int>(static_cast<int>(Cargo.size()), R(3) + 1);
      for (int I = 0; I < Count; ++I) List += std::to_string(Cargo[static_cast<std::size_t>(I)]->ID) + "#";
      // The first cargo's zone stands as the source zone, followed by the unit's own zone, the
      // unit, and the cargo list.
      return C + Z(Cargo.front()->GetZone()) + Z(Here) + U(Unit) + List + ";";
    }
    case ordRenameUnit: {
      static const char* const Names[] = {"Iron Guard", "Sea Wolves", "1st Lancers", "Night Owls", "Old Faithful"};
      // The new name is one of the fixed names followed by a space and a drawn number.
      return C + U(Unit) + F(std::string(Names[R(5)]) + " " + std::to_string(R(100)));
    }
    default:
      return {};
  }
}

// The zone, and through it Owner, come from a living owner's land zone. TargetRockets later
// replaces Owner with the owner of the rocket site.
std::string TRandomOrders::ZoneOrder(TBrenmoorEngine& E, TOrderType Code, TNation*& Owner) {
  TBrenmoorZone* Zone = AnyOwnZone(E, true);
  if (!Zone) return {};
  Owner = Zone->GetOwner();
  const std::string C = F(static_cast<int>(Code));
  // Draws another zone of the same owner, excluding the source, or null when the owner holds only
  // one.
  const auto OwnOther = [&]() -> TBrenmoorZone* {
    std::vector<TBrenmoorZone*> Own;
    for (int I = 0; I < E.GetZoneCount(); ++I)
      if (TBrenmoorZone* O = E.GetZone(I); O != Zone && O->GetOwner() == Owner) Own.push_back(O);
    return Any(Own);
  };
  switch (Code) {
    case ordRoute: {
      TBrenmoorZone* To = OwnOther();
      const int Have = static_cast<int>(Zone->GetResources());
      if (!To || Have < 1) return {};
      // The amount routed is a draw over the zone's resources, plus one.
      return C + Z(Zone) + Z(To) + F(R(Have) + 1);
    }
    case ordAutoRoute: {
      // Sometimes routes the zone to itself instead of to another of its owner's zones.
      TBrenmoorZone* To = Chance(30) ? Zone : OwnOther();
      return To ? C + Z(Zone) + Z(To) : std::string();
    }
    case ordBuildUnit: {
      // A zone that is already building something gets no build order.
      if (Zone->GetBuilding()) return {};
      // The kind is drawn first, and only unit types whose table kind matches it get counts.
      const int Kind = R(3);
      std::vector<int> Types;
      for (int T = 0; T < UnitTypeCount; ++T)
        if (UnitTypes[static_cast<std::size_t>(T)].Kind == Kind) Types.push_back(T);
      std::array<int, UnitTypeCount> Counts{};
      const int Kinds = R(2) + 1;
      // One or two draws add to the counts of matching types; a type drawn twice gets both
      // additions.
      for (int I = 0; I < Kinds; ++I) Counts[static_cast<std::size_t>(Types[static_cast<std::size_t>(R(static_cast<int>(Types.size())))])] += R(3) + 1;
      std::string List;
      for (int V : Counts) List += std::to_string(V) + "#";
      return C + Z(Zone) + F(Kind) + F(List);
    }
    case ordBuildFactory:
      // A factory is ordered only while the zone's factories are fewer than its industry.
      return !Zone->GetBuilding() && Zone->GetFactories() < Zone->GetIndustry() ? C + Z(Zone) : std::string();
    case ordBuildBorder: {
      TBrenmoorZone* To = Neighbour(Zone, 0);
      // A border defence is ordered only toward a land neighbour where it stands below 4.
      return To && !Zone->GetBuilding() && Zone->GetBorderDefense(To) < 4 ? C + Z(Zone) + Z(To) : std::string();
    }
    case ordTargetRockets: {
      std::vector<TBrenmoorZone*> Sites, Targets;
      for (int I = 0; I < E.GetZoneCount(); ++I) {
        TBrenmoorZone* S = E.GetZone(I);
        if (S->GetRocketSite() && S->GetOwner()) Sites.push_back(S);
      }
      TBrenmoorZone* Site = Any(Sites);
      if (!Site) return {};
      // The order belongs to the site's owner, which may differ from the zone drawn at the start.
      Owner = Site->GetOwner();
      for (int I = 0; I < E.GetZoneCount(); ++I)
        if (TBrenmoorZone* T = E.GetZone(I);
            T->GetSea() == 0 && T->GetOwner() && OrderReach::MayAttack(Owner, T) && OrderReach::RocketsReach(Site, T))
          Targets.push_back(T);
      // Now and then the site itself is named as the target.
      TBrenmoorZone* Target = Chance(10) ? Site : Any(Targets);
      return Target ? C + Z(Target) + Z(Site) : std::string();
    }
    case ordBuildRocket:
      return !Zone->GetBuilding() && !Zone->GetRocketSite() ? C + Z(Zone) : std::string();
    case ordBuildAirfield:
      return !Zone->GetBuilding() && !Zone->IsAirfield() ? C + Z(Zone) : std::string();
    case ordBuildPort:
      // A port needs at least one sea neighbour.
      return !Zone->GetBuilding() && !Zone->IsPort() && Neighbour(Zone, 1) ? C + Z(Zone) : std::string();
    case ordGlobalRoute:
      return C + Z(Zone) + F(R(4) + 1);
    case ordPortZone: {
      TBrenmoorZone* Sea = Neighbour(Zone, 1);
      return Sea ? C + Z(Zone) + Z(Sea) : std::string();
    }
    default:
      return {};
  }
}

std::string TRandomOrders::NationOrder(TBrenmoorEngine& E, TOrderType Code, TNation*& Owner) {
  // The acting nation is a living one; with no living nations there is no order.
  Owner = Any(Players(E));
  if (!Owner) return {};
  const std::string C = F(static_cast<int>(Code));
  std::vector<TNation*> Others;
  for (int I = 0; I < E.GetNationCount(); ++I)
    if (TNation* N = E.GetNation(I); N != Owner && N->GetAlive()) Others.push_back(N);
  TNation* Other = Any(Others);
  switch (Code) {
    case ordFormations: {
      std::string List;
      // The weights the formations window offers: 10 to 100 in steps of 5.
      for (int T = 0; T < UnitTypeCount; ++T) List += (Chance(60) ? std::string("-") : std::to_string((R(19) + 2) * 5)) + "#";
      return C + F(Owner->GetIndex()) + F(List);
    }
    case ordDiplomatic:
      // A diplomatic order needs another living nation and at least one diplomatic action left.
      if (!Other || Owner->GetDiplomaticActions() == 0) return {};
      return C + F(Owner->GetIndex()) + F(Other->GetIndex()) + F(R(8));
    case ordDeclareWar:
      // War is never declared on an ally.
      if (!Other || Owner->IsAlliedWith(Other)) return {};
      return C + F(Owner->GetIndex()) + F(Other->GetIndex());
    case ordResearch: {
      // The research list starts with one figure, then gives one figure per research group, where
      // 0 stands for a skipped group.
      std::string List = std::to_string(R(60) + 10) + "#";
      for (int G = 0; G < ResearchGroupCount; ++G) List += std::to_string(Chance(30) ? 0 : R(10) + 1) + "#";
      return C + F(Owner->GetIndex()) + F(List);
    }
    case ordGlobalClear:
      return C + F(Owner->GetIndex());
    default:
      return {};
  }
}

TGeneratedOrder TRandomOrders::Valid(TBrenmoorEngine& E, TOrderType Code) {
  TGeneratedOrder Out;
  Out.Code = Code;
  // Surrender comes back with an empty record, which Next treats as a miss.
  if (Code == ordSurrender) return Out;
  if (IsUnitOrder(Code)) {
    TUnit* Unit = nullptr;
    Out.Record = UnitOrder(E, Code, Unit);
    // The sender is the owner of whatever unit was drawn, whether or not a record came of it.
    // Without a unit it is the host.
    Out.Sender = SenderFor(Unit ? Unit->GetOwner() : nullptr);
  } else {
    TNation* Owner = nullptr;
    Out.Record = IsNationOrder(Code) ? NationOrder(E, Code, Owner) : ZoneOrder(E, Code, Owner);
    Out.Sender = SenderFor(Owner);
  }
  // FWritten counts, for each code, how many non-empty records were produced.
  if (!Out.Record.empty()) ++FWritten[Code];
  return Out;
}

TGeneratedOrder TRandomOrders::Surrender(const TNation* Nation) const {
  TGeneratedOrder Out;
  Out.Code = ordSurrender;
  Out.Sender = SenderFor(Nation);
  // The record names the sender, so it surrenders in the name it is sent from.
  Out.Record = F(static_cast<int>(ordSurrender)) + F(Out.Sender);
  return Out;
}

TGeneratedOrder TRandomOrders::Hostile(TBrenmoorEngine& E) {
  TGeneratedOrder Out;
  Out.Hostile = true;
  const std::string Host = Users.empty() ? std::string("Host") : Users.front();
  // Someone draws any listed user, or falls back to the host when the list is empty.
  const auto Someone = [&]() -> std::string { return Users.empty() ? Host : Users[static_cast<std::size_t>(R(static_cast<int>(Users.size())))]; };
  // Another user than the one who may send it (the host when there is nobody else).
  const auto Intruder = [&](const std::string& Rightful) {
    // Eight draws must all match the rightful sender before the fixed name "Stranger" is used.
    // This is also what always happens when the only possible draw equals the rightful sender.
    for (int Try = 0; Try < 8; ++Try)
      if (std::string S = Someone(); S != Rightful) return S;
    return std::string("Stranger");
  };
  const int Zones = E.GetZoneCount();
  const int Nations = E.GetNationCount();
  // One random unit, which may be null on an empty world, serves most of the cases below.
  TUnit* Unit = E.GetUnitCount() > 0 ? E.GetUnit(R(E.GetUnitCount())) : nullptr;
  const std::string Rightful = SenderFor(Unit ? Unit->GetOwner() : nullptr);
  switch (R(12)) {
    case 0: {
      // A valid record of some unit, sent by somebody who does not play its owner.
      static const TOrderType Codes[] = {ordMove, ordInvade, ordDivide, ordRenameUnit, ordPatrol, ordAirStrike, ordNone};
      TGeneratedOrder V = Valid(E, Codes[R(7)]);
      // The valid record is reused here as a hostile one, so its count is taken back out of
      // FWritten.
      if (!V.Record.empty()) --FWritten[V.Code];
      // If no valid record came out, a move to zone 0 for the drawn unit stands in its place.
      Out.Record = V.Record.empty() ? F(ordMove) + F(0) + U(Unit) : V.Record;
      Out.Code = V.Code;
      Out.Sender = Intruder(V.Sender.empty() ? Rightful : V.Sender);
      return Out;
    }
    case 1: {
      // Zone, nation and unit numbers outside their lists.
      const std::int64_t Bad[] = {-1, -2, Zones, Zones + 7, 2147483647LL, -2147483647LL, 99999999999LL};
      const std::int64_t B = Bad[R(7)];
      // Nation indices that are out of range: -1, the count itself, beyond it, and 255.
      const std::int64_t BN[] = {-1, Nations, Nations + 3, 255};
      switch (R(8)) {
        case 0: Out.Record = F(ordMove) + F(B) + U(Unit); Out.Code = ordMove; break;
        case 1: Out.Record = F(ordBuildFactory) + F(B); Out.Code = ordBuildFactory; break;
        case 2: Out.Record = F(ordRoute) + F(B) + F(0) + F(5); Out.Code = ordRoute; break;
        case 3: Out.Record = F(ordResearch) + F(BN[R(4)]) + F("20#1#1#1#1#1#1#1#1#"); Out.Code = ordResearch; break;
        case 4: Out.Record = F(ordDiplomatic) + F(0) + F(BN[R(4)]) + F(2); Out.Code = ordDiplomatic; break;
        case 5: Out.Record = F(ordPatrol) + U(Unit) + F("0#" + std::to_string(B) + "#"); Out.Code = ordPatrol; break;
        case 6: Out.Record = F(ordTargetRockets) + F(B) + F(R(std::max(Zones, 1))); Out.Code = ordTargetRockets; break;
        default: Out.Record = F(ordGlobalClear) + F(BN[R(4)]); Out.Code = ordGlobalClear; break;
      }
      // These records go out in the host's name, so only their numbers can cause a rejection.
      Out.Sender = Host;
      return Out;
    }
    case 2: {
      // Counts below zero, beyond what the unit has, beyond any 16-bit count.
      if (!Unit) break;
      std::string List;
      const int Type = R(UnitTypeCount);
      const int Way = R(3);
      for (int T = 0; T < UnitTypeCount; ++T) {
        int V = Unit->GetCount(T) / 2;
        // A single type gets -3, its count plus 5, or 70000, which is above 65535. The other types
        // keep half their count.
        if (T == Type) V = Way == 0 ? -3 : Way == 1 ? Unit->GetCount(T) + 5 : 70000;
        List += std::to_string(V) + "#";
      }
      Out.Record = F(ordDivide) + U(Unit) + List + ";";
      Out.Code = ordDivide;
      Out.Sender = Rightful;
      return Out;
    }
    case 3: {
      // A build of negative or huge counts, a route of a negative amount, formation weights
      // the formations window never offers.
      TBrenmoorZone* Zone = AnyOwnZone(E, true);
      if (!Zone) break;
      Out.Sender = SenderFor(Zone->GetOwner());
      if (Chance(25)) {
        static const char* const Weights[] = {"65535", "0", "12", "105", "-5", "5"};
        std::string List;
        // Only the infantry entry carries a weight, chosen from values that include ones off the
        // 5-step scale and out of its range; every other type gets a dash.
        for (int T = 0; T < UnitTypeCount; ++T) List += (T == utInfantry ? std::string(Weights[R(6)]) : std::string("-")) + "#";
        Out.Record = F(ordFormations) + F(Zone->GetOwner()->GetIndex()) + F(List);
        Out.Code = ordFormations;
      } else if (Chance(50)) {
        std::string List;
        // Infantry gets -5 or 65538, which is beyond any 16-bit count. All other types get 0.
        for (int T = 0; T < UnitTypeCount; ++T) List += std::to_string(T == utInfantry ? (Chance(50) ? -5 : 65536 + 2) : 0) + "#";
        Out.Record = F(ordBuildUnit) + Z(Zone) + F(0) + F(List);
        Out.Code = ordBuildUnit;
      } else {
        // The route goes from the zone to itself with a negative or an oversized amount.
        Out.Record = F(ordRoute) + Z(Zone) + Z(Zone) + F(Chance(50) ? -50 : 1000000);
        Out.Code = ordRoute;
      }
      return Out;
    }
    case 4: {
      // Texts with the characters the records and messages are cut at.
      static const char* const Texts[] = {"Bad~Name", "Pipe|Line", "Semi;Colon", "~", "|", "a;b~c|d"};
      Out.Sender = Rightful;
      // The name holds the characters '~', '|' and ';'. A ';' in it ends the name field early, and
      // everything after it becomes further fields.
      Out.Record = F(ordRenameUnit) + U(Unit) + Texts[R(6)] + ";";
      Out.Code = ordRenameUnit;
      if (Chance(30)) {
        TNation* N = Nations > 0 ? E.GetNation(R(Nations)) : nullptr;
        Out.Sender = SenderFor(N);
        // The research list has '|' and '~' set inside its figures.
        Out.Record = F(ordResearch) + F(N ? N->GetIndex() : 0) + "10#1|#1#1#1#~1#1#1#1#;";
        Out.Code = ordResearch;
      }
      return Out;
    }
    case 5: {
      // A merge or a loading list that names a unit twice.
      if (!Unit) break;
      Out.Sender = Rightful;
      const std::string Twice = std::to_string(Unit->ID) + "#" + std::to_string(Unit->ID) + "#";
      if (Chance(50)) {
        Out.Record = F(ordMerge) + Z(Unit->GetZone()) + Twice + ";";
        Out.Code = ordMerge;
      } else {
        // The same zone stands as both the source and the unit's zone, and the drawn unit is both
        // the carrier and twice the cargo.
        Out.Record = F(ordEmbarkDivide) + Z(Unit->GetZone()) + Z(Unit->GetZone()) + U(Unit) + Twice + ";";
        Out.Code = ordEmbarkDivide;
      }
      return Out;
    }
    case 6: {
      // A surrender in another user's name.
      const std::string Victim = Someone();
      // Intruder makes sure the sender differs from the user named in the surrender.
      Out.Sender = Intruder(Victim);
      Out.Record = F(ordSurrender) + F(Victim);
      Out.Code = ordSurrender;
      return Out;
    }
    case 7: {
      static const char* const Garbage[] = {"", ";", ";;;;", "x", "1", "1;", "abc;def;", "-1;", "1;;;", "19;0;",
                                            "4;", "36;", "6;0;", "11;0;", "27;", "999999999999999999999;1;2;"};
      // These records are fixed strings and may be empty, so this order has no Code set here.
      // Generate keeps it through the Hostile flag.
      Out.Record = Garbage[R(16)];
      Out.Sender = Someone();
      return Out;
    }
    case 8: {
      // Codes the game does not know.
      static const int Codes[] = {44, 45, 99, 255, -1, -44, 1000};
      // An unknown code is followed by three zero fields.
      Out.Record = F(Codes[R(7)]) + F(0) + F(0) + F(0);
      Out.Sender = Someone();
      return Out;
    }
    case 9: {
      // Unit identifiers of no unit, and none.
      const std::int64_t IDs[] = {-1, E.GetUnits().NextID(), E.GetUnits().NextID() + 100, -7};
      Out.Record = F(ordMove) + F(R(std::max(Zones, 1))) + F(IDs[R(4)]);
      Out.Code = ordMove;
      Out.Sender = Someone();
      return Out;
    }
    case 10: {
      // A nation order for a nation the sender does not play.
      if (Nations == 0) break;
      TNation* N = E.GetNation(R(Nations));
      Out.Sender = Intruder(SenderFor(N));
      // War is declared by N on the nation after it, wrapping modulo Nations. With one nation it
      // names itself.
      Out.Record = F(ordDeclareWar) + F(N->GetIndex()) + F((N->GetIndex() + 1) % Nations);
      Out.Code = ordDeclareWar;
      return Out;
    }
    default: {
      // A patrol of one zone and an empty one.
      if (!Unit) break;
      Out.Sender = Rightful;
      // The patrol list is either just the unit's own zone or empty.
      Out.Record = F(ordPatrol) + U(Unit) + (Chance(50) ? std::to_string(Unit->GetZone()->GetIndex()) + "#;" : std::string(";"));
      Out.Code = ordPatrol;
      return Out;
    }
  }
  // Cases that had no unit, zone or nation to work with end here with a plain non-record.
  Out.Record = "garbage";
  Out.Sender = Someone();
  return Out;
}

TGeneratedOrder TRandomOrders::Next(TBrenmoorEngine& E) {
  // The hostile draw happens before any weighted code is picked.
  if (Chance(HostilePercent)) return Hostile(E);
  int Total = 0;
  for (int W : Weights) Total += W;
  for (int Try = 0; Try < 8 && Total > 0; ++Try) {
    int Pick = R(Total);
    int Code = 0;
    while (Pick >= Weights[static_cast<std::size_t>(Code)]) Pick -= Weights[static_cast<std::size_t>(Code++)];
    TGeneratedOrder V = Valid(E, static_cast<TOrderType>(Code));
    // The first draw whose state allows a record wins; after eight misses an empty order is
    // returned.
    if (!V.Record.empty()) return V;
  }
  return {};
}

std::vector<TGeneratedOrder> TRandomOrders::Generate(TBrenmoorEngine& E, int Count) {
  std::vector<TGeneratedOrder> Out;
  for (int I = 0; I < Count; ++I)
    if (TGeneratedOrder O = Next(E); !O.Record.empty() || O.Hostile) Out.push_back(std::move(O));
  return Out;
}

}  // namespace kit
