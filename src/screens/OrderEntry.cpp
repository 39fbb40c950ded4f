/*
 * Turns the player's clicks during order entry into order record strings for the selection, with
 * no window involved. EnterMode sets the mode and prepares the state each mode needs: the starting
 * route point, the range and the resource quantity. ZoneClick then either refuses the click, asks
 * a question, offers a target list or completes the order through Leave. When a target list is
 * offered, TargetClick judges the chosen unit and Proceed sends it. The mode, route, range,
 * quantity and rebase state are kept between these calls, and the selection is read afresh at each
 * one. Direct, RenameUnit, DiplomacyStep and FormationRecords build records at once, without any
 * mode.
 */
#include "screens/OrderEntry.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

#include "engine/BrenmoorEngine.h"
#include "engine/BrenmoorZone.h"
#include "engine/DiplomacyTypes.h"
#include "engine/Nation.h"
#include "engine/OrderRecord.h"
#include "engine/Unit.h"
#include "foundation/NumberText.h"
#include "sprites/ZoneMap.h"

namespace {

using OrderReach::IsLand;
using OrderReach::IsLandNeighbour;
using OrderReach::IsSea;
using OrderReach::IsSeaNeighbour;
using OrderReach::OwnerAlliedWith;

// False when the unit has no owner or Nation is null, so an unowned fleet never counts as
// friendly.
bool AlliedOwners(const TUnit* Unit, const TNation* Nation) {
  return Unit->GetOwner() && Nation && Unit->GetOwner()->IsAlliedWith(Nation);
}

// The range factor of the modes that reach from the units' base.
std::int32_t RangeFactor(TOrderMode Mode) {
  // A factor of 0 means the mode takes no range, and EnterMode then leaves FOrderRange unchanged;
  // for example, a rebase whose lowest unit range is 2 reaches 2 × 3 = 6 zones.
  switch (Mode) {
  case omAirStrike:
  case omBomb:
  case omRecon:
    return 1;
  case omRebase:
    return 3;
  default:
    return 0;
  }
}

} // namespace

// Only air strike, rebase and bomb show Range; aiming rockets shows RocketReach instead. The final
// return covers values outside the enum.
std::string TOrderEntry::PromptText(TOrderMode Mode, std::int32_t Range) {
  const std::string R = IntToStr(Range);
  switch (Mode) {
  case omNone: return "";
  case omMove: return "Click Destination Zone";
  case omEmbark: return "Select Fleet to Board";
  case omDisembark: return "Select Land Zone to Disembark onto";
  case omIntercept: return "Select enemy Fleet to Intercept";
  case omInvade: return "Click adjacent enemy Zone to Invade";
  case omDock: return "Click adjacent Land Zone to Dock into";
  case omPatrol: return "Click next point along Patrol Route";
  case omRouteResources: return "Click Zone to Route Resources to";
  case omAutoRoute:
    return "Click Adjacent Land Zone to Route Resources to, or click the same Land Zone to cancel current Routing";
  case omBorderDefense: return "Click Adjacent Zone to build Border Defense";
  case omAirStrike: return "Click a target Zone within " + R + " Zones of your Base";
  case omRebase: return "Click a new Base Zone within " + R + " Zones of your current position";
  case omBomb: return "Click enemy Land Zone within " + R + " to Bomb";
  case omRecon: return "Click the next point along the Recon Route";
  case omBombard: return "Click enemy Land Zone to Bombard";
  case omAimRockets:
    return "Click enemy Land Zone within " + IntToStr(RocketReach) +
           " Zones to Target, or re-click Base Zone to cancel Rocket Attacks";
  case omPortZone: return "Click the adjacent Sea Zone in which to build Sea Units";
  }
  return "";
}

// Every identifier is followed by "#": units 4 and 17 give "4#17#", and an empty list gives "".
std::string TOrderEntry::UnitListText(const std::vector<TUnit*>& Units) {
  std::string S;
  for (const TUnit* Unit : Units) S += IntToStr(Unit->ID) + "#";
  return S;
}

// Same layout as UnitListText: zones 3, 8 and 9 give "3#8#9#".
std::string TOrderEntry::RouteText(const std::vector<TBrenmoorZone*>& Zones) {
  std::string S;
  for (const TBrenmoorZone* Zone : Zones) S += IntToStr(Zone->GetIndex()) + "#";
  return S;
}

// A refusal returns before any state is touched, so the current mode and route survive a refused
// entry. The route quantity is reset on every accepted entry.
TOrderPrompt TOrderEntry::EnterMode(TOrderMode Mode, bool ClockActive) {
  TOrderPrompt Prompt;
  if (Mode != omNone && !ClockActive) {
    Prompt.Refused = true;
    return Prompt;
  }
  FMode = Mode;
  FRouteQuantity = 0;
  if (Mode == omNone) {
    FRoutePoints.clear();
    return Prompt;
  }
  // The route begins at the selected zone, so the first click must be that zone's neighbour.
  if (Mode == omPatrol || Mode == omRecon) FRoutePoints.assign(1, FSelection->Zone);
  // The slowest unit limits the whole selection: ranges 4 and 2 in air strike give 2 × 1 = 2. With
  // no units selected, Lowest stays 0 and so does the range.
  if (const std::int32_t Factor = RangeFactor(Mode); Factor > 0) {
    std::int32_t Lowest = 0;
    bool Any = false;
    for (const TUnit* Unit : FSelection->Units) {
      // The first unit seeds Lowest; each later unit can only lower it.
      Lowest = Any ? std::min<std::int32_t>(Lowest, Unit->GetRange()) : Unit->GetRange();
      Any = true;
    }
    FOrderRange = Lowest * Factor;
  }
  Prompt.Text = PromptText(Mode, FOrderRange);
  if (Mode == omEmbark || Mode == omIntercept) Prompt.TargetList = true;
  // Carriers are offered only when every selected unit can base on one; an empty selection bases
  // on land only.
  if (Mode == omRebase) {
    const bool CarrierCapable = !FSelection->Units.empty() &&
                                std::all_of(FSelection->Units.begin(), FSelection->Units.end(),
                                            [](const TUnit* Unit) { return Unit->IsCarrierCapable(); });
    FRebaseBases = CarrierCapable ? rbLandAndCarriers : rbLand;
    Prompt.TargetList = FRebaseBases == rbLandAndCarriers;
  }
  if (Mode == omRouteResources) {
    Prompt.RouteQuantity = true;
    // Resources are truncated toward zero, so 12.8 gives 12, and no zone gives 0. The quantity
    // starts at this maximum, so a click without editing the box routes all of it.
    Prompt.QuantityMax = FSelection->Zone ? static_cast<std::int32_t>(std::trunc(FSelection->Zone->GetResources())) : 0;
    FRouteQuantity = Prompt.QuantityMax;
  }
  return Prompt;
}

// Code is cast to TOrderType. Zone must not be null, because its index goes into every record.
std::vector<std::string> TOrderEntry::EachUnit(int Code, const TBrenmoorZone* Zone) const {
  std::vector<std::string> Records;
  for (const TUnit* Unit : FSelection->Units)
    Records.push_back(OrderRecord::OrderText(static_cast<TOrderType>(Code), Zone->GetIndex(), Unit->ID));
  return Records;
}

// Only Refusal is set, so the mode, route and range stay as they were and the player can click
// again.
TOrderStep TOrderEntry::Refuse(std::string Text) const {
  TOrderStep Step;
  Step.Refusal = std::move(Text);
  return Step;
}

// Every completed order passes through here: the mode returns to the selection and the route is
// dropped, so the next click starts fresh.
TOrderStep TOrderEntry::Leave(std::vector<std::string> Records) {
  TOrderStep Step;
  Step.Records = std::move(Records);
  Step.LeaveMode = true;
  FMode = omNone;
  FRoutePoints.clear();
  return Step;
}

bool TOrderEntry::AllMayTake(TOrderType Order) const {
  return !FSelection->Units.empty() && std::all_of(FSelection->Units.begin(), FSelection->Units.end(),
                                                   [Order](const TUnit* Unit) { return OrderReach::MayTake(Unit, Order); });
}

bool TOrderEntry::MayAttack(const TBrenmoorZone* Zone) const { return OrderReach::MayAttack(FSelection->CurrentNation, Zone); }

// Names the first selected unit's owner, or the current nation when no unit is selected. The name
// is empty when neither exists.
std::string TOrderEntry::InvasionRefusal(const TBrenmoorZone* Zone) const {
  const TNation* Owner = FirstUnit() ? FirstUnit()->GetOwner() : FSelection->CurrentNation;
  return (Owner ? Owner->GetName() : std::string()) + " does not support an invasion of " + Zone->GetName();
}

// The first target is judged by TargetClick as if it had been clicked, matching the list's
// preselected entry. A lone target that fits is sent at once through Proceed: its records and
// LeaveMode are copied, while TargetClick's other fields stay. The error line hides only when that
// first target is not refused.
TOrderStep TOrderEntry::OfferTargets(std::vector<TUnit*> Targets, const char* NoneText) {
  if (Targets.empty()) {
    TOrderStep Step = Refuse(NoneText);
    Step.FillTargets = true;
    return Step;
  }
  TOrderStep Step = TargetClick(Targets.front());
  if (Step.Refusal.empty()) Step.HideError = true;
  if (Targets.size() == 1 && Step.ShowProceed) {
    TOrderStep Sent = Proceed(Targets.front());
    Step.Records = std::move(Sent.Records);
    Step.LeaveMode = Sent.LeaveMode;
  }
  Step.FillTargets = true;
  Step.Targets = std::move(Targets);
  return Step;
}

// Returns an empty step when no zone was clicked, no zone is selected or the mode is the
// selection. U0 is null when no unit is selected.
TOrderStep TOrderEntry::ZoneClick(TBrenmoorZone* Z) {
  TBrenmoorZone* S = FSelection->Zone;
  if (!Z || !S || FMode == omNone) return {};
  TUnit* U0 = FirstUnit();
  switch (FMode) {
  case omNone:
    return {};
  case omMove:
    // A reachable destination completes the move for all units. Otherwise an adjacent enemy land
    // zone becomes a Yes/No invasion question instead of a refusal.
    if (OrderReach::MoveReaches(*FEngine, U0, Z)) return Leave(EachUnit(ordMove, Z));
    // Only units that can invade (armies, not fleets) are asked whether to.
    if (IsLandNeighbour(Z, S) && MayAttack(Z) && !S->GetEmbattled() && AllMayTake(ordInvade)) {
      TOrderStep Step;
      Step.Question = "Invade " + Z->GetName() + "?";
      Step.YesRecords = EachUnit(ordInvade, Z);
      return Step;
    }
    return Refuse("Unit cannot reach the Destination Zone");
  case omEmbark:
  case omIntercept: {
    const bool Embark = FMode == omEmbark;
    // Embarking needs a sea zone beside the army's zone, while intercepting accepts any sea zone.
    // The refusal also hides a target list left from an earlier click.
    if (Embark ? !IsSeaNeighbour(Z, S) : !IsSea(Z)) {
      TOrderStep Step = Refuse(Embark ? "You can only Embark onto a Fleet that is next to your Army"
                                      : "Select an enemy Fleet in a Sea Zone");
      Step.HideTargets = true;
      return Step;
    }
    // Friendliness is judged from the first unit's owner, falling back to the current nation when
    // no unit is selected.
    const TNation* Side = U0 ? U0->GetOwner() : FSelection->CurrentNation;
    std::vector<TUnit*> Targets;
    for (int I = 0; I < Z->GetUnitCount(); ++I) {
      TUnit* T = Z->GetUnit(I);
      // Only what the player sees is offered for an intercept: a fleet it cannot see would
      // tell it what it must not know, and the host would refuse the order.
      if (Embark ? (T->GetKind() == ukNavy && AlliedOwners(T, Side)) : OrderReach::MayIntercept(U0, T)) Targets.push_back(T);
    }
    return OfferTargets(std::move(Targets),
                        Embark ? "There are no friendly Fleets in this Zone" : "There are no enemy Fleets in this Zone");
  }
  case omDisembark:
    // The land check comes first, so a zone that is not beside the army gets the placement message
    // before any diplomatic refusal.
    if (!IsLandNeighbour(Z, S)) return Refuse("You can only Disembark onto a Land Zone next to your Army");
    if (!OrderReach::MayLandOn(FSelection->CurrentNation, Z)) return Refuse(InvasionRefusal(Z));
    return Leave(EachUnit(ordDisembark, Z));
  case omInvade:
    // A zone owned by an ally of the current nation counts as no enemy at all. A zone that is
    // merely off-limits gets the invasion refusal naming the nations.
    if (!IsLandNeighbour(Z, S) || OwnerAlliedWith(Z, FSelection->CurrentNation))
      return Refuse("You can only invade an adjacent enemy Land Zone");
    if (!MayAttack(Z)) return Refuse(InvasionRefusal(Z));
    return Leave(EachUnit(ordInvade, Z));
  case omDock:
    for (const TUnit* Unit : FSelection->Units)
      if (!IsLand(Z) || !Z->IsAlliedTo(Unit->GetOwner())) return Refuse("You can only Dock into a friendly Land Zone");
    if (!Z->IsPort()) return Refuse("This Zone does not contain a Port");
    if (!OrderReach::DockReaches(*FEngine, Z, S)) return Refuse("Unit cannot reach the Destination Zone");
    return Leave(EachUnit(ordDock, Z));
  case omPatrol: {
    // Each point must be a sea neighbour of the last point added, not of the starting zone. Points
    // build up until Proceed sends the route.
    if (FRoutePoints.empty() || !IsSeaNeighbour(Z, FRoutePoints.back()))
      return Refuse("The Patrol route must be a series of connected Sea Zones");
    FRoutePoints.push_back(Z);
    TOrderStep Step;
    Step.ShowProceed = true;
    return Step;
  }
  case omRouteResources: {
    // The quantity comes from EnterMode or SetRouteQuantity. A zero or negative value refuses the
    // click and moves focus to the quantity box.
    if (FRouteQuantity <= 0) {
      TOrderStep Step = Refuse("Specify a Quantity of Resources to Route");
      Step.FocusQuantity = true;
      return Step;
    }
    // Routing a zone's resources to itself is refused like a non-friendly zone.
    if (!IsLand(Z) || Z == S) return Refuse("This is not a Friendly Land Zone");
    if (!OrderReach::MayRouteResources(*FEngine, S, Z)) return Refuse("Unit cannot reach the Destination Zone");
    // Carries the source zone, destination and quantity, with no units.
    return Leave({OrderRecord::OrderText(ordRoute, S->GetIndex(), Z->GetIndex(), FRouteQuantity)});
  }
  case omAutoRoute: {
    // A zone beside, or one that the zone's convoys reach by sea and dock in.
    if (!OrderReach::MayAutoRoute(*FEngine, S, Z)) return Refuse("This is not an Adjacent Friendly Land Zone");
    return Leave({OrderRecord::OrderText(ordAutoRoute, S->GetIndex(), Z->GetIndex())});
  }
  case omBorderDefense: {
    // Only direct neighbours of the selected zone qualify; range plays no part here.
    if (!Z->IsNeighbour(S)) return Refuse("This Zone is not Adjacent");
    if (OrderReach::BorderDefenseAtStrongest(S, Z))
      return Refuse("You have already built the strongest possible Defense on this Border");
    TOrderStep Step = Leave({OrderRecord::OrderText(ordBuildBorder, S->GetIndex(), Z->GetIndex())});
    Step.HideBorderDefense = true;
    return Step;
  }
  case omAirStrike:
    // Distance is counted from the selected zone, the units' base, against the range set by
    // EnterMode.
    if (!OrderReach::WithinRange(Z, S, FOrderRange)) return Refuse("This Zone is too far from your Base");
    if (!MayAttack(Z)) return Refuse(InvasionRefusal(Z));
    return Leave(EachUnit(ordAirStrike, Z));
  case omRebase:
    if (!OrderReach::WithinRange(Z, S, FOrderRange)) return Refuse("This Zone is too far from your current position");
    // A sea zone means basing on a carrier. Allied fleets are offered here, and whether a fleet
    // has carriers and room is judged later in TargetClick.
    if (IsSea(Z)) {
      if (FRebaseBases != rbLandAndCarriers) return Refuse("Bombers cannot base on Carriers");
      const TNation* Side = U0 ? U0->GetOwner() : FSelection->CurrentNation;
      std::vector<TUnit*> Targets;
      for (int I = 0; I < Z->GetUnitCount(); ++I)
        if (TUnit* T = Z->GetUnit(I); T->GetKind() == ukNavy && AlliedOwners(T, Side)) Targets.push_back(T);
      return OfferTargets(std::move(Targets), "There are no friendly Carriers in this Sea Zone");
    }
    // The land checks run in order: allied ownership first, then the airfield.
    if (!OwnerAlliedWith(Z, FSelection->CurrentNation)) return Refuse("This is not an Allied Land Zone");
    if (!Z->IsAirfield()) return Refuse("This Zone does not contain an Airfield");
    return Leave(EachUnit(ordRebase, Z));
  case omBomb:
    if (!OrderReach::WithinRange(Z, S, FOrderRange)) return Refuse("This Zone is too far from your Base");
    if (!IsLand(Z)) return Refuse("You can only Bomb enemy Land Zones");
    if (!MayAttack(Z)) return Refuse(InvasionRefusal(Z));
    return Leave(EachUnit(ordBomb, Z));
  case omRecon: {
    // Each accepted click spends one zone of range. When it reaches zero, the route is sent at
    // once through Proceed(nullptr); for example, with a range of 3, the third click sends a route
    // of four zones, counting the start.
    if (FRoutePoints.empty() || !Z->IsNeighbour(FRoutePoints.back()))
      return Refuse("The Recon route must be a series of connected Zones");
    FRoutePoints.push_back(Z);
    --FOrderRange;
    if (FOrderRange <= 0) return Proceed(nullptr);
    TOrderStep Step;
    Step.ShowProceed = true;
    return Step;
  }
  case omBombard:
    if (!IsLand(Z)) return Refuse("This is not an Enemy Land Zone");
    // Bombarding uses the same reach test as docking, from the fleet's zone to the target.
    if (!OrderReach::DockReaches(*FEngine, Z, S)) return Refuse("Unit cannot reach the Destination Zone");
    if (!MayAttack(Z)) return Refuse(InvasionRefusal(Z));
    return Leave(EachUnit(ordBombard, Z));
  case omAimRockets:
    // Clicking the base zone sends the base as its own target, which the prompt describes as
    // cancelling rocket attacks. Otherwise the record lists the target first, then the base.
    if (Z == S) return Leave({OrderRecord::OrderText(ordTargetRockets, S->GetIndex(), S->GetIndex())});
    if (!IsLand(Z) || !MayAttack(Z)) return Refuse("This is not an Enemy Land Zone");
    if (!OrderReach::RocketsReach(Z, S)) return Refuse("This Zone is too far for your Rockets to reach");
    return Leave({OrderRecord::OrderText(ordTargetRockets, Z->GetIndex(), S->GetIndex())});
  case omPortZone:
    // Only a sea zone beside the port's zone is accepted; its ownership is not checked here.
    if (!IsSeaNeighbour(Z, S)) return Refuse("This is not an adjacent Sea Zone");
    return Leave({OrderRecord::OrderText(ordPortZone, S->GetIndex(), Z->GetIndex())});
  }
  return {};
}

// The whole selection fits: proceed. Part fits: ask whether to divide, with the base zone, the
// target's zone, the target and the unit list. No room: refuse with Full. For example, Need 10 and
// Room 4 ask the question, and Room 0 refuses.
TOrderStep TOrderEntry::FitTarget(TUnit* T, std::int32_t Need, std::int32_t Room, int DivideCode, const char* Question,
                                  const char* Full, bool HideError) const {
  TOrderStep Step;
  if (Need <= Room) {
    Step.ShowProceed = true;
    Step.HideError = HideError;
  } else if (Room > 0) {
    Step.Question = Question;
    Step.YesRecords = {OrderRecord::OrderText(static_cast<TOrderType>(DivideCode), FSelection->Zone->GetIndex(),
                                              T->GetZone()->GetIndex(), T->ID, UnitListText(FSelection->Units))};
  } else {
    return Refuse(Full);
  }
  return Step;
}

TOrderStep TOrderEntry::TargetClick(TUnit* T) {
  if (!T || !FSelection->Zone) return {};
  TOrderStep Step;
  switch (FMode) {
  case omEmbark: {
    std::int32_t Weight = 0;
    // The need is the sum of every selected unit's transport weight.
    for (const TUnit* Unit : FSelection->Units) Weight += Unit->GetTransportWeight();
    // Dividing is offered only when a piece of the selection fits into the room left.
    if (Weight > T->GetTransportRoom() && T->GetTransportRoom() > 0 && !OrderReach::LoadBoardsAny(T, FSelection->Units, true))
      return Refuse("None of these troops fit into the room left on this Fleet's Transports");
    return FitTarget(T, Weight, T->GetTransportRoom(), ordEmbarkDivide, "Divide this Unit and board as many troops as possible?",
                     "The Transports in this Fleet are already full", true);
  }
  case omIntercept:
    // Any intercept target offered by ZoneClick may be proceeded with.
    Step.ShowProceed = true;
    return Step;
  case omRebase: {
    // A fleet with no carriers is refused before any room is counted. The need is the total count
    // of planes across the selected units.
    if (T->GetCount(utCarrier) == 0) return Refuse("There are no Carriers in this Fleet");
    std::int32_t Planes = 0;
    for (const TUnit* Unit : FSelection->Units) Planes += Unit->GetTotalCount();
    return FitTarget(T, Planes, T->GetCarrierRoom(), ordRebaseDivide, "Divide this Unit and land as many planes as possible?",
                     "The Carriers in this Fleet are already full", false);
  }
  default:
    return {};
  }
}

// Embark, intercept and rebase need a target; without one, no records are built, but the mode is
// still left. Patrol and recon send the whole route, including the start, to every unit. Any other
// mode returns an empty step and keeps its mode.
TOrderStep TOrderEntry::Proceed(TUnit* T) {
  std::vector<std::string> Records;
  switch (FMode) {
  case omEmbark:
    if (T)
      for (const TUnit* Unit : FSelection->Units)
        Records.push_back(OrderRecord::OrderText(ordEmbark, T->GetZone()->GetIndex(), Unit->ID, T->ID));
    break;
  case omIntercept:
    if (T)
      for (const TUnit* Unit : FSelection->Units) Records.push_back(OrderRecord::OrderText(ordIntercept, Unit->ID, T->ID));
    break;
  case omPatrol:
  case omRecon: {
    const TOrderType Code = FMode == omPatrol ? ordPatrol : ordRecon;
    const std::string Route = RouteText(FRoutePoints);
    for (const TUnit* Unit : FSelection->Units) Records.push_back(OrderRecord::OrderText(Code, Unit->ID, Route));
    break;
  }
  case omRebase:
    if (T)
      for (const TUnit* Unit : FSelection->Units)
        Records.push_back(OrderRecord::OrderText(ordRebaseCarrier, T->GetZone()->GetIndex(), Unit->ID, T->ID));
    break;
  default:
    return {};
  }
  return Leave(std::move(Records));
}

// Code is cast to TOrderType. An empty selection gives no records.
std::vector<std::string> TOrderEntry::EachUnitAlone(int Code) const {
  std::vector<std::string> Records;
  for (const TUnit* Unit : FSelection->Units) Records.push_back(OrderRecord::OrderText(static_cast<TOrderType>(Code), Unit->ID));
  return Records;
}

// Works as a const method and never changes the mode; LeaveMode only asks the window to do so.
// Zone and nation indices fall back to -1, but Zoned drops any record when no zone is selected.
TDirectStep TOrderEntry::Direct(TDirectOrder Order, std::int32_t Depth) const {
  TDirectStep Step;
  const TBrenmoorZone* S = FSelection->Zone;
  const std::int32_t Zone = S ? S->GetIndex() : -1;
  const std::int32_t Nation = FSelection->CurrentNation ? FSelection->CurrentNation->GetIndex() : -1;
  // Orders of the selected zone or the current nation need them.
  const auto Zoned = [&](std::string Record) {
    if (S) Step.Records.push_back(std::move(Record));
  };
  switch (Order) {
  case doClearOrders:
    // Each selected unit gets ordNone, which the button treats as clearing its orders.
    Step.Records = EachUnitAlone(ordNone);
    Step.HideButton = true;
    break;
  case doLaunch: Step.Records = EachUnitAlone(ordLaunch); break;
  case doRetreat: Step.Records = EachUnitAlone(ordRetreat); break;
  case doMerge: Zoned(OrderRecord::OrderText(ordMerge, Zone, UnitListText(FSelection->Units))); break;
  case doConsolidate:
    // One merge per kind of unit, of all the current nation's units of that kind here.
    if (!S) break;
    // Each kind gets a separate merge record, so armies, air forces and navies are never merged
    // into one another.
    for (TUnitKind Kind : {ukArmy, ukAirForce, ukNavy}) {
      std::vector<TUnit*> Units;
      for (int I = 0; I < S->GetUnitCount(); ++I) {
        TUnit* Unit = S->GetUnit(I);
        if (Unit->GetKind() == Kind && FSelection->CurrentNation && Unit->GetOwner() == FSelection->CurrentNation) Units.push_back(Unit);
      }
      if (!Units.empty()) Step.Records.push_back(OrderRecord::OrderText(ordMerge, Zone, UnitListText(Units)));
    }
    break;
  case doBaseHere:
    // LeaveMode is set even when no zone is selected and no records result.
    Step.LeaveMode = true;
    if (S) Step.Records = EachUnit(ordRebase, S);
    break;
  case doAtomic:
    // The atomic bombs fall when the bomb order is carried out; the order stage has nothing
    // to do for an atomic order of its own, so none is sent (the panel offers no button).
    break;
  case doReturnToBase:
    Step.Records = EachUnitAlone(ordReturnToBase);
    Step.HideButton = true;
    break;
  case doBuildConvoys: {
    // Merchant ships as the zone's resources pay for, five each; no other type.
    if (!S) break;
    std::string Quantities;
    for (int T = 0; T < UnitTypeCount; ++T)
      Quantities += IntToStr(T == utMerchantShip ? static_cast<std::int32_t>(std::trunc(S->GetResources() / 5)) : 0) + "#";
    Step.Records.push_back(OrderRecord::OrderText(ordBuildUnit, Zone, static_cast<int>(ukNavy), Quantities));
    Step.HideButton = true;
    break;
  }
  case doBuildFactory:
  case doBuildRockets:
  case doBuildAirfield:
  case doBuildPort: {
    // The zone's buildings: one order each, with the zone alone.
    const TOrderType Code = Order == doBuildFactory   ? ordBuildFactory
                            : Order == doBuildRockets ? ordBuildRocket
                            : Order == doBuildAirfield ? ordBuildAirfield
                                                       : ordBuildPort;
    Zoned(OrderRecord::OrderText(Code, Zone));
    Step.HideButton = true;
    break;
  }
  case doSurface: Step.Records = EachUnitAlone(ordSurface); break;
  case doSubmerge: Step.Records = EachUnitAlone(ordSubmerge); break;
  case doKamakaze: Step.Records = EachUnitAlone(ordKamakaze); break;
  // Depth is passed in by the caller and defaults to 0.
  case doGlobalRoute: Zoned(OrderRecord::OrderText(ordGlobalRoute, Zone, Depth)); break;
  case doGlobalClear:
    // Needs a current nation rather than a zone, so it is sent even when no zone is selected.
    if (FSelection->CurrentNation) Step.Records.push_back(OrderRecord::OrderText(ordGlobalClear, Nation));
    break;
  }
  return Step;
}

// An unchanged name returns an empty record and an empty refusal. Otherwise UnitNameRefusal
// decides, and only an accepted name produces order records.
TRenameStep RenameUnit(const TUnit& Unit, const std::string& NewName) {
  TRenameStep Step;
  if (NewName == Unit.GetName()) return Step;
  if (std::optional<std::string> Refusal = UnitNameRefusal(NewName)) {
    Step.Refusal = *Refusal;
    return Step;
  }
  Step.Record = OrderRecord::OrderText(ordRenameUnit, Unit.ID, NewName);
  return Step;
}

TDiplomacyStep DiplomacyStep(const TNation& Current, const TNation& Target, int Action) {
  static constexpr const char* Notices[] = {
      "Denounced Recent Actions of ", "Launched Propaganda Campaign in ", "Exerted Diplomatic Pressure on ",
      "Conducted Summit Meeting with ", "Infiltrated ", "Tightened Security in ", "Aided Rebels ",
      "Aided Government in "};
  // Ties the notice table to the action count at compile time, so adding an action without a
  // notice fails to build.
  static_assert(std::size(Notices) == DiplomaticActionCount, "one notice per diplomatic action");
  TDiplomacyStep Step;
  // Having no actions left takes precedence over every other check.
  if (Current.GetDiplomaticActions() == 0) {
    Step.Notice = "No Diplomatic Actions at this time";
    Step.Color = ncRed;
    return Step;
  }
  // An Action outside the diplomatic actions returns the default step, with no record.
  if (!IsDiplomaticAction(Action)) return Step;
  if (Action == daExertPressure && Target.GetMajorPower()) {
    Step.Notice = "You cannot Pressure Major Powers";
    Step.Color = ncRed;
    return Step;
  }
  // Security can be tightened only where Current holds the target's capital; a target without a
  // capital is refused.
  if (Action == daTightenSecurity && !(Target.GetCapital() && Target.GetCapital()->GetOwner() == &Current)) {
    Step.Notice = "Cannot Tighten Security in " + Target.GetName();
    Step.Color = ncRed;
    return Step;
  }
  // Notices is indexed by Action only after IsDiplomaticAction has accepted it.
  Step.Notice = Notices[Action] + Target.GetName();
  Step.Record = OrderRecord::OrderText(ordDiplomatic, Current.GetIndex(), Target.GetIndex(), Action);
  return Step;
}

// One record per nation, all carrying the same formation text; an empty list gives no records.
std::vector<std::string> FormationRecords(const std::vector<TNation*>& Nations, const std::string& FormationText) {
  std::vector<std::string> Records;
  for (const TNation* Nation : Nations)
    Records.push_back(OrderRecord::OrderText(ordFormations, Nation->GetIndex(), FormationText));
  return Records;
}
