#include "engine/OrderReach.h"

#include "engine/BrenmoorEngine.h"
#include "engine/BrenmoorZone.h"
#include "engine/Nation.h"
#include "engine/Unit.h"

namespace OrderReach {

// --- Paths ---

std::int32_t MovePathCost(TBrenmoorEngine& Engine, TUnit* Unit, TBrenmoorZone* To) {
  TZoneMap* Map = Engine.GetZoneMap();
  if (!Unit || !Map) return TZoneMap::UnreachablePathCost;
  TUnit* Before = Engine.GetPathUnit();
  Unit->FindPathTo(To);
  const std::int32_t Cost = Map->PathCost();
  Engine.SetPathUnit(Before);
  return Cost;
}

bool MoveReaches(TBrenmoorEngine& Engine, TUnit* Unit, TBrenmoorZone* To) {
  return MovePathCost(Engine, Unit, To) < UnreachableMoveCost;
}

std::int32_t DockPathCost(TBrenmoorEngine& Engine, TBrenmoorZone* From, TBrenmoorZone* To, std::int64_t Limit) {
  // The mode is off between the rules' own searches; it is put back as found all the same.
  const std::int32_t Before = Engine.GetPathMode();
  Engine.SetPathMode(1);
  struct TPutBack {
    TBrenmoorEngine& Engine;
    std::int32_t Mode;
    ~TPutBack() { Engine.SetPathMode(Mode); }
  } PutBack{Engine, Before};
  return Engine.FindPathCost(From, To, Limit);
}

bool DockReaches(TBrenmoorEngine& Engine, TBrenmoorZone* From, TBrenmoorZone* To) {
  // The search stops at the cost that decides: no dearer path is looked for.
  return DockPathCost(Engine, From, To, UnreachableDockCost) < UnreachableDockCost;
}

bool RouteReaches(TBrenmoorEngine& Engine, TBrenmoorZone* From, TBrenmoorZone* To) {
  return Engine.FindPathCost(From, To, UnreachableMoveCost) < UnreachableMoveCost;
}

bool WithinRange(TBrenmoorZone* From, TBrenmoorZone* To, std::int64_t Range) { return From->GetTrueDistance(To) <= Range; }

bool RocketsReach(TBrenmoorZone* From, TBrenmoorZone* To) { return WithinRange(From, To, RocketReach); }

// --- Zones ---

bool IsLand(const TBrenmoorZone* Zone) { return Zone->GetSea() == 0; }
bool IsSea(const TBrenmoorZone* Zone) { return Zone->GetSea() != 0; }

bool IsLandNeighbour(const TBrenmoorZone* Zone, const TBrenmoorZone* Of) { return IsLand(Zone) && Zone->IsNeighbour(Of); }

bool IsSeaNeighbour(const TBrenmoorZone* Zone, const TBrenmoorZone* Of) { return IsSea(Zone) && Zone->IsNeighbour(Of); }

// --- Nations ---

bool MayAttack(const TNation* Nation, const TBrenmoorZone* Zone) { return Nation && Nation->CanAttackZone(Zone); }

bool OwnerAlliedWith(const TBrenmoorZone* Zone, const TNation* Nation) {
  return Zone->GetOwner() && Nation && Zone->GetOwner()->IsAlliedWith(Nation);
}

bool MayLandOn(const TNation* Nation, const TBrenmoorZone* Zone) { return MayAttack(Nation, Zone) || OwnerAlliedWith(Zone, Nation); }

// --- Units ---

bool MayTake(const TUnit* Unit, TOrderType Order) { return Unit->CanTakeOrder().Contains(Order); }

// --- Border defence ---

bool BorderDefenseAtStrongest(const TBrenmoorZone* Zone, const TBrenmoorZone* Neighbour) {
  return Zone->GetBorderDefense(Neighbour) >= StrongestBorderDefense;
}

bool MayRaiseBorderDefense(const TBrenmoorZone* Zone, const TBrenmoorZone* Neighbour) {
  return Zone->IsNeighbour(Neighbour) && !BorderDefenseAtStrongest(Zone, Neighbour);
}

}  // namespace OrderReach
