/*
 * Implements the tests the header declares for whether an order may be given. Path searches go
 * through the engine, which holds shared search settings (the path unit, the all-steps flag and
 * the path mode). TSearchKept saves these settings when it is made and puts them back when it goes
 * out of scope, so each query leaves them as it found them. The convoy and routing tests build on
 * one another: MayAutoRoute uses ConvoyReaches, which uses ConvoyLaunchZone and then DockReaches.
 * Zone and nation tests are one-line checks on the objects' own answers.
 */
#include "engine/OrderReach.h"

#include "engine/BrenmoorEngine.h"
#include "engine/BrenmoorZone.h"
#include "engine/Nation.h"
#include "engine/Unit.h"

namespace {

// The step cost's context of the searches (the path unit, every step at 1, the dock mode) put
// back as found when a rule's search ends: a rule asked by the host's order stage or by the
// order entry leaves the game as it was.
class TSearchKept {
public:
  // Takes the snapshot at construction. The destructor restores it on every exit, including early
  // returns and exceptions.
  explicit TSearchKept(TBrenmoorEngine& Engine)
      : FEngine(Engine), FUnit(Engine.GetPathUnit()), FAll(Engine.GetPathAll()), FMode(Engine.GetPathMode()) {}
  ~TSearchKept() {
    FEngine.SetPathUnit(FUnit);
    FEngine.SetPathAll(FAll);
    FEngine.SetPathMode(FMode);
  }
  // Copying is removed so each snapshot is restored by exactly one object.
  TSearchKept(const TSearchKept&) = delete;
  TSearchKept& operator=(const TSearchKept&) = delete;

private:
  TBrenmoorEngine& FEngine;
  // Not owned; only handed back to the engine.
  TUnit* FUnit;
  bool FAll;
  std::int32_t FMode;
};

}  // namespace

namespace OrderReach {

// --- Paths ---

std::int32_t MovePathCost(TBrenmoorEngine& Engine, TUnit* Unit, TBrenmoorZone* To) {
  TZoneMap* Map = Engine.GetZoneMap();
  // Without a unit or a map, the answer is the map's unreachable cost.
  if (!Unit || !Map) return TZoneMap::UnreachablePathCost;
  // The guard is destroyed only after the return value is computed, so PathCost reads the search
  // that FindPathTo just made.
  const TSearchKept Kept(Engine);
  Unit->FindPathTo(To);
  return Map->PathCost();
}

bool MoveReaches(TBrenmoorEngine& Engine, TUnit* Unit, TBrenmoorZone* To) {
  // Compares against one terrain-change step rather than the map's unreachable cost, so a single
  // blocked step already puts the zone out of reach.
  return MovePathCost(Engine, Unit, To) < UnreachableMoveCost;
}

std::int32_t DockPathCost(TBrenmoorEngine& Engine, TBrenmoorZone* From, TBrenmoorZone* To, std::int64_t Limit) {
  const TSearchKept Kept(Engine);
  // The guard restores the previous mode when the function returns.
  Engine.SetPathMode(1);
  return Engine.FindPathCost(From, To, Limit);
}

bool DockReaches(TBrenmoorEngine& Engine, TBrenmoorZone* From, TBrenmoorZone* To) {
  // The search stops at the cost that decides: no dearer path is looked for.
  return DockPathCost(Engine, From, To, UnreachableDockCost) < UnreachableDockCost;
}

bool RouteReaches(TBrenmoorEngine& Engine, TBrenmoorZone* From, TBrenmoorZone* To) {
  const TSearchKept Kept(Engine);
  // The search is limited to the move cost, so it stops as soon as it takes a blocked step.
  return Engine.FindPathCost(From, To, UnreachableMoveCost) < UnreachableMoveCost;
}

// From must be non-null, since it is dereferenced directly.
bool WithinRange(TBrenmoorZone* From, TBrenmoorZone* To, std::int64_t Range) { return From->GetTrueDistance(To) <= Range; }

bool RocketsReach(TBrenmoorZone* From, TBrenmoorZone* To) { return WithinRange(From, To, RocketReach); }

// --- Zones ---

bool IsLand(const TBrenmoorZone* Zone) { return Zone->GetSea() == 0; }
// Any non-zero sea value counts as sea, so IsSea and IsLand are always opposites.
bool IsSea(const TBrenmoorZone* Zone) { return Zone->GetSea() != 0; }

bool IsLandNeighbour(const TBrenmoorZone* Zone, const TBrenmoorZone* Of) { return IsLand(Zone) && Zone->IsNeighbour(Of); }

bool IsSeaNeighbour(const TBrenmoorZone* Zone, const TBrenmoorZone* Of) { return IsSea(Zone) && Zone->IsNeighbour(Of); }

// --- Nations ---

bool MayAttack(const TNation* Nation, const TBrenmoorZone* Zone) { return Nation && Nation->CanAttackZone(Zone); }

bool OwnerAlliedWith(const TBrenmoorZone* Zone, const TNation* Nation) {
  // An unowned zone or a missing nation gives false.
  return Zone->GetOwner() && Nation && Zone->GetOwner()->IsAlliedWith(Nation);
}

bool MayLandOn(const TNation* Nation, const TBrenmoorZone* Zone) { return MayAttack(Nation, Zone) || OwnerAlliedWith(Zone, Nation); }

// --- Units ---

bool MayTake(const TUnit* Unit, TOrderType Order) { return Unit->CanTakeOrder().Contains(Order); }

// --- Border defence ---

bool BorderDefenseAtStrongest(const TBrenmoorZone* Zone, const TBrenmoorZone* Neighbour) {
  // Uses >= so a value above the strongest also counts as full.
  return Zone->GetBorderDefense(Neighbour) >= StrongestBorderDefense;
}

bool MayRaiseBorderDefense(const TBrenmoorZone* Zone, const TBrenmoorZone* Neighbour) {
  return Zone->IsNeighbour(Neighbour) && !BorderDefenseAtStrongest(Zone, Neighbour);
}

// --- Targets, loads, convoys and names ---

bool MayIntercept(const TUnit* Unit, const TUnit* Target) {
  // Rejects a missing unit or target, the unit itself, and any non-navy target.
  if (!Unit || !Target || Target == Unit || Target->GetKind() != ukNavy) return false;
  const TBrenmoorZone* At = Target->GetZone();
  if (!At || !IsSea(At)) return false;
  const TNation* Side = Unit->GetOwner();
  // An unowned target passes this check and goes on to the visibility test.
  if (!Side || (Target->GetOwner() && Target->GetOwner()->IsAlliedWith(Side))) return false;
  return Target->IsVisibleTo(Side);
}

bool LoadBoardsAny(const TUnit* Ship, const std::vector<TUnit*>& Units, bool Transport) {
  // As the load itself counts: a unit that fits goes aboard whole, one that does not has
  // pieces split off while a piece fits.
  if (!Ship) return false;
  // The ship's room depends on the flag: transport room or carrier room.
  const std::int32_t Room = Transport ? Ship->GetTransportRoom() : Ship->GetCarrierRoom();
  if (Room <= 0) return false;
  for (const TUnit* U : Units) {
    // Skips null entries and the ship itself.
    if (!U || U == Ship) continue;
    for (int T = 0; T < UnitTypeCount; ++T) {
      if (U->GetCount(T) == 0) continue;
      const std::int32_t Weight = UnitTypes[static_cast<std::size_t>(T)].Weight;
      // For a carrier, any type the unit holds counts. For a transport, a type counts only if its
      // weight is positive and fits the room. Example: with room 3, a unit holding only weight-4
      // types gives false, while one holding a weight-2 type gives true.
      if (!Transport || (Weight > 0 && Weight <= Room)) return true;
    }
  }
  return false;
}

bool MayBaseOnCarrier(const TUnit* Unit) { return Unit && Unit->GetKind() == ukAirForce && Unit->IsCarrierCapable(); }

TBrenmoorZone* ConvoyLaunchZone(const TBrenmoorZone* Zone) {
  if (!Zone) return nullptr;
  // A port zone is chosen over sea neighbours; otherwise the first sea neighbour in neighbour
  // order is used.
  if (TBrenmoorZone* Port = Zone->GetPortZone()) return Port;
  for (int K = 0; K < Zone->NeighbourCount(); ++K)
    if (IsSea(Zone->GetNeighbor(K))) return Zone->GetNeighbor(K);
  return nullptr;
}

bool ConvoyReaches(TBrenmoorEngine& Engine, const TBrenmoorZone* From, TBrenmoorZone* To) {
  TBrenmoorZone* Sea = ConvoyLaunchZone(From);
  return Sea && To && IsLand(To) && DockReaches(Engine, Sea, To);
}

bool MayAutoRoute(TBrenmoorEngine& Engine, TBrenmoorZone* From, TBrenmoorZone* To) {
  // From must be land, and this is checked even before the cancel case.
  if (!From || !To || !IsLand(From)) return false;
  if (To == From) return true;
  // An unowned To is refused, because OwnerAlliedWith needs an owner.
  if (!IsLand(To) || !OwnerAlliedWith(To, From->GetOwner())) return false;
  return To->IsNeighbour(From) || ConvoyReaches(Engine, From, To);
}

bool MayRouteResources(TBrenmoorEngine& Engine, TBrenmoorZone* From, TBrenmoorZone* To) {
  // Unlike MayAutoRoute, routing from a zone to itself is refused.
  return From && To && From != To && IsLand(To) && RouteReaches(Engine, From, To);
}

std::optional<std::string> UnitNameRefusal(const std::string& Name) {
  if (Name.empty()) return "A unit's name cannot be empty";
  // Length is counted in bytes, so each byte of a multibyte character counts.
  if (Name.size() > MaxUnitNameLength)
    return "A unit's name cannot be longer than " + std::to_string(MaxUnitNameLength) + " characters";
  if (Name.find_first_of(";~|#^`%\r\n") != std::string::npos)
    return "A unit's name cannot hold any of these characters: ; ~ | # ^ ` % or a line break";
  for (const char C : Name)
    if (static_cast<unsigned char>(C) < 0x20 || static_cast<unsigned char>(C) == 0x7F)
      return "A unit's name cannot hold a control character";
  return std::nullopt;
}

// A name is valid exactly when there is no refusal text.
bool IsValidUnitName(const std::string& Name) { return !UnitNameRefusal(Name); }

}  // namespace OrderReach
