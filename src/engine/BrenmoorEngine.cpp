/*
 * Holds a game's state (nations, alliances, units, scenario records, orders) and hands each area
 * of the rules to a rules object built with a reference back to the engine. A scenario loads in
 * stages: ReadScenario (or SetScenarioFile) parses the whole text into a TScenario and only then
 * replaces the game, LoadZoneData reads the zone and nation records against the zone map set by
 * SetZoneMap, and PlaceInitialUnits turns the zones' tallies into units. Loading and clearing are
 * refused while an impulse runs. Path queries go to the zone map, whose cost callbacks lead back
 * into the unit rules, and can reuse kept search trees.
 */
#include "engine/BrenmoorEngine.h"

#include "engine/AtomicRules.h"
#include "engine/CombatRules.h"
#include "engine/DiplomacyRules.h"
#include "engine/EndOfImpulseRules.h"
#include "engine/ExecutionRules.h"
#include "engine/RandomEventRules.h"
#include "engine/ReinforcementRules.h"
#include "engine/ResearchRules.h"
#include "engine/SavedFields.h"
#include "engine/SupplyRules.h"
#include "engine/UnitRules.h"
#include "engine/UpkeepRules.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <optional>

#include "foundation/FileText.h"
#include "foundation/ListError.h"
#include "foundation/NumberText.h"
#include "foundation/ProcessMessages.h"

namespace {

// Sets a flag for the life of the guard.
class TFlagGuard {
public:
  // Saves the flag's value and sets it to true; the destructor puts back the saved value, so an
  // exception or a nested guard leaves the flag as it found it.
  explicit TFlagGuard(bool& Flag) : FFlag(Flag), FOld(Flag) { FFlag = true; }
  ~TFlagGuard() { FFlag = FOld; }
  TFlagGuard(const TFlagGuard&) = delete;
  TFlagGuard& operator=(const TFlagGuard&) = delete;

private:
  bool& FFlag;
  bool FOld;
};

// The lines of a text that ends them with CR, LF or CR LF.
std::vector<std::string> SplitLines(const std::string& Text) {
  // Each line ends at CR, LF or CR LF, and a text that ends with a line end gives no empty last
  // line. For example, "a\r\nb\n" gives "a" and "b", while "a\n\nb" keeps the empty middle line,
  // so line numbers (index + 1) match the file's. An empty text gives no lines.
  std::vector<std::string> Lines;
  std::size_t Start = 0;
  for (std::size_t I = 0; I <= Text.size(); ++I) {
    if (I == Text.size() || Text[I] == '\r' || Text[I] == '\n') {
      if (I < Text.size() || I > Start) Lines.push_back(Text.substr(Start, I - Start));
      if (I + 1 < Text.size() && Text[I] == '\r' && Text[I + 1] == '\n') ++I;
      Start = I + 1;
    }
  }
  return Lines;
}

// The line cut at its first "=".
std::pair<std::string, std::string> SplitLine(const std::string& Line) {
  // Only the first "=" cuts the line: "Description=a=b" has the value "a=b". A line without "=" is
  // all key with an empty value.
  const std::size_t P = Line.find('=');
  if (P == std::string::npos) return {Line, {}};
  return {Line.substr(0, P), Line.substr(P + 1)};
}

// "Scenario file "name", line n, field Key: what"; the file left out for a text without name,
// the line for a key that is missing.
EBrenmoorEngine ScenarioError(const std::string& File, int Line, const std::string& Key, const std::string& What) {
  std::string S = File.empty() ? "Scenario" : "Scenario file \"" + File + "\"";
  if (Line > 0) S += (File.empty() ? " line " : ", line ") + std::to_string(Line);
  // Whatever bytes the line holds, the message shows none of them raw.
  return EBrenmoorEngine(PrintableMessage(S + ", field " + Key + ": " + What));
}

EBrenmoorEngine ScenarioTooLarge(const std::string& File, std::size_t Size) {
  return EBrenmoorEngine((File.empty() ? std::string("The scenario") : "Scenario file \"" + File + "\"") + " is " + std::to_string(Size) +
                         " bytes long, more than the " + std::to_string(InputLimit::ScenarioBytes) + " bytes a scenario may hold");
}

// A name that a saved game writes inside its values: a ";" (which ends a value) or a "~"
// (which ends a field) in it would make the game's save unloadable.
void RefuseSavedGameSeparators(const std::string& Name, const char* What) {
  // A name holding either character is refused when it is read, not later when a saved game is
  // written.
  if (Name.find_first_of(";~") != std::string::npos)
    throw EBrenmoorEngine(std::string("the ") + What + " name '" + Name + "' holds \";\" or \"~\"");
}

// The scenario's "Date": month/day/year; a year of one or two digits is 19yy, and a year of
// 1900 or less is taken a century later.
std::optional<TDateTime> ScenarioDate(const std::string& Text) {
  // NextToken takes the month and the day before each "/", and what is left of S is the year. For
  // example, "5/10/41" has a two-digit year and gives 1941; "1/1/1900" gives 2000; "1/1/0" becomes
  // 1900 and then 2000. A leading "+" is not counted as a digit. A negative year is refused, and a
  // bad month or day is left to TryEncodeDate.
  std::string S = Text;
  const auto M = TryStrToInt(NextToken(S, "/"));
  const auto D = TryStrToInt(NextToken(S, "/"));
  const std::string YearText = S;
  auto Y = TryStrToInt(YearText);
  if (!M || !D || !Y || *Y < 0) return std::nullopt;
  const std::size_t Digits = YearText.size() - (YearText[0] == '+' ? 1 : 0);
  if (Digits <= 2) *Y += 1900;
  if (*Y <= 1900) *Y += 100;
  return TryEncodeDate(*Y, *M, *D);
}

}  // namespace

// What a scenario file gives, read in full before it replaces the game.
struct TBrenmoorEngine::TScenario {
  // Nations, events, conditions and reinforcements are owned here until ReadScenario moves them
  // into the engine; objects owned through unique_ptr keep their addresses across the move.
  std::vector<std::unique_ptr<TNation>> Nations;
  std::vector<std::string> Alliances;
  // Every line of the text, kept whole for the lookups by key here and for the later reads of
  // Zone, Nation and MapSet lines.
  std::vector<std::string> Lines;
  std::vector<std::unique_ptr<TRandomEvent>> RandomEvents;
  std::vector<std::unique_ptr<TVictoryCondition>> VictoryConditions;
  std::vector<std::unique_ptr<TReinforcement>> Reinforcements;
  std::array<std::uint16_t, ResearchGroupCount> ResearchCosts = DefaultResearchCosts;
  int MajorCount = 0;
  int NationCount = 0;
  std::uint8_t EngineOptions = 0;
  bool WrapHorizontal = false;
  bool WrapVertical = false;
  std::string Description;
  TDateTime Date = 0;
  double ImpulseRate = 0;

  // FFileName is a reference, so the TScenario must not outlive the name it was given;
  // ReadScenario keeps it within one call.
  TScenario(TBrenmoorEngine& Engine, const std::string& FileName) : FEngine(Engine), FFileName(FileName) {}
  // One line of the file, by its key; other keys are read later or not at all.
  void ReadLine(const std::string& Name, const std::string& Value, int Line);
  // The values looked up by name: the first line of each.
  void ReadNamedValues();
  // Every name a record gives must be there: a condition or event of nobody would do nothing
  // or follow a null nation when it comes due.
  void CheckNames();

private:
  void ReadNationCount(const std::string& Value);
  void ReadNation(const std::string& Value);
  void ReadResearchGroups(const std::string& Value);
  void ReadImpulseRate(int Line);
  int FindLine(const char* Key) const;
  std::string ValueAt(int Line) const { return SplitLine(Lines[static_cast<std::size_t>(Line - 1)]).second; }
  bool NationNamed(const std::string& Name) const;
  bool AllianceNamed(const std::string& Name) const;

  TBrenmoorEngine& FEngine;
  const std::string& FFileName;
  bool FNationCountRead = false;
  bool FMinorRead = false;
  // The line of each record, for the errors of the checks after the whole file.
  std::vector<int> FEventLines, FConditionLines, FReinforcementLines;
};

// Keys not handled here (Description, Date, ImpulseRate, Zone, MapSet and any unknown key) are
// skipped in this pass. Each record keeps its line number so that the checks after the whole file
// can name that line.
void TBrenmoorEngine::TScenario::ReadLine(const std::string& Name, const std::string& Value, int Line) {
  if (Name == "Alliance") {
    RefuseSavedGameSeparators(Value, "alliance");
    Alliances.push_back(Value);
  } else if (Name == "NationCount") {
    ReadNationCount(Value);
  } else if (Name == "Nation") {
    ReadNation(Value);
  } else if (Name == "RandomEvent") {
    auto Event = std::make_unique<TRandomEvent>(FEngine);
    // The event's index is its position among the RandomEvent lines, counting from 0.
    Event->Index = static_cast<std::int32_t>(RandomEvents.size());
    Event->ReadScenarioRecord(Value);
    RandomEvents.push_back(std::move(Event));
    FEventLines.push_back(Line);
  } else if (Name == "VictoryCondition") {
    auto Condition = std::make_unique<TVictoryCondition>(FEngine);
    Condition->ReadScenarioRecord(Value);
    VictoryConditions.push_back(std::move(Condition));
    FConditionLines.push_back(Line);
  } else if (Name == "Reinforcement") {
    auto Reinforcement = std::make_unique<TReinforcement>(FEngine);
    Reinforcement->ReadScenarioRecord(Value);
    Reinforcements.push_back(std::move(Reinforcement));
    FReinforcementLines.push_back(Line);
  } else if (Name == "ResearchGroups") {
    ReadResearchGroups(Value);
  } else if (Name == "EngineOptions") {
    // Each of the first 8 characters sets the bit of its position when it is '1'; for example,
    // "101" gives bits 0 and 2, which is 5. A later EngineOptions line replaces an earlier one.
    EngineOptions = 0;
    for (std::size_t C = 0; C < Value.size() && C < 8; ++C)
      if (Value[C] == '1') EngineOptions = static_cast<std::uint8_t>(EngineOptions | (1u << C));
  } else if (Name == "Wrapping") {
    std::string Rest = Value;
    WrapHorizontal = NextTokenBool(Rest, ",");
    WrapVertical = NextTokenBool(Rest, ",");
  }
}

void TBrenmoorEngine::TScenario::ReadNationCount(const std::string& Value) {
  // NationCount must come before the first Nation line; a second NationCount before any Nation
  // line replaces the first.
  if (!Nations.empty()) throw EBrenmoorEngine("a NationCount line after the first Nation line");
  const std::int32_t Count = StrToInt(Value);
  if (Count < 0) throw EBrenmoorEngine("NationCount " + Value + " is below 0");
  // Every nation keeps a relation towards every other.
  if (!FieldRange::NationCount.Holds(Count))
    throw EBrenmoorEngine("NationCount " + Value + " is outside " + SavedValue::RangeText(FieldRange::NationCount));
  NationCount = Count;
  FNationCountRead = true;
}

void TBrenmoorEngine::TScenario::ReadNation(const std::string& Value) {
  if (!FNationCountRead) throw EBrenmoorEngine("a Nation line before NationCount");
  // No more Nation lines than NationCount are allowed, though fewer are accepted here.
  if (static_cast<int>(Nations.size()) >= NationCount)
    throw EBrenmoorEngine("more Nation lines than NationCount " + std::to_string(NationCount));
  auto Nation = std::make_unique<TNation>(FEngine, Value, NationCount);
  RefuseSavedGameSeparators(Nation->GetAlliance(), "alliance");
  if (Nation->GetMajorPower()) {
    // The tallies, the visibility mask and the computer players' turns hold the major
    // powers in rows 0..6, before every minor nation.
    if (FMinorRead) throw EBrenmoorEngine("the major power " + Nation->GetName() + " after a minor nation");
    // At most MaxMajorPowers major powers, all of them listed before the first minor nation.
    if (MajorCount == MaxMajorPowers)
      throw EBrenmoorEngine("the major power " + Nation->GetName() + " is one more than " + std::to_string(MaxMajorPowers));
    ++MajorCount;
  } else {
    FMinorRead = true;
  }
  // A nation's index is its position in the file.
  Nation->SetIndex(static_cast<std::int32_t>(Nations.size()));
  Nations.push_back(std::move(Nation));
}

void TBrenmoorEngine::TScenario::ReadResearchGroups(const std::string& Value) {
  std::string Rest = Value;
  // Takes ResearchGroupCount "#"-separated tokens in group order; any token that is not an integer
  // from 0 to 65535 is refused. Groups keep DefaultResearchCosts when the scenario has no
  // ResearchGroups line.
  for (int G = 0; G < ResearchGroupCount; ++G) {
    const std::string Cost = NextToken(Rest, "#");
    const auto V = TryStrToInt(Cost);
    if (!V || *V < 0 || *V > 65535)
      throw EBrenmoorEngine("the cost '" + Cost + "' of " + ResearchGroupNames[static_cast<std::size_t>(G)] + " is not an integer 0..65535");
    ResearchCosts[static_cast<std::size_t>(G)] = static_cast<std::uint16_t>(*V);
  }
}

// Returns the 1-based line number of the first line with Key, or 0 when there is none; 0 is false
// in the if-initialisers of ReadNamedValues.
int TBrenmoorEngine::TScenario::FindLine(const char* Key) const {
  for (std::size_t I = 0; I < Lines.size(); ++I)
    if (SplitLine(Lines[I]).first == Key) return static_cast<int>(I) + 1;
  return 0;
}

void TBrenmoorEngine::TScenario::ReadNamedValues() {
  if (const int Line = FindLine("Description")) Description = ValueAt(Line);
  // 1 November 1940 is used when the scenario has no Date line.
  Date = EncodeDate(1940, 11, 1);
  if (const int Line = FindLine("Date")) {
    const auto Read = ScenarioDate(ValueAt(Line));
    if (!Read) throw ScenarioError(FFileName, Line, "Date", "'" + ValueAt(Line) + "' is not a date month/day/year");
    Date = *Read;
  }
  const int Line = FindLine("ImpulseRate");
  if (!Line) throw ScenarioError(FFileName, 0, "ImpulseRate", "the scenario gives no ImpulseRate");
  ReadImpulseRate(Line);
}

void TBrenmoorEngine::TScenario::ReadImpulseRate(int Line) {
  const std::string Value = ValueAt(Line);
  const auto Rate = TryStrToFloat(Value);
  if (!Rate) throw ScenarioError(FFileName, Line, "ImpulseRate", "'" + Value + "' is not a valid floating point value");
  // The negated comparisons also refuse NaN, which fails every comparison, so the accepted range
  // is above 0 and at most 36525 days.
  if (!(*Rate > 0)) throw ScenarioError(FFileName, Line, "ImpulseRate", "the impulse rate " + Value + " is not above 0 days");
  // The date moves on by it, and a date beyond a double is no date a saved game can hold.
  if (!(*Rate <= 36525)) throw ScenarioError(FFileName, Line, "ImpulseRate", "the impulse rate " + Value + " is above a century");
  ImpulseRate = static_cast<double>(*Rate);
}

bool TBrenmoorEngine::TScenario::NationNamed(const std::string& Name) const {
  return std::any_of(Nations.begin(), Nations.end(), [&](const auto& N) { return N->GetName() == Name; });
}

bool TBrenmoorEngine::TScenario::AllianceNamed(const std::string& Name) const {
  // An alliance counts when it has its own Alliance line or any nation belongs to it; an empty
  // name never matches a nation's alliance.
  return std::find(Alliances.begin(), Alliances.end(), Name) != Alliances.end() ||
         std::any_of(Nations.begin(), Nations.end(), [&](const auto& N) { return !Name.empty() && N->GetAlliance() == Name; });
}

void TBrenmoorEngine::TScenario::CheckNames() {
  for (std::size_t I = 0; I < RandomEvents.size(); ++I) {
    const TRandomEvent& E = *RandomEvents[I];
    const auto Refuse = [&](const std::string& What) { return ScenarioError(FFileName, FEventLines[I], "RandomEvent", What); };
    // Only the filter and area kinds that name a nation or alliance are checked; area zones are
    // checked against the map in ReadZoneData.
    if (E.NationFilter == efNation && !NationNamed(E.FilterName)) throw Refuse("the filter nation '" + E.FilterName + "' is no nation");
    if (E.NationFilter == efAlliance && !AllianceNamed(E.FilterName))
      throw Refuse("the filter alliance '" + E.FilterName + "' is no alliance");
    if ((E.AreaKind == eaOwnedBy || E.AreaKind == eaOriginallyOwnedBy) && !NationNamed(E.AreaValue))
      throw Refuse("the area nation '" + E.AreaValue + "' is no nation");
    if (E.AreaKind == eaAlliance && !AllianceNamed(E.AreaValue)) throw Refuse("the area alliance '" + E.AreaValue + "' is no alliance");
  }
  for (std::size_t I = 0; I < VictoryConditions.size(); ++I) {
    const TVictoryCondition& C = *VictoryConditions[I];
    const auto Refuse = [&](const std::string& What) { return ScenarioError(FFileName, FConditionLines[I], "VictoryCondition", What); };
    // The winner and the subject are each looked up among nations or among alliances, depending on
    // the condition's flags.
    if (C.WinnerIsNation ? !NationNamed(C.Winner) : !AllianceNamed(C.Winner))
      throw Refuse("the winner '" + C.Winner + "' is no " + (C.WinnerIsNation ? "nation" : "alliance"));
    if (C.SubjectIsNation() ? !NationNamed(C.Subject) : !AllianceNamed(C.Subject))
      throw Refuse("the subject '" + C.Subject + "' is no " + (C.SubjectIsNation() ? "nation" : "alliance"));
  }
  for (std::size_t I = 0; I < Reinforcements.size(); ++I) {
    TReinforcement& R = *Reinforcements[I];
    // The index must fall in 0 to Nations.size() - 1. Nation is then set to the scenario's own
    // object, which stays valid after ReadScenario moves the list into FNations.
    if (R.NationIndex < 0 || R.NationIndex >= static_cast<int>(Nations.size()))
      throw ScenarioError(FFileName, FReinforcementLines[I], "Reinforcement", "the nation " + std::to_string(R.NationIndex) + " is no nation");
    R.Nation = Nations[static_cast<std::size_t>(R.NationIndex)].get();
  }
}

// Each rules object keeps a reference to this engine, so none of them may outlive it.
TBrenmoorEngine::TBrenmoorEngine()
    : FExecutionRules(std::make_unique<TExecutionRules>(*this)),
      FEndOfImpulseRules(std::make_unique<TEndOfImpulseRules>(*this)),
      FCombatRules(std::make_unique<TCombatRules>(*this)),
      FAtomicRules(std::make_unique<TAtomicRules>(*this)),
      FSupplyRules(std::make_unique<TSupplyRules>(*this)),
      FUpkeepRules(std::make_unique<TUpkeepRules>(*this)),
      FDiplomacyRules(std::make_unique<TDiplomacyRules>(*this)),
      FResearchRules(std::make_unique<TResearchRules>(*this)),
      FRandomEventRules(std::make_unique<TRandomEventRules>(*this)),
      FReinforcementRules(std::make_unique<TReinforcementRules>(*this)),
      FUnitRules(std::make_unique<TUnitRules>(*this)) {}

// FreeGame needs the zone map; the map's callbacks are detached afterwards so the map never calls
// back into a destroyed engine.
TBrenmoorEngine::~TBrenmoorEngine() {
  FreeGame();
  if (FZoneMap) {
    FZoneMap->OnPathCost = nullptr;
    FZoneMap->SetPathCostFunction(nullptr, nullptr);
    FZoneMap->RemoveClearListener(FClearListener);
  }
}

// Marks an impulse as running for the life of the object and then restores the earlier state, as
// TFlagGuard does.
TBrenmoorEngine::TImpulseRun::TImpulseRun(TBrenmoorEngine& Engine) : FEngine(Engine), FOld(Engine.FImpulseRunning) {
  FEngine.FImpulseRunning = true;
}

TBrenmoorEngine::TImpulseRun::~TImpulseRun() { FEngine.FImpulseRunning = FOld; }

void TBrenmoorEngine::ProcessPendingMessages() { ProcessMessages(); }

void TBrenmoorEngine::CheckNoImpulse(const char* Action) const {
  if (FImpulseRunning) throw EBrenmoorEngine(std::string("The game cannot be ") + Action + " while an impulse runs");
}

// --- Zones ---

void TBrenmoorEngine::SetZoneMap(TZoneMap* Map) {
  // Setting the same map again keeps the game; any other map clears it first, which throws while
  // an impulse runs, before anything has changed.
  if (Map == FZoneMap) return;
  ClearGame();
  if (FZoneMap) {
    FZoneMap->OnPathCost = nullptr;
    FZoneMap->SetPathCostFunction(nullptr, nullptr);
    FZoneMap->RemoveClearListener(FClearListener);
    FClearListener = 0;
  }
  FZoneMap = Map;
  if (FZoneMap) {
    // The search calls the plain function; OnPathCost answers alike for whoever calls it.
    FZoneMap->OnPathCost = [this](TZoneMap*, TZone* Zone1, TZone* Zone2, std::int32_t& Cost) { FUnitRules->PathCostHandler(Zone1, Zone2, Cost); };
    FZoneMap->SetPathCostFunction(
        [](void* Context, TZone* Zone1, TZone* Zone2, std::int32_t& Cost) {
          static_cast<TBrenmoorEngine*>(Context)->FUnitRules->PathCostHandler(Zone1, Zone2, Cost);
        },
        this);
    // When the map clears its zones, the engine drops every pointer into them.
    FClearListener = FZoneMap->AddClearListener([this](TZoneMap*) { DropZoneReferences(); });
  }
}

void TBrenmoorEngine::DropZoneReferences() {
  // The units stand in the zones and point at zones; they go first, while every zone is
  // whole. The nations, alliances and the scenario's records stay: a new map set may follow
  // the scenario, and its zone pass then fills the new zones.
  {
    // With FClearing set, UnitDestroyed reports every unit the zones free, even though the list
    // has just been emptied.
    TFlagGuard Clearing(FClearing);
    FUnits.Clear();
    // Only the engine's own zones hold units (a map may have been filled without the engine's
    // zone maker).
    for (int I = 0; I < GetZoneCount(); ++I)
      if (auto* Zone = dynamic_cast<TBrenmoorZone*>(FZoneMap->GetZone(I))) Zone->FreeUnits();
  }
  FUnits.Clear();
  FPathUnit = nullptr;
  FRoutings.clear();
  FActiveEvents.clear();
  for (const auto& Nation : FNations) Nation->SetCapital(nullptr);
}

std::unique_ptr<TBrenmoorZone> TBrenmoorEngine::CreateZone(TZoneMap& Map, const std::string& Text) {
  return std::make_unique<TBrenmoorZone>(*this, Map, Text);
}

int TBrenmoorEngine::GetZoneCount() const { return FZoneMap ? FZoneMap->ZoneCount() : 0; }

TBrenmoorZone* TBrenmoorEngine::GetZone(int I) const {
  // Without a map every index is out of bounds; with one, the static_cast relies on ReadZoneData
  // having refused zones that are not TBrenmoorZone.
  if (!FZoneMap) throw EListError::IndexOutOfBounds(I);
  return static_cast<TBrenmoorZone*>(FZoneMap->GetZone(I));
}

TBrenmoorZone* TBrenmoorEngine::FindZoneByName(const std::string& Name) const {
  // Linear search; returns the first zone with that name, or nullptr.
  for (int I = 0; I < GetZoneCount(); ++I)
    if (GetZone(I)->GetName() == Name) return GetZone(I);
  return nullptr;
}

// --- Units ---

TUnit* TBrenmoorEngine::AddUnit(std::unique_ptr<TUnit> Unit, TBrenmoorZone* Zone) {
  if (!Unit || !Zone) throw EBrenmoorEngine("A unit needs a zone to stand in");
  // An identifier beyond the range would make a game no saved game can hold.
  if (FUnits.NextID() > FieldRange::UnitID.Max)
    throw EBrenmoorEngine("No identifier is left for a new unit: the game has given out all " + std::to_string(FieldRange::UnitID.Max + 1));
  // The unit is listed first and then owned by the zone; the returned pointer stays valid while
  // the zone keeps the unit.
  FUnits.Add(Unit.get());
  TUnit* Result = Zone->AdoptUnit(std::move(Unit));
  Result->SetZone(Zone);
  return Result;
}

std::int64_t TBrenmoorEngine::GetCountedUnits() const {
  std::int64_t Units = 0;
  for (int I = 0; I < GetZoneCount(); ++I) Units += GetZone(I)->GetCountedUnits();
  return Units;
}

std::string TBrenmoorEngine::NewUnitRefusal(const TBrenmoorZone* Zone, std::int64_t Added, int NewUnits) const {
  // The checks run in order (identifiers, the zone's limit, the game's limit), and an empty string
  // means the units may be added. For example, with NextID at Max - 1 and 3 new units, Max - 1 + 3
  // - 1 = Max + 1 is past the range. The sum is done in 64 bits so it cannot overflow.
  if (std::int64_t{FUnits.NextID()} + NewUnits - 1 > FieldRange::UnitID.Max)
    return "no identifier is left for a new unit: the game has given out all " + std::to_string(FieldRange::UnitID.Max + 1);
  if (Zone && Zone->GetCountedUnits() + Added > UnitLimit::Zone)
    return "zone " + Zone->GetName() + " holds " + std::to_string(Zone->GetCountedUnits()) + " units, and " + std::to_string(Added) +
           " more would pass the " + std::to_string(UnitLimit::Zone) + " a zone may hold";
  if (const std::int64_t Units = GetCountedUnits(); Units + Added > UnitLimit::Game)
    return "the game holds " + std::to_string(Units) + " units, and " + std::to_string(Added) + " more would pass the " +
           std::to_string(UnitLimit::Game) + " a game may hold";
  return {};
}

TUnit* TBrenmoorEngine::AddLoadedUnit(std::unique_ptr<TUnit> Unit) {
  if (!Unit || !Unit->GetZone()) throw EBrenmoorEngine("A unit needs a zone to stand in");
  // A loaded unit keeps its saved identifier; only a non-negative identifier already in the list
  // is refused.
  if (Unit->ID >= 0 && FUnits.ItemByID(Unit->ID))
    throw EBrenmoorEngine("Unit " + std::to_string(Unit->ID) + " is there twice");
  FUnits.InsertWithID(Unit.get());
  TBrenmoorZone* Zone = Unit->GetZone();
  return Zone->AdoptUnit(std::move(Unit));
}

void TBrenmoorEngine::FreeUnit(TUnit* Unit) {
  if (!Unit || !Unit->GetZone()) return;
  // The zone gives up ownership, and reset then destroys the unit.
  std::unique_ptr<TUnit> Owned = Unit->GetZone()->ReleaseUnit(Unit);
  Owned.reset();
}

void TBrenmoorEngine::UnitDestroyed(TUnit* Unit) {
  // Only a unit of the game is reported: not one made for reading a saved field and refused.
  // While the game is cleared the list is already empty and every unit is reported.
  const int I = FUnits.IndexOf(Unit);
  if (I >= 0) FUnits.Delete(I);
  if (FPathUnit == Unit) FPathUnit = nullptr;
  if ((I >= 0 || FClearing) && OnRemoveUnit) OnRemoveUnit(this, Unit);
}

// --- Change records ---

void TBrenmoorEngine::SendUnitOrder(const TUnit* Unit) {
  const TBrenmoorZone* Zone = Unit->GetDestinationZone();
  const TUnit* Target = Unit->GetDestinationUnit();
  // -1 stands for no destination zone or no target unit.
  AddUnitChange(Unit, chUnitOrder, static_cast<int>(Unit->GetOrder()), Zone ? Zone->GetIndex() : -1, Target ? Target->ID : -1,
                Unit->GetAttacking());
}

// --- Paths ---

std::int32_t TBrenmoorEngine::FindPathCost(TBrenmoorZone* A, TBrenmoorZone* B, std::int64_t Limit) {
  if (!FZoneMap) return TZoneMap::UnreachablePathCost;
  // A cost query is never made for a unit, so it clears FPathUnit and FPathAll before the search.
  FPathUnit = nullptr;
  FPathAll = false;
  return FZoneMap->FindPathCost(A, B, Limit);
}

std::int32_t TBrenmoorEngine::FindPathLength(TBrenmoorZone* A, TBrenmoorZone* B) {
  if (!FZoneMap) return TZoneMap::UnreachablePathCost;
  // FPathAll is set only for this search and FPathUnit is put back afterwards, so a surrounding
  // search for a unit keeps its settings.
  TUnit* OldUnit = FPathUnit;
  FPathUnit = nullptr;
  TFlagGuard All(FPathAll);
  const std::int32_t Cost = FZoneMap->FindPathCost(A, B);
  FPathUnit = OldUnit;
  return Cost;
}

bool TBrenmoorEngine::PathTreeKey(TBrenmoorZone* A, TKeptPaths::TKey& Key) {
  // Trees are kept only when keeping is on and the map's cost function is this engine's own;
  // otherwise the caller searches afresh.
  if (!FKeepPathSearches || !FZoneMap || !A || FZoneMap->GetPathCostContext() != this || !FZoneMap->GetPathCostFunction())
    return false;
  const int Start = A->GetIndex();
  if (Start < 0) return false;
  FKeptPaths.Refresh(*FZoneMap);
  // Searches with the same start, mode, all-flag and unit owner share a tree, so two units of one
  // owner reuse each other's searches.
  Key = {Start, FPathMode, FPathAll, FPathUnit == nullptr, FPathUnit ? FPathUnit->GetOwner() : nullptr};
  return true;
}

const TPathTree* TBrenmoorEngine::KeptPathTree(TBrenmoorZone* A) {
  TKeptPaths::TKey Key;
  if (!PathTreeKey(A, Key)) return nullptr;
  return FKeptPaths.Find(Key);
}

void TBrenmoorEngine::FindPath(TBrenmoorZone* A, TBrenmoorZone* B) {
  if (!FZoneMap) return;
  TKeptPaths::TKey Key;
  // Only a path between two different zones, ending at an indexed zone, uses the kept trees.
  if (A && B && A != B && B->GetIndex() >= 0 && PathTreeKey(A, Key)) {
    if (const TPathTree* Tree = FKeptPaths.Find(Key)) {
      FZoneMap->SetPathFromTree(*Tree, B);
      return;
    }
    // The first path from a zone under these step costs searches only until its target is
    // settled; a second one keeps the whole search for those that follow.
    const TStepCostTable* Table = FKeptPaths.StepCostTable(*FZoneMap, Key);
    if (Table && FKeptPaths.FirstAsked(Key)) {
      FZoneMap->FindPath(A, B, *Table);
      return;
    }
    // A tree kept on an earlier call is reused at once; here the key has been asked for before, so
    // the whole search is kept and the path is read from it.
    FZoneMap->SetPathFromTree(FKeptPaths.Keep(*FZoneMap, A, Key, Table), B);
    return;
  }
  FZoneMap->FindPath(A, B);
}

void TBrenmoorEngine::SetKeepPathSearches(bool Value) {
  FKeepPathSearches = Value;
  // The kept trees are dropped whenever the setting changes, so they never outlast a switch off
  // and on.
  FKeptPaths.Clear();
}

// --- Scenario ---

void TBrenmoorEngine::ClearGame() {
  // The guarded entry point; FreeGame itself runs unchecked for the destructor and for the
  // loaders' own failures.
  CheckNoImpulse("cleared");
  FreeGame();
}

void TBrenmoorEngine::FreeGame() {
  FPendingRandomEvent = nullptr;
  {
    // Each zone resets its game state while FClearing is set, so every unit it frees is reported.
    TFlagGuard Clearing(FClearing);
    FUnits.Clear();
    for (int I = 0; I < GetZoneCount(); ++I)
      if (auto* Zone = dynamic_cast<TBrenmoorZone*>(FZoneMap->GetZone(I))) Zone->ResetGameState();
  }
  FUnits.Clear();
  FPathUnit = nullptr;
  FStorms.clear();
  FRoutings.clear();
  FActiveEvents.clear();
  FRandomEvents.clear();
  FVictoryConditions.clear();
  FReinforcements.clear();
  FOrders.clear();
  FNations.clear();
  FAlliances.clear();
  FScenarioLines.clear();
  FMajorCount = 0;
  FScenarioNationCount = 0;
  FImpulse = 0;
  FWinnerName.clear();
  FWinnerNation = nullptr;
  FAllianceDomination.clear();
}

std::string TBrenmoorEngine::ReadScenarioText(const std::string& FileName) {
  std::error_code Failed;
  // A size that cannot be found is ignored here and left to ReadFileText; a known size past the
  // limit is refused before the file is read.
  if (const auto Size = std::filesystem::file_size(FileName, Failed); !Failed && Size > InputLimit::ScenarioBytes)
    throw ScenarioTooLarge(FileName, static_cast<std::size_t>(Size));
  std::string Text;
  switch (ReadFileText(FileName, Text)) {
    case ftRead: return Text;
    case ftMissing: throw EBrenmoorEngine("File does not exist: " + FileName);
    case ftUnreadable: break;
  }
  throw EBrenmoorEngine("Scenario file \"" + FileName + "\" cannot be read");
}

void TBrenmoorEngine::SetScenarioFile(const std::string& FileName) {
  CheckNoImpulse("loaded");
  ReadScenario(ReadScenarioText(FileName), FileName);
}

void TBrenmoorEngine::ReadScenario(const std::string& Text, const std::string& FileName) {
  CheckNoImpulse("loaded");
  // Also applies to text given directly, which never passes through ReadScenarioText.
  if (Text.size() > InputLimit::ScenarioBytes) throw ScenarioTooLarge(FileName, Text.size());
  TScenario New(*this, FileName);
  New.Lines = SplitLines(Text);
  // Errors in one line are wrapped with the file name, the line number and the line's key.
  for (std::size_t I = 0; I < New.Lines.size(); ++I) {
    const int Line = static_cast<int>(I) + 1;
    const auto [Name, Value] = SplitLine(New.Lines[I]);
    try {
      New.ReadLine(Name, Value, Line);
    } catch (const EBrenmoor& E) {
      throw ScenarioError(FileName, Line, Name, E.what());
    }
  }
  // The checks run after every line has been read, so a record may name a nation or alliance
  // defined further down the file.
  New.ReadNamedValues();
  New.CheckNames();

  // Alliance relations: 100 within an alliance (a nation towards itself too), -100 between two.
  for (const auto& A : New.Nations)
    for (const auto& B : New.Nations)
      if (!A->GetAlliance().empty() && !B->GetAlliance().empty())
        A->SetRelationDirect(B.get(), A->GetAlliance() == B->GetAlliance() ? 100 : -100);

  // Every nation starts with the formations window's weights: with none set, every shot of a
  // combat would fall on the first opponent listed. A saved game read after this sets its own.
  for (const auto& Nation : New.Nations)
    for (int T = 0; T < UnitTypeCount; ++T) Nation->SetUnitCost(T, StartingFormationWeight);

  // The whole file can be used: it replaces the game.
  FreeGame();
  FNations = std::move(New.Nations);
  FAlliances = std::move(New.Alliances);
  FScenarioLines = std::move(New.Lines);
  FRandomEvents = std::move(New.RandomEvents);
  FVictoryConditions = std::move(New.VictoryConditions);
  FReinforcements = std::move(New.Reinforcements);
  FResearchCosts = New.ResearchCosts;
  FMajorCount = New.MajorCount;
  FScenarioNationCount = New.NationCount;
  FEngineOptions = New.EngineOptions;
  FWrapHorizontal = New.WrapHorizontal;
  FWrapVertical = New.WrapVertical;
  FDescription = std::move(New.Description);
  FDate = New.Date;
  FImpulseRate = New.ImpulseRate;
  // Reset so the date of the new scenario's random events starts fresh.
  FLastRandomEventDate = 0;
  FScenarioFile = FileName;
  // The name is the file name, which is empty for text read without one.
  FScenarioName = FileName;
}

// Returns the value of the first MapSet line, or an empty string when there is none.
std::string TBrenmoorEngine::GetMapSet() const {
  for (const std::string& Line : FScenarioLines) {
    const auto [Name, Value] = SplitLine(Line);
    if (Name == "MapSet") return Value;
  }
  return {};
}

void TBrenmoorEngine::LoadZoneData() {
  CheckNoImpulse("loaded");
  try {
    // Needs ReadScenario done first, since it reads FScenarioLines, and a zone map set.
    ReadZoneData();
  } catch (...) {
    // No half-read game stays behind.
    FreeGame();
    throw;
  }
}

void TBrenmoorEngine::ReadZoneData() {
  FFreeForAll = false;
  // Checked first, so every GetZone cast below points at an engine zone.
  for (int I = 0; I < GetZoneCount(); ++I)
    if (!dynamic_cast<TBrenmoorZone*>(FZoneMap->GetZone(I)))
      throw EBrenmoorEngine("Zone " + FZoneMap->GetZone(I)->GetName() + " was not made by the rules engine");
  // The line of each zone's record, kept for the border errors below; zones without a record keep
  // 0.
  std::vector<int> ZoneLines(static_cast<std::size_t>(GetZoneCount()), 0);
  int NationNumber = 0;
  std::size_t EventNumber = 0;
  std::size_t ReinforcementNumber = 0;
  for (std::size_t I = 0; I < FScenarioLines.size(); ++I) {
    const int Line = static_cast<int>(I) + 1;
    const auto [Name, Value] = SplitLine(FScenarioLines[I]);
    try {
      if (Name == "Zone") {
        // A Zone line is "name;record"; with no ";" the whole value is the name and the record is
        // empty.
        const std::size_t Cut = Value.find(';');
        const std::string ZoneName = Value.substr(0, Cut);
        const std::string Record = Cut == std::string::npos ? std::string() : Value.substr(Cut + 1);
        TBrenmoorZone* Zone = FindZoneByName(ZoneName);
        if (!Zone) {
          // A zone name the map lacks is reported through OnMessage and skipped, not refused.
          if (OnMessage) OnMessage(this, "Zone " + ZoneName + " not found");
          continue;
        }
        Zone->ReadScenarioRecord(Record);
        ZoneLines[static_cast<std::size_t>(FZoneMap->IndexOfZone(Zone))] = Line;
      } else if (Name == "Nation") {
        // Nation lines match the nations by order, as in ReadScenario; lines past GetNationCount
        // are ignored.
        if (NationNumber < GetNationCount()) GetNation(NationNumber)->ReadScenarioRecord(Value);
        ++NationNumber;
      } else if (Name == "RandomEvent" && EventNumber < FRandomEvents.size()) {
        const TRandomEvent& Event = *FRandomEvents[EventNumber++];
        if (Event.AreaKind == eaZone && !FindZoneByName(Event.AreaValue))
          throw EBrenmoorEngine("the area zone '" + Event.AreaValue + "' is no zone of the map");
      } else if (Name == "Reinforcement" && ReinforcementNumber < FReinforcements.size()) {
        const TReinforcement& R = *FReinforcements[ReinforcementNumber++];
        if (!R.GetZone()) throw EBrenmoorEngine("the zone '" + R.ZoneName + "' is no zone of the map");
      }
    } catch (const EBrenmoor& E) {
      throw ScenarioError(FScenarioName, Line, Name, E.what());
    }
  }
  for (int I = 0; I < GetZoneCount(); ++I) GetZone(I)->SetIndex(I);
  std::int64_t Units = 0;
  for (int I = 0; I < GetZoneCount(); ++I) Units += GetZone(I)->GetTalliedUnits();
  if (Units > UnitLimit::Game) throw ScenarioError(FScenarioName, 0, "Zone", UnitLimit::GameTooFull(Units));
  for (int I = 0; I < GetZoneCount(); ++I) {
    try {
      // Borders are applied once every zone has read its record, and each error points at that
      // zone's own line.
      GetZone(I)->ApplyScenarioBorders();
    } catch (const EBrenmoor& E) {
      throw ScenarioError(FScenarioName, ZoneLines[static_cast<std::size_t>(I)], "Zone", E.what());
    }
  }
  for (const auto& Event : FRandomEvents) Event->Fired = false;
  // True only when every major power is a computer player, and also when the scenario has no major
  // powers.
  FAllComputer = true;
  for (const auto& Nation : FNations)
    if (Nation->GetMajorPower() && !Nation->GetComputerPlayer()) FAllComputer = false;
}

void TBrenmoorEngine::PlaceInitialUnits() {
  CheckNoImpulse("loaded");
  for (int I = 0; I < GetZoneCount(); ++I) {
    TBrenmoorZone* Zone = GetZone(I);
    // Rows below MinorTallyRow belong to the major power of that index, when there is one; the
    // minor row goes to the zone's owner when that owner's major index is the minor row.
    for (int Row = 0; Row < TallyRowCount; ++Row) {
      TNation* Nation = nullptr;
      if (Row < MinorTallyRow) {
        if (Row < FMajorCount) Nation = GetNation(Row);
      } else if (Zone->GetOwner() && Zone->GetOwner()->GetMajorIndex() == MinorTallyRow) {
        Nation = Zone->GetOwner();
      }
      if (!Nation) continue;
      // A scenario's tallies are counts of one unit each (0..65535).
      TUnitCounts Counts{};
      for (int T = 0; T < UnitTypeCount; ++T) Counts[static_cast<std::size_t>(T)] = Zone->GetTally(Row, T);
      // Each tally counts one unit per step, so Counts gives PlaceUnits the number of units of
      // each type.
      FReinforcementRules->PlaceUnits(Nation, Zone, Counts);
    }
  }
}

void TBrenmoorEngine::ResolveLoadedReferences() {
  // Capitals first, then zones, then units resolve the references a loaded game left as
  // identifiers.
  for (const auto& Nation : FNations) Nation->ResolveCapital();
  for (int I = 0; I < GetZoneCount(); ++I) GetZone(I)->ResolveLoadedReferences();
  for (TUnit* Unit : FUnits) Unit->ResolveLoadedReferences();
}

// Returns the first zone's problem, or an empty string when every zone's tallies pass.
std::string TBrenmoorEngine::CheckTallies() const {
  for (int I = 0; I < GetZoneCount(); ++I) {
    std::string Problem = GetZone(I)->CheckTallies();
    if (!Problem.empty()) return Problem;
  }
  return {};
}
