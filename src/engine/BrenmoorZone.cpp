/*
 * Gives the rules engine's zone its game state: reading a scenario record, writing and reading the
 * saved-game field, tallies of units per row and type, the owned units and border defences. A
 * scenario is read in two steps: ReadScenarioRecord keeps the border text raw, and
 * ApplyScenarioBorders turns it into defences once every zone has its number. A saved game goes
 * the same way: LoadFromString stores the supply source, rocket target, border defences and unit
 * order as indices or text, and ResolveLoadedReferences turns them into pointers and recounts the
 * tallies from the units. Any change of owner marks step costs as changed through
 * TStepCostVersion.
 */
#include "engine/BrenmoorZone.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

#include "engine/BrenmoorEngine.h"
#include "engine/Nation.h"
#include "engine/SavedFields.h"
#include "engine/Unit.h"
#include "foundation/ListError.h"
#include "foundation/NumberText.h"
#include "foundation/StringUtils.h"

namespace {

// Colour index that GetColorIndex returns for every hazardous sea zone, ahead of any owner's
// colour.
constexpr std::uint16_t HazardousSeaColorIndex = 106;

// A tally plus Delta, never below zero. No zone can hold units enough to pass the upper end.
std::int32_t AddToTally(std::int32_t Tally, std::int64_t Delta) {
  // The sum is taken in 64 bits before the clamp, so a negative Delta larger than the tally gives
  // 0 rather than wrapping: 3 plus -5 gives 0.
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(Tally + Delta, 0, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

// The zone is its own supply source until a scenario or saved game says otherwise.
TBrenmoorZone::TBrenmoorZone(TBrenmoorEngine& Engine, TZoneMap& Map, const std::string& Text)
    : TZone(Map, Text), FSupplySource(this), FEngine(&Engine) {}

// The zone owns its units, so they are destroyed with it.
TBrenmoorZone::~TBrenmoorZone() { FreeUnits(); }

// The checks run in order of precedence: a hazardous sea ignores any owner, and an unowned zone
// falls back to the map's own colour.
std::uint16_t TBrenmoorZone::GetColorIndex() const {
  if (IsHazardousSea()) return HazardousSeaColorIndex;
  if (FOwner) return FOwner->GetColorIndex();
  return TZone::GetColorIndex();
}

// The map creates every zone through the engine, so each neighbour is a TBrenmoorZone and the
// downcast holds.
TBrenmoorZone* TBrenmoorZone::GetNeighbor(int I) const { return static_cast<TBrenmoorZone*>(GetNeighbour(I)); }

// A negative index means no nation and gives nullptr. An index past the engine's nations raises an
// error naming the zone and What.
TNation* TBrenmoorZone::NationOf(std::int32_t Index, const char* What) const {
  if (Index < 0) return nullptr;
  if (Index >= FEngine->GetNationCount())
    throw EBrenmoorEngine("Zone " + GetName() + ": the " + What + " " + std::to_string(Index) + " is no nation");
  return FEngine->GetNation(Index);
}

// Same rule as NationOf, for zones: a negative index gives nullptr, and one past the engine's
// zones raises.
TBrenmoorZone* TBrenmoorZone::ZoneOf(std::int32_t Index, const char* What) const {
  if (Index < 0) return nullptr;
  if (Index >= FEngine->GetZoneCount())
    throw EBrenmoorEngine("Zone " + GetName() + ": the " + What + " " + std::to_string(Index) + " is no zone");
  return FEngine->GetZone(Index);
}

// Fields are read strictly in record order; each NextTokenIn checks its value against the field's
// range and names the zone and field in any error.
void TBrenmoorZone::ReadScenarioRecord(const std::string& Record) {
  using SavedValue::NextTokenIn;
  const std::string Where = "Zone " + GetName();
  TTokenReader Rest(Record);
  FIndustry = NextTokenIn(Rest, ';', FieldRange::Industry, Where, "industry");
  FFactories = NextTokenIn(Rest, ';', FieldRange::Factories, Where, "factories");
  // This field of the record is skipped unread.
  Rest.Next(';');
  FRichResources = NextTokenIn(Rest, ';', FieldRange::RichResources, Where, "rich resources");
  Rest.Next(';');
  // Setting the owner directly bypasses SetOwner, so the step-cost change is marked by hand on the
  // next line.
  FOwner = NationOf(NextTokenIn(Rest, ';', FieldRange::Index, Where, "owner"), "owner");
  TStepCostVersion::Changed();

  // Every row and type is zeroed first, so a type the list does not name keeps no count from
  // before.
  for (TTallyRow& Row : FTallies) Row.fill(0);
  const std::string_view TallyList = Rest.Next(';');
  // Three items to a tally: a longer list is none a scenario writer makes.
  if (const auto Items = static_cast<std::size_t>(std::count(TallyList.begin(), TallyList.end(), '#'));
      Items > 3 * InputLimit::ScenarioZoneTallies)
    throw EBrenmoorEngine(Where + ": the unit tallies hold " + std::to_string(Items) + " items, more than the " +
                          std::to_string(3 * InputLimit::ScenarioZoneTallies) + " of " + std::to_string(InputLimit::ScenarioZoneTallies) +
                          " tallies a zone may list");
  // Each tally is the three items row, type and count: "2#5#10#" puts 10 units of type 5 in row 2.
  for (TTokenReader Tallies(TallyList); !Tallies.AtEnd();) {
    const std::int32_t Row = Tallies.NextInt('#');
    const std::int32_t Type = Tallies.NextInt('#');
    const std::int32_t Count = Tallies.NextInt('#');
    const auto Refuse = [&](const char* What) {
      return EBrenmoorEngine("Zone " + GetName() + ": the tally row " + std::to_string(Row) + " type " + std::to_string(Type) + What);
    };
    if (Row < 0 || Row >= TallyRowCount) throw Refuse(" has a row outside 0..7");
    if (Type < 0 || Type >= UnitTypeCount) throw Refuse(" has a type outside 0..15");
    if (Count < 0 || Count > 65535) throw Refuse(" has a count outside 0..65535");
    // A zero count passes any row; only a positive count must belong to a real row. That means the
    // minor row needs an owner whose major index is that row, and any other row needs a major
    // power.
    if (Row == MinorTallyRow) {
      if (Count > 0 && (!FOwner || FOwner->GetMajorIndex() != MinorTallyRow)) throw Refuse(" is a minor nation's row in a zone no minor nation owns");
    } else if (Row >= FEngine->GetMajorCount() && Count > 0) {
      throw Refuse(" is the row of no major power");
    }
    // The last entry for a row and type wins when the list names it twice.
    FTallies[static_cast<std::size_t>(Row)][static_cast<std::size_t>(Type)] = Count;
  }
  // The zone's starting units, each counted as the unit limit counts them.
  if (const std::int64_t Units = GetTalliedUnits(); Units > UnitLimit::Zone) throw EBrenmoorEngine(UnitLimit::ZoneTooFull(GetName(), Units));

  // An empty or unreadable original owner becomes -1, so the zone's owner stands in for it.
  const std::string_view Original = Rest.Next(';');
  const std::int32_t OriginalIndex = Original.empty() ? -1 : StrToIntDef(Original, -1);
  FOriginalOwner = OriginalIndex < 0 ? FOwner : NationOf(OriginalIndex, "original owner");

  FCapital = Rest.NextBool(';');
  // The owner must already be set, since the capital is registered with the owning nation.
  if (FCapital) {
    if (!FOwner) throw EBrenmoorEngine("Zone " + GetName() + " is a capital without owner");
    FOwner->SetCapital(this);
  }
  // A record that ends here, or has an empty resources field, takes the industry as its resources:
  // industry 7 gives 7.0.
  if (Rest.AtEnd()) {
    FResources = static_cast<float>(FIndustry);
  } else {
    const std::string_view Resources = Rest.Next(';');
    FResources = Resources.empty() ? static_cast<float>(FIndustry) : SavedValue::ValueIn(Resources, FieldRange::Resources, Where, "resources");
  }
  FBorderCount = NextTokenIn(Rest, ';', FieldRange::BorderCount, Where, "border count");
  // Kept as raw text because neighbouring zones may not be numbered yet; ApplyScenarioBorders
  // reads it later.
  FBorderText = std::string(Rest.Next(';'));
  FPort = Rest.NextBool(';');
  FAirfield = Rest.NextBool(';');
  FTerrainDefense = static_cast<std::uint8_t>(NextTokenIn(Rest, ';', FieldRange::TerrainDefense, Where, "terrain defence"));
  FRocketSite = Rest.NextBool(';');
}

// Reads FBorderCount pairs of level then zone index: "2#5#" gives level 2 towards zone 5. A
// negative index still uses up its pair but sets nothing.
void TBrenmoorZone::ApplyScenarioBorders() {
  TTokenReader Rest(FBorderText);
  const std::string Where = "Zone " + GetName();
  for (std::int32_t I = 0; I < FBorderCount; ++I) {
    const std::int32_t Level = SavedValue::NextTokenIn(Rest, '#', FieldRange::BorderLevel, Where, "border defence");
    const std::int32_t Index = SavedValue::NextTokenIn(Rest, '#', FieldRange::Index, Where, "border defence zone");
    if (Index >= 0) SetBorderDefense(ZoneOf(Index, "border defence towards zone"), Level);
  }
}

// The zone's saved field: 22 values each followed by "~", and what later versions added.
struct TBrenmoorZone::TSavedRecord {
  using TFields = TSavedFields<TBrenmoorZone>;
  using Z = TBrenmoorZone;

  using Member = TMemberFields<TBrenmoorZone>;

  // A function-local static, so the table is built once, on first use. The entries' order is the
  // order of the values in the field.
  static const TFields& Fields() {
    using F = TFields;
    using V = TSavedValues;
    // Each field gives a writer and a reader; the reader consumes its value from R in table order.
    static const TFields Table('~', {
      // Written only while building; an empty field leaves the queue as it is.
      F::Field("build queue",
               [](const Z& Zone) {
                 // When not building, an empty value is written, and reading it leaves the queue
                 // as it is.
                 return Zone.FBuilding ? SavedValue::List(Zone.FBuildQueue, [](std::uint16_t C) { return IntToStr(C); }) : std::string();
               },
               [](Z& Zone, V& R) {
                 const std::string_view Queue = R.Next();
                 if (!Queue.empty()) SavedValue::ReadIntList(R, Queue, Zone.FBuildQueue, FieldRange::Count);
               }),
      Member::Flag("building", &Z::FBuilding),
      Member::Flag("capital", &Z::FCapital),
      Member::Int("factories", &Z::FFactories, FieldRange::Factories),
      // The zone's place in the map, numbered by the scenario already.
      F::Field("index", [](const Z& Zone) { return IntToStr(Zone.FIndex); }, [](Z&, V& R) { R.Next(); }),
      F::Field("original owner", [](const Z& Zone) { return SavedValue::IndexOf(Zone.FOriginalOwner); },
               [](Z& Zone, V& R) { Zone.FOriginalOwner = Zone.NationOf(SavedValue::LenientInt(R, FieldRange::Index), "original owner"); }),
      F::Field("owner", [](const Z& Zone) { return SavedValue::IndexOf(Zone.FOwner); },
               [](Z& Zone, V& R) {
                 // Marks step costs as changed even when the loaded owner equals the current one.
                 Zone.FOwner = Zone.NationOf(SavedValue::LenientInt(R, FieldRange::Index), "owner");
                 TStepCostVersion::Changed();
               }),
      Member::Int("rich resources", &Z::FRichResources, FieldRange::RichResources),
      // Resolved once every zone is read.
      F::Field("supply source", [](const Z& Zone) { return SavedValue::IndexOf(Zone.FSupplySource); },
               [](Z& Zone, V& R) {
                 // Only the index is kept here. An index past the zone count raises at once
                 // through ZoneOf, while the pointer itself waits for ResolveLoadedReferences.
                 Zone.FSupplySourceIndex = SavedValue::LenientInt(R, FieldRange::Index);
                 if (Zone.FSupplySourceIndex >= Zone.FEngine->GetZoneCount()) Zone.ZoneOf(Zone.FSupplySourceIndex, "supply source");
               }),
      Member::Single("resources", &Z::FResources, FieldRange::Resources),
      F::Field("unused", [](const Z&) { return std::string("0"); }, [](Z&, V& R) { R.Next(); }),
      Member::Int("industry", &Z::FIndustry, FieldRange::Industry),
      Member::Int("strike count", &Z::FStrikeCount, FieldRange::StrikeCount),
      Member::Int("bomb count", &Z::FBombCount, FieldRange::StrikeCount),
      Member::Int("income", &Z::FIncome, FieldRange::Income),
      // Resolved once every zone is read.
      F::Field("border defences",
               [](const Z& Zone) {
                 std::string List;
                 // Written as "zone=level#" pairs, the reverse of the scenario's "level#zone#"
                 // order.
                 for (const auto& [Other, Level] : Zone.FBorderDefenses) List += IntToStr(Other->GetIndex()) + "=" + IntToStr(Level) + "#";
                 return List;
               },
               [](Z& Zone, V& R) { Zone.FBorderText = std::string(R.Next()); }),
      Member::Int("build kind", &Z::FBuildKind, FieldRange::BuildKind),
      Member::Single("build total", &Z::FBuildTotal, FieldRange::BuildAmount),
      Member::Single("build progress", &Z::FBuildProgress, FieldRange::BuildAmount),
      Member::Flag("rocket site", &Z::FRocketSite),
      // Resolved once every zone is read.
      F::Field("rocket target", [](const Z& Zone) { return SavedValue::IndexOf(Zone.FRocketTarget); },
               [](Z& Zone, V& R) {
                 Zone.FRocketTargetIndex = SavedValue::LenientInt(R, FieldRange::Index);
                 // As with the supply source, an index past the zone count fails at reading time
                 // and the pointer is set later.
                 if (Zone.FRocketTargetIndex >= Zone.FEngine->GetZoneCount()) Zone.ZoneOf(Zone.FRocketTargetIndex, "rocket target");
               }),
      F::Field("port zone", [](const Z& Zone) { return SavedValue::IndexOf(Zone.FPortZone); },
               [](Z& Zone, V& R) {
                 const std::int32_t PortZone = SavedValue::LenientInt(R, FieldRange::Index);
                 // A negative index leaves the current port zone untouched instead of clearing it.
                 if (PortZone >= 0) Zone.FPortZone = Zone.ZoneOf(PortZone, "port zone");
               }),
      // Built ports and airfields would vanish on loading without these two; a text from before
      // they were kept leaves the scenario's.
      F::Later(1, "port", [](const Z& Zone) { return TokenText(Zone.FPort); }, [](Z& Zone, V& R) { Zone.FPort = R.NextFlag(); }, nullptr),
      F::Later(1, "airfield", [](const Z& Zone) { return TokenText(Zone.FAirfield); }, [](Z& Zone, V& R) { Zone.FAirfield = R.NextFlag(); },
               nullptr),
      // The order of the zone's units: the engine's list is saved in identifier order, but a
      // zone lists its units in the order they came in, and the rules read that order (the first
      // fleet that an army placed at sea boards, the air units rehomed first). A text from before
      // it was kept leaves the units in the engine's order.
      F::Later(2, "unit order",
               [](const Z& Zone) {
                 std::string List;
                 // Unit identifiers in the zone's current order, each followed by "#".
                 for (const auto& Unit : Zone.FUnits) List += IntToStr(Unit->ID) + "#";
                 return List;
               },
               [](Z& Zone, V& R) { Zone.FUnitOrderText = std::string(R.Next()); }, [](Z& Zone) { Zone.FUnitOrderText.clear(); }),
    });
    return Table;
  }
};

// Fields are written in table order, each followed by "~".
std::string TBrenmoorZone::SaveToString() const { return TSavedRecord::Fields().Write(*this); }

void TBrenmoorZone::LoadFromString(std::string_view Text) {
  // Clears the units, their counted total and the border defences before reading, so
  // ResolveLoadedReferences adds defences to an empty list.
  FreeUnits();
  TSavedRecord::Fields().Read(*this, Text, "Zone " + GetName());
}

void TBrenmoorZone::ResolveLoadedReferences() {
  // The units go back into their saved order; one the list does not name (a game saved
  // without the order) keeps its place after the named ones.
  if (!FUnitOrderText.empty()) {
    std::unordered_map<std::int32_t, std::size_t> Place;
    TTokenReader L(FUnitOrderText);
    while (!L.AtEnd()) Place.emplace(L.NextInt('#'), Place.size());
    const auto Rank = [&Place](const std::unique_ptr<TUnit>& Unit) {
      const auto It = Place.find(Unit->ID);
      // Unnamed units all share the rank one past the last place, so among themselves they keep
      // their order. Units 7, 12 and 30 under order "12#7#" become 12, 7, 30.
      return It == Place.end() ? Place.size() : It->second;
    };
    // A stable sort keeps unnamed units in the engine's order after the named ones.
    std::stable_sort(FUnits.begin(), FUnits.end(),
                     [&Rank](const std::unique_ptr<TUnit>& A, const std::unique_ptr<TUnit>& B) { return Rank(A) < Rank(B); });
    FUnitOrderText.clear();
  }
  // The tallies are rebuilt from the units rather than taken from the text.
  FTallies = RecountTallies();
  // An index of -1 leaves the zone with no supply source here, not with itself.
  FSupplySource = ZoneOf(FSupplySourceIndex, "supply source");
  const std::string Where = "Zone " + GetName();
  for (TTokenReader Rest(FBorderText); !Rest.AtEnd();) {
    TTokenReader Pair(Rest.Next('#'));
    // Each "#"-separated item is one "index=level" pair read in that order; a negative index sets
    // nothing.
    const std::int32_t Index = SavedValue::NextTokenIn(Pair, '=', FieldRange::Index, Where, "border defence zone");
    const std::int32_t Level = SavedValue::NextTokenIn(Pair, '=', FieldRange::BorderLevel, Where, "border defence");
    if (Index >= 0) SetBorderDefense(ZoneOf(Index, "border defence towards zone"), Level);
  }
  FRocketTarget = ZoneOf(FRocketTargetIndex, "rocket target");
}

// The supply source and every index go back to the state the constructor gives. Resources follow
// the industry, which is now 0.
void TBrenmoorZone::ResetGameState() {
  FreeUnits();
  for (TTallyRow& Row : FTallies) Row.fill(0);
  FFactories = 0;
  FOwner = nullptr;
  TStepCostVersion::Changed();
  FOriginalOwner = nullptr;
  FRichResources = 0;
  FIndustry = 0;
  FCapital = false;
  FBuilding = false;
  FResources = static_cast<float>(FIndustry);
  FSupplySource = this;
  // Everything else of the last game goes too: a zone that the next scenario does not name
  // must not keep its combat, build order, hits, port, airfield or rocket site.
  FEmbattled = false;
  FIncome = 0;
  FBorderCount = 0;
  FBorderText.clear();
  FBuildQueue.fill(0);
  FBuildProgress = 0.0f;
  FBuildTotal = 0.0f;
  FBuildKind = 0;
  FBombCount = 0;
  FStrikeCount = 0;
  FSeenBy = 0;
  FStorm = false;
  FSupplySourceIndex = -1;
  FPort = false;
  FAirfield = false;
  FTerrainDefense = 0;
  FRocketSite = false;
  FRocketTarget = nullptr;
  FRocketTargetIndex = -1;
  FPortZone = nullptr;
}

std::int64_t TBrenmoorZone::GetTalliedUnits() const {
  std::int64_t Units = 0;
  // Summed row by row with CountedByKind, in 64 bits so the total cannot overflow.
  for (const TTallyRow& Row : FTallies) Units += UnitLimit::CountedByKind(Row);
  return Units;
}

void TBrenmoorZone::FreeUnits() {
  // Units are destroyed from the last adopted to the first, each taken out of the list before it
  // is destroyed.
  while (!FUnits.empty()) {
    std::unique_ptr<TUnit> Unit = std::move(FUnits.back());
    FUnits.pop_back();
    Unit.reset();
  }
  // With no units left, the counted total goes to 0 as well.
  FCountedUnits = 0;
  FBorderDefenses.clear();
}

std::uint16_t TBrenmoorZone::GetTally(int Row, int Type) const {
  // at() raises for a row or type out of range. A whole count of 70000 reads as 65535.
  return static_cast<std::uint16_t>(std::min<std::int32_t>(FTallies.at(static_cast<std::size_t>(Row)).at(static_cast<std::size_t>(Type)), 65535));
}

void TBrenmoorZone::ChangeTally(int Row, int Type, std::int32_t Delta) {
  // A reference, so the clamped sum is written back in place.
  std::int32_t& Tally = FTallies.at(static_cast<std::size_t>(Row)).at(static_cast<std::size_t>(Type));
  Tally = AddToTally(Tally, Delta);
}

bool TBrenmoorZone::HasTallyOfKinds(int Row, TUnitKinds Kinds) const {
  // Goes through GetTally, whose 16-bit cap cannot turn a non-zero count into 0. The test is
  // whether any type of the asked kinds has a count.
  for (int T = 0; T < UnitTypeCount; ++T)
    if (GetTally(Row, T) != 0 && (Kinds & KindBit(UnitTypes[static_cast<std::size_t>(T)].Kind))) return true;
  return false;
}

TTallies TBrenmoorZone::RecountTallies() const {
  TTallies Result{};
  for (const auto& Unit : FUnits) {
    // Units that are not tallied add nothing. Each other unit adds all its type counts to its
    // owner's major-index row.
    if (!Unit->IsTallied()) continue;
    TTallyRow& Row = Result[static_cast<std::size_t>(Unit->GetOwner()->GetMajorIndex())];
    for (int T = 0; T < UnitTypeCount; ++T)
      Row[static_cast<std::size_t>(T)] = AddToTally(Row[static_cast<std::size_t>(T)], Unit->GetCount(T));
  }
  return Result;
}

std::string TBrenmoorZone::CheckTallies() const {
  const TTallies Recount = RecountTallies();
  // Rows are checked in order, and types within each row, so the message names the lowest row and
  // type that differ.
  for (int Row = 0; Row < TallyRowCount; ++Row)
    for (int T = 0; T < UnitTypeCount; ++T) {
      const std::int32_t Held = FTallies[static_cast<std::size_t>(Row)][static_cast<std::size_t>(T)];
      const std::int32_t Counted = Recount[static_cast<std::size_t>(Row)][static_cast<std::size_t>(T)];
      if (Held != Counted)
        return "Zone " + GetName() + ": the tally of row " + std::to_string(Row) + " type " + UnitTypes[static_cast<std::size_t>(T)].Name +
               " is " + std::to_string(Held) + ", its units count " + std::to_string(Counted);
    }
  return {};
}

TUnit* TBrenmoorZone::GetUnit(int I) const {
  // Raises EListError for an index outside the units.
  if (I < 0 || I >= GetUnitCount()) throw EListError::IndexOutOfBounds(I);
  return FUnits[static_cast<std::size_t>(I)].get();
}

int TBrenmoorZone::IndexOfUnit(const TUnit* Unit) const {
  // A linear search by address; -1 when the unit is not in this zone.
  for (std::size_t I = 0; I < FUnits.size(); ++I)
    if (FUnits[I].get() == Unit) return static_cast<int>(I);
  return -1;
}

TUnit* TBrenmoorZone::AdoptUnit(std::unique_ptr<TUnit> Unit) {
  // The unit is counted before the move, because Unit is empty afterwards.
  FCountedUnits += Unit->GetCountedUnits();
  FUnits.push_back(std::move(Unit));
  return FUnits.back().get();
}

std::unique_ptr<TUnit> TBrenmoorZone::ReleaseUnit(const TUnit* Unit) {
  const int I = IndexOfUnit(Unit);
  // A unit not in this zone leaves the list and the counted total unchanged.
  if (I < 0) return nullptr;
  std::unique_ptr<TUnit> Result = std::move(FUnits[static_cast<std::size_t>(I)]);
  // erase keeps the other units in order, which the rules rely on.
  FUnits.erase(FUnits.begin() + I);
  FCountedUnits -= Result->GetCountedUnits();
  return Result;
}

bool TBrenmoorZone::IsAlliedTo(const TNation* Nation) const {
  // A sea zone is never allied or enemy land, and neither is a zone without owner.
  return GetSea() == 0 && FOwner && FOwner->IsAlliedWith(Nation);
}

bool TBrenmoorZone::IsEnemyOf(const TNation* Nation) const {
  return GetSea() == 0 && FOwner && FOwner->IsAtWarWith(Nation);
}

std::int32_t TBrenmoorZone::GetBorderDefense(const TBrenmoorZone* Zone) const {
  // A linear search of the entries; 0 when there is no entry towards Zone.
  for (const auto& [Other, Level] : FBorderDefenses)
    if (Other == Zone) return Level;
  return 0;
}

TBrenmoorZone* TBrenmoorZone::GetBorderDefenseZone(int I) const {
  // Raises EListError for an index outside the entries.
  if (I < 0 || I >= GetBorderDefenseCount()) throw EListError::IndexOutOfBounds(I);
  return FBorderDefenses[static_cast<std::size_t>(I)].first;
}

std::int32_t TBrenmoorZone::GetBorderDefenseValue(int I) const {
  if (I < 0 || I >= GetBorderDefenseCount()) throw EListError::IndexOutOfBounds(I);
  return FBorderDefenses[static_cast<std::size_t>(I)].second;
}

void TBrenmoorZone::SetBorderDefense(TBrenmoorZone* Zone, std::int32_t Level) {
  // The level is first brought into the saved field's range, so the rules below see the held
  // value.
  Level = FieldRange::BorderLevel.Held(Level);
  for (auto It = FBorderDefenses.begin(); It != FBorderDefenses.end(); ++It)
    if (It->first == Zone) {
      // An existing entry is overwritten by a non-zero level, or removed by 0.
      if (Level != 0)
        It->second = Level;
      else
        FBorderDefenses.erase(It);
      return;
    }
  // A new entry needs a level above 0 and a zone, so a null zone adds nothing.
  if (Level > 0 && Zone) FBorderDefenses.emplace_back(Zone, Level);
}

std::int32_t TBrenmoorZone::GetBuildProgress() const {
  double Total = 0;
  // The queue's total production points. Two units of a type with production 5 give 10; with 4
  // points of progress the result is 40.
  for (int T = 0; T < UnitTypeCount; ++T) Total += FBuildQueue[static_cast<std::size_t>(T)] * static_cast<double>(UnitTypes[static_cast<std::size_t>(T)].Production);
  // An empty queue reads as complete, which also keeps the division from dividing by zero.
  if (Total == 0) return 100;
  return static_cast<std::int32_t>(FBuildProgress / Total * 100.0);
}

// With the coastal-ports option, being coastal alone decides and the port flag is ignored.
bool TBrenmoorZone::IsPort() const { return FEngine->HasEngineOption(eoCoastalPorts) ? IsCoastal() : FPort; }

// With the every-zone-airfield option, every zone is an airfield whatever its flag.
bool TBrenmoorZone::IsAirfield() const { return FEngine->HasEngineOption(eoEveryZoneAirfield) || FAirfield; }
