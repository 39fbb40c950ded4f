/*
 * Builds the texts of relations, war declaration, research progress and upgrades, and the
 * '#'-terminated strings of research spending and formation weights, as functions of nation data
 * and plain numbers. DeclareWarOffered and DeclareWarRefusal read the same two relation values,
 * 100 and -100, to hide the button and to word the refusal.
 */
#include "screens/PolicyRules.h"

#include <algorithm>

#include "engine/Nation.h"
#include "foundation/NumberText.h"
#include "screens/ForcesRules.h"

std::string RelationLineText(const TNation& Current, const TNation& Other) {
  return "[" + IntToStr(Current.GetRelation(&Other)) + "] (" + Current.RelationText(&Other) + ")";
}

// Checks run in order: selection wins, then a positive relation or the word "Allied" gives green,
// a negative relation red, and at relation 0 the word "War" still gives red; anything else uses
// the font colour. A relation of 5 with the word "War" is green, because the positive test comes
// first.
TRelationColor RelationColor(std::int32_t Relation, const std::string& Word, bool Selected) {
  if (Selected) return rcWhite;
  if (Relation >= 1 || Word == "Allied") return rcGreen;
  if (Relation < 0) return rcRed;
  return Word == "War" ? rcRed : rcFontColor;
}

bool DeclareWarOffered(const TNation* Current, const TNation* Chosen) {
  // Needs both nations, two different ones, and GetAttackWithoutWar set on Current; then a
  // relation of exactly 100 or -100 hides the button, the cases DeclareWarRefusal words as allied
  // and already at war.
  if (!Current || !Chosen || Chosen == Current || !Current->GetAttackWithoutWar()) return false;
  const std::int32_t Relation = Current->GetRelation(Chosen);
  return Relation != 100 && Relation != -100;
}

std::optional<std::string> DeclareWarRefusal(const TNation* Current, const TNation* Chosen) {
  if (!Chosen) return std::string(SelectNationFirst);
  // With no Current the relation counts as 0, so only a missing choice can refuse.
  const std::int32_t Relation = Current ? Current->GetRelation(Chosen) : 0;
  if (Relation == 100) return std::string("You cannot Declare War on an Allied Nation");
  if (Relation == -100) return std::string("You are already at war with this Nation");
  return std::nullopt;
}

std::string DeclareWarQuestion(const TNation& Chosen) { return "Declare War on " + Chosen.GetName() + "?"; }

std::string ResearchProgressText(std::int32_t Progress, std::int32_t Cost) {
  if (Cost == 0) return "N/A";
  // A 64-bit product, so Progress * 100 cannot overflow 32 bits; the result is floored and capped:
  // 30 of 120 gives 25%, 150 of 120 gives 100%. A zero cost gives "N/A" instead of dividing.
  const std::int64_t Percent = static_cast<std::int64_t>(Progress) * 100 / Cost;
  return IntToStr(std::min<std::int64_t>(Percent, 100)) + "%";
}

bool IsCompletingResearchGroup(std::int32_t Group) { return Group == rgAtomic || Group == rgJetTechnology || Group == rgRocketTechnology; }

// True only for indexes inside 0..ResearchGroupCount-1 that are not one of the three completing
// groups.
bool IsUpgradeResearchGroup(std::int32_t Group) { return Group >= 0 && Group < ResearchGroupCount && !IsCompletingResearchGroup(Group); }

std::string OrdinalSuffix(std::int32_t N) {
  // The teens of every hundred read "th": 11th, 112th.
  if (N % 100 >= 10 && N % 100 <= 19) return "th";
  // Otherwise the last digit decides: 21st, 102nd, 103rd, 105th.
  switch (N % 10) {
    case 1: return "st";
    case 2: return "nd";
    case 3: return "rd";
    default: return "th";
  }
}

std::string UpgradeText(std::int32_t Level) {
  // Level counts upgrades already made: level 0 gives "1st Upgrade", level 10 gives "11th
  // Upgrade".
  const std::int32_t N = Level + 1;
  return IntToStr(N) + OrdinalSuffix(N) + " Upgrade";
}

std::string ResearchSpendingText(std::int32_t Total, const std::array<std::int32_t, ResearchGroupCount>& Groups) {
  // The total comes first, then each group's value in array order, each one followed by '#', so
  // the string ends with '#'.
  std::string Text = IntToStr(Total) + "#";
  for (const std::int32_t G : Groups) Text += IntToStr(G) + "#";
  return Text;
}

std::string FormationText(const std::array<std::optional<std::int32_t>, UnitTypeCount>& Weights) {
  std::string Text;
  // An unset weight is written as "-" so every slot keeps its place: slots 3, none, 7 begin
  // "3#-#7#".
  for (const auto& W : Weights) Text += (W ? IntToStr(*W) : std::string("-")) + "#";
  return Text;
}

// Jet formation is offered only once jet technology research is complete.
bool JetFormationShown(const TNation& Nation) { return ResearchComplete(Nation, rgJetTechnology); }
