// brenmoor_tournament: seeded games of computer players only, headless, on a scenario of the
// program folder, with a script per major power; a table per game and a summary at the end.
// It is how a script is tried against another before it is given to players. HelpText below
// tells the options and every table's columns, as --help prints them.
#include <algorithm>
#include <array>
#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/ChangeCodes.h"
#include "engine/UpkeepRules.h"
#include "foundation/CurrentFolder.h"
#include "foundation/FileText.h"
#include "headless/ComputerGame.h"

namespace {

struct TOptions {
  std::filesystem::path Folder;
  std::string Scenario = "Standard.brmscen";
  int Seeds = 20;
  std::uint64_t FirstSeed = 1;
  int Impulses = 1000;
  std::filesystem::path Script;
  std::filesystem::path Versus;
  std::vector<std::filesystem::path> Variants;
  int Jobs = 1;
  // Each seed played twice, the side taken by each script in turn.
  bool Paired = false;
  // --variants: the candidates played again on fresh seeds before they are called better.
  bool Recheck = false;
  std::set<std::string> Side{"Germany", "Italy", "Japan"};
  bool SideGiven = false;
  bool Guest = false;
  bool Quiet = false;
  // Every declaration of war between great powers or by a minor nation, with the records before it.
  bool TraceWars = false;
  // The scripts' Print lines, as the script output window would show them.
  bool PrintLines = false;
  // Turns slower than this many milliseconds are listed (0: none).
  double Slow = 0;
};

// The orders a script gives, by code, as the tables name them.
const char* OrderName(int Code) {
  static const char* const Names[] = {"clear",     "move",      "launch",   "retreat",  "merge",     "dock",       "divide",
                                      "embark",    "disembark", "intercept", "invade",  "patrol",    "rebase",     "airstrike",
                                      "atomic",    "return",    "recon",    "route",    "autoroute", "build",      "factory",
                                      "border",    "bomb",      "bombard",  "carrier",  "formations", "basehere",  "diplomacy",
                                      "declare",   "surface",   "submerge", "research", "rocket",    "buildrocket", "airfield",
                                      "port",      "embarkall", "carrierall", "kamikaze", "rename",  "globalroute", "globalclear",
                                      "portzone",  "surrender"};
  return Code >= 0 && Code < OrderTypeCount ? Names[Code] : "?";
}

// The fields of a change record ("code;field;...;"), or of a line of another separator.
std::vector<std::string> RecordFields(const std::string& Record, char Separator = ';') {
  std::vector<std::string> Fields;
  std::stringstream S(Record);
  for (std::string Field; std::getline(S, Field, Separator);) Fields.push_back(Field);
  return Fields;
}

// A field that is a whole number, or Otherwise.
int FieldNumber(const std::vector<std::string>& Fields, std::size_t I, int Otherwise = -1) {
  int Value = Otherwise;
  if (I >= Fields.size()) return Otherwise;
  const std::string& F = Fields[I];
  const auto [End, Error] = std::from_chars(F.data(), F.data() + F.size(), Value);
  return Error == std::errc() && End == F.data() + F.size() ? Value : Otherwise;
}

// What one power did in one game (and, added up, in all games).
struct TPowerPlay {
  std::map<int, int> Orders;
  std::array<int, UnitTypeCount> Built{};
  int Embarks = 0;
  // Armies that disembarked into a zone that was neither the power's nor an ally's.
  int Invasions = 0;
  std::array<int, ResearchGroupCount> Levels{};
  int Share = 0;
  // The turns that ended with an error, those of them that spent the step budget, and what
  // the player was told first.
  int Errors = 0;
  int OverBudget = 0;
  std::string FirstError;
  // The script steps of its turns: their sum, the most of one turn, the turns.
  std::uint64_t Steps = 0;
  std::uint64_t StepsMax = 0;
  // The most bytes of texts and arrays and the most orders of one turn.
  std::uint64_t BytesMax = 0, OrdersMax = 0;
  int Turns = 0;

  void Add(const TPowerPlay& O) {
    BytesMax = std::max(BytesMax, O.BytesMax);
    OrdersMax = std::max(OrdersMax, O.OrdersMax);
    for (const auto& [Code, Count] : O.Orders) Orders[Code] += Count;
    for (std::size_t T = 0; T < Built.size(); ++T) Built[T] += O.Built[T];
    Embarks += O.Embarks;
    Invasions += O.Invasions;
    Share += O.Share;
    Errors += O.Errors;
    OverBudget += O.OverBudget;
    if (FirstError.empty()) FirstError = O.FirstError;
    Steps += O.Steps;
    StepsMax = std::max(StepsMax, O.StepsMax);
    Turns += O.Turns;
  }
};

// "Infantry 12 Armor 3" of the types built (" none" when nothing was).
std::string BuiltText(const std::array<int, UnitTypeCount>& Built) {
  std::string Text;
  for (std::size_t T = 0; T < Built.size(); ++T)
    if (Built[T]) Text += std::string(" ") + UnitTypes[T].Name + " " + std::to_string(Built[T]);
  return Text.empty() ? " none" : Text;
}

std::string OrdersText(const std::map<int, int>& Orders) {
  std::string Text;
  for (const auto& [Code, Count] : Orders) Text += std::string(" ") + OrderName(Code) + " " + std::to_string(Count);
  return Text.empty() ? " none" : Text;
}

// Reads the host's change records of one impulse for what the powers did in it: the builds
// started (kept per zone until the unit is built), the units built, the embarks and the
// landings. Owners and zone owners are those of the start of the impulse where the unit or
// zone may have changed hands or gone since.
class TPlayCounter {
public:
  explicit TPlayCounter(int Majors) : FMajors(Majors) {}

  // Before the impulse: who owns what.
  void Before(const TBrenmoorEngine& E) {
    FUnitOwner.clear();
    for (int U = 0; U < E.GetUnitCount(); ++U) {
      const TUnit* Unit = E.GetUnit(U);
      FUnitOwner[Unit->ID] = Unit->GetOwner();
    }
    FZoneOwner.assign(static_cast<std::size_t>(E.GetZoneCount()), nullptr);
    for (int Z = 0; Z < E.GetZoneCount(); ++Z) FZoneOwner[static_cast<std::size_t>(Z)] = E.GetZone(Z)->GetOwner();
  }

  void After(const TBrenmoorEngine& E, const std::vector<std::string>& Records, std::vector<TPowerPlay>& Powers) {
    const auto PowerOf = [&](const TNation* N) -> TPowerPlay* {
      const int I = N ? N->GetIndex() : -1;
      return I >= 0 && I < FMajors ? &Powers[static_cast<std::size_t>(I)] : nullptr;
    };
    const auto OwnerBefore = [&](int ID) -> const TNation* {
      const auto It = FUnitOwner.find(ID);
      if (It != FUnitOwner.end()) return It->second;
      const TUnit* Unit = E.GetUnitByID(ID);
      return Unit ? Unit->GetOwner() : nullptr;
    };
    for (const std::string& Record : Records) {
      const std::vector<std::string> F = RecordFields(Record);
      const int Code = FieldNumber(F, 0);
      if (Code == chBuildStarted) {
        std::array<int, UnitTypeCount> Counts{};
        std::stringstream S(F.size() > 3 ? F[3] : std::string());
        std::size_t T = 0;
        for (std::string Count; T < Counts.size() && std::getline(S, Count, '#'); ++T)
          Counts[T] = FieldNumber({Count}, 0, 0);
        FBuilding[FieldNumber(F, 1)] = Counts;
      } else if (Code == chUnitsBuilt) {
        const int Zone = FieldNumber(F, 1);
        const auto It = FBuilding.find(Zone);
        if (It == FBuilding.end() || Zone < 0 || Zone >= E.GetZoneCount()) continue;
        if (TPowerPlay* P = PowerOf(E.GetZone(Zone)->GetOwner()))
          for (std::size_t T = 0; T < P->Built.size(); ++T) P->Built[T] += It->second[T];
        FBuilding.erase(It);
      } else if (Code == chUnitEmbarked) {
        if (TPowerPlay* P = PowerOf(OwnerBefore(FieldNumber(F, 1)))) ++P->Embarks;
      } else if (Code == chUnitDisembarked) {
        const int ID = FieldNumber(F, 1);
        const TNation* Owner = OwnerBefore(ID);
        const TUnit* Unit = E.GetUnitByID(ID);
        // An army that is gone by the end of the impulse fell in the fight for its beach.
        const TBrenmoorZone* Zone = Unit ? Unit->GetZone() : nullptr;
        const TNation* Held =
            Zone && Zone->GetIndex() < static_cast<int>(FZoneOwner.size()) ? FZoneOwner[static_cast<std::size_t>(Zone->GetIndex())] : nullptr;
        const bool Enemy = !Unit || (Held && Owner && !Held->IsAlliedWith(Owner));
        if (TPowerPlay* P = PowerOf(Owner); P && Enemy) ++P->Invasions;
      }
    }
  }

private:
  int FMajors;
  std::unordered_map<std::int32_t, const TNation*> FUnitOwner;
  std::vector<const TNation*> FZoneOwner;
  // The counts of the builds under way, by zone.
  std::map<int, std::array<int, UnitTypeCount>> FBuilding;
};

[[noreturn]] void Fail(const std::string& Text) {
  std::fprintf(stderr, "brenmoor_tournament: %s\n", Text.c_str());
  std::exit(2);
}

constexpr const char* UsageText =
    "usage: brenmoor_tournament [--folder DIR] [--scenario FILE] [--seeds N] [--first-seed S]\n"
    "                           [--impulses N] [--script FILE] [--versus FILE] [--side NAMES]\n"
    "                           [--variants FILE... [--recheck]] [--jobs N] [--guest] [--quiet]\n"
    "                           [--slow MS] [--trace-wars] [--paired] [--print] [--help]\n";

constexpr const char* HelpText =
    "\n"
    "Plays seeded games of computer players only, headless, on a scenario of the program folder\n"
    "(or --folder), each major power playing a script, and tells how they went.\n"
    "\n"
    "Options:\n"
    "  --folder DIR      the folder of the scenario, its map set and bitmaps (the program's own)\n"
    "  --scenario FILE   the scenario in that folder (Standard.brmscen)\n"
    "  --seeds N         games to play (20), of seeds --first-seed (1) onwards\n"
    "  --impulses N      a game ends when the scenario names a winner or after N impulses (1000)\n"
    "  --script FILE     the script of every major power (the folder's Default.brmai)\n"
    "  --versus FILE     a match: in games of even seed the powers of --side play --script and\n"
    "                    the others --versus; in games of odd seed the other way round\n"
    "  --side NAMES      great powers of the scenario, joined by \",\" (Germany,Italy,Japan)\n"
    "  --paired          each seed twice, each script taking the side once, so that what a seed's\n"
    "                    dice give the side weighs the same for both scripts\n"
    "  --variants FILE.. --script against each file (up to the next option), a match each over\n"
    "                    the same seeds; a variant that leads clearly is a candidate\n"
    "  --recheck         with --variants: every candidate is played again on as many fresh seeds\n"
    "                    (those after the first set) and called better only if it leads there too\n"
    "  --jobs N          games in N worker processes, which print no tables of single games;\n"
    "                    with --jobs, --paired or --variants the run ends with the matches alone\n"
    "                    (no summary)\n"
    "  --guest           every game replayed on a second machine, which must stay the same game\n"
    "  --quiet           leaves out what the players would be told of their scripts' errors\n"
    "  --slow MS         lists every turn of a script that took longer than MS milliseconds\n"
    "  --trace-wars      lists every pair of nations that falls to war, however it came: by a\n"
    "                    change record (with the two records before it, which tell what brought\n"
    "                    it) or by a power joining an alliance (which makes no record)\n"
    "  --print           the lines the scripts Print, as \"player:impulse:text\"\n"
    "  A script file that cannot be read, an unknown option or side name stop the run (exit 2).\n"
    "  Traces, printed lines and the tables of single games come only without --jobs.\n"
    "\n"
    "A game's table, one line per great power:\n"
    "  power, script     the power and the script that played it\n"
    "  share             its share of the world's industry at the end (its domination)\n"
    "  alive             whether it still stood at the end\n"
    "  spent             its research spending, in per cent of its income\n"
    "  research levels   the level reached in each research group\n"
    "  units             the units it had at the end\n"
    "  losses            the units it lost (each a point taken off its score)\n"
    "  first ms          its first turn (which compiles the script), in milliseconds\n"
    "  turn ms, max ms   its other turns: on average and the slowest\n"
    "  and under it: its orders by kind, the units it built by type, its armies that embarked and\n"
    "  its landings on enemy shores (disembarking into a zone that was not its own or an ally's\n"
    "  at the start of the impulse), and the errors of its script.\n"
    "\n"
    "The summary (without --jobs, --paired or --variants) adds these up per power over all games;\n"
    "with --versus it sums each script's industry share and counts the games each script and each\n"
    "side led. Besides: the games the side (--side) led on industry; those in which the units\n"
    "stayed within three times their number at the start; the turn times (the first turn apart);\n"
    "the most bytes of texts and arrays and the most orders of one turn, and the script steps of a\n"
    "turn, each against its budget; the order kinds given in every game and in some only.\n"
    "\n"
    "A match (every run ends with one, per variant with --variants):\n"
    "  winners, how      who won and by which condition (domination, conquest, time)\n"
    "  ending impulse    the first, the median and the last impulse of a game that was won\n"
    "  great powers fallen  per power the games in which it fell (its capital taken, or reduced\n"
    "                    to the share a conquest condition asks) and the median impulse of it\n"
    "  pairs at war      the pairs of living great powers at war at impulses 60, 120 and 240,\n"
    "                    averaged over the games that got there\n"
    "  unit types        in how many games each unit type was built (by any power)\n"
    "  ahead on industry (with a second script) the games in which each script's powers together\n"
    "                    held more of the world's industry at the end, and the even ones; the\n"
    "                    second script's share of the games decided with its 95 % interval\n"
    "                    (Wilson); better or worse when the interval lies wholly above or below\n"
    "                    one half, else no clear difference (with --variants: candidate, below)\n"
    "  turn of a power   the mean and the slowest turn of a script; the script errors; the games\n"
    "                    that a fault stopped\n"
    "\n"
    "The variants table, one line per variant:\n"
    "  ahead, behind, even  the games the variant's powers led, trailed and tied on industry\n"
    "  share             the variant's share of the games decided (ahead / (ahead + behind))\n"
    "  95% interval      the Wilson interval of that share\n"
    "  verdict           candidate: the interval lies wholly above one half on these seeds;\n"
    "                    worse: wholly below; no clear difference: neither. With --recheck a\n"
    "                    candidate is \"better\" when its interval on the fresh seeds lies wholly\n"
    "                    above one half too, else \"not confirmed\"\n"
    "  recheck           (with --recheck) the candidate's share and interval on the fresh seeds\n"
    "  war60, war120, war240  pairs of great powers at war at those impulses (as in the match;\n"
    "                    -1: no game got there)\n"
    "  Germany           the games in which Germany fell\n"
    "Each variant is a test of its own: of many variants that are no better, about one in forty\n"
    "shows as a candidate by chance. A candidate is a change worth a second look on fresh seeds,\n"
    "not yet a better script.\n";

// A whole number of an option, at least Least; anything else stops with the option named.
template <class TNumber>
TNumber NumberOf(const std::string& Option, const std::string& Text, TNumber Least) {
  TNumber Value{};
  const auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
  if (Error != std::errc() || End != Text.data() + Text.size() || Value < Least)
    Fail(Option + " takes a whole number from " + std::to_string(Least) + ", not '" + Text + "'");
  return Value;
}

// A script file of an option that is not there or cannot be read stops the run.
void RequireScript(const std::string& Option, const std::filesystem::path& File) {
  std::string Text;
  std::error_code Error;
  if (!std::filesystem::is_regular_file(File, Error) || ReadFileText(File.string(), Text) != ftRead)
    Fail(Option + ": cannot read the script " + File.string());
}

TOptions ReadOptions(int Argc, char** Argv) {
  TOptions O;
  O.Folder = std::filesystem::absolute(Argv[0]).parent_path();
  for (int I = 1; I < Argc; ++I) {
    const std::string A = Argv[I];
    const auto Value = [&]() -> std::string {
      if (I + 1 >= Argc) Fail(A + " needs a value");
      return Argv[++I];
    };
    if (A == "--folder") O.Folder = Value();
    else if (A == "--scenario") O.Scenario = Value();
    else if (A == "--seeds") O.Seeds = NumberOf<int>(A, Value(), 1);
    else if (A == "--first-seed") O.FirstSeed = NumberOf<std::uint64_t>(A, Value(), 0);
    else if (A == "--impulses") O.Impulses = NumberOf<int>(A, Value(), 1);
    else if (A == "--script") O.Script = Value();
    else if (A == "--versus") O.Versus = Value();
    else if (A == "--slow") O.Slow = NumberOf<int>(A, Value(), 0);
    else if (A == "--jobs") O.Jobs = NumberOf<int>(A, Value(), 1);
    else if (A == "--variants") {
      while (I + 1 < Argc && std::string(Argv[I + 1]).rfind("--", 0) != 0) O.Variants.push_back(Argv[++I]);
      if (O.Variants.empty()) Fail("--variants needs at least one script");
    }
    else if (A == "--guest") O.Guest = true;
    else if (A == "--quiet") O.Quiet = true;
    else if (A == "--trace-wars") O.TraceWars = true;
    else if (A == "--print") O.PrintLines = true;
    else if (A == "--paired") O.Paired = true;
    else if (A == "--recheck") O.Recheck = true;
    else if (A == "--side") {
      O.Side.clear();
      O.SideGiven = true;
      std::stringstream S(Value());
      for (std::string Name; std::getline(S, Name, ',');) O.Side.insert(Name);
    } else if (A == "--help") {
      std::fputs(UsageText, stdout);
      std::fputs(HelpText, stdout);
      std::exit(0);
    } else {
      std::fputs(UsageText, stderr);
      Fail("unknown option " + A);
    }
  }
  O.Folder = std::filesystem::absolute(O.Folder);
  if (O.Script.empty()) O.Script = O.Folder / "Default.brmai";
  O.Script = std::filesystem::absolute(O.Script);
  if (!O.Versus.empty()) O.Versus = std::filesystem::absolute(O.Versus);
  for (std::filesystem::path& V : O.Variants) V = std::filesystem::absolute(V);
  if (!O.Variants.empty() && !O.Versus.empty()) Fail("--variants and --versus do not go together");
  if (O.Recheck && O.Variants.empty()) Fail("--recheck goes with --variants");
  // A script that cannot be read would be replaced by the built-in default in every game, and
  // the run would compare the default with itself under the file's name.
  RequireScript("--script", O.Script);
  if (!O.Versus.empty()) RequireScript("--versus", O.Versus);
  for (const std::filesystem::path& V : O.Variants) RequireScript("--variants", V);
  if (O.Seeds < 1 || O.Impulses < 1) Fail("--seeds and --impulses must be above 0");
  return O;
}

std::set<int> Common(const std::set<int>& A, const std::set<int>& B) {
  std::set<int> Both;
  std::set_intersection(A.begin(), A.end(), B.begin(), B.end(), std::inserter(Both, Both.end()));
  return Both;
}

std::string ScriptName(const std::filesystem::path& File) { return File.stem().string(); }

// How the winner won: the first condition of the scenario that names it and holds now.
std::string HowWon(TBrenmoorEngine& E, const std::string& Winner) {
  for (int I = 0; I < E.GetVictoryConditionCount(); ++I) {
    const TVictoryCondition* C = E.GetVictoryCondition(I);
    if (C->Winner != Winner) continue;
    const TNation* N = C->SubjectIsNation() ? E.FindNation(C->Subject) : nullptr;
    const std::int32_t D = N ? N->GetWorldDomination() : E.Upkeep().GetAllianceDomination(C->Subject);
    switch (C->Kind) {
      case 0:
      case 1:
        if (D >= C->Target) return "domination";
        break;
      case 2:
      case 3:
        if (D <= C->Target) return "conquest";
        break;
      case 4:
        if (E.GetImpulse() >= C->Target) return "time";
        break;
      default: break;
    }
  }
  return "?";
}

// The great power whose reduction won the game for Winner: the subject of its conquest
// condition that holds now ("" when it won otherwise).
std::string ReducedPower(TBrenmoorEngine& E, const std::string& Winner) {
  for (int I = 0; I < E.GetVictoryConditionCount(); ++I) {
    const TVictoryCondition* C = E.GetVictoryCondition(I);
    if (C->Winner != Winner || C->Kind != 2) continue;
    const TNation* N = E.FindNation(C->Subject);
    if (N && N->GetWorldDomination() <= C->Target) return N->GetName();
  }
  return "";
}

struct TPowerFigures {
  std::string Script;
  // Played by the first script (--script), not by --versus.
  bool Challenger = false;
  bool OnSide = false;
  // The first turn compiles the script; the others only run it.
  double FirstTurnMs = 0;
  double TurnMsSum = 0;
  double TurnMsMax = 0;
  double CpuMsMax = 0;
  double FirstCpuMs = 0;
  int Turns = 0;
  // The script steps of the turns.
  std::uint64_t StepsSum = 0;
  std::uint64_t StepsMax = 0;
};

struct TGameResult {
  std::string Winner;
  std::string How;
  int Impulse = 0;
  int StartUnits = 0;
  int MaxUnits = 0;
  int ScriptErrors = 0;
  double SideShare = 0;
  double OtherShare = 0;
  double TurnMsMax = 0;
  double FirstTurnMsMax = 0;
  double TurnMsSum = 0;
  double CpuMsMax = 0;
  double FirstCpuMsMax = 0;
  int Turns = 0;
  std::set<int> CodesEveryPower;
  // The order kinds that the first script's powers gave in the game.
  std::set<int> CodesInGame;
  // Major powers without a research level at the end.
  int NoResearch = 0;
  std::string Fault;
  // By major power: its name, its script, whether the first script played it, what it did.
  std::vector<std::string> Names;
  std::vector<TPowerFigures> Powers;
  std::vector<TPowerPlay> Plays;
  // Pairs of living great powers at war after the impulses of WarImpulses (-1: the game ended
  // before), and the great powers that fell with the impulse of their fall.
  std::array<int, 3> Wars{-1, -1, -1};
  std::vector<std::pair<std::string, int>> Fallen;
  // The industry shares of the first script's powers and of the --versus script's.
  int ChallengerShare = 0;
  int VersusShare = 0;
};

// Every pair of living nations that falls to war in an impulse, however it came: the relations
// and alliances are taken before the impulse and held against those after it (the upkeep
// included, where a power that joins an alliance goes to war with the other alliances' members
// and no record tells it). A war that a change record brought is told with the two records
// before that record: what the rules did (an invasion's arrival, a diplomatic report, a
// bombing), or else the drift of relations towards a friend's.
class TWarTrace {
public:
  void Before(const TBrenmoorEngine& E) {
    const int Count = E.GetNationCount();
    FAtWar.assign(static_cast<std::size_t>(Count) * static_cast<std::size_t>(Count), false);
    FAlliance.clear();
    for (int A = 0; A < Count; ++A) {
      FAlliance.push_back(E.GetNation(A)->GetAlliance());
      for (int B = A + 1; B < Count; ++B) FAtWar[Slot(A, B, Count)] = AtWar(E, A, B);
    }
  }

  void After(const TBrenmoorEngine& E, int Impulse, const std::vector<std::string>& Records) const {
    const int Count = E.GetNationCount();
    if (static_cast<std::size_t>(Count) * static_cast<std::size_t>(Count) != FAtWar.size()) return;
    for (int A = 0; A < Count; ++A)
      for (int B = A + 1; B < Count; ++B) {
        const TNation* NA = E.GetNation(A);
        const TNation* NB = E.GetNation(B);
        if (FAtWar[Slot(A, B, Count)] || !AtWar(E, A, B) || !NA->GetAlive() || !NB->GetAlive()) continue;
        std::printf("  impulse %d (%s): %s at war with %s; %s\n", Impulse, LongDateToStr(E.GetDate()).c_str(), NA->GetName().c_str(),
                    NB->GetName().c_str(), Cause(E, A, B, Records).c_str());
      }
  }

private:
  static std::size_t Slot(int A, int B, int Count) { return static_cast<std::size_t>(A) * static_cast<std::size_t>(Count) + static_cast<std::size_t>(B); }

  // At war either way: a declaration, the relations of one side, or alliances at war.
  static bool AtWar(const TBrenmoorEngine& E, int A, int B) {
    return E.GetNation(A)->IsAtWarWith(E.GetNation(B)) || E.GetNation(B)->IsAtWarWith(E.GetNation(A));
  }

  std::string Cause(const TBrenmoorEngine& E, int A, int B, const std::vector<std::string>& Records) const {
    for (std::size_t I = 0; I < Records.size(); ++I) {
      const std::vector<std::string> F = RecordFields(Records[I]);
      if (FieldNumber(F, 0) != chRelation || FieldNumber(F, 3, 0) != -100) continue;
      const int From = FieldNumber(F, 1), To = FieldNumber(F, 2);
      if ((From == A && To == B) || (From == B && To == A))
        return "before: " + (I >= 2 ? Records[I - 2] : std::string()) + " | " + (I >= 1 ? Records[I - 1] : std::string());
    }
    std::string Joined;
    for (const int N : {A, B}) {
      const std::string& Now = E.GetNation(N)->GetAlliance();
      if (Now != FAlliance[static_cast<std::size_t>(N)])
        Joined += (Joined.empty() ? "" : ", ") + E.GetNation(N)->GetName() + " joined the alliance " + (Now.empty() ? "(none)" : Now);
    }
    return Joined.empty() ? "by no change record" : "by an alliance: " + Joined;
  }

  std::vector<bool> FAtWar;
  std::vector<std::string> FAlliance;
};

// A script's Print lines go to the standard output, its chat nowhere.
class TPrintedLines : public TScriptChatSink {
public:
  void SendGameChat(const std::string&) override {}
  void ShowChat(std::int32_t, const std::string&) override {}
  void Print(const std::string& Line) override { std::printf("  print %s\n", Line.c_str()); }
};

// The impulses at which the pairs of great powers at war are counted.
constexpr std::array<int, 3> WarImpulses{60, 120, 240};

// Pairs of living great powers at war with each other.
int PairsAtWar(const TBrenmoorEngine& E) {
  int Pairs = 0;
  const int Majors = E.GetMajorCount();
  for (int A = 0; A < Majors; ++A)
    for (int B = A + 1; B < Majors; ++B) {
      const TNation* NA = E.GetNation(A);
      const TNation* NB = E.GetNation(B);
      Pairs += NA->GetAlive() && NB->GetAlive() && NA->IsAtWarWith(NB);
    }
  return Pairs;
}

// The first script plays the side in games of even seed, unless the game says otherwise.
TGameResult PlayGame(const TOptions& O, const TWorldText& World, std::uint64_t Seed, std::optional<bool> ScriptOnSide = std::nullopt) {
  // Outlives the game, whose module holds it.
  TPrintedLines Printed;
  TComputerGame Game(Seed, O.Guest, World);
  TBrenmoorEngine& E = Game.Host().Engine();
  const int Majors = std::min(E.GetMajorCount(), 7);
  std::vector<TPowerFigures> Powers(static_cast<std::size_t>(Majors));
  for (int N = 0; N < Majors; ++N) {
    TPowerFigures& P = Powers[static_cast<std::size_t>(N)];
    P.OnSide = O.Side.count(E.GetNation(N)->GetName()) > 0;
    const bool Challenger = O.Versus.empty() || (P.OnSide == ScriptOnSide.value_or(Seed % 2 == 0));
    const std::filesystem::path& File = Challenger ? O.Script : O.Versus;
    P.Script = ScriptName(File);
    P.Challenger = Challenger;
    E.GetNation(N)->SetAIScript(File.string());
  }
  if (O.PrintLines) Game.Module.SetChatSink(&Printed);
  TGameResult R;
  R.StartUnits = R.MaxUnits = E.GetUnitCount();
  std::vector<TPowerPlay> Plays(static_cast<std::size_t>(Majors));
  TPlayCounter Counter(Majors);
  TWarTrace Wars;
  // The fall of major powers, as the news tells it.
  std::string Falls;
  E.OnConquerNation = [&Falls, &R](TBrenmoorEngine* Sender, TNation* Fallen, TNation* Victor) {
    if (!Fallen->GetMajorPower()) return;
    R.Fallen.emplace_back(Fallen->GetName(), Sender->GetImpulse());
    Falls += "  impulse " + std::to_string(Sender->GetImpulse()) + ": " + Fallen->GetName() + " falls to " +
             (Victor ? Victor->GetName() : std::string("?")) + "\n";
  };
  for (int I = 0; I < O.Impulses; ++I) {
    // The whole games are compared now and then: the dump is the dear part.
    Counter.Before(E);
    if (O.TraceWars) Wars.Before(E);
    const std::string Fault = Game.RunImpulse(I % 25 == 0);
    Counter.After(E, Game.Host().Sink.Records, Plays);
    if (O.TraceWars) Wars.After(E, I, Game.Host().Sink.Records);
    // What the players would be told, once per power and error.
    for (const TBrainReport& Report : Game.Reports) {
      const int N = Report.Nation ? Report.Nation->GetIndex() : -1;
      if (N >= 0 && N < Majors && Plays[static_cast<std::size_t>(N)].FirstError.empty())
        Plays[static_cast<std::size_t>(N)].FirstError = Report.Text;
      if (!O.Quiet) std::printf("  impulse %d: %s\n", I, Report.Text.c_str());
    }
    Game.Reports.clear();
    if (!Game.Messages.empty()) {
      R.ScriptErrors += static_cast<int>(Game.Messages.size());
      // A brain speaks only in its own turn: the messages are those of the power of the impulse.
      if (I % 7 < Majors) {
        TPowerPlay& P = Plays[static_cast<std::size_t>(I % 7)];
        ++P.Errors;
        P.OverBudget += Game.LastTurnOverBudget;
      }
      Game.Messages.clear();
    } else if (!Fault.empty()) {
      R.Fault = Fault;
      break;
    }
    const int Slot = I % 7;
    if (Slot < Majors && E.GetNation(Slot)->GetAlive()) {
      TPowerFigures& P = Powers[static_cast<std::size_t>(Slot)];
      const double Ms = Game.LastTurnSeconds * 1000.0;
      if (O.Slow > 0 && Ms > O.Slow)
        std::printf("  impulse %d: %s's turn took %.2f ms (%d units in the game, %d turns played)\n", I,
                    E.GetNation(Slot)->GetName().c_str(), Ms, E.GetUnitCount(), P.Turns);
      if (P.Turns == 0) {
        P.FirstTurnMs = Ms;
        P.FirstCpuMs = Game.LastTurnCpuSeconds * 1000.0;
      } else {
        P.TurnMsSum += Ms;
        P.TurnMsMax = std::max(P.TurnMsMax, Ms);
        P.CpuMsMax = std::max(P.CpuMsMax, Game.LastTurnCpuSeconds * 1000.0);
      }
      ++P.Turns;
      P.StepsSum += Game.LastTurnSteps;
      P.StepsMax = std::max(P.StepsMax, Game.LastTurnSteps);
      TPowerPlay& Play = Plays[static_cast<std::size_t>(Slot)];
      Play.BytesMax = std::max(Play.BytesMax, Game.LastTurnPeakBytes);
      Play.OrdersMax = std::max(Play.OrdersMax, Game.LastTurnOrders);
    }
    R.MaxUnits = std::max(R.MaxUnits, E.GetUnitCount());
    R.Impulse = I;
    for (std::size_t W = 0; W < WarImpulses.size(); ++W)
      if (I == WarImpulses[W]) R.Wars[W] = PairsAtWar(E);
    if (E.GetWinnerNation() || !E.GetWinnerName().empty()) {
      R.Winner = E.GetWinnerNation() ? E.GetWinnerNation()->GetName() : E.GetWinnerName();
      R.How = HowWon(E, R.Winner);
      // A great power reduced to the share of a conquest condition is counted as fallen.
      const std::string Reduced = ReducedPower(E, R.Winner);
      if (!Reduced.empty() && std::none_of(R.Fallen.begin(), R.Fallen.end(), [&](const auto& F) { return F.first == Reduced; }))
        R.Fallen.emplace_back(Reduced, I);
      break;
    }
  }

  std::printf("Game of seed %llu: ", static_cast<unsigned long long>(Seed));
  if (!R.Fault.empty()) std::printf("stopped: %s\n", R.Fault.c_str());
  else if (R.Winner.empty()) std::printf("no winner after %d impulses (%s)\n", R.Impulse + 1, LongDateToStr(E.GetDate()).c_str());
  else std::printf("%s wins by %s at impulse %d (%s)\n", R.Winner.c_str(), R.How.c_str(), R.Impulse, LongDateToStr(E.GetDate()).c_str());
  std::printf("%s", Falls.c_str());
  std::printf("  units %d at the start, at most %d, %d at the end; script errors %d\n", R.StartUnits, R.MaxUnits, E.GetUnitCount(),
              R.ScriptErrors);
  std::printf("  %-15s %-12s %5s %-6s %-6s %-16s %6s %6s %9s %9s %9s\n", "power", "script", "share", "alive", "spent",
              "research levels", "units", "losses", "first ms", "turn ms", "max ms");
  std::vector<int> UnitsOf(static_cast<std::size_t>(Majors), 0);
  for (int U = 0; U < E.GetUnitCount(); ++U) {
    const TNation* Owner = E.GetUnit(U)->GetOwner();
    if (Owner && Owner->GetIndex() < Majors) ++UnitsOf[static_cast<std::size_t>(Owner->GetIndex())];
  }
  std::set<int> Codes;
  for (int C = 0; C < OrderTypeCount; ++C) Codes.insert(C);
  for (int N = 0; N < Majors; ++N) {
    const TNation* Nation = E.GetNation(N);
    const TPowerFigures& P = Powers[static_cast<std::size_t>(N)];
    std::string Levels;
    int LevelSum = 0;
    for (int G = 0; G < ResearchGroupCount; ++G) {
      Levels += (G ? " " : "") + std::to_string(Nation->GetResearchLevel(G));
      LevelSum += Nation->GetResearchLevel(G);
    }
    if (P.Challenger) R.NoResearch += LevelSum == 0;
    TPowerPlay& Play = Plays[static_cast<std::size_t>(N)];
    for (int G = 0; G < ResearchGroupCount; ++G) Play.Levels[static_cast<std::size_t>(G)] = Nation->GetResearchLevel(G);
    Play.Share = Nation->GetWorldDomination();
    Play.Orders = Game.OrdersByPower[static_cast<std::size_t>(N)];
    Play.Steps = P.StepsSum;
    Play.StepsMax = P.StepsMax;
    Play.Turns = P.Turns;
    (P.Challenger ? R.ChallengerShare : R.VersusShare) += Play.Share;
    std::printf("  %-15s %-12s %4d%% %-6s %4d%% %-16s %6d %6d %9.2f %9.2f %9.2f\n", Nation->GetName().c_str(), P.Script.c_str(),
                Nation->GetWorldDomination(), Nation->GetAlive() ? "yes" : "no", Nation->GetResearchSpendingTotal(), Levels.c_str(),
                UnitsOf[static_cast<std::size_t>(N)], Nation->GetScoreDeduction(), P.FirstTurnMs,
                P.Turns > 1 ? P.TurnMsSum / (P.Turns - 1) : 0.0,
                P.TurnMsMax);
    (P.OnSide ? R.SideShare : R.OtherShare) += Nation->GetWorldDomination();
    R.TurnMsMax = std::max(R.TurnMsMax, P.TurnMsMax);
    R.FirstTurnMsMax = std::max(R.FirstTurnMsMax, P.FirstTurnMs);
    R.TurnMsSum += P.TurnMsSum;
    R.CpuMsMax = std::max(R.CpuMsMax, P.CpuMsMax);
    R.FirstCpuMsMax = std::max(R.FirstCpuMsMax, P.FirstCpuMs);
    R.Turns += std::max(0, P.Turns - 1);
    std::string Orders;
    std::set<int> Given;
    for (const auto& [Code, Count] : Game.OrdersByPower[static_cast<std::size_t>(N)]) {
      Orders += std::string(" ") + OrderName(Code) + " " + std::to_string(Count);
      Given.insert(Code);
    }
    std::printf("    orders:%s\n", Orders.empty() ? " none" : Orders.c_str());
    std::printf("    built:%s; embarks %d, landings on enemy shores %d\n", BuiltText(Play.Built).c_str(), Play.Embarks,
                Play.Invasions);
    if (Play.Errors)
      std::printf("    turns ended by an error %d, by the step budget %d; the player was told first: %s\n", Play.Errors,
                  Play.OverBudget, Play.FirstError.c_str());
    // The kinds every power of the first script gave (a power that fell early may lack some).
    if (P.Challenger) {
      R.CodesInGame.insert(Given.begin(), Given.end());
      Codes = Common(Codes, Given);
    }
  }
  R.CodesEveryPower = Codes;
  std::string All;
  for (const auto& [Code, Count] : Game.OrdersByCode) All += std::string(" ") + OrderName(Code) + " " + std::to_string(Count);
  std::printf("  all orders:%s\n\n", All.c_str());
  std::fflush(stdout);
  for (int N = 0; N < Majors; ++N) R.Names.push_back(E.GetNation(N)->GetName());
  R.Powers = Powers;
  R.Plays = std::move(Plays);
  return R;
}

// What a match needs of one game: one line of text, so that games played by worker processes
// add up in the parent as the games played in it do.
struct TOutcome {
  std::uint64_t Seed = 0;
  int Impulse = 0;
  std::string Winner;
  std::string How;
  int ChallengerShare = 0;
  int VersusShare = 0;
  std::array<int, WarImpulses.size()> Wars{-1, -1, -1};
  // Bit T: a unit of type T was built (by any power).
  unsigned Built = 0;
  std::vector<std::pair<std::string, int>> Fallen;
  double TurnMsSum = 0;
  int Turns = 0;
  double TurnMsMax = 0;
  int Errors = 0;
  bool Stopped = false;
};

TOutcome OutcomeOf(const TGameResult& R, std::uint64_t Seed) {
  TOutcome T;
  T.Seed = Seed;
  T.Impulse = R.Impulse;
  T.Winner = R.Winner;
  T.How = R.How;
  T.ChallengerShare = R.ChallengerShare;
  T.VersusShare = R.VersusShare;
  T.Wars = R.Wars;
  for (const TPowerPlay& P : R.Plays)
    for (std::size_t U = 0; U < P.Built.size(); ++U)
      if (P.Built[U] > 0) T.Built |= 1u << U;
  T.Fallen = R.Fallen;
  T.TurnMsSum = R.TurnMsSum;
  T.Turns = R.Turns;
  T.TurnMsMax = R.TurnMsMax;
  T.Errors = R.ScriptErrors;
  T.Stopped = !R.Fault.empty();
  return T;
}

// "seed|impulse|winner|how|shares|wars|built|fallen|turn ms|errors|stopped", the fallen as
// "name@impulse" joined by ",". Names hold no "|", "," or "@".
std::string OutcomeLine(const TOutcome& T) {
  std::string Fallen;
  for (const auto& [Name, Impulse] : T.Fallen) Fallen += (Fallen.empty() ? "" : ",") + Name + "@" + std::to_string(Impulse);
  char Figures[160];
  std::snprintf(Figures, sizeof Figures, "%d|%d|%d|%d|%d|%u|", T.ChallengerShare, T.VersusShare, T.Wars[0], T.Wars[1], T.Wars[2],
                T.Built);
  char Times[96];
  std::snprintf(Times, sizeof Times, "|%.6f|%d|%.6f|%d|%d", T.TurnMsSum, T.Turns, T.TurnMsMax, T.Errors, T.Stopped ? 1 : 0);
  return std::to_string(T.Seed) + "|" + std::to_string(T.Impulse) + "|" + T.Winner + "|" + T.How + "|" + Figures + Fallen + Times;
}

std::optional<TOutcome> ReadOutcome(const std::string& Line) {
  const std::vector<std::string> F = RecordFields(Line, '|');
  if (F.size() != 16) return std::nullopt;
  TOutcome T;
  T.Seed = std::stoull(F[0]);
  T.Impulse = std::stoi(F[1]);
  T.Winner = F[2];
  T.How = F[3];
  T.ChallengerShare = std::stoi(F[4]);
  T.VersusShare = std::stoi(F[5]);
  for (std::size_t W = 0; W < T.Wars.size(); ++W) T.Wars[W] = std::stoi(F[6 + W]);
  T.Built = static_cast<unsigned>(std::stoul(F[9]));
  for (const std::string& Fall : RecordFields(F[10], ',')) {
    const std::size_t At = Fall.rfind('@');
    if (At != std::string::npos) T.Fallen.emplace_back(Fall.substr(0, At), std::stoi(Fall.substr(At + 1)));
  }
  T.TurnMsSum = std::stod(F[11]);
  T.Turns = std::stoi(F[12]);
  T.TurnMsMax = std::stod(F[13]);
  T.Errors = std::stoi(F[14]);
  T.Stopped = F[15] == "1";
  return T;
}

// The 95 % interval (Wilson score) of a share of Wins in Games.
std::pair<double, double> WilsonInterval(int Wins, int Games) {
  if (Games <= 0) return {0.0, 1.0};
  constexpr double Z = 1.959964;
  const double N = Games, P = Wins / N;
  const double Centre = (P + Z * Z / (2 * N)) / (1 + Z * Z / N);
  const double Half = Z * std::sqrt(P * (1 - P) / N + Z * Z / (4 * N * N)) / (1 + Z * Z / N);
  return {std::max(0.0, Centre - Half), std::min(1.0, Centre + Half)};
}

// What a match of games says: how they ended and, with a second script, which was better.
struct TMatch {
  std::string Script;
  std::string Versus;
  std::vector<TOutcome> Games;
  int VersusWins = 0, ScriptWins = 0, Even = 0;
  std::pair<double, double> Interval{0.0, 1.0};
  std::string Verdict;
  int GermanyFalls = 0;
  std::array<double, WarImpulses.size()> Wars{};

  void Sum() {
    for (const TOutcome& G : Games) {
      VersusWins += G.VersusShare > G.ChallengerShare;
      ScriptWins += G.ChallengerShare > G.VersusShare;
      Even += G.VersusShare == G.ChallengerShare;
      for (const auto& Fall : G.Fallen) GermanyFalls += Fall.first == "Germany";
    }
    Interval = WilsonInterval(VersusWins, VersusWins + ScriptWins);
    Verdict = Interval.first > 0.5 ? "better" : Interval.second < 0.5 ? "worse" : "no clear difference";
    for (std::size_t W = 0; W < Wars.size(); ++W) {
      int Sum = 0, Count = 0;
      for (const TOutcome& G : Games)
        if (G.Wars[W] >= 0) {
          Sum += G.Wars[W];
          ++Count;
        }
      Wars[W] = Count ? static_cast<double>(Sum) / Count : -1;
    }
  }

  void Print() const {
    const int N = static_cast<int>(Games.size());
    std::uint64_t First = N ? Games.front().Seed : 0, Last = First;
    std::map<std::string, int> Winners, Hows;
    std::map<std::string, std::vector<int>> Falls;
    std::vector<int> Ends;
    std::array<int, UnitTypeCount> Built{};
    double TurnMsSum = 0, TurnMsMax = 0;
    int Turns = 0, Errors = 0, Stopped = 0;
    for (const TOutcome& G : Games) {
      First = std::min(First, G.Seed);
      Last = std::max(Last, G.Seed);
      ++Winners[G.Winner.empty() ? "(none)" : G.Winner];
      ++Hows[G.How.empty() ? "(none)" : G.How];
      if (!G.Winner.empty()) Ends.push_back(G.Impulse);
      for (const auto& [Name, Impulse] : G.Fallen) Falls[Name].push_back(Impulse);
      for (int T = 0; T < UnitTypeCount; ++T) Built[static_cast<std::size_t>(T)] += (G.Built >> T) & 1u;
      TurnMsSum += G.TurnMsSum;
      Turns += G.Turns;
      TurnMsMax = std::max(TurnMsMax, G.TurnMsMax);
      Errors += G.Errors;
      Stopped += G.Stopped;
    }
    std::sort(Ends.begin(), Ends.end());
    std::printf("Match of %d games (seeds %llu to %llu): %s against %s\n  winners:", N, static_cast<unsigned long long>(First),
                static_cast<unsigned long long>(Last), Script.c_str(), Versus.empty() ? "itself" : Versus.c_str());
    for (const auto& [Name, Count] : Winners) std::printf(" %s %d", Name.c_str(), Count);
    std::printf("\n  how:");
    for (const auto& [Name, Count] : Hows) std::printf(" %s %d", Name.c_str(), Count);
    if (!Ends.empty())
      std::printf("\n  ending impulse: first %d, median %d, last %d", Ends.front(), Ends[Ends.size() / 2], Ends.back());
    std::printf("\n  great powers fallen (games, median impulse):");
    if (Falls.empty()) std::printf(" none");
    for (auto [Name, Impulses] : Falls) {
      std::sort(Impulses.begin(), Impulses.end());
      std::printf(" %s %zu (%d)", Name.c_str(), Impulses.size(), Impulses[Impulses.size() / 2]);
    }
    std::printf("\n  pairs of great powers at war:");
    for (std::size_t W = 0; W < WarImpulses.size(); ++W) {
      int Count = 0;
      for (const TOutcome& G : Games) Count += G.Wars[W] >= 0;
      if (Count) std::printf(" impulse %d %.2f (%d games)", WarImpulses[W], Wars[W], Count);
      else std::printf(" impulse %d - (no game got there)", WarImpulses[W]);
    }
    std::printf("\n  games in which each unit type was built:");
    for (int T = 0; T < UnitTypeCount; ++T) std::printf("%s %s %d", T ? "," : "", UnitTypes[static_cast<std::size_t>(T)].Name, Built[static_cast<std::size_t>(T)]);
    std::printf("\n  turn of a power: %.2f ms on average, slowest %.2f ms; script errors %d; stopped games %d", Turns ? TurnMsSum / Turns : 0.0,
                TurnMsMax, Errors, Stopped);
    if (!Versus.empty())
      std::printf("\n  ahead on industry: %s %d, %s %d, even %d; %s's share of the games decided %.3f, 95%% interval %.3f to %.3f: "
                  "%s",
                  Versus.c_str(), VersusWins, Script.c_str(), ScriptWins, Even, Versus.c_str(),
                  VersusWins + ScriptWins ? static_cast<double>(VersusWins) / (VersusWins + ScriptWins) : 0.5, Interval.first,
                  Interval.second, Verdict.c_str());
    std::printf("\n");
    std::fflush(stdout);
  }
};

// The games of a match: each seed once, its parity choosing the side of the first script, or
// with --paired twice, the first script on the side and then the other.
std::vector<std::pair<std::uint64_t, bool>> MatchGames(const TOptions& O) {
  std::vector<std::pair<std::uint64_t, bool>> Games;
  for (int G = 0; G < O.Seeds; ++G) {
    const std::uint64_t Seed = O.FirstSeed + static_cast<std::uint64_t>(G);
    if (O.Paired) {
      Games.emplace_back(Seed, true);
      Games.emplace_back(Seed, false);
    } else Games.emplace_back(Seed, Seed % 2 == 0);
  }
  return Games;
}

// Plays the seeds of O in O.Jobs worker processes, each taking every Jobs-th seed with its
// tables of single games left out, and gathers their outcomes in seed order.
std::vector<TOutcome> PlayInWorkers(const TOptions& O, const TWorldText& World) {
  struct TWorker {
    pid_t Pid;
    int Read;
  };
  std::vector<TWorker> Workers;
  std::fflush(stdout);
  for (int J = 0; J < O.Jobs; ++J) {
    int Pipe[2];
    if (pipe(Pipe) != 0) Fail("cannot make a pipe for a worker");
    const pid_t Pid = fork();
    if (Pid < 0) Fail("cannot start a worker process");
    if (Pid == 0) {
      close(Pipe[0]);
      const int Null = open("/dev/null", O_WRONLY);
      if (Null >= 0) dup2(Null, STDOUT_FILENO);
      FILE* Out = fdopen(Pipe[1], "w");
      const auto Games = MatchGames(O);
      for (std::size_t G = static_cast<std::size_t>(J); G < Games.size(); G += static_cast<std::size_t>(O.Jobs)) {
        const auto [Seed, OnSide] = Games[G];
        std::fprintf(Out, "%s\n", OutcomeLine(OutcomeOf(PlayGame(O, World, Seed, OnSide), Seed)).c_str());
        std::fflush(Out);
      }
      std::fclose(Out);
      std::fflush(stdout);
      _exit(0);
    }
    close(Pipe[1]);
    Workers.push_back({Pid, Pipe[0]});
  }
  // Every worker's lines are read as they come, from whichever pipe has some: a worker whose
  // pipe is full would otherwise wait for the parent to finish reading the ones before it.
  // Each worker's outcomes are kept apart and joined in worker order, so that the games of a
  // seed stand in the same order however the workers' lines arrived.
  std::vector<std::vector<TOutcome>> ByWorker(Workers.size());
  std::vector<std::string> Pending(Workers.size());
  std::vector<pollfd> Open;
  for (const TWorker& W : Workers) Open.push_back({W.Read, POLLIN, 0});
  const auto TakeLines = [](std::string& Text, std::vector<TOutcome>& Into) {
    std::size_t From = 0;
    for (std::size_t End; (End = Text.find('\n', From)) != std::string::npos; From = End + 1)
      if (const std::optional<TOutcome> T = ReadOutcome(Text.substr(From, End - From))) Into.push_back(*T);
    Text.erase(0, From);
  };
  for (std::size_t Left = Workers.size(); Left > 0;) {
    if (poll(Open.data(), Open.size(), -1) < 0) {
      if (errno == EINTR) continue;
      Fail("cannot wait for the worker processes");
    }
    for (std::size_t W = 0; W < Open.size(); ++W) {
      if (Open[W].fd < 0 || Open[W].revents == 0) continue;
      char Buffer[4096];
      const ssize_t Got = read(Open[W].fd, Buffer, sizeof Buffer);
      if (Got > 0) {
        Pending[W].append(Buffer, static_cast<std::size_t>(Got));
        TakeLines(Pending[W], ByWorker[W]);
      } else if (Got == 0 || errno != EINTR) {
        close(Open[W].fd);
        Open[W].fd = -1;
        --Left;
      }
    }
  }
  std::vector<TOutcome> Outcomes;
  for (const std::vector<TOutcome>& Games : ByWorker) Outcomes.insert(Outcomes.end(), Games.begin(), Games.end());
  bool Failed = false;
  for (const TWorker& W : Workers) {
    int Status = 0;
    waitpid(W.Pid, &Status, 0);
    Failed |= !WIFEXITED(Status) || WEXITSTATUS(Status) != 0;
  }
  if (Failed || Outcomes.size() != MatchGames(O).size()) Fail("a worker process failed");
  std::stable_sort(Outcomes.begin(), Outcomes.end(), [](const TOutcome& A, const TOutcome& B) { return A.Seed < B.Seed; });
  return Outcomes;
}

// A match of O's script against O's --versus script (or itself), in workers or here.
TMatch PlayMatch(const TOptions& O, const TWorldText& World) {
  TMatch M;
  M.Script = ScriptName(O.Script);
  M.Versus = O.Versus.empty() ? std::string() : ScriptName(O.Versus);
  if (O.Jobs > 1) M.Games = PlayInWorkers(O, World);
  else
    for (const auto& [Seed, OnSide] : MatchGames(O)) M.Games.push_back(OutcomeOf(PlayGame(O, World, Seed, OnSide), Seed));
  M.Sum();
  return M;
}

// --variants: the script against each variant, a match each, then one line per variant. Each
// match is a test of its own: a variant that leads on these seeds is a candidate, and with
// --recheck it is played again on as many fresh seeds (those after the first set) and called
// better only when it leads clearly there too.
int PlayVariants(const TOptions& Options, const TWorldText& World) {
  std::vector<TMatch> Matches;
  std::vector<std::optional<TMatch>> Rechecks(Options.Variants.size());
  int Errors = 0;
  const auto CountErrors = [&Errors](const TMatch& M) {
    for (const TOutcome& G : M.Games) Errors += G.Errors + G.Stopped;
  };
  for (const std::filesystem::path& Variant : Options.Variants) {
    TOptions O = Options;
    O.Versus = Variant;
    TMatch M = PlayMatch(O, World);
    if (M.Verdict == "better") M.Verdict = "candidate";
    M.Print();
    CountErrors(M);
    Matches.push_back(std::move(M));
  }
  TOptions Fresh = Options;
  Fresh.FirstSeed = Options.FirstSeed + static_cast<std::uint64_t>(Options.Seeds);
  if (Options.Recheck)
    for (std::size_t V = 0; V < Matches.size(); ++V) {
      if (Matches[V].Verdict != "candidate") continue;
      Fresh.Versus = Options.Variants[V];
      std::printf("\nThe candidate %s again, on fresh seeds:\n", Matches[V].Versus.c_str());
      TMatch R = PlayMatch(Fresh, World);
      R.Print();
      CountErrors(R);
      Matches[V].Verdict = R.Verdict == "better" ? "better" : "not confirmed";
      Rechecks[V] = std::move(R);
    }
  const auto Last = [](const TOptions& O) { return static_cast<unsigned long long>(O.FirstSeed + static_cast<std::uint64_t>(O.Seeds) - 1); };
  std::printf("\nVariants against %s over %zu games (seeds %llu to %llu), each playing the side in half of them:\n",
              ScriptName(Options.Script).c_str(), MatchGames(Options).size(), static_cast<unsigned long long>(Options.FirstSeed),
              Last(Options));
  std::printf("  %-28s %5s %6s %5s %7s %15s %-20s %6s %6s %6s %8s", "variant", "ahead", "behind", "even", "share", "95% interval",
              "verdict", "war60", "war120", "war240", "Germany");
  if (Options.Recheck) std::printf("  %s", "recheck share, 95% interval");
  std::printf("\n");
  for (std::size_t V = 0; V < Matches.size(); ++V) {
    const TMatch& M = Matches[V];
    const int Decided = M.VersusWins + M.ScriptWins;
    std::printf("  %-28s %5d %6d %5d %7.3f %7.3f-%-7.3f %-20s %6.2f %6.2f %6.2f %8d", M.Versus.c_str(), M.VersusWins, M.ScriptWins,
                M.Even, Decided ? static_cast<double>(M.VersusWins) / Decided : 0.5, M.Interval.first, M.Interval.second,
                M.Verdict.c_str(), M.Wars[0], M.Wars[1], M.Wars[2], M.GermanyFalls);
    if (const std::optional<TMatch>& R = Rechecks[V]) {
      const int RDecided = R->VersusWins + R->ScriptWins;
      std::printf("  %.3f, %.3f-%.3f", RDecided ? static_cast<double>(R->VersusWins) / RDecided : 0.5, R->Interval.first,
                  R->Interval.second);
    } else if (Options.Recheck) std::printf("  -");
    std::printf("\n");
  }
  std::printf("  Variants tried: %zu. Each is a test of its own, and of variants that are no better about one in forty leads "
              "on a set of seeds by chance.",
              Matches.size());
  if (Options.Recheck)
    std::printf(" The candidates were played again on seeds %llu to %llu; only those that led there too are called better.\n",
                static_cast<unsigned long long>(Fresh.FirstSeed), Last(Fresh));
  else
    std::printf(" A candidate is not yet better: play it again on fresh seeds (--recheck).\n");
  return Errors ? 1 : 0;
}

// Every --side name must be a great power of the scenario: a misspelt one would leave its power
// off the side without a word. The names of the default side are held to it too where the side
// decides who plays which script.
void CheckSide(const TOptions& O, const TWorldText& World) {
  if (!O.SideGiven && O.Versus.empty() && O.Variants.empty()) return;
  TComputerGame Probe(O.FirstSeed, false, World);
  const TBrenmoorEngine& E = Probe.Host().Engine();
  std::set<std::string> Powers;
  std::string List;
  for (int N = 0; N < std::min(E.GetMajorCount(), 7); ++N) {
    Powers.insert(E.GetNation(N)->GetName());
    List += (List.empty() ? "" : ", ") + E.GetNation(N)->GetName();
  }
  if (O.Side.empty()) Fail("--side names no great power (the great powers of " + O.Scenario + ": " + List + ")");
  for (const std::string& Name : O.Side)
    if (!Powers.count(Name))
      Fail(std::string(O.SideGiven ? "--side" : "the default side (give --side)") + ": '" + Name + "' is no great power of " +
           O.Scenario + " (its great powers: " + List + ")");
}

int Run(int Argc, char** Argv) {
  const TOptions O = ReadOptions(Argc, Argv);
  const TWorldText World = ReadWorldText(O.Folder, O.Scenario);
  const TCurrentFolder In(O.Folder);
  CheckSide(O, World);
  if (!O.Variants.empty()) return PlayVariants(O, World);
  if (O.Jobs > 1 || O.Paired) {
    const TMatch M = PlayMatch(O, World);
    M.Print();
    int Errors = 0;
    for (const TOutcome& G : M.Games) Errors += G.Errors + G.Stopped;
    return Errors ? 1 : 0;
  }
  std::vector<TOutcome> Outcomes;
  std::vector<TGameResult> Results;
  std::map<std::string, int> Winners;
  std::map<std::string, int> Hows;
  int SideAhead = 0, ChallengerAhead = 0, Bounded = 0, Faults = 0, Errors = 0;
  double TurnMsMax = 0, FirstTurnMsMax = 0, TurnMsSum = 0, CpuMsMax = 0, FirstCpuMsMax = 0;
  int Turns = 0;
  std::vector<int> Ends;
  std::optional<std::set<int>> Codes;
  std::optional<std::set<int>> GameCodes;
  std::map<int, int> GamesWithCode;
  int AllResearched = 0;
  // By major power: the name, what it did in all games, the games in which it reached level 1
  // of each research group and the highest level, its shares by script (sum, games).
  std::vector<std::string> Names;
  std::vector<TPowerPlay> Totals;
  std::vector<std::array<int, ResearchGroupCount>> Reached, Highest;
  std::vector<std::map<std::string, std::pair<int, int>>> SharesByScript;
  // --versus: the shares summed over games, the games each script led, the games the side led
  // when the first script played it and when the other did.
  int ChallengerShare = 0, VersusShare = 0, VersusAhead = 0, SideAheadAsChallenger = 0, SideAheadAsVersus = 0;
  for (int G = 0; G < O.Seeds; ++G) {
    const std::uint64_t Seed = O.FirstSeed + static_cast<std::uint64_t>(G);
    TGameResult R = PlayGame(O, World, Seed);
    Outcomes.push_back(OutcomeOf(R, Seed));
    if (!R.Fault.empty()) ++Faults;
    Errors += R.ScriptErrors;
    ++Winners[R.Winner.empty() ? "(none)" : R.Winner];
    ++Hows[R.How.empty() ? "(none)" : R.How];
    if (!R.Winner.empty()) Ends.push_back(R.Impulse);
    const bool SideWins = R.SideShare > R.OtherShare;
    SideAhead += SideWins;
    // The first script plays the side in games of even seed.
    ChallengerAhead += (Seed % 2 == 0) == SideWins && R.SideShare != R.OtherShare;
    Bounded += R.MaxUnits <= 3 * R.StartUnits;
    TurnMsMax = std::max(TurnMsMax, R.TurnMsMax);
    FirstTurnMsMax = std::max(FirstTurnMsMax, R.FirstTurnMsMax);
    TurnMsSum += R.TurnMsSum;
    CpuMsMax = std::max(CpuMsMax, R.CpuMsMax);
    FirstCpuMsMax = std::max(FirstCpuMsMax, R.FirstCpuMsMax);
    Turns += R.Turns;
    AllResearched += R.NoResearch == 0;
    GameCodes = GameCodes ? Common(*GameCodes, R.CodesInGame) : R.CodesInGame;
    for (int C : R.CodesInGame) ++GamesWithCode[C];
    Codes = Codes ? Common(*Codes, R.CodesEveryPower) : R.CodesEveryPower;
    ChallengerShare += R.ChallengerShare;
    VersusShare += R.VersusShare;
    VersusAhead += R.VersusShare > R.ChallengerShare;
    if (SideWins) ++((Seed % 2 == 0) ? SideAheadAsChallenger : SideAheadAsVersus);
    if (Names.size() < R.Names.size()) {
      Names = R.Names;
      Totals.resize(Names.size());
      Reached.resize(Names.size());
      Highest.resize(Names.size());
      SharesByScript.resize(Names.size());
    }
    for (std::size_t N = 0; N < R.Plays.size(); ++N) {
      const TPowerPlay& Play = R.Plays[N];
      Totals[N].Add(Play);
      for (std::size_t G = 0; G < Play.Levels.size(); ++G) {
        Reached[N][G] += Play.Levels[G] > 0;
        Highest[N][G] = std::max(Highest[N][G], Play.Levels[G]);
      }
      auto& [Sum, Games] = SharesByScript[N][R.Powers[N].Script];
      Sum += Play.Share;
      ++Games;
    }
  }
  std::sort(Ends.begin(), Ends.end());
  std::printf("Summary of %d games (seeds %llu to %llu), %s", O.Seeds, static_cast<unsigned long long>(O.FirstSeed),
              static_cast<unsigned long long>(O.FirstSeed + static_cast<std::uint64_t>(O.Seeds) - 1), ScriptName(O.Script).c_str());
  if (!O.Versus.empty()) std::printf(" against %s", ScriptName(O.Versus).c_str());
  std::printf("\n  winners:");
  for (const auto& [Name, Count] : Winners) std::printf(" %s %d", Name.c_str(), Count);
  std::printf("\n  how:");
  for (const auto& [Name, Count] : Hows) std::printf(" %s %d", Name.c_str(), Count);
  if (!Ends.empty())
    std::printf("\n  ending impulse: first %d, median %d, last %d", Ends.front(), Ends[Ends.size() / 2], Ends.back());
  if (!O.Versus.empty()) {
    const std::string A = ScriptName(O.Script), B = ScriptName(O.Versus);
    std::printf("\n  %s's powers ahead on industry share in %d of %d games", A.c_str(), ChallengerAhead, O.Seeds);
    std::printf("\n  industry share summed over the games: %s %d (%.1f%% a game), %s %d (%.1f%% a game)", A.c_str(),
                ChallengerShare, static_cast<double>(ChallengerShare) / O.Seeds, B.c_str(), VersusShare,
                static_cast<double>(VersusShare) / O.Seeds);
    std::printf("\n  wins on industry: %s %d, %s %d, even %d", A.c_str(), ChallengerAhead, B.c_str(), VersusAhead,
                O.Seeds - ChallengerAhead - VersusAhead);
    std::printf("\n  wins on industry of the side (%zu powers): played by %s %d of %d, played by %s %d of %d", O.Side.size(),
                A.c_str(), SideAheadAsChallenger, (O.Seeds + (O.FirstSeed % 2 == 0 ? 1 : 0)) / 2, B.c_str(),
                SideAheadAsVersus, (O.Seeds + (O.FirstSeed % 2 == 1 ? 1 : 0)) / 2);
  }
  std::printf("\n  side (%zu powers) ahead in %d games; unit count within 3x the start in %d games", O.Side.size(), SideAhead, Bounded);
  std::printf("\n  every %s power raised a research level in %d games", ScriptName(O.Script).c_str(), AllResearched);
  std::printf("\n  turn of a power: %.2f ms on average, slowest %.2f ms (%.2f ms of processor time); first turn (compiling the "
              "script) at most %.2f ms (%.2f ms)",
              Turns ? TurnMsSum / Turns : 0.0, TurnMsMax, CpuMsMax, FirstTurnMsMax, FirstCpuMsMax);
  {
    std::uint64_t Steps = 0, StepsMax = 0;
    int StepTurns = 0, OverBudget = 0;
    for (const TPowerPlay& T : Totals) {
      Steps += T.Steps;
      StepsMax = std::max(StepsMax, T.StepsMax);
      StepTurns += T.Turns;
      OverBudget += T.OverBudget;
    }
    std::uint64_t BytesMax = 0, OrdersMax = 0;
    for (const TPowerPlay& T : Totals) BytesMax = std::max(BytesMax, T.BytesMax), OrdersMax = std::max(OrdersMax, T.OrdersMax);
    std::printf("\n  texts and arrays of a turn at most %llu bytes (the budget is %llu); orders of a turn at most %llu (the budget "
                "is %llu)", static_cast<unsigned long long>(BytesMax), static_cast<unsigned long long>(TdmScript::TurnMemoryBudget),
                static_cast<unsigned long long>(OrdersMax), static_cast<unsigned long long>(TdmScript::TurnOrderBudget));
    std::printf("\n  script steps of a turn: %.0f on average, at most %llu (the budget of a turn is %llu); turns ended by the "
                "budget %d",
                StepTurns ? static_cast<double>(Steps) / StepTurns : 0.0, static_cast<unsigned long long>(StepsMax),
                static_cast<unsigned long long>(TdmScript::TurnStepBudget), OverBudget);
  }
  std::printf("\n  script errors %d; stopped games %d\n  order kinds given in every game:", Errors, Faults);
  for (int C : *GameCodes) std::printf(" %s", OrderName(C));
  std::printf("\n  order kinds given in some games only:");
  for (const auto& [Code, Count] : GamesWithCode)
    if (!GameCodes->count(Code)) std::printf(" %s %d", OrderName(Code), Count);
  std::printf("\n  order kinds given by every %s power in every game:", ScriptName(O.Script).c_str());
  for (int C : *Codes) std::printf(" %s", OrderName(C));
  std::printf("\n  by power, over all games (share: the mean industry share at the end; research: the games in which the "
              "power reached a level of the group, and its highest level):");
  for (std::size_t N = 0; N < Names.size(); ++N) {
    const TPowerPlay& T = Totals[N];
    std::printf("\n  %s: share %.1f%%", Names[N].c_str(), static_cast<double>(T.Share) / O.Seeds);
    if (SharesByScript[N].size() > 1)
      for (const auto& [Script, Sum] : SharesByScript[N])
        std::printf(", %s %.1f%% in %d games", Script.c_str(), static_cast<double>(Sum.first) / Sum.second, Sum.second);
    std::printf("; script steps of a turn %.0f on average, at most %llu", T.Turns ? static_cast<double>(T.Steps) / T.Turns : 0.0,
                static_cast<unsigned long long>(T.StepsMax));
    std::printf("; turns ended by an error %d, by the step budget %d", T.Errors, T.OverBudget);
    if (!T.FirstError.empty()) std::printf("\n    the player was told first: %s", T.FirstError.c_str());
    std::printf("\n    orders:%s", OrdersText(T.Orders).c_str());
    std::printf("\n    built:%s; embarks %d, landings on enemy shores %d", BuiltText(T.Built).c_str(), T.Embarks, T.Invasions);
    std::printf("\n    research:");
    for (std::size_t G = 0; G < Reached[N].size(); ++G)
      std::printf("%s %s %d/%d", G ? "," : "", ResearchGroupNames[G], Reached[N][G], Highest[N][G]);
  }
  std::printf("\n\n");
  TMatch M;
  M.Script = ScriptName(O.Script);
  M.Versus = O.Versus.empty() ? std::string() : ScriptName(O.Versus);
  M.Games = std::move(Outcomes);
  M.Sum();
  M.Print();
  // A game that stopped or a script error fails the run (the build's smoke test reads it).
  return Faults || Errors ? 1 : 0;
}

}  // namespace

// A scenario or map set that the game refuses stops the run with the game's message.
int main(int Argc, char** Argv) {
  try {
    return Run(Argc, Argv);
  } catch (const std::exception& Error) {
    Fail(Error.what());
  }
}
