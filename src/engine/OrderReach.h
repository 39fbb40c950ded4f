#pragma once
// Whether an order may be given: how far it reaches (a move's path, a dock or bombard path at
// sea, a routing of resources, an air unit's range, the rockets' reach), where a landing or a
// fleet may be, whom a nation may attack and how strong a border defence may grow. A player's
// order entry and the computer players' order functions ask these before they write a record,
// and the host's order stage asks them again of every record it receives (OrderRules.cpp),
// against the game as it stands then, by the rules of the side that wrote the record; each
// keeps its own texts and its own order of asking.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/EngineTypes.h"
#include "sprites/ZoneMap.h"

class TBrenmoorEngine;
class TBrenmoorZone;
class TNation;
class TUnit;

// --- The rules' figures ---

// The strongest border defence a zone may build towards one neighbour.
inline constexpr std::int32_t StrongestBorderDefense = 4;
// How many zones a rocket site reaches.
inline constexpr std::int32_t RocketReach = 5;
// Path costs at which a zone counts as out of reach. A move or a routing of resources may take
// no blocked step (onto land of a nation that is not an ally, or across the coast): one such
// step costs as much as the whole limit. A dock or bombard path is searched at sea, where every
// step off the sea is blocked: it may leave the sea once, with its last step onto the land it
// docks into or bombards, and not twice.
inline constexpr std::int32_t UnreachableMoveCost = TZoneMap::TerrainChangeStepCost;
inline constexpr std::int32_t UnreachableDockCost = 2 * TZoneMap::TerrainChangeStepCost;

namespace OrderReach {

// --- Paths ---

// The cost of the unit's own path to the zone, the one a move would take (out of reach without
// a map). The path is left in the map's path list; the engine's path unit is put back.
std::int32_t MovePathCost(TBrenmoorEngine& Engine, TUnit* Unit, TBrenmoorZone* To);
bool MoveReaches(TBrenmoorEngine& Engine, TUnit* Unit, TBrenmoorZone* To);
// The cost of the path between the zones at sea (the engine's sea path mode, put back after);
// a search that reaches Limit gives up and answers the map's unreachable cost.
std::int32_t DockPathCost(TBrenmoorEngine& Engine, TBrenmoorZone* From, TBrenmoorZone* To,
                          std::int64_t Limit = TZoneMap::UnreachablePathCost);
bool DockReaches(TBrenmoorEngine& Engine, TBrenmoorZone* From, TBrenmoorZone* To);
// Whether resources may be routed between the zones.
bool RouteReaches(TBrenmoorEngine& Engine, TBrenmoorZone* From, TBrenmoorZone* To);
// The true distance (zones on the way) from From to To is at most Range: an air unit's reach.
bool WithinRange(TBrenmoorZone* From, TBrenmoorZone* To, std::int64_t Range);
// The true distance from From to To is within the rockets' reach.
bool RocketsReach(TBrenmoorZone* From, TBrenmoorZone* To);

// --- Zones ---

bool IsLand(const TBrenmoorZone* Zone);
bool IsSea(const TBrenmoorZone* Zone);
// Zone is a land zone that has Of among its neighbours: where an army lands or invades.
bool IsLandNeighbour(const TBrenmoorZone* Zone, const TBrenmoorZone* Of);
// Zone is a sea zone that has Of among its neighbours: where an army boards a fleet, where a
// port builds its ships.
bool IsSeaNeighbour(const TBrenmoorZone* Zone, const TBrenmoorZone* Of);

// --- Nations ---

// The nation may attack the zone (an unowned zone too); no nation attacks nothing.
bool MayAttack(const TNation* Nation, const TBrenmoorZone* Zone);
// The zone's owner is allied with the nation (false for an unowned zone, or without a nation).
bool OwnerAlliedWith(const TBrenmoorZone* Zone, const TNation* Nation);
// The nation's armies may go ashore there: it may attack the zone, or the zone's owner is an ally.
bool MayLandOn(const TNation* Nation, const TBrenmoorZone* Zone);

// --- Units ---

// The unit can take the order now.
bool MayTake(const TUnit* Unit, TOrderType Order);

// --- Border defence ---

// The zone's border defence towards the neighbour is already the strongest.
bool BorderDefenseAtStrongest(const TBrenmoorZone* Zone, const TBrenmoorZone* Neighbour);
// The zone may build a level more towards Neighbour: it is a neighbour, and not yet at the strongest.
bool MayRaiseBorderDefense(const TBrenmoorZone* Zone, const TBrenmoorZone* Neighbour);

// --- Targets, loads, convoys and names ---

// The unit may intercept the target: a fleet at sea of a side the unit's owner is not allied
// with, in a zone the owner sees (a submerged submarine of another side is not seen).
bool MayIntercept(const TUnit* Unit, const TUnit* Target);
// Loading the units onto the ship (a transport, or a carrier when Transport is false), as many
// as fit with the rest split off, would put at least one piece aboard.
bool LoadBoardsAny(const TUnit* Ship, const std::vector<TUnit*>& Units, bool Transport);
// The air unit may base on a carrier: every type it holds lands on carriers (no bombers).
bool MayBaseOnCarrier(const TUnit* Unit);
// The sea zone where the zone's convoys put to sea: its port zone, else its first sea
// neighbour; nullptr when it has none.
TBrenmoorZone* ConvoyLaunchZone(const TBrenmoorZone* Zone);
// A convoy put to sea from the zone reaches To by sea and docks there.
bool ConvoyReaches(TBrenmoorEngine& Engine, const TBrenmoorZone* From, TBrenmoorZone* To);
// The zone may send its resources to To on its own in every upkeep: To is the zone itself (the
// routing cancelled), or a land zone of an ally of its owner beside it, or one its convoys reach.
bool MayAutoRoute(TBrenmoorEngine& Engine, TBrenmoorZone* From, TBrenmoorZone* To);

// Resources may be routed from the zone to To: another land zone, reached by a way through the
// sender's side as the routing walks it in every upkeep.
bool MayRouteResources(TBrenmoorEngine& Engine, TBrenmoorZone* From, TBrenmoorZone* To);

// The longest name a unit may take, in bytes.
inline constexpr std::size_t MaxUnitNameLength = 60;
// Why a unit may not take the name: empty, longer than the longest, or holding a character that
// would break the order or change record (";", "~", "|", "#", "^", "`", "%"), a line break or
// another control byte. Nothing when the name may be given.
std::optional<std::string> UnitNameRefusal(const std::string& Name);
bool IsValidUnitName(const std::string& Name);

}  // namespace OrderReach
