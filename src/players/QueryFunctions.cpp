/*
 * Answers each script query that reads the game by looking up a table that pairs the query's
 * script declaration with a function that computes its value. RegisterQueryFunctions walks the
 * table and registers each row with the script engine, wrapping it so that a running brain is
 * needed first. Each row checks its arguments through the TdmScript argument helpers and then asks
 * the engine, the brain's seen-unit list, a zone, a unit or a nation for the value. Some rows read
 * S.CurrentZone or S.CurrentUnit right after a Visible, Own or Unit argument call, so they depend
 * on that call having left the checked object there. Every integer result is held to 32 bits, and
 * the rows that search lists or paths charge the run extra steps first.
 */
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>

#include "foundation/ListError.h"
#include "players/ScriptModule.h"
#include "engine/ReinforcementRules.h"

// The game functions that only read the game, for the nation of the brain that runs. Units are
// answered by their place in the brain's seen-unit list (-1 for a unit it does not see), zones
// and nations by their index in the engine's lists. Rows marked "seen" answer only for a zone
// the player sees and give a fixed default otherwise; rows marked "own" answer only for the
// player's own units and give -1 otherwise, so that a script learns nothing of another nation's
// orders, experience or organisation.

namespace {

using TQuery = TValue (*)(TdmScript& S, const TArgList& A);

// One query: Declaration is the script signature handed to AddGameFunction, and Eval computes the
// result from the checked script and its argument list.
struct TQueryRow {
  const char* Declaration;
  TQuery Eval;
};

// The carrier weight given for a unit with an air type that no carrier can take. It is the largest
// 32-bit value, so no real carrier room can hold it.
constexpr std::int32_t NoCarrier = std::numeric_limits<std::int32_t>::max();

// --- Results ---

TValue Int(std::int64_t V) {
  // Clamps a 64-bit result into the 32-bit script integer instead of wrapping it. For example, a
  // force sum of 3,000,000,000 becomes 2147483647.
  if (V > std::numeric_limits<std::int32_t>::max()) V = std::numeric_limits<std::int32_t>::max();
  if (V < std::numeric_limits<std::int32_t>::min()) V = std::numeric_limits<std::int32_t>::min();
  return TValue(static_cast<std::int32_t>(V));
}
TValue Bool(bool V) { return TValue(V); }
TValue Text(const std::string& V) { return TValue(V); }
TValue ZoneIndex(const TBrenmoorZone* Zone) { return Int(Zone ? Zone->GetIndex() : -1); }
TValue NationIndex(const TNation* Nation) { return Int(Nation ? Nation->GetIndex() : -1); }
// The unit's place in the brain's seen-unit list, as IndexOfUnit gives it. This is not the unit's
// ID.
TValue UnitIndex(TdmScript& S, const TUnit* Unit) { return Int(S.Brain().IndexOfUnit(Unit)); }

// A game value truncated towards zero to a whole number (experience and organisation times
// 100, a zone's resources), held to 32 bits; the product of a float and 100 is exact in double.
TValue Truncated(double V) {
  // NaN has no whole value, so it answers 0. Values past either 32-bit bound are clamped before
  // the cast, because casting an out-of-range double to int is undefined. For example, an
  // experience of 0.757 becomes 75.7 and then 75, and -1.5 becomes -1.
  if (std::isnan(V)) return Int(0);
  if (V >= 2147483647.0) return Int(std::numeric_limits<std::int32_t>::max());
  if (V <= -2147483648.0) return Int(std::numeric_limits<std::int32_t>::min());
  return Int(static_cast<std::int32_t>(std::trunc(V)));
}

// --- Further arguments ---

// A unit type (0..15 in the order of the unit types); another value is the list's index error.
int TypeArgument(const TArgList& A, std::int32_t I) {
  // The type must lie in 0..UnitTypeCount-1 because it indexes the unit's per-type counts and the
  // UnitTypes table. Any other value throws the list index error.
  const std::int32_t T = TdmScript::IntArg(A, I);
  if (T < 0 || T >= UnitTypeCount) throw EListError::IndexOutOfBounds(T);
  return T;
}

// A research group (0..7 in the order of the research groups).
int GroupArgument(const TArgList& A, std::int32_t I) {
  // The group must lie in 0..ResearchGroupCount-1, which the nation's per-group research getters
  // rely on.
  const std::int32_t G = TdmScript::IntArg(A, I);
  if (G < 0 || G >= ResearchGroupCount) throw EListError::IndexOutOfBounds(G);
  return G;
}

// A position in one of a unit's lists (cargo, based air units).
int ListArgument(const TArgList& A, std::int32_t I, int Count) {
  const std::int32_t J = TdmScript::IntArg(A, I);
  // The position must lie in 0..Count-1. With an empty list (Count 0), every position throws.
  if (J < 0 || J >= Count) throw EListError::IndexOutOfBounds(J);
  return J;
}

// --- Force counts ---

std::int32_t CountWeight(int) { return 1; }
// Attack and defense weights come from the UnitTypes table. Each unit of a type counts that type's
// value rather than 1.
std::int32_t AttackWeight(int T) { return UnitTypes[static_cast<std::size_t>(T)].Attack; }
std::int32_t DefenseWeight(int T) { return UnitTypes[static_cast<std::size_t>(T)].Defense; }

// The counts of the unit's types of the selected kinds (bit k for kind k), each times Weight.
std::int64_t UnitForce(const TUnit* Unit, TUnitKinds Kinds, std::int32_t (*Weight)(int)) {
  // The sum is 64-bit, so many large counts times large weights cannot overflow before Int clamps
  // it. For example, with only the Army bit set and a unit holding 3 of an Army type with attack
  // 2, AttackWeight gives 6. With Kinds 0 the result is always 0.
  std::int64_t Sum = 0;
  for (int T = 0; T < UnitTypeCount; ++T)
    if (Kinds & KindBit(UnitTypes[static_cast<std::size_t>(T)].Kind))
      Sum += static_cast<std::int64_t>(Unit->GetCount(T)) * Weight(T);
  return Sum;
}

// Zone, then six flags: allied, enemy, neutral, Army, Air Force, Navy. Every unit the player
// sees in the zone counts on its side (owner allied with the player, else at war with it, else
// neutral), by the types of the selected kinds.
TValue ZoneForce(TdmScript& S, const TArgList& A, std::int32_t (*Weight)(int)) {
  // The zone is the first argument. It is checked before the six flags are read and before any
  // step is charged.
  const TBrenmoorZone* Zone = S.ValidZoneArgument(A);
  // The zone's units one by one, each by its sixteen types: the run pays a step for each.
  S.Charge(static_cast<std::uint64_t>(Zone->GetUnitCount()));
  // Sides are judged from the running player's nation, not from the zone's owner.
  const TNation* Player = S.Player();
  const bool Allied = TdmScript::BoolArg(A, 1);
  const bool Enemy = TdmScript::BoolArg(A, 2);
  const bool Neutral = TdmScript::BoolArg(A, 3);
  // The kind mask starts empty. If no kind flag is set, every unit adds 0 even when its side is
  // selected.
  TUnitKinds Kinds = 0;
  if (TdmScript::BoolArg(A, 4)) Kinds |= KindBit(ukArmy);
  if (TdmScript::BoolArg(A, 5)) Kinds |= KindBit(ukAirForce);
  if (TdmScript::BoolArg(A, 6)) Kinds |= KindBit(ukNavy);
  std::int64_t Sum = 0;
  for (int I = 0; I < Zone->GetUnitCount(); ++I) {
    const TUnit* Unit = Zone->GetUnit(I);
    // Units the player cannot see are skipped, so the count never reveals hidden forces.
    if (!Unit->IsVisibleTo(Player)) continue;
    const TNation* Owner = Unit->GetOwner();
    // The tests run in order, so a nation that is both allied and at war counts as allied. A unit
    // with no owner falls through to neutral.
    const bool Counts = Owner && Owner->IsAlliedWith(Player) ? Allied
                        : Owner && Owner->IsAtWarWith(Player) ? Enemy
                                                               : Neutral;
    if (Counts) Sum += UnitForce(Unit, Kinds, Weight);
  }
  // For example, an allied unit with 4 Army units and an enemy unit with 2 Navy units give 4 when
  // allied and Army are set, and 6 when all three sides and both kinds are set.
  return Int(Sum);
}

// What the unit's air types weigh on a carrier: a type that cannot be based on one makes the
// whole unit unfit (the largest whole number).
TValue CarrierWeight(const TUnit* Unit) {
  // Only air types the unit actually holds are counted, so a unit with no air units weighs 0.
  std::int64_t Sum = 0;
  for (int T = 0; T < UnitTypeCount; ++T) {
    const TUnitTypeInfo& Info = UnitTypes[static_cast<std::size_t>(T)];
    if (Info.Kind != ukAirForce || Unit->GetCount(T) == 0) continue;
    // One unfit air type decides the answer whatever the other types weigh. For example, 2 of a
    // type with carrier weight 3 plus 1 of a type with weight 0 answers NoCarrier, not 6.
    if (Info.Carrier == 0) return Int(NoCarrier);
    Sum += static_cast<std::int64_t>(Unit->GetCount(T)) * Info.Carrier;
  }
  return Int(Sum);
}

// --- The table ---

const TQueryRow QueryRows[] = {
    // Game-wide queries.
    {"GetZoneCount(): integer", [](TdmScript& S, const TArgList&) { return Int(S.Engine().GetZoneCount()); }},
    {"GetUnitCount(): integer", [](TdmScript& S, const TArgList&) { return Int(S.Brain().UnitCount()); }},
    {"GetCurrentPlayer(): integer", [](TdmScript& S, const TArgList&) { return Int(S.Brain().GetPlayerIndex()); }},
    {"GetNationCount(): integer", [](TdmScript& S, const TArgList&) { return Int(S.Engine().GetNationCount()); }},
    // The searches by name and identifier go through their lists: the run pays a step for
    // every eight entries.
    {"FindZoneName( string ): integer",
     [](TdmScript& S, const TArgList& A) {
       // Integer division, so a game with fewer than eight zones charges nothing for the search.
       S.Charge(static_cast<std::uint64_t>(S.Engine().GetZoneCount()) / 8);
       return ZoneIndex(S.Engine().FindZoneByName(TdmScript::StringArg(A, 0)));
     }},
    {"FindNationName( string ): integer",
     [](TdmScript& S, const TArgList& A) {
       S.Charge(static_cast<std::uint64_t>(S.Engine().GetNationCount()) / 8);
       // A nation that is not found gives a null pointer, which NationIndex turns into -1.
       return NationIndex(S.Engine().FindNation(TdmScript::StringArg(A, 0)));
     }},
    {"FindUnitID( mult ): integer",
     [](TdmScript& S, const TArgList& A) {
       // Compares against each seen unit's ID field and answers the first match's position in the
       // brain's list, not the ID. If no seen unit has the ID, it answers -1.
       const std::int32_t ID = TdmScript::IntArg(A, 0);
       const TBrenmoorBrain& B = S.Brain();
       // Charged up front for the whole list, even when the match comes early.
       S.Charge(static_cast<std::uint64_t>(B.UnitCount()) / 8);
       for (std::int32_t I = 0; I < B.UnitCount(); ++I)
         if (B.GetUnit(I)->ID == ID) return Int(I);
       return Int(-1);
     }},
    {"Distance( mult, mult ): integer",
     [](TdmScript& S, const TArgList& A) {
       // Distance comes from the reinforcement rules and charges no extra steps, unlike
       // TrueDistance.
       return Int(S.Engine().Reinforcements().ZoneDistance(S.ValidZoneArgument(A, 0), S.ValidZoneArgument(A, 1)));
     }},
    {"TrueDistance( mult, mult ): integer",
     [](TdmScript& S, const TArgList& A) {
       // Both zones are read before the charge, so the path-search cost falls only on a call whose
       // arguments have passed the zone checks.
       TBrenmoorZone* From = S.ValidZoneArgument(A, 0);
       TBrenmoorZone* To = S.ValidZoneArgument(A, 1);
       // A path search: the run pays for it in steps.
       S.Charge(S.PathSearchSteps());
       return Int(From->GetTrueDistance(To));
     }},

    // Zone queries.
    {"GetZoneName( mult ): string", [](TdmScript& S, const TArgList& A) { return Text(S.ValidZoneArgument(A)->GetName()); }},
    {"IsZoneLand( mult ): boolean", [](TdmScript& S, const TArgList& A) { return Bool(S.ValidZoneArgument(A)->GetSea() == 0); }},
    {"GetZoneValue( mult ): integer", [](TdmScript& S, const TArgList& A) { return Int(S.ValidZoneArgument(A)->GetIndustry()); }},
    {"IsZoneVisible( mult ): boolean", [](TdmScript& S, const TArgList& A) { return Bool(S.VisibleZoneArgument(A)); }},
    {"GetZoneTerrainBonus( mult ): integer",
     [](TdmScript& S, const TArgList& A) { return Int(S.ValidZoneArgument(A)->GetTerrainDefense()); }},
    {"GetZoneResourceBonus( mult ): integer",
     [](TdmScript& S, const TArgList& A) { return Int(S.ValidZoneArgument(A)->GetRichResources()); }},
    {"GetZoneResources( mult ): integer",
     [](TdmScript& S, const TArgList& A) {
       // A zone the player cannot see answers 0 resources. Resources are a floating value, so they
       // go through Truncated.
       return S.VisibleZoneArgument(A) ? Truncated(S.CurrentZone->GetResources()) : Int(0);
     }},
    {"GetZoneFactories( mult ): integer",
     [](TdmScript& S, const TArgList& A) { return Int(S.VisibleZoneArgument(A) ? S.CurrentZone->GetFactories() : 0); }},
    {"IsZoneAirfield( mult ): boolean",
     [](TdmScript& S, const TArgList& A) { return Bool(S.VisibleZoneArgument(A) && S.CurrentZone->IsAirfield()); }},
    {"IsZonePort( mult ): boolean",
     [](TdmScript& S, const TArgList& A) { return Bool(S.VisibleZoneArgument(A) && S.CurrentZone->IsPort()); }},
    {"IsZoneRocket( mult ): boolean",
     [](TdmScript& S, const TArgList& A) { return Bool(S.VisibleZoneArgument(A) && S.CurrentZone->GetRocketSite()); }},
    {"GetZoneRocketTarget( mult ): integer",
     [](TdmScript& S, const TArgList& A) {
       // An unseen zone, or a zone whose rocket target is null, answers -1.
       return S.VisibleZoneArgument(A) ? ZoneIndex(S.CurrentZone->GetRocketTarget()) : Int(-1);
     }},
    {"GetZoneUnitCount( mult ): integer",
     [](TdmScript& S, const TArgList& A) { return Int(S.VisibleZoneArgument(A) ? S.CurrentZone->GetUnitCount() : 0); }},
    {"GetZoneUnit( mult, mult ): integer",
     [](TdmScript& S, const TArgList& A) {
       // An unseen zone answers -1 and leaves CurrentUnit as it was.
       if (!S.VisibleZoneArgument(A)) return Int(-1);
       // The unit is kept in CurrentUnit for later rows. The answer is its place in the brain's
       // list, so a unit the brain does not see still gives -1.
       S.CurrentUnit = S.CurrentZone->GetUnit(TdmScript::IntArg(A, 1));
       return UnitIndex(S, S.CurrentUnit);
     }},
    {"GetZoneOwner( mult ): integer",
     [](TdmScript& S, const TArgList& A) {
       // Unlike the other zone rows, this one uses ZoneArgument and allows a null zone. A null
       // zone or an unowned zone answers -1, and ownership is given without any visibility check.
       const TBrenmoorZone* Zone = S.ZoneArgument(A);
       return NationIndex(Zone ? Zone->GetOwner() : nullptr);
     }},
    {"IsZoneCapital( mult ): boolean", [](TdmScript& S, const TArgList& A) { return Bool(S.ValidZoneArgument(A)->GetCapital()); }},
    {"IsZoneStorming( mult ): boolean", [](TdmScript& S, const TArgList& A) { return Bool(S.ValidZoneArgument(A)->GetStorm()); }},
    {"IsZoneEmbattled( mult ): boolean",
     [](TdmScript& S, const TArgList& A) { return Bool(S.ValidZoneArgument(A)->GetEmbattled()); }},
    {"IsZoneEnemy( mult ): boolean",
     [](TdmScript& S, const TArgList& A) {
       const TBrenmoorZone* Zone = S.ValidZoneArgument(A);
       // Sea zones and unowned land never count as enemy, whatever units stand in them.
       return Bool(Zone->GetSea() == 0 && Zone->GetOwner() && S.Player()->IsAtWarWith(Zone->GetOwner()));
     }},
    {"IsZoneAllied( mult ): boolean",
     [](TdmScript& S, const TArgList& A) {
       const TBrenmoorZone* Zone = S.ValidZoneArgument(A);
       // The same rule as IsZoneEnemy, but with alliance in place of war.
       return Bool(Zone->GetSea() == 0 && Zone->GetOwner() && S.Player()->IsAlliedWith(Zone->GetOwner()));
     }},
    {"GetZoneNeighborCount( mult ): integer",
     [](TdmScript& S, const TArgList& A) { return Int(S.ValidZoneArgument(A)->NeighbourCount()); }},
    {"GetZoneNeighbor( mult, mult ): integer",
     [](TdmScript& S, const TArgList& A) {
       // Turns a null neighbour into -1 through ZoneIndex.
       return ZoneIndex(S.ValidZoneArgument(A)->GetNeighbor(TdmScript::IntArg(A, 1)));
     }},
    {"IsZoneNeighbor( mult, mult ): boolean",
     [](TdmScript& S, const TArgList& A) {
       const TBrenmoorZone* Zone = S.ValidZoneArgument(A, 0);
       return Bool(Zone->IsNeighbour(S.ValidZoneArgument(A, 1)));
     }},
    {"GetZoneBorderDefense( mult, mult ): integer",
     [](TdmScript& S, const TArgList& A) {
       const TBrenmoorZone* Zone = S.ValidZoneArgument(A, 0);
       return Int(Zone->GetBorderDefense(S.ValidZoneArgument(A, 1)));
     }},
    {"GetZoneAutoRouteZone( mult ): integer",
     [](TdmScript& S, const TArgList& A) {
       S.ValidZoneArgument(A);
       // The first call's result is unused, so the argument passes the ordinary zone check before
       // OwnZoneArgument asks about ownership. A zone the player does not own answers -1.
       return S.OwnZoneArgument(A) ? ZoneIndex(S.CurrentZone->GetSupplySource()) : Int(-1);
     }},
    {"GetZoneForceCount( mult, boolean, boolean, boolean, boolean, boolean, boolean ): integer",
     [](TdmScript& S, const TArgList& A) { return ZoneForce(S, A, CountWeight); }},
    {"GetZoneForceCountAttack( mult, boolean, boolean, boolean, boolean, boolean, boolean ): integer",
     [](TdmScript& S, const TArgList& A) { return ZoneForce(S, A, AttackWeight); }},
    {"GetZoneForceCountDefense( mult, boolean, boolean, boolean, boolean, boolean, boolean ): integer",
     [](TdmScript& S, const TArgList& A) { return ZoneForce(S, A, DefenseWeight); }},

    // Unit queries.
    {"GetUnitID( mult ): integer", [](TdmScript& S, const TArgList& A) { return Int(S.UnitArgument(A)->ID); }},
    {"GetUnitOwner( mult ): integer", [](TdmScript& S, const TArgList& A) { return NationIndex(S.UnitArgument(A)->GetOwner()); }},
    {"GetUnitClass( mult ): integer", [](TdmScript& S, const TArgList& A) { return Int(S.UnitArgument(A)->GetKind()); }},
    {"GetUnitZone( mult ): integer", [](TdmScript& S, const TArgList& A) { return ZoneIndex(S.UnitArgument(A)->GetZone()); }},
    {"GetUnitForceCount( mult ): integer",
     [](TdmScript& S, const TArgList& A) { return Int(UnitForce(S.UnitArgument(A), AllUnitKinds, CountWeight)); }},
    {"GetUnitForceCountType( mult, mult ): integer",
     [](TdmScript& S, const TArgList& A) {
       const TUnit* Unit = S.UnitArgument(A);
       // The type is checked before it indexes the unit's counts, so a bad type throws instead of
       // reading past the table.
       return Int(Unit->GetCount(TypeArgument(A, 1)));
     }},
    {"GetUnitForceCountClass( mult, boolean, boolean, boolean ): integer",
     [](TdmScript& S, const TArgList& A) {
       // The unit is read first, so a bad unit argument fails before the kind flags are read. All
       // three flags false answer 0.
       const TUnit* Unit = S.UnitArgument(A);
       TUnitKinds Kinds = 0;
       if (TdmScript::BoolArg(A, 1)) Kinds |= KindBit(ukArmy);
       if (TdmScript::BoolArg(A, 2)) Kinds |= KindBit(ukAirForce);
       if (TdmScript::BoolArg(A, 3)) Kinds |= KindBit(ukNavy);
       return Int(UnitForce(Unit, Kinds, CountWeight));
     }},
    {"GetUnitForceCountAttack( mult ): integer",
     [](TdmScript& S, const TArgList& A) { return Int(UnitForce(S.UnitArgument(A), AllUnitKinds, AttackWeight)); }},
    {"GetUnitForceCountDefense( mult ): integer",
     [](TdmScript& S, const TArgList& A) { return Int(UnitForce(S.UnitArgument(A), AllUnitKinds, DefenseWeight)); }},
    {"IsUnitAttacking( mult ): boolean", [](TdmScript& S, const TArgList& A) { return Bool(S.UnitArgument(A)->GetAttacking()); }},
    {"GetUnitBaseUnit( mult ): integer",
     [](TdmScript& S, const TArgList& A) { return UnitIndex(S, S.UnitArgument(A)->GetBaseUnit()); }},
    {"GetUnitBaseZone( mult ): integer",
     [](TdmScript& S, const TArgList& A) { return ZoneIndex(S.UnitArgument(A)->GetBaseZone()); }},
    {"GetUnitCarrierRoom( mult ): integer",
     [](TdmScript& S, const TArgList& A) { return Int(S.UnitArgument(A)->GetCarrierRoom()); }},
    {"GetUnitCarrierWeight( mult ): integer", [](TdmScript& S, const TArgList& A) { return CarrierWeight(S.UnitArgument(A)); }},
    {"GetUnitExperience( mult ): integer",
     [](TdmScript& S, const TArgList& A) {
       // Only the player's own units answer. For example, an experience of 0.5 gives 50, and
       // another nation's unit gives -1.
       return S.OwnUnitArgument(A) ? Truncated(static_cast<double>(S.CurrentUnit->GetExperience()) * 100.0) : Int(-1);
     }},
    {"GetUnitOrder( mult ): integer",
     [](TdmScript& S, const TArgList& A) { return Int(S.OwnUnitArgument(A) ? S.CurrentUnit->GetOrder() : -1); }},
    {"GetUnitDestinationZone( mult ): integer",
     [](TdmScript& S, const TArgList& A) {
       return S.OwnUnitArgument(A) ? ZoneIndex(S.CurrentUnit->GetDestinationZone()) : Int(-1);
     }},
    {"GetUnitDestinationUnit( mult ): integer",
     [](TdmScript& S, const TArgList& A) {
       // A null destination unit, or one the brain does not see, also gives -1.
       return S.OwnUnitArgument(A) ? UnitIndex(S, S.CurrentUnit->GetDestinationUnit()) : Int(-1);
     }},
    {"GetUnitOrganization( mult ): integer",
     [](TdmScript& S, const TArgList& A) {
       // Scaled by 100 and truncated in the same way as experience, so an organisation of 0.999
       // gives 99.
       return S.OwnUnitArgument(A) ? Truncated(static_cast<double>(S.CurrentUnit->GetOrganization()) * 100.0) : Int(-1);
     }},
    {"GetUnitRange( mult ): integer", [](TdmScript& S, const TArgList& A) { return Int(S.UnitArgument(A)->GetRange()); }},
    {"IsUnitSubmerged( mult ): boolean", [](TdmScript& S, const TArgList& A) { return Bool(S.UnitArgument(A)->GetSubmerged()); }},
    {"IsUnitSubsOnly( mult ): boolean", [](TdmScript& S, const TArgList& A) { return Bool(S.UnitArgument(A)->IsSubsOnly()); }},
    {"GetUnitTransportRoom( mult ): integer",
     [](TdmScript& S, const TArgList& A) { return Int(S.UnitArgument(A)->GetTransportRoom()); }},
    {"GetUnitTransportWeight( mult ): integer",
     [](TdmScript& S, const TArgList& A) { return Int(S.UnitArgument(A)->GetTransportWeight()); }},
    {"GetUnitBasedCount( mult ): integer", [](TdmScript& S, const TArgList& A) { return Int(S.UnitArgument(A)->GetBasedCount()); }},
    {"GetUnitBased( mult, mult ): integer",
     [](TdmScript& S, const TArgList& A) {
       const TUnit* Unit = S.UnitArgument(A);
       // The position is checked against the unit's based count before GetBased reads the list.
       return UnitIndex(S, Unit->GetBased(ListArgument(A, 1, Unit->GetBasedCount())));
     }},
    {"GetUnitBoardedCount( mult ): integer",
     [](TdmScript& S, const TArgList& A) { return Int(S.UnitArgument(A)->GetBoardedCount()); }},
    {"GetUnitBoarded( mult, mult ): integer",
     [](TdmScript& S, const TArgList& A) {
       const TUnit* Unit = S.UnitArgument(A);
       // The same check as GetUnitBased, here against the boarded count.
       return UnitIndex(S, Unit->GetBoarded(ListArgument(A, 1, Unit->GetBoardedCount())));
     }},

    // Nation queries.
    {"GetNationName( mult ): string", [](TdmScript& S, const TArgList& A) { return Text(S.NationArgument(A)->GetName()); }},
    {"GetNationAlliance( mult ): string",
     [](TdmScript& S, const TArgList& A) { return Text(S.NationArgument(A)->GetAlliance()); }},
    {"IsNationMajorPower( mult ): boolean",
     [](TdmScript& S, const TArgList& A) { return Bool(S.NationArgument(A)->GetMajorPower()); }},
    {"IsNationActive( mult ): boolean", [](TdmScript& S, const TArgList& A) { return Bool(S.NationArgument(A)->GetAlive()); }},
    {"GetNationStance( mult, mult ): integer",
     [](TdmScript& S, const TArgList& A) {
       const TNation* Nation = S.NationArgument(A, 0);
       // The stance is read from the first nation towards the second, so swapping the arguments
       // may give a different answer.
       return Int(Nation->GetRelation(S.NationArgument(A, 1)));
     }},
    {"IsNationAtWarWith( mult, mult ): boolean",
     [](TdmScript& S, const TArgList& A) {
       const TNation* Nation = S.NationArgument(A, 0);
       return Bool(Nation->IsAtWarWith(S.NationArgument(A, 1)));
     }},
    {"IsNationAlliedWith( mult, mult ): boolean",
     [](TdmScript& S, const TArgList& A) {
       const TNation* Nation = S.NationArgument(A, 0);
       return Bool(Nation->IsAlliedWith(S.NationArgument(A, 1)));
     }},
    {"GetNationDiplomaticActions( mult ): integer",
     [](TdmScript& S, const TArgList& A) { return Int(S.NationArgument(A)->GetDiplomaticActions()); }},
    {"GetNationCapitalZone( mult ): integer",
     [](TdmScript& S, const TArgList& A) {
       // Besides answering, this row leaves the capital in CurrentZone for the rows that read it
       // next. A nation without a capital leaves null there and answers -1.
       S.CurrentZone = S.NationArgument(A)->GetCapital();
       return ZoneIndex(S.CurrentZone);
     }},
    {"GetNationStability( mult ): integer",
     [](TdmScript& S, const TArgList& A) { return Int(S.NationArgument(A)->GetStability()); }},
    {"GetNationTotalResearchSpending( mult ): integer",
     [](TdmScript& S, const TArgList& A) { return Int(S.NationArgument(A)->GetResearchSpendingTotal()); }},
    {"GetNationResearchItemSpending( mult, mult ): integer",
     [](TdmScript& S, const TArgList& A) {
       const TNation* Nation = S.NationArgument(A);
       // The research group is checked before the nation's spending list is indexed.
       return Int(Nation->GetResearchSpending(GroupArgument(A, 1)));
     }},
    {"GetNationResearchItemLevel( mult, mult ): integer",
     [](TdmScript& S, const TArgList& A) {
       const TNation* Nation = S.NationArgument(A);
       return Int(Nation->GetResearchLevel(GroupArgument(A, 1)));
     }},
    {"GetNationResearchItemProgress( mult, mult ): integer",
     [](TdmScript& S, const TArgList& A) {
       const TNation* Nation = S.NationArgument(A);
       return Int(Nation->GetResearchProgress(GroupArgument(A, 1)));
     }},
};

}  // namespace

// Set from the table's length, so adding or removing a row changes it with no further edit.
const std::int32_t TdmScript::QueryFunctionCount = static_cast<std::int32_t>(std::size(QueryRows));

// Registers the rows in table order, each under its Declaration text.
void TdmScript::RegisterQueryFunctions() {
  for (const TQueryRow& Row : QueryRows) {
    const TQuery Eval = Row.Eval;
    // The closure holds this script and the row's function pointer, so each call is evaluated
    // against this script's brain and engine. Whatever Eval returns or throws becomes the call's
    // result.
    AddGameFunction(Row.Declaration, [this, Eval](TFunc*, const TArgList& Args, TValue& Result) {
      // Every query reads the game of a running brain: without one the call is a script error.
      Brain();
      Engine();
      Result = Eval(*this, Args);
    });
  }
}
