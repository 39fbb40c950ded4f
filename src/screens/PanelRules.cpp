/*
 * Computes what the zone and unit control tabs show from engine objects, as free functions with no
 * state of their own. ZonePanelState fills a TZonePanel whose flags ZoneButtonShown reads button
 * by button. ListedUnits picks the units a zone's list shows, and KeptSelection and
 * NationOfSelection carry a selection over when that list is refilled. UnitPanelState combines the
 * selection with the zone to decide the single unit's details, the allowed orders and the divide,
 * merge and consolidate actions.
 */
#include "screens/PanelRules.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/BrenmoorEngine.h"
#include "engine/BrenmoorZone.h"
#include "engine/Nation.h"
#include "engine/Unit.h"
#include "engine/UnitRules.h"
#include "foundation/NumberText.h"
#include "foundation/Rounding.h"
#include "screens/ForcesRules.h"

namespace {

// False for a null nation, so unowned zones and units never count as played here.
bool PlayedHere(const TNation* Nation) { return Nation && Nation->GetLocalPlayer(); }

// Walks every order type from 0 to OrderTypeCount - 1 and keeps those both sets contain; an empty
// set on either side gives an empty result.
TOrderSet Intersection(const TOrderSet& A, const TOrderSet& B) {
  TOrderSet Both;
  for (int O = 0; O < OrderTypeCount; ++O)
    if (A.Contains(TOrderType(O)) && B.Contains(TOrderType(O))) Both.Include(TOrderType(O));
  return Both;
}

} // namespace

std::string IndustryText(std::int32_t Industry) {
  // Bands: 0 or below is No, 1-2 Light, 3-4 Moderate, 5 and up Heavy; Industry 3 gives "Moderate
  // Industry [3]".
  const char* Word = Industry <= 0 ? "No" : Industry <= 2 ? "Light" : Industry <= 4 ? "Moderate" : "Heavy";
  return std::string(Word) + " Industry [" + IntToStr(Industry) + "]";
}

TZonePanel ZonePanelState(const TBrenmoorEngine& Engine, const TBrenmoorZone& Zone, const TNation* Current) {
  TZonePanel P;
  const float Resources = Zone.GetResources();
  // Truncates toward zero: resources of 24.7 give a maximum of 24. The 25-resource checks below
  // still compare the untruncated float, so 24.7 stays below ImprovementResources.
  P.QuantityMax = static_cast<std::int32_t>(std::trunc(Resources));
  // A zone is land exactly when GetSea() returns 0; any other value takes the sea path, which
  // fills only the name, QuantityMax and the flag.
  P.Land = Zone.GetSea() == 0;
  // The status bar names every zone selected, sea or land.
  P.Name = Zone.GetName();
  if (P.Land) {
    P.IndustryText = IndustryText(Zone.GetIndustry());
    P.ResourceBonus = Zone.GetRichResources() >= 1;
    if (P.ResourceBonus) P.ResourceBonusText = "Rich Resources [+" + IntToStr(Zone.GetRichResources()) + "]";
    P.TerrainDefense = Zone.GetTerrainDefense() != 0;
    if (P.TerrainDefense) P.TerrainDefenseText = IntToStr(Zone.GetTerrainDefense()) + "% Terrain Defense";
    P.FactoriesText = IntToStr(Zone.GetFactories()) + " Factories";
    P.Owned = PlayedHere(Zone.GetOwner());
    // Resources and buttons are filled only when the owner is played here; for a foreign or
    // unowned land zone they keep their false defaults, and ZoneButtonShown hides them.
    if (P.Owned) {
      const bool B = Engine.HasEngineOption(eoBuilding);
      // B requires the building option, F at least one whole resource and one factory, N no
      // construction under way, and R25 the improvement threshold; each button below combines
      // these.
      const bool F = Resources >= 1.0f && Zone.GetFactories() >= 1;
      const bool N = !Zone.GetBuilding();
      const bool R25 = Resources >= ImprovementResources;
      const TBrenmoorZone* Source = Zone.GetSupplySource();
      // A supply source that is another zone means the resources are routed away: the text names
      // that zone and the route button is hidden. No source, or the zone itself, shows the
      // truncated count.
      const bool Routed = Source && Source != &Zone;
      P.ResourcesText = Routed ? "[AR to " + Source->GetName() + "]" : IntToStr(P.QuantityMax) + " Resources";
      P.RouteResources = !Routed;
      const bool Coastal = Zone.IsCoastal();
      // A factory needs room below the industry level: industry 3 with 2 factories allows one
      // more, 3 with 3 does not.
      P.BuildFactory = B && N && Zone.GetFactories() < Zone.GetIndustry() && R25;
      P.BuildBorderDefense = B && N && R25;
      // Also needs a non-null Current whose rocket research is complete and no rocket site yet; a
      // null Current hides it.
      P.BuildRockets = B && N && R25 && !Zone.GetRocketSite() && Current && ResearchComplete(*Current, rgRocketTechnology);
      P.BuildAirfield = B && N && R25 && !Zone.IsAirfield();
      P.BuildPort = B && N && R25 && !Zone.IsPort() && Coastal;
      P.PortZone = Coastal && N;
      // Convoys and sea units, unlike the other builds, do not depend on the building option:
      // convoys need 5 resources and sea units 1, both in a coastal zone with nothing under
      // construction.
      P.BuildConvoys = Coastal && Resources >= 5.0f && N;
      P.BuildLand = B && N && F;
      P.BuildAir = B && N && F;
      P.BuildSea = N && Resources >= 1.0f && Coastal;
      P.Building = Zone.GetBuilding();
      if (P.Building) P.BuildProgress = Zone.GetBuildProgress();
    }
  }
  // The flag is set for any owned zone, land or sea, whether or not its owner is played here.
  if (const TNation* Owner = Zone.GetOwner()) {
    P.Flag = true;
    P.FlagNation = Owner->GetIndex();
    P.FlagHint = "Controlled by " + Owner->GetName();
  }
  return P;
}

std::vector<TUnit*> ListedUnits(const TBrenmoorZone& Zone) {
  std::vector<TUnit*> Units;
  // What the map hides, the list hides: of a zone not seen here, only the own units.
  const bool Seen = Zone.IsSeenHere();
  for (int I = 0; I < Zone.GetUnitCount(); ++I) {
    TUnit* Unit = Zone.GetUnit(I);
    // A unit is skipped only when its owner is not played here and either the zone is unseen or
    // the unit is submerged, so the own units, submerged ones included, are always listed.
    if (!PlayedHere(Unit->GetOwner()) && (!Seen || Unit->GetSubmerged())) continue;
    Units.push_back(Unit);
  }
  return Units;
}

TUnitPanel UnitPanelState(const TBrenmoorEngine& Engine, const TBrenmoorZone& Zone, const std::vector<TUnit*>& Selected,
                          const TNation* Current) {
  TUnitPanel P;
  // An unseen zone returns at once with every other field at its default, so no details or buttons
  // apply.
  if (!Zone.IsSeenHere()) {
    P.Hidden = true;
    return P;
  }
  // Details go only to a single selected unit of a nation played here; one foreign unit alone
  // leaves One false.
  P.One = Selected.size() == 1 && PlayedHere(Selected.front()->GetOwner());
  if (P.One) {
    const TUnit* Unit = Selected.front();
    P.Organization = RoundHalfEven32(Unit->GetOrganization());
    P.Experience = Unit->ExperienceText();
    P.OrderText = Unit->OrderText();
  }
  bool Local = false;
  for (const TUnit* Unit : Selected) {
    if (PlayedHere(Unit->GetOwner())) {
      // The first local unit seeds the set and later local units narrow it. A foreign unit empties
      // it, and after that Local stays true, so intersecting keeps it empty. Trace: [local A,
      // foreign F] ends empty; [F, A] ends with A's orders because Local was still false when A
      // came; [A, F, B] ends empty.
      P.Allowed = Local ? Intersection(P.Allowed, Unit->CanTakeOrder()) : Unit->CanTakeOrder();
      Local = true;
    } else {
      P.Allowed = TOrderSet();
    }
  }
  // The atomic bombs fall when a bomb order is carried out: an atomic order of its own would
  // do nothing, so its button is not offered.
  P.Allowed.Exclude(ordAtomicBomb);
  P.AimRockets = Zone.GetRocketSite() && PlayedHere(Zone.GetOwner());
  if (!Selected.empty()) {
    // Checks the unit's own CanTakeOrder rather than Allowed; with one unit, Local being true
    // means that unit is played here.
    P.Divide = Selected.size() == 1 && Local && Selected.front()->CanTakeOrder().Contains(ordDivide);
    P.Merge = Selected.size() > 1 && Engine.UnitRules().CanMergeUnits(Selected);
  }
  // Consolidating joins the current nation's units of one kind; units carrying or basing
  // others, or submerged, keep the zone from it.
  std::array<int, UnitKindCount> Kinds{};
  // An embattled zone blocks consolidation before any unit is looked at.
  bool Blocked = Zone.GetEmbattled();
  // Counts every unit in the zone, not only the selected ones; Kinds counts only units owned by
  // Current, so a null Current leaves every count at 0.
  for (int I = 0; I < Zone.GetUnitCount(); ++I) {
    const TUnit* Unit = Zone.GetUnit(I);
    if (Unit->GetBasedCount() > 0 || Unit->GetBoardedCount() > 0 || Unit->GetSubmerged()) Blocked = true;
    if (Current && Unit->GetOwner() == Current) ++Kinds[Unit->GetKind()];
  }
  // Only kinds 0, 1 and 2 are checked: two or more units of any one of them allow consolidating,
  // e.g. counts {1, 2, 0} do and {1, 1, 1} do not.
  P.Consolidate = !Blocked && (Kinds[0] >= 2 || Kinds[1] >= 2 || Kinds[2] >= 2);
  return P;
}

std::vector<TUnit*> KeptSelection(const std::vector<TUnit*>& Listed, const std::vector<TUnit*>& Selected) {
  std::vector<TUnit*> Kept;
  // Keeps a selected unit only if it is still in Listed and not already kept, so a duplicate in
  // Selected appears once, at its first position; each check is a linear search.
  for (TUnit* Unit : Selected)
    if (std::find(Listed.begin(), Listed.end(), Unit) != Listed.end() &&
        std::find(Kept.begin(), Kept.end(), Unit) == Kept.end())
      Kept.push_back(Unit);
  return Kept;
}

TNation* NationOfSelection(const std::vector<TUnit*>& Selected, TNation* Current, const std::vector<TNation*>& Local) {
  for (const TUnit* Unit : Selected) {
    // Null entries and units with no owner are skipped; an owner equal to Current or absent from
    // Local leaves Current unchanged.
    TNation* Owner = Unit ? Unit->GetOwner() : nullptr;
    if (Owner && Owner != Current && std::find(Local.begin(), Local.end(), Owner) != Local.end()) Current = Owner;
  }
  return Current;
}

bool ZoneButtonShown(TZoneButtonKind Button, const TZonePanel& Zone) {
  switch (Button) {
    case zbRouteResources: return Zone.RouteResources;
    case zbBorderDefense: return Zone.BuildBorderDefense;
    case zbPortZone: return Zone.PortZone;
    case zbBuildFactory: return Zone.BuildFactory;
    case zbBuildRockets: return Zone.BuildRockets;
    case zbBuildAirfield: return Zone.BuildAirfield;
    case zbBuildPort: return Zone.BuildPort;
    case zbBuildConvoys: return Zone.BuildConvoys;
    case zbBuildLand: return Zone.BuildLand;
    case zbBuildAir: return Zone.BuildAir;
    case zbBuildSea: return Zone.BuildSea;
    case zbAutoRoute:
    case zbGlobalRoute:
    case zbGlobalClear: return true;
  }
  // Reached only for a value outside the enumerators, which is then shown.
  return true;
}

std::optional<TZoneButtonKind> ZoneButtonOfKey(char Upper) {
  // Expects the letter already upper-cased: 'r' gives no button.
  switch (Upper) {
    case 'R': return zbRouteResources;
    case 'A': return zbAutoRoute;
    case 'G': return zbGlobalRoute;
    case 'C': return zbGlobalClear;
    default: return std::nullopt;
  }
}
