/*
 * Builds the notices of game happenings and keeps the news record. The Add methods write a
 * ';'-field item through Insert, newest first, and register a standing action so the same nation
 * and zone is not told again. ExpireStandingActions drops the ended ones, after which the next Add
 * of that pair is told again. NewsLine turns a stored item back into a dated sentence with engine
 * names. The free functions at the end compute score chart labels and points, final score figures
 * and the explosion timer's pace.
 */
#include "screens/WarNews.h"

#include <algorithm>
#include <cmath>

#include "engine/BrenmoorEngine.h"
#include "engine/BrenmoorZone.h"
#include "engine/DiplomacyTypes.h"
#include "engine/Nation.h"
#include "engine/Unit.h"
#include "foundation/NumberText.h"
#include "foundation/Random.h"
#include "foundation/StringUtils.h"
#include "lobby/VexilUtils.h"

// --- Happenings ---

TWarNotice ReinforcementNotice(const std::string& ZoneName) {
  // Shown in the notice panel in yellow and never made a news item.
  return {"Reinforcements arrived at " + ZoneName, npNotify, NoticeYellow, false};
}

namespace {
TWarNotice LocalUpgrade(const TNation& Nation, std::string Text) {
  // A nation played elsewhere gets an empty notice: no text, panel npNone, colour 0, no news.
  if (!Nation.GetLocalPlayer()) return {};
  return {std::move(Text), npNotify, NoticeGreen, false};
}

TWarNotice BetweenTwo(const TNation& A, const TNation& B, const std::string& Verb) {
  // Always news; only when at least one side is a major power does it also reach the message panel
  // in cyan, otherwise panel npNone and colour 0.
  const bool Major = A.GetMajorPower() || B.GetMajorPower();
  return {A.GetName() + Verb + B.GetName() + "!", Major ? npMessage : npNone, Major ? NoticeCyan : 0u, true};
}

TWarNotice NewsOnly(std::string Text) { return {std::move(Text), npNone, 0, true}; }
}  // namespace

TWarNotice UnitTypeUpgradeNotice(const TNation& Nation, TUnitType Type) {
  // An out-of-range type leaves the name empty rather than indexing past UnitTypes.
  const std::string Name = Type < UnitTypeCount ? UnitTypes[Type].Name : "";
  return LocalUpgrade(Nation, Nation.GetName() + " Received Tech Upgrade for " + Name);
}

TWarNotice TechUpgradeNotice(const TNation& Nation, int Group) {
  // The same guard for groups: a negative or too large Group gives an empty name.
  const std::string Name = Group >= 0 && Group < ResearchGroupCount ? ResearchGroupNames[std::size_t(Group)] : "";
  return LocalUpgrade(Nation, Nation.GetName() + " Recieved Tech Upgrade in " + Name);
}

TWarNotice AlliesNotice(const TNation& A, const TNation& B) { return BetweenTwo(A, B, " has allied with "); }
TWarNotice WarNotice(const TNation& A, const TNation& B) { return BetweenTwo(A, B, " has declared war on "); }

TWarNotice AllianceNotice(const TNation& Nation) {
  return {Nation.GetName() + " has joined " + Nation.GetAlliance(), npMessage, NoticeYellow, true};
}

TWarNotice ExileNotice(const TNation& Nation, const TNation& Host) {
  return NewsOnly(Nation.GetName() + " has set up a govt in exile in " + Host.GetName());
}

TWarNotice CoupNotice(const TNation& Nation) {
  return NewsOnly("A coup has occurred in " + Nation.GetName() + " and a new government has taken power");
}

TWarNotice MessageRefusedNotice(const std::string& Text, bool Own) {
  TWarNotice Notice = NewsOnly(PrintableText(Text));
  if (Own) {
    Notice.Panel = npMessage;
    Notice.Color = NoticeYellow;
  }
  return Notice;
}

TWarNotice OrderRefusedNotice(const std::string& Text) { return NewsOnly(Text); }

TWarNotice AtomicBombNotice(const TNation& Nation, const std::string& ZoneName) {
  return NewsOnly(Nation.GetName() + " has dropped an Atomic Bomb on " + ZoneName + "!");
}

TWarNotice DiplomacyNotice(const TNation& Actor, int Outcome, const TNation& Target) {
  const std::string& A = Actor.GetName();
  const std::string& T = Target.GetName();
  switch (Outcome) {
    case drDenounced: return NewsOnly(A + " denounces the recent actions of " + T + ".");
    case drPropagandaFound: return NewsOnly("It has been learned that " + A + " has undertakne a propaganda campaign in " + T + ".");
    case drPressureResisted: return NewsOnly(A + " pressures " + T + ", but " + T + " is not moved by the demands.");
    case drPressureYielded: return NewsOnly(A + " pressures " + T + " to capitulate, and " + T + " gives in to the demands.");
    case drSummitFailed: return NewsOnly(A + " and " + T + " concluded a Summit, but could not agreee on several important matters.");
    case drSummitTriumph: return NewsOnly(A + " and " + T + " concluded a Summit, and made some astounding strides forward!");
    case drSummitAgreed: return NewsOnly(A + " and " + T + " concluded a Summit, and found common ground on many important issues.");
    case drAgentCaught: return NewsOnly(A + " has apprehended an enemy agent in " + T + ".");
    case drRebelAidFound: return NewsOnly(A + " was discovered aiding the Rebels in " + T + ".");
    case drGovernmentAidFound: return NewsOnly("It has been discovered that " + A + " has been offering aid to " + T + ".");
    // An outcome not listed gives the empty notice, shown nowhere and not news.
    default: return {};
  }
}

TWarNotice ConquestNotice(const TNation& Conquered, const TNation& Conqueror) {
  // A relation of 100 or more gives the empty notice.
  if (Conquered.GetRelation(&Conqueror) >= 100) return {};
  return {Conquered.GetName() + " has been conquered by " + Conqueror.GetName() + "!", npMessage, NoticeRed, true};
}

// --- News items ---

std::string NewsMessageItem(std::int32_t Day, const std::string& Text) {
  // find returns npos when there is no ';', and substr then takes the whole text; "a;b" keeps only
  // "a".
  return Tokenize(";", 'M', Day, Text.substr(0, Text.find(';')));
}

namespace {
std::string NationName(const TBrenmoorEngine& Engine, std::int32_t I) {
  return I >= 0 && I < Engine.GetNationCount() ? Engine.GetNation(I)->GetName() : "?";
}
std::string ZoneName(const TBrenmoorEngine& Engine, std::int32_t I) {
  return I >= 0 && I < Engine.GetZoneCount() ? Engine.GetZone(I)->GetName() : "?";
}
std::int32_t IndexOf(const TNation* Nation) { return Nation ? Nation->GetIndex() : -1; }
std::int32_t IndexOf(const TBrenmoorZone* Zone) { return Zone ? Zone->GetIndex() : -1; }

// The sentences of the items of a nation and a zone: the words between them and the end.
struct TNationZoneSentence {
  char Letter;
  const char* Middle;
  const char* End;
};
constexpr TNationZoneSentence NationZoneSentences[] = {
    {'A', " has launched an air strike into ", "!"}, {'B', " is bombarding ", "!"},
    {'C', " has conquered ", "!"},                   {'I', " has invaded ", "!"},
    {'K', " has launched a rocket attack into ", "!"}, {'O', " has launched a bombing raid into ", "!"}};
}  // namespace

std::string NewsLine(const TBrenmoorEngine& Engine, const std::string& Item) {
  TTokenReader Fields(Item);
  // The letter and the day are read before the length check, so the date is formed even for an
  // item that is then rejected.
  const std::string_view Letter = Fields.Next(';');
  const std::string Date = DateToStr(Fields.NextInt(';')) + "- ";
  // Only a single-letter tag is known; anything longer, or empty, gives "".
  if (Letter.size() != 1) return "";
  // Letters of nation-and-zone sentences are matched in the table first; their item carries the
  // nation index, then the zone index.
  for (const TNationZoneSentence& S : NationZoneSentences)
    if (Letter[0] == S.Letter) {
      // The nation is read into its own variable before the zone, because the operands of + have
      // no fixed evaluation order and could otherwise read the two fields swapped.
      const std::string Nation = NationName(Engine, Fields.NextInt(';'));
      return Date + Nation + S.Middle + ZoneName(Engine, Fields.NextInt(';')) + S.End;
    }
  switch (Letter[0]) {
    // L and R carry only a zone index; M carries its text field as it was stored.
    case 'L': return Date + ZoneName(Engine, Fields.NextInt(';')) + " has been Liberated!";
    case 'M': return Date + std::string(Fields.Next(';'));
    case 'R': return Date + "Attacking forces were repulsed at " + ZoneName(Engine, Fields.NextInt(';')) + ".";
    default: return "";
  }
}

// The engine date truncated to a whole day number, which every item stores as its day.
std::int32_t TWarNews::Today() const { return static_cast<std::int32_t>(std::trunc(FEngine.GetDate())); }

void TWarNews::Insert(std::string Text, std::int32_t Zone) {
  // New items go to the front, so Items() is newest first; OnInsert, when set, gets a reference to
  // that new front item.
  FItems.push_front({std::move(Text), Zone});
  if (OnInsert) OnInsert(FItems.front());
}

void TWarNews::InsertNationZone(char Letter, const TNation* Nation, const TBrenmoorZone* Zone) {
  // The fields are letter, day, nation index and zone index; the zone index is also the item's
  // centre for a double click.
  Insert(Tokenize(";", Letter, Today(), IndexOf(Nation), IndexOf(Zone)), IndexOf(Zone));
}

void TWarNews::Begin(TStandingKind Kind, const TNation* Nation, const TBrenmoorZone* Zone) {
  // Records the current impulse and the zone's owner at this moment, which ExpireStandingActions
  // later compares to tell a repulse from a loss.
  FStanding[Kind].push_back({IndexOf(Nation), FEngine.GetImpulse(), IndexOf(Zone), IndexOf(Zone ? Zone->GetOwner() : nullptr)});
}

int TWarNews::FindStandingAction(TStandingKind Kind, const TNation* Nation, const TBrenmoorZone* Zone) const {
  const std::vector<TStandingAction>& List = FStanding[Kind];
  // A linear scan by nation and zone index; a null nation or zone matches entries stored with -1.
  for (std::size_t I = 0; I < List.size(); ++I)
    if (List[I].Nation == IndexOf(Nation) && List[I].Zone == IndexOf(Zone)) return static_cast<int>(I);
  return -1;
}

void TWarNews::AddConquest(const TNation* Nation, const TBrenmoorZone* Zone) {
  // The conquest line is always written; a matching standing invasion is removed, so a later
  // invasion of the same zone by the same nation is told again.
  InsertNationZone('C', Nation, Zone);
  if (const int I = FindStandingAction(skInvasion, Nation, Zone); I >= 0)
    FStanding[skInvasion].erase(FStanding[skInvasion].begin() + I);
}

void TWarNews::AddInvasion(const TNation* Nation, const TBrenmoorZone* Zone) {
  // An invasion already standing for this nation and zone is not told twice.
  if (Has(skInvasion, Nation, Zone)) return;
  InsertNationZone('I', Nation, Zone);
  Begin(skInvasion, Nation, Zone);
}

void TWarNews::AddLiberation(const TBrenmoorZone* Zone) {
  Insert(Tokenize(";", 'L', Today(), IndexOf(Zone)), IndexOf(Zone));
}

void TWarNews::AddMessage(const std::string& Text, const TBrenmoorZone* Zone) {
  Insert(NewsMessageItem(Today(), Text), IndexOf(Zone));
}

void TWarNews::AddAirStrike(const TNation* Nation, const TBrenmoorZone* Zone) {
  // Suppressed while the same nation already has an air strike or an invasion standing on the
  // zone.
  if (Has(skAirStrike, Nation, Zone) || Has(skInvasion, Nation, Zone)) return;
  InsertNationZone('A', Nation, Zone);
  Begin(skAirStrike, Nation, Zone);
}

void TWarNews::AddBombardment(const TNation* Nation, const TBrenmoorZone* Zone) {
  // A standing bombardment is renewed to the current impulse and not told again, so it lasts until
  // 10 impulses pass without one; the renewal is checked before the air strike and invasion
  // suppression.
  if (const int I = FindStandingAction(skBombardment, Nation, Zone); I >= 0) {
    FStanding[skBombardment][std::size_t(I)].Impulse = FEngine.GetImpulse();
    return;
  }
  if (Has(skAirStrike, Nation, Zone) || Has(skInvasion, Nation, Zone)) return;
  InsertNationZone('B', Nation, Zone);
  Begin(skBombardment, Nation, Zone);
}

void TWarNews::AddRocketAttack(const TNation* Nation, const TBrenmoorZone* Zone) {
  // Not renewed: a rocket attack is told once per standing entry, which lasts until more than 30
  // impulses after it began.
  if (Has(skRocketAttack, Nation, Zone)) return;
  InsertNationZone('K', Nation, Zone);
  Begin(skRocketAttack, Nation, Zone);
}

void TWarNews::AddBombingRaid(const TNation* Nation, const TBrenmoorZone* Zone) {
  // Told once; the entry stays while a unit of the nation in the zone still has a bomb order.
  if (Has(skBombingRaid, Nation, Zone)) return;
  InsertNationZone('O', Nation, Zone);
  Begin(skBombingRaid, Nation, Zone);
}

void TWarNews::ExpireStandingActions() {
  const std::int32_t Impulse = FEngine.GetImpulse();
  auto ZoneOf = [&](const TStandingAction& A) {
    return A.Zone >= 0 && A.Zone < FEngine.GetZoneCount() ? FEngine.GetZone(A.Zone) : nullptr;
  };
  auto NationOf = [&](const TStandingAction& A) {
    return A.Nation >= 0 && A.Nation < FEngine.GetNationCount() ? FEngine.GetNation(A.Nation) : nullptr;
  };
  // Each list from its last entry to its first; Ended says whether the action is over.
  auto Walk = [&](TStandingKind Kind, const std::function<bool(const TStandingAction&, TBrenmoorZone&, TNation&)>& Ended) {
    std::vector<TStandingAction>& List = FStanding[Kind];
    for (std::size_t I = List.size(); I-- > 0;) {
      TBrenmoorZone* Zone = ZoneOf(List[I]);
      TNation* Nation = NationOf(List[I]);
      // An entry whose stored zone or nation index no longer names one is removed without calling
      // Ended.
      if (!Zone || !Nation || Ended(List[I], *Zone, *Nation)) List.erase(List.begin() + std::ptrdiff_t(I));
    }
  };
  Walk(skInvasion, [&](const TStandingAction& A, TBrenmoorZone& Zone, TNation&) {
    const TNation* Owner = Zone.GetOwner();
    // With an owner, the invasion stays while CountAllUnits for that owner is nonzero; for an
    // unowned zone it stays while any unit is there.
    const bool Attacked = Owner ? Zone.CountAllUnits(Owner, false, true, true) : Zone.GetUnitCount() > 0;
    if (Attacked) return false;
    // Held by the owner it had: the attack was repulsed. Taken by a third nation (whose
    // conquest was told): over without a line, so that a later invasion is told again.
    if (IndexOf(Owner) == A.ZoneOwner) Insert(Tokenize(";", 'R', Today(), A.Zone), A.Zone);
    return true;
  });
  Walk(skAirStrike, [](const TStandingAction&, TBrenmoorZone& Zone, TNation& Nation) {
    // Ends once the zone holds no tally of the air force kind for the nation's major index.
    return !Zone.HasTallyOfKinds(Nation.GetMajorIndex(), KindBit(ukAirForce));
  });
  // Begun or renewed at impulse 100: kept through 110, removed at 111. Rocket attacks below do the
  // same with 30, so 130 keeps it and 131 removes it.
  Walk(skBombardment, [&](const TStandingAction& A, TBrenmoorZone&, TNation&) { return Impulse - A.Impulse > 10; });
  Walk(skRocketAttack, [&](const TStandingAction& A, TBrenmoorZone&, TNation&) { return Impulse - A.Impulse > 30; });
  Walk(skBombingRaid, [](const TStandingAction&, TBrenmoorZone& Zone, TNation& Nation) {
    for (int U = 0; U < Zone.GetUnitCount(); ++U) {
      const TUnit* Unit = Zone.GetUnit(U);
      // The raid stays while any unit of the nation in the zone has order ordBomb and the nation
      // can attack the zone.
      if (Unit->GetOwner() == &Nation && Unit->GetOrder() == ordBomb && Nation.CanAttackZone(&Zone)) return false;
    }
    return true;
  });
}

void TWarNews::ClearNews() {
  // Goes through ClearItems, so OnClear fires for a new game too.
  ClearItems();
  for (auto& List : FStanding) List.clear();
}

void TWarNews::ClearItems() {
  FItems.clear();
  if (OnClear) OnClear();
}

// --- The score history ---

int ScoreLabelStep(int Points, int LabelWidth, int AxisWidth) {
  // With 0 or 1 point or no label width every point is labelled; a zero or negative axis width
  // gives Points, so at most one date.
  if (Points <= 1 || LabelWidth <= 0) return 1;
  if (AxisWidth <= 0) return Points;
  // Points spread over the axis; a date takes the room of this many of them, rounded up.
  const std::int64_t Need = std::int64_t(LabelWidth) * Points;
  // The ceiling of Need / AxisWidth in 64 bits: 50 points with labels 60 wide on an axis 400 wide
  // give 3000 / 400 rounded up = 8, so every 8th point is dated; the clamp keeps the step between
  // 1 and Points.
  return int(std::clamp<std::int64_t>((Need + AxisWidth - 1) / AxisWidth, 1, Points));
}

std::string ScoreDateLabel(TDateTime Date) {
  static constexpr const char* Months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const TDateParts Parts = DecodeDate(Date);
  // A month outside 1..12 gives an empty label rather than indexing outside Months.
  if (Parts.Month < 1 || Parts.Month > 12) return "";
  std::string Year = IntToStr(Parts.Year);
  // Pads the year to four digits: year 940 becomes "0940".
  if (Year.size() < 4) Year.insert(0, 4 - Year.size(), '0');
  return std::string(Months[Parts.Month - 1]) + "-" + Year;
}

std::string LeftOutNote(int Count, const char* What) {
  if (Count <= 0) return "";
  return "(" + IntToStr(Count) + " more " + What + " not charted)";
}

TScorePoint TakeScorePoint(const TBrenmoorEngine& Engine) {
  TScorePoint Point;
  Point.Label = ScoreDateLabel(Engine.GetDate());
  // Takes the first GetMajorCount nations, bounded by the nation count too, so a major count above
  // it never indexes past the nations.
  for (int I = 0; I < Engine.GetMajorCount() && I < Engine.GetNationCount(); ++I)
    Point.Nations.push_back(Engine.GetNation(I)->GetWorldDomination());
  for (int I = 0; I < Engine.GetAllianceCount(); ++I)
    Point.Alliances.emplace_back(Engine.GetAlliance(I), Engine.GetAllianceDomination(I));
  return Point;
}

// --- Final scores ---

TFinalScore FinalScoreOf(const TNation& Nation) {
  // Widened to 64 bits before multiplying by 20. Tag 150 with deduction 400 gives Value 3000,
  // Casualties -400 and Score 2600.
  const std::int64_t Value = std::int64_t{Nation.GetTag()} * 20;
  return {Value, -std::int64_t{Nation.GetScoreDeduction()}, Value - Nation.GetScoreDeduction()};
}

// --- Battle sounds ---

std::int32_t ExplosionInterval(std::int32_t ZonesUnderAttack, TRandomGenerator& Random) {
  // Negative counts are treated as 0, giving 5000. 10 zones: 10 / 4 + 1 = 3, so 5000 / 3 = 1666.
  // 40 zones: 11, so 454, which is below 500 and replaced by Random(300) + 200.
  std::int32_t Interval = 5000 / (std::max(ZonesUnderAttack, 0) / 4 + 1);
  if (Interval < 500) Interval = Random.Random(300) + 200;
  return Interval + Random.Random(100);
}
