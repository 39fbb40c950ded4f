// The description of every change code's record, and the check of a record against it.
#include "engine/ChangeCodes.h"

#include <array>
#include <limits>
#include <stdexcept>

#include "engine/EngineTypes.h"
#include "engine/FieldRanges.h"
#include "foundation/StringUtils.h"

namespace {

using K = TChangeFieldKind;

// Least and Most are the ends of the int32 range and serve as the bounds of fields that take any
// integer.
constexpr std::int32_t Least = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t Most = std::numeric_limits<std::int32_t>::max();

// The kinds that name an index; Of gives them a floor of 0, while plain integers start at Least.
bool IsIndexKind(K Kind) {
  return Kind == K::Unit || Kind == K::Zone || Kind == K::Nation || Kind == K::Storm || Kind == K::RandomEvent || Kind == K::Reinforcement;
}

// A field of its kind: an identifier or index is 0 or more, an integer any, a float (resources,
// build amounts) within what a saved game holds.
TChangeField Of(const char* Name, K Kind) {
  // The float bounds come from FieldRange::BuildAmount and are stored cast to int32, the same
  // integers CheckField widens back to float for its range test.
  if (Kind == K::Float) return {Name, Kind, static_cast<std::int32_t>(FieldRange::BuildAmount.Min), static_cast<std::int32_t>(FieldRange::BuildAmount.Max)};
  // Index kinds start at 0 and every other non-float kind at Least; all run up to Most.
  return {Name, Kind, IsIndexKind(Kind) ? 0 : Least, Most};
}
// A unit, zone or nation field where -1 names none.
TChangeField OrNone(const char* Name, K Kind) { return {Name, Kind, -1, Most}; }
// An integer the replay reads within Min .. Max.
TChangeField Ranged(const char* Name, std::int32_t Min, std::int32_t Max) { return {Name, K::Int, Min, Max}; }
// An integer the replay sets where a saved game holds it within Range.
TChangeField Held(const char* Name, TValueRange Range) {
  // The range's ends are cast to int32, so CheckField tests the field as a plain integer between
  // them.
  return Ranged(Name, static_cast<std::int32_t>(Range.Min), static_cast<std::int32_t>(Range.Max));
}
// A field that may be left out at the end of the record.
TChangeField LeftOut(TChangeField Field) {
  // Works on a copy and hands it back, so it can wrap a field built inline. RequiredChangeFields
  // stops counting at the first field so marked, so any field after it is optional as well.
  Field.LeftOut = true;
  return Field;
}

// The code and its enumerator's text.
#define CHANGE(Code) Code, #Code

// Built once, on the first call, as a function-local static. ChangeShape takes the entry at each
// code's value, so the entries stand in the codes' order. Each entry holds the code, its
// enumerator's text from CHANGE, a boolean, and the fields in the order the record carries them.
const std::vector<TChangeShape>& Shapes() {
  static const std::vector<TChangeShape> Table{
      {CHANGE(chUnitMove), true, {Of("unit", K::Unit), Of("zone", K::Zone)}},
      {CHANGE(chUnitOrganization), false, {Of("organisations", K::ZoneUnitValues)}},
      // An invasion's record leaves the kind out.
      {CHANGE(chZoneStrike), false, {OrNone("nation", K::Nation), Of("zone", K::Zone), LeftOut(Of("kind", K::Int))}},
      {CHANGE(chUnitOrder), true,
       {Of("unit", K::Unit), Ranged("order", 0, OrderTypeCount - 1), OrNone("destination zone", K::Zone),
        OrNone("destination unit", K::Unit), Of("attacking", K::Flag)}},
      {CHANGE(chUnitBase), true, {Of("unit", K::Unit), Of("zone", K::Zone), OrNone("carrier", K::Unit)}},
      {CHANGE(chUnitPatrol), true, {Of("unit", K::Unit), Of("patrol zones", K::ZoneList), Ranged("order", 0, OrderTypeCount - 1)}},
      {CHANGE(chEmbattledZones), false, {Of("embattled zones", K::ZoneList)}},
      {CHANGE(chCombatEnded), false, {Of("zone", K::Zone)}},
      {CHANGE(chFactoryBuilt), false, {Of("zone", K::Zone), Of("resources", K::Float)}},
      {CHANGE(chBorderDefenceBuilt), false, {Of("zone", K::Zone), Of("neighbour", K::Zone), Of("resources", K::Float)}},
      {CHANGE(chRoutingCreated), false, {Of("source zone", K::Zone), Of("target zone", K::Zone), Held("amount", FieldRange::Amount)}},
      {CHANGE(chSupplySource), false, {Of("zone", K::Zone), Of("source zone", K::Zone)}},
      // An older host sends no total.
      {CHANGE(chBuildStarted), false,
       {Of("zone", K::Zone), Ranged("kind", 0, 2), Of("counts", K::Counts), Of("resources", K::Float), LeftOut(Of("total", K::Float))}},
      {CHANGE(chUnitDivided), true, {Of("unit", K::Unit), Of("counts", K::Counts), OrNone("carrier zone", K::Zone), OrNone("carrier", K::Unit)}},
      {CHANGE(chUnitsMerged), false, {Of("zone", K::Zone), Of("units", K::UnitList)}},
      {CHANGE(chConvoyDelivered), true, {Of("unit", K::Unit)}},
      {CHANGE(chUnitEmbarked), true, {Of("unit", K::Unit)}},
      {CHANGE(chUnitDisembarked), true, {Of("unit", K::Unit)}},
      {CHANGE(chPatrolPosition), true,
       {Of("unit", K::Unit), Held("patrol position", FieldRange::PatrolPlace), Ranged("patrol step", -1, 1), OrNone("destination zone", K::Zone)}},
      {CHANGE(chZoneBombed), false, {OrNone("nation", K::Nation), Of("zone", K::Zone), Held("bombings", FieldRange::StrikeCount), Of("resources", K::Float)}},
      {CHANGE(chZoneBombarded), false, {Of("zone", K::Zone), Of("bombardments", K::Int)}},
      {CHANGE(chUnitsBuilt), false, {Of("zone", K::Zone)}},
      {CHANGE(chBuildProgress), false, {Of("zone", K::Zone), Of("progress", K::Float)}},
      {CHANGE(chUnitStrength), true, {Of("unit", K::Unit), Of("counts", K::Counts), Of("score deduction", K::Int)}},
      {CHANGE(chUnitRemoved), true, {Of("unit", K::Unit)}},
      {CHANGE(chStormRemoved), false, {Of("storm", K::Storm)}},
      // An older host sends no lifetime.
      {CHANGE(chStormMoved), false, {Of("storm", K::Storm), Held("x", FieldRange::MapPlace), Held("y", FieldRange::MapPlace), LeftOut(Held("lifetime", FieldRange::Impulses))}},
      {CHANGE(chStormCreated), false, {Of("storm", K::Text)}},
      {CHANGE(chUnitCosts), false, {Of("nation", K::Nation), Of("costs", K::Costs)}},
      {CHANGE(chStability), false, {OrNone("acting nation", K::Nation), Of("target nation", K::Nation), Held("stability", FieldRange::NationNumber)}},
      {CHANGE(chRelation), false, {Of("nation", K::Nation), Of("other nation", K::Nation), Of("relation", K::Int)}},
      {CHANGE(chInfluence), false, {Of("nation", K::Nation), Of("other nation", K::Nation), Of("influence", K::Int)}},
      {CHANGE(chCountdown), false, {Of("nation", K::Nation), Held("countdown", FieldRange::NationNumber)}},
      {CHANGE(chNationConquered), false,
       {Of("conqueror", K::Nation), Of("conquered", K::Nation), OrNone("exile host", K::Nation), Of("annex", K::Flag),
        Of("units caught", K::UnitList)}},
      {CHANGE(chCoup), false, {Of("nation", K::Nation), Of("strength", K::Int)}},
      {CHANGE(chDiplomaticActionUsed), false, {Of("nation", K::Nation)}},
      {CHANGE(chUnitExperience), false, {Of("experiences", K::ZoneUnitValues)}},
      {CHANGE(chUnitSubmerged), true, {Of("unit", K::Unit), Of("submerged", K::Flag)}},
      {CHANGE(chRandomEvent), false, {Of("random event", K::RandomEvent), Of("active event", K::Text)}},
      {CHANGE(chResourceEffects), false, {Of("resources", K::ZoneValues)}},
      {CHANGE(chResearchAllocation), false, {Of("nation", K::Nation), Of("allocation", K::IntList)}},
      {CHANGE(chResearchProgress), false, {Of("progress", K::NationGroups)}},
      {CHANGE(chResearchLevel), false, {Of("levels", K::NationGroupPicks)}},
      {CHANGE(chZoneConquered), false, {Of("zone", K::Zone), Of("conqueror", K::Nation), Of("new owner", K::Nation)}},
      {CHANGE(chAtomicBomb), false,
       {Of("nation", K::Nation), Of("zone", K::Zone), Of("bomber", K::Unit), Held("industry", FieldRange::Industry), Of("resources", K::Float),
        Held("factories", FieldRange::Factories)}},
      {CHANGE(chRocketTarget), false, {Of("target zone", K::Zone), Of("rocket zone", K::Zone)}},
      {CHANGE(chRocketHit), false, {Of("rocket zone", K::Zone), Of("damage", K::Int)}},
      {CHANGE(chAirfieldBuilt), false, {Of("zone", K::Zone), Of("resources", K::Float)}},
      {CHANGE(chPortBuilt), false, {Of("zone", K::Zone), Of("resources", K::Float)}},
      {CHANGE(chRocketSiteBuilt), false, {Of("zone", K::Zone), Of("resources", K::Float)}},
      {CHANGE(chReinforcement), false, {Of("reinforcement", K::Reinforcement)}},
      {CHANGE(chUnitRenamed), true, {Of("unit", K::Unit), Of("name", K::Text)}},
      {CHANGE(chDiplomacy), false, {Of("nation", K::Nation), Of("target nation", K::Nation), Of("action", K::Int)}},
      {CHANGE(chSupplyWalk), false, {Of("zone", K::Zone), Of("depth", K::Int)}},
      {CHANGE(chSupplyReset), false, {Of("nation", K::Nation)}},
      {CHANGE(chPortZone), false, {Of("zone", K::Zone), Of("sea zone", K::Zone)}},
      {CHANGE(chPlayerRemoved), false, {Of("player", K::Text)}},
      {CHANGE(chConvoyLaunched), false, {Of("zone", K::Zone), Of("ships", K::Int), Of("resources", K::Float), Of("port zone", K::Zone)}},
      {CHANGE(chFreeForAll), false, {}},
  };
  return Table;
}

#undef CHANGE

bool IsInt(const std::string& Text, std::int32_t Min = Least, std::int32_t Max = Most) {
  const auto Value = TryStrToInt(Text);
  return Value && *Value >= Min && *Value <= Max;
}

// A number is whatever TryStrToSingle parses; no range is applied here.
bool IsNumber(const std::string& Text) { return TryStrToSingle(Text).has_value(); }

// The items of a "#"-list, each followed by "#"; false when the last one is not.
bool ListItems(std::string_view List, std::vector<std::string>& Items) {
  // The end check comes first: "3#5#" gives the items 3 and 5, while "3#5" is refused. An empty
  // list passes this check and goes to the reader as it is.
  if (!List.empty() && List.back() != '#') return false;
  for (TTokenReader Rest(List); !Rest.AtEnd();) Items.emplace_back(Rest.Next('#'));
  return true;
}

// "" when the items are groups of Parts, each item passing its part's check.
template <std::size_t N>
std::string CheckGroups(const std::vector<std::string>& Items, const std::array<const char*, N>& Parts,
                        const std::array<bool (*)(const std::string&), N>& Checks) {
  // Items are matched to Parts in turn: with N = 3, item 5 takes check 4 % 3 = 1, the unit. A
  // count that is no multiple of N, say 7 for N = 3, is refused before any item is checked,
  // reading "holds 7 items, not groups of 3".
  if (Items.size() % N != 0) return "holds " + std::to_string(Items.size()) + " items, not groups of " + std::to_string(N);
  for (std::size_t I = 0; I < Items.size(); ++I)
    if (!Checks[I % N](Items[I])) return "item " + std::to_string(I + 1) + " \"" + Items[I] + "\" is no " + Parts[I % N];
  return "";
}

// Item checks for CheckGroups: a zone or -1, an index of 0 or more, a research group below
// ResearchGroupCount, and a pick from 0 to 99.
bool IsZoneOrNone(const std::string& T) { return IsInt(T, -1); }
bool IsIndex(const std::string& T) { return IsInt(T, 0); }
bool IsGroup(const std::string& T) { return IsInt(T, 0, ResearchGroupCount - 1); }
bool IsPick(const std::string& T) { return IsInt(T, 0, 99); }

// "" when a list field's items fit its kind.
std::string CheckList(K Kind, const std::vector<std::string>& Items) {
  // Kinds without a case here pass unchecked.
  switch (Kind) {
    case K::ZoneList: return CheckGroups<1>(Items, {"zone"}, {IsIndex});
    case K::UnitList: return CheckGroups<1>(Items, {"unit"}, {IsIndex});
    case K::IntList: return CheckGroups<1>(Items, {"integer"}, {[](const std::string& T) { return IsInt(T); }});
    case K::Counts:
      // Counts must hold exactly one item per unit type, each 0..65535; the size is checked first,
      // so a short list reports its size rather than an item.
      if (Items.size() != UnitTypeCount) return "holds " + std::to_string(Items.size()) + " counts, not one per unit type";
      return CheckGroups<1>(Items, {"count"}, {[](const std::string& T) { return IsInt(T, 0, 65535); }});
    case K::Costs:
      // Costs may hold fewer items than there are unit types but not more; each is an integer or
      // "-".
      if (Items.size() > UnitTypeCount) return "holds " + std::to_string(Items.size()) + " costs, more than one per unit type";
      return CheckGroups<1>(Items, {"cost"}, {[](const std::string& T) { return T == "-" || IsInt(T); }});
    // A unit that stands in no zone is written with zone -1.
    case K::ZoneUnitValues: return CheckGroups<3>(Items, {"zone", "unit", "number"}, {IsZoneOrNone, IsIndex, IsNumber});
    case K::ZoneValues: return CheckGroups<2>(Items, {"zone", "number"}, {IsIndex, IsNumber});
    case K::NationGroups: return CheckGroups<2>(Items, {"nation", "research group"}, {IsIndex, IsGroup});
    // Levels come in triples of nation, group and pick, while progress above comes in pairs of
    // nation and group.
    case K::NationGroupPicks: return CheckGroups<3>(Items, {"nation", "research group", "pick"}, {IsIndex, IsGroup, IsPick});
    default: return "";
  }
}

// "" when one field fits its description.
std::string CheckField(const TChangeField& Field, const std::string& Text) {
  // The integer kinds are checked twice so the message tells an unparsable text from one outside
  // the field's Min..Max; "-1" in a Zone field built by Of fails the second check, while one built
  // by OrNone takes it.
  switch (Field.Kind) {
    case K::Unit: case K::Zone: case K::Nation: case K::Storm: case K::RandomEvent: case K::Reinforcement: case K::Int:
      if (!IsInt(Text)) return "\"" + Text + "\" is no integer";
      if (!IsInt(Text, Field.Min, Field.Max)) return "\"" + Text + "\" is out of its range";
      return "";
    case K::Float:
      if (!IsNumber(Text)) return "\"" + Text + "\" is no number";
      // The comparison is written negated so that a NaN, which fails every comparison, counts as
      // out of range.
      if (const float V = *TryStrToSingle(Text); !(V >= static_cast<float>(Field.Min) && V <= static_cast<float>(Field.Max)))
        return "\"" + Text + "\" is out of its range";
      return "";
    // Only the exact texts "0" and "1" are flags; "01" or "true" are refused.
    case K::Flag: return Text == "0" || Text == "1" ? "" : "\"" + Text + "\" is no flag";
    // Any text passes.
    case K::Text: return "";
    default: {
      std::vector<std::string> Items;
      // A list field must end each item with "#"; its items then go to CheckList by kind.
      if (!ListItems(Text, Items)) return "\"" + Text + "\" does not end its last item with \"#\"";
      return CheckList(Field.Kind, Items);
    }
  }
}

}  // namespace

const TChangeShape& ChangeShape(TChangeCode Code) {
  // Codes outside 0..ChangeCodeCount-1 throw std::out_of_range rather than index past the table.
  if (Code < 0 || Code >= ChangeCodeCount) throw std::out_of_range("no change code " + std::to_string(Code));
  return Shapes()[static_cast<std::size_t>(Code)];
}

// Counts the fields before the first LeftOut one. For chStormMoved that is 3 of its 4 fields, so
// its record may carry 3 or 4; chZoneStrike needs 2 and takes up to 3.
std::int32_t RequiredChangeFields(TChangeCode Code) {
  std::int32_t Count = 0;
  for (const TChangeField& Field : ChangeShape(Code).Fields) {
    if (Field.LeftOut) break;
    ++Count;
  }
  return Count;
}

// Checks a whole record "code;field;...;" and returns the first fault as text, or "" when it fits.
std::string CheckChangeShape(const std::string& Record) {
  // Every field, the last one included, must end with ";", so "7;3" is refused here before any
  // parsing.
  if (Record.empty() || Record.back() != ';') return "the record does not end its last field with \";\"";
  TTokenReader Rest(Record);
  const std::string CodeText(Rest.Next(';'));
  const auto Code = TryStrToInt(CodeText);
  // The code is range-checked here, so a bad code yields a message and ChangeShape's exception is
  // never reached.
  if (!Code || *Code < 0 || *Code >= ChangeCodeCount) return "\"" + CodeText + "\" is no change code";
  const TChangeShape& Shape = ChangeShape(static_cast<TChangeCode>(*Code));
  std::vector<std::string> Fields;
  while (!Rest.AtEnd()) Fields.emplace_back(Rest.Next(';'));
  const std::string Name = Shape.Name;
  // Too few fields are judged against the required count, too many against all fields, left-out
  // ones included: chStormMoved with 2 fields reads "chStormMoved has 2 fields, fewer than the 3
  // it needs".
  const auto Required = static_cast<std::size_t>(RequiredChangeFields(Shape.Code));
  if (Fields.size() < Required)
    return Name + " has " + std::to_string(Fields.size()) + " fields, fewer than the " + std::to_string(Required) + " it needs";
  if (Fields.size() > Shape.Fields.size())
    return Name + " has " + std::to_string(Fields.size()) + " fields, more than its " + std::to_string(Shape.Fields.size());
  // Fields are checked in order and the first fault ends the check, named by its 1-based number
  // and name, e.g. "chUnitMove field 2 (zone): "-1" is out of its range".
  for (std::size_t I = 0; I < Fields.size(); ++I)
    if (const std::string Fault = CheckField(Shape.Fields[I], Fields[I]); !Fault.empty())
      return Name + " field " + std::to_string(I + 1) + " (" + Shape.Fields[I].Name + "): " + Fault;
  return "";
}
