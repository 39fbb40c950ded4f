/*
 * Builds a nation from its scenario line, saves and loads its game field through a table of named
 * fields, and answers diplomatic, economic and score queries. Relations are a vector indexed by
 * the other nation's index and sized at construction; both readers reject indexes outside it. The
 * saved capital is a zone index, so SaveToString refreshes it from the pointer, and ResolveCapital
 * must run once the zones are loaded. Alliance names map to numbers shared across the process, so
 * relation tests compare integers. Changes to the alliance, the index or an alliance-level
 * relation bump the step-cost version.
 */
#include "engine/Nation.h"

#include <algorithm>
#include <limits>
#include <mutex>
#include <unordered_map>

#include "engine/BrenmoorEngine.h"
#include "engine/BrenmoorZone.h"
#include "engine/DiplomacyRules.h"
#include "engine/SavedFields.h"
#include "engine/Unit.h"
#include "foundation/NumberText.h"
#include "foundation/Rounding.h"
#include "foundation/StringUtils.h"

namespace {

// The palette index of each major power's colour slot.
constexpr std::array<std::uint16_t, 8> ColorSlotIndexes{249, 16, 253, 77, 254, 2, 252, 144};
// The colour GetColorIndex gives every nation in the minors' tally row, whatever its slot.
constexpr std::uint16_t MinorColorIndex = 244;

// Checks the range while the value is still 32-bit, before callers narrow it to int8. For example,
// 150 throws instead of wrapping to -106.
std::int32_t ParseRelation(std::string_view Text) {
  const std::int32_t Value = StrToInt(Text);
  if (Value < -100 || Value > 100)
    throw EBrenmoorEngine("the relation " + std::to_string(Value) + " is outside -100..100");
  return Value;
}

}  // namespace

// Linear search in insertion order, returning the first pair with the name. Set never adds a
// second pair under the same name.
std::string TNameValueList::Get(const std::string& Name) const {
  for (const auto& Item : FItems)
    if (Item.first == Name) return Item.second;
  return {};
}

// Overwriting in place keeps the pair's position, so the saved influence list keeps its order.
void TNameValueList::Set(const std::string& Name, const std::string& Value) {
  for (auto& Item : FItems)
    if (Item.first == Name) {
      Item.second = Value;
      return;
    }
  FItems.emplace_back(Name, Value);
}

void TNameValueList::Delete(const std::string& Name) {
  // Removes every pair with the name, not just the first.
  std::erase_if(FItems, [&](const auto& Item) { return Item.first == Name; });
}

TNation::TNation(TBrenmoorEngine& Engine, const std::string& Line) : TNation(Engine, Line, Engine.GetScenarioNationCount()) {}

// The relations must be sized before ReadScenarioRecord, whose index check uses that size. A
// negative NationCount gives an empty vector, so any listed relation index throws.
TNation::TNation(TBrenmoorEngine& Engine, const std::string& Line, int NationCount) : FEngine(&Engine) {
  FTypeFactors.fill(1.0f);
  FRelations.assign(static_cast<std::size_t>(std::max(0, NationCount)), 0);
  ReadScenarioRecord(Line);
}

// Reads comma-separated tokens in a fixed order. Each NextTokenIn checks its field range and names
// the nation (Where) in its error.
void TNation::ReadScenarioRecord(const std::string& Line) {
  TTokenReader Rest(Line);
  FName = std::string(Rest.Next(','));
  // Goes through SetAlliance so that the alliance number and the step-cost version follow.
  SetAlliance(std::string(Rest.Next(',')));
  FMajorPower = Rest.NextBool(',');
  FAdjective = std::string(Rest.Next(','));
  const std::string Where = "Nation " + FName;
  using SavedValue::NextTokenIn;
  FValue5 = NextTokenIn(Rest, ',', FieldRange::NationNumber, Where, "value 5");
  // The relations token is a ";" list of index "=" value. Only the listed indexes change; the
  // others keep their current value, which is 0 after construction.
  for (TTokenReader Relations(Rest.Next(',')); !Relations.AtEnd();) {
    TTokenReader Pair(Relations.Next(';'));
    const std::int32_t Index = StrToInt(Pair.Next('='));
    if (Index < 0 || Index >= static_cast<std::int32_t>(FRelations.size()))
      throw EBrenmoorEngine("the relation index " + std::to_string(Index) + " is not below NationCount " +
                            std::to_string(FRelations.size()));
    FRelations[static_cast<std::size_t>(Index)] = static_cast<std::int8_t>(ParseRelation(Pair.Rest()));
  }
  FText2 = std::string(Rest.Next(','));
  FAttackWithoutWar = Rest.NextBool(',');
  FCountdown = NextTokenIn(Rest, ',', FieldRange::NationNumber, Where, "countdown");
  FStability = NextTokenIn(Rest, ',', FieldRange::NationNumber, Where, "stability");
  FDiplomaticActionInterval = NextTokenIn(Rest, ',', FieldRange::DiplomaticInterval, Where, "diplomatic action interval");
  // A ";" list in type order; types past the list's end get 1.0. For example, "1.2;0.8" sets the
  // first two types and leaves every later one at 1.0.
  TTokenReader Factors(Rest.Next(','));
  for (float& Factor : FTypeFactors)
    Factor = Factors.AtEnd() ? 1.0f : NextTokenIn(Factors, ';', FieldRange::TypeFactor, Where, "type factor");
  // Checked while still an int, before narrowing to the 8-bit slot.
  const std::int32_t Slot = Rest.NextInt(',');
  if (Slot < 0 || Slot > 7) throw EBrenmoorEngine("the colour slot " + std::to_string(Slot) + " is outside 0..7");
  FColorSlot = static_cast<std::uint8_t>(Slot);
  FKamakazeAllowed = Rest.NextBool(',');
  FAIScript = std::string(Rest.Next(','));
}

// The nation's saved field: 21 values, each followed by "~".
struct TNation::TSavedRecord {
  using TFields = TSavedFields<TNation>;
  using N = TNation;

  using Member = TMemberFields<TNation>;

  // A "#"-list of 16-bit counts.
  template <std::size_t Size>
  static TFields::TField Counts(const char* Name, std::array<std::uint16_t, Size> N::*Member) {
    // Writes any uint16 array member as a list and reads it back, with each item held to the Count
    // range.
    return TFields::Field(
        Name, [Member](const N& Nation) { return SavedValue::List(Nation.*Member, [](std::uint16_t C) { return IntToStr(C); }); },
        [Member](N& Nation, TSavedValues& R) { SavedValue::ReadIntList(R, Nation.*Member, FieldRange::Count); });
  }

  // The table is a function-local static, built once on first use. Its entry order is the order
  // fields are written and read, so reordering entries changes the saved format.
  static const TFields& Fields() {
    using F = TFields;
    using V = TSavedValues;
    static const TFields Table('~', {
      Counts("unit costs", &N::FUnitCosts),
      // Every relation that is not 0, as index "=" value.
      F::Field("relations",
               [](const N& Nation) {
                 // Only nonzero relations are written, each followed by "#". For example, relation
                 // -50 with nation 3 gives "3=-50#".
                 std::string List;
                 for (std::size_t I = 0; I < Nation.FRelations.size(); ++I)
                   if (Nation.FRelations[I] != 0) List += IntToStr(static_cast<std::int64_t>(I)) + "=" + IntToStr(Nation.FRelations[I]) + "#";
                 return List;
               },
               [](N& Nation, V& R) {
                 // Reset to 0 first, because zero relations are left out when written.
                 std::fill(Nation.FRelations.begin(), Nation.FRelations.end(), std::int8_t{0});
                 TTokenReader L(R.Next());
                 while (!L.AtEnd()) {
                   TTokenReader Pair(L.Next('#'));
                   // A non-numeric index becomes -1 and so fails the range check below.
                   const std::int32_t Index = StrToIntDef(Pair.Next('='), -1);
                   if (Index < 0 || Index >= static_cast<std::int32_t>(Nation.FRelations.size()))
                     throw EBrenmoorEngine("Nation " + Nation.FName + ": the relation index " + std::to_string(Index) +
                                           " is not below NationCount " + std::to_string(Nation.FRelations.size()));
                   Nation.FRelations[static_cast<std::size_t>(Index)] = static_cast<std::int8_t>(ParseRelation(Pair.Rest()));
                 }
               }),
      F::Field("type factors", [](const N& Nation) { return SavedValue::List(Nation.FTypeFactors, [](float F) { return FormatTwoDecimals(F); }); },
               [](N& Nation, V& R) { SavedValue::ReadFloatList(R, Nation.FTypeFactors, FieldRange::TypeFactor); }),
      Counts("kind counters", &N::FKindCounters),
      Member::Flag("alive", &N::FAlive),
      F::Field("alliance", [](const N& Nation) { return Nation.FAlliance; }, [](N& Nation, V& R) { Nation.SetAlliance(std::string(R.Next())); }),
      Member::Flag("computer player", &N::FComputerPlayer),
      F::Field("diplomatic actions", [](const N& Nation) { return IntToStr(Nation.FDiplomaticActions); },
               [](N& Nation, V& R) { Nation.FDiplomaticActions = static_cast<std::uint8_t>(std::clamp(R.NextInt(), 0, 255)); }),
      Member::Int("diplomatic action interval", &N::FDiplomaticActionInterval, FieldRange::DiplomaticInterval),
      Member::Flag("attack without war", &N::FAttackWithoutWar),
      // The nation's place in the list, which the scenario gave already.
      F::Field("index", [](const N& Nation) { return IntToStr(Nation.FIndex); }, [](N&, V& R) { R.Next(); }),
      Member::Int("countdown", &N::FCountdown, FieldRange::NationNumber),
      Member::Int("stability", &N::FStability, FieldRange::NationNumber),
      Member::Int("value 5", &N::FValue5, FieldRange::NationNumber),
      F::Field("influence",
               [](const N& Nation) {
                 std::string List;
                 // Pairs are written in list order, each as name "=" value "#".
                 for (const auto& Item : Nation.FInfluence.Items()) List += Item.first + "=" + Item.second + "#";
                 return List;
               },
               [](N& Nation, V& R) {
                 // Cleared first so the loaded list replaces the current one rather than merging
                 // into it.
                 Nation.FInfluence.Clear();
                 TTokenReader L(R.Next());
                 while (!L.AtEnd()) {
                   TTokenReader Pair(L.Next('#'));
                   const std::string Name(Pair.Next('='));
                   const std::string_view Value = Pair.Rest();
                   // The value is range-checked as a number but stored as its text, just as
                   // SetInfluence stores it.
                   if (!FieldRange::Influence.Holds(SavedValue::LenientValue(Value)))
                     throw R.Error("the influence " + ShownValue(Value) + " on nation " + ShownValue(Name) + " is outside " +
                                   SavedValue::RangeText(FieldRange::Influence));
                   Nation.FInfluence.Set(Name, std::string(Value));
                 }
               }),
      // Resolved once every zone is read.
      Member::Int("capital", &N::FCapitalIndex, FieldRange::Index),
      Member::Text("player name", &N::FPlayerName),
      F::Field("research spending total", [](const N& Nation) { return IntToStr(Nation.FResearchSpendingTotal); },
               [](N& Nation, V& R) { Nation.SetResearchSpendingTotal(SavedValue::LenientInt(R, FieldRange::ResearchSpendingTotal)); }),
      // Progress, spending and level of each research group in turn.
      F::Field("research",
               [](const N& Nation) {
                 std::string List;
                 for (int G = 0; G < ResearchGroupCount; ++G)
                   List += IntToStr(Nation.FResearchProgress[G]) + "#" + IntToStr(Nation.FResearchSpending[G]) + "#" +
                           IntToStr(Nation.FResearchLevel[G]) + "#";
                 return List;
               },
               [](N& Nation, V& R) {
                 // Three items per group: progress, spending, level. For example, group 1 uses
                 // Items[3], Items[4] and Items[5].
                 std::array<std::int32_t, 3 * ResearchGroupCount> Items{};
                 SavedValue::ReadIntList(R, Items, FieldRange::Count);
                 for (std::size_t G = 0; G < ResearchGroupCount; ++G) {
                   // Spending is stored in 8 bits, so it gets a tighter limit than the Count range
                   // checked by ReadIntList.
                   if (Items[3 * G + 1] > 255)
                     throw R.Error("the spending " + IntToStr(Items[3 * G + 1]) + " of " + ResearchGroupNames[G] + " is outside 0..255");
                   Nation.FResearchProgress[G] = static_cast<std::uint16_t>(Items[3 * G]);
                   Nation.FResearchSpending[G] = static_cast<std::uint8_t>(Items[3 * G + 1]);
                   Nation.FResearchLevel[G] = static_cast<std::uint16_t>(Items[3 * G + 2]);
                 }
               }),
      F::Field("colour slot", [](const N& Nation) { return IntToStr(Nation.FColorSlot); },
               [](N& Nation, V& R) {
                 // The same 0..7 check as the scenario reader, so GetColorIndex's mask never has
                 // to change a loaded slot.
                 const std::int32_t Slot = R.NextInt();
                 if (Slot < 0 || Slot > 7)
                   throw EBrenmoorEngine("Nation " + Nation.FName + ": the colour slot " + std::to_string(Slot) + " is outside 0..7");
                 Nation.FColorSlot = static_cast<std::uint8_t>(Slot);
               }),
      Member::Int("score deduction", &N::FScoreDeduction, FieldRange::ScoreDeduction),
    });
    return Table;
  }
};

std::string TNation::SaveToString() {
  // The capital index is recomputed from the pointer before writing, with -1 for no capital. This
  // is why saving is not const.
  FCapitalIndex = FCapital ? FCapital->GetIndex() : -1;
  return TSavedRecord::Fields().Write(*this);
}

// The context text puts the nation's name into any read error.
void TNation::LoadFromString(std::string_view Text) { TSavedRecord::Fields().Read(*this, Text, "Nation " + FName); }

void TNation::ResolveCapital() {
  // Any negative index, not only -1, means no capital. An index at or past the zone count throws.
  if (FCapitalIndex < 0) {
    FCapital = nullptr;
    return;
  }
  if (FCapitalIndex >= FEngine->GetZoneCount())
    throw EBrenmoorEngine("Nation " + FName + ": the capital " + std::to_string(FCapitalIndex) + " is no zone");
  FCapital = FEngine->GetZone(FCapitalIndex);
}

namespace {

// The alliances' numbers by name, shared by every engine of the process (a host and its guests
// in one process name the same alliances): 1 for the first name seen, and so on.
std::uint32_t AllianceKey(const std::string& Name) {
  // No alliance gives key 0, which IsAlliedWith and IsAtWarWith treat as no alliance.
  if (Name.empty()) return 0;
  // The map and mutex are shared by every engine in the process, so lookups and insertions are
  // locked.
  static std::mutex Guard;
  static std::unordered_map<std::string, std::uint32_t> Keys;
  const std::lock_guard<std::mutex> Lock(Guard);
  // try_emplace inserts only absent names, so a name keeps its first number. For example, "North"
  // gets 1, "South" gets 2, and "North" again gets 1.
  const auto [It, Added] = Keys.try_emplace(Name, static_cast<std::uint32_t>(Keys.size() + 1));
  return It->second;
}

}  // namespace

void TNation::SetAlliance(const std::string& Value) {
  FAlliance = Value;
  FAllianceKey = AllianceKey(Value);
  // Being allied changes path step costs, so cached costs must be invalidated.
  TStepCostVersion::Changed();
}

std::string TNation::RelationText(const TNation* Other) const {
  if (Other == this) return "N/A";
  // When both nations name an alliance, the names decide and the relation value is ignored.
  if (Other && !FAlliance.empty() && !Other->FAlliance.empty())
    return FAlliance == Other->FAlliance ? "Allied" : "War";
  // A null Other has relation 0 and reads "Neutral". Between the bands, -30 reads "Cool", while
  // -24 and 10 read "Neutral".
  const int R = GetRelation(Other);
  if (R >= 100) return "Allied";
  if (R >= 75) return "Friendly";
  if (R >= 50) return "Good";
  if (R >= 25) return "Warm";
  if (R <= -100) return "War";
  if (R <= -75) return "Enemy";
  if (R <= -50) return "Poor";
  if (R >= -24) return "Neutral";
  return "Cool";
}

int TNation::GetMajorIndex() const {
  // An index of -1 (not yet set), or one at or past the major count, falls into the minors' row.
  return FIndex >= 0 && FIndex < FEngine->GetMajorCount() ? FIndex : MinorTallyRow;
}

std::uint16_t TNation::GetColorIndex() const {
  if (GetMajorIndex() == MinorTallyRow) return MinorColorIndex;
  // The mask keeps the array index in bounds even for a slot set outside both readers.
  return ColorSlotIndexes[FColorSlot & 7u];
}

double TNation::GetTotalResources() const {
  // Scans every zone for those this nation owns. Unlike GetTotalIndustry, it does not check
  // FAlive.
  double Total = 0;
  for (int I = 0; I < FEngine->GetZoneCount(); ++I) {
    const TBrenmoorZone* Zone = FEngine->GetZone(I);
    if (Zone->GetOwner() == this) Total += Zone->GetResources();
  }
  return Total;
}

std::int32_t TNation::GetTotalIndustry() const {
  // A nation that is not alive has 0 industry, and so scores 20 times 0 before its deduction.
  if (!FAlive) return 0;
  // Summed wide: a map of many zones of the largest industry passes 32 bits.
  std::int64_t Total = 0;
  for (int I = 0; I < FEngine->GetZoneCount(); ++I) {
    const TBrenmoorZone* Zone = FEngine->GetZone(I);
    if (Zone->GetOwner() == this) Total += Zone->GetIndustry();
  }
  // Capped at the largest int32 rather than wrapping.
  return static_cast<std::int32_t>(std::min<std::int64_t>(Total, std::numeric_limits<std::int32_t>::max()));
}

std::int32_t TNation::GetWorldDomination() const {
  const std::int32_t World = FEngine->GetWorldIndustry();
  // With no world industry the result is 0, which avoids dividing by zero.
  if (World == 0) return 0;
  // For example, 250 of 1000 gives 25. An exact half rounds to even, so 12.5 gives 12.
  return RoundHalfEven32(static_cast<double>(GetTotalIndustry()) / World * 100.0);
}

std::int32_t TNation::GetScore() const {
  // Computed in 64 bits and clamped to int32. For example, industry 50 and deduction 300 give 700.
  const std::int64_t Score = 20 * std::int64_t{GetTotalIndustry()} - FScoreDeduction;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(Score, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

std::int32_t TNation::GetInfluence(const TNation* Other) const {
  if (!Other) return 0;
  // The key is the other nation's index as decimal text. A missing line gives 0.
  return StrToIntDef(FInfluence.Get(IntToStr(Other->FIndex)), 0);
}

std::int32_t TNation::TallyOfKinds(const TBrenmoorZone* Zone, TUnitKinds Kinds) const {
  // The rows of the zone's tallies are this nation's major index. Each unit type counts when its
  // kind's bit is in Kinds.
  const int Row = GetMajorIndex();
  std::int32_t Total = 0;
  for (int T = 0; T < UnitTypeCount; ++T)
    if (Kinds & KindBit(UnitTypes[static_cast<std::size_t>(T)].Kind)) Total += Zone->GetTally(Row, T);
  return Total;
}

bool TNation::CanAttackZone(const TBrenmoorZone* Zone) const {
  const TNation* Owner = Zone->GetOwner();
  // A zone with no owner can always be attacked.
  if (!Owner) return true;
  // With attack-without-war, embattled zones and zones of any non-allied owner qualify. The
  // nation's own zones count only when embattled, since a nation is allied with itself.
  if (FAttackWithoutWar) return Zone->GetEmbattled() || !IsAlliedWith(Owner);
  return (IsAlliedWith(Owner) && Zone->GetEmbattled()) || IsAtWarWith(Owner);
}

void TNation::SetLocalPlayer(bool Value) {
  // Returns early when nothing changes, so the submarines are never added or removed twice.
  if (Value == FLocalPlayer) return;
  // A submerged fleet is in its zone's tallies only where its nation is played: the machine
  // that starts or stops playing this nation starts or stops counting its submarines.
  const int Row = GetMajorIndex();
  // Each submerged fleet in a zone adds or removes its submarine count in the nation's row. The
  // flag is set only after the tallies are adjusted.
  for (TUnit* Unit : FEngine->GetUnits())
    if (Unit->GetOwner() == this && Unit->GetSubmerged() && Unit->GetZone())
      Unit->GetZone()->ChangeTally(Row, utSubmarine, Value ? Unit->GetCount(utSubmarine) : -Unit->GetCount(utSubmarine));
  FLocalPlayer = Value;
}

// Held to 0..100.
void TNation::SetStability(std::int32_t Value) { FStability = std::clamp(Value, 0, 100); }

void TNation::SetResearchSpendingTotal(std::int32_t Value) {
  // Held within what a saved game holds, whatever an order asks. The fraction comes from the
  // total held, not the one asked for: the total is what the host sends on (when the research
  // stage spreads a nation's spending) and saves, and every machine must reckon its research
  // points from the same fraction.
  FResearchSpendingTotal = static_cast<std::int32_t>(
      std::clamp<std::int64_t>(Value, FieldRange::ResearchSpendingTotal.Min, FieldRange::ResearchSpendingTotal.Max));
  // The fraction uses only the held total's low eight bits. For example, 50 gives 0.5 and 300
  // gives 44 / 100 = 0.44.
  FResearchSpendingFraction = static_cast<float>(static_cast<std::uint8_t>(FResearchSpendingTotal)) / 100.0f;
}

void TNation::SetInfluence(const TNation* Other, std::int32_t Value) {
  if (!Other) return;
  // Held within what a saved game holds, whatever a change record gives: an espionage adds to
  // the influence held, which then cannot overflow.
  Value = FieldRange::Influence.Held(Value);
  // The key is the other nation's index as text. A value of 0 deletes the line, so the list holds
  // only nonzero influence and GetInfluence still reads 0.
  const std::string Name = IntToStr(Other->FIndex);
  if (Value == 0)
    FInfluence.Delete(Name);
  else
    FInfluence.Set(Name, IntToStr(Value));
}

void TNation::SetRelationDirect(const TNation* Other, std::int32_t Value) {
  // A null Other, or one whose index is outside the relation array, is ignored.
  const int Slot = RelationSlot(Other);
  if (Slot < 0) return;
  std::int8_t& Relation = FRelations[static_cast<std::size_t>(Slot)];
  const std::int8_t New = static_cast<std::int8_t>(std::clamp(Value, -100, 100));
  // Only alliance changes a path's step cost.
  if ((Relation >= 100) != (New >= 100)) TStepCostVersion::Changed();
  Relation = New;
}

void TNation::SetRelation(TNation* Other, std::int32_t Value) {
  // Does nothing for a null, dead or dying pair, so no record or event is made.
  if (!Other || !FAlive || !Other->FAlive) return;
  Value = std::clamp(Value, -100, 100);
  // Compared after clamping, so 150 against a held 100 counts as unchanged.
  if (Value == GetRelation(Other)) return;
  // Both sides are set first, then one chRelation record carries both indexes and the value.
  SetRelationDirect(Other, Value);
  Other->SetRelationDirect(this, Value);
  FEngine->AddChange(chRelation, FIndex, Other->FIndex, Value);
  if (Value == 100) {
    if (FEngine->OnDeclareAllies) FEngine->OnDeclareAllies(FEngine, this, Other);
    // Only a major power allying with a minor nation leads to conquest, with the major taking the
    // minor. Two majors or two minors just become allies.
    if (FMajorPower != Other->FMajorPower) {
      TNation* Major = FMajorPower ? this : Other;
      TNation* Minor = FMajorPower ? Other : this;
      FEngine->Diplomacy().ConquerNation(Major, Minor, true);
    }
  } else if (Value == -100) {
    // The war event fires only at exactly -100. Values between -100 and 100 change the relation
    // without any event.
    if (FEngine->OnDeclareWar) FEngine->OnDeclareWar(FEngine, this, Other);
  }
}
