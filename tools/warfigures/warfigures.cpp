// brenmoor_warfigures [--folder DIR] [--scenario FILE] [--script FILE] [--first-seed S]
//                     [--seeds N] [--impulses N]
//
// Plays self-play games of one script for every major power (the program folder's
// "Default.brmai" unless given) on a scenario of the program folder, and prints one line per
// game of "key=value" fields divided by "|":
//   seed, winner, how (domination, conquest, time or none), end (the last impulse played),
//   year (of the last date), fallenwinner (1 when the winner, or every member of a winning
//   alliance, had fallen), credited (for a win by reducing a power: 1 when a living winner, or
//   a member of the winning alliance, is at war with the reduced power and holds some of its
//   land; "-" for other wins), poland and china (who took the nation, at which impulse and in
//   which year, or "-"), warsaw (its owner at impulses 60, 120 and 240 and at the end, "-" for a game that
//   ended before), falls (the great powers that fell, to whom and when), wars (every pair of
//   great powers at war, with the impulse it began; pairs of the same alliance at the start
//   included).
// It is the way to see whether the war a script makes reads like the war of the scenario.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/CurrentFolder.h"
#include "foundation/DateUtils.h"
#include "foundation/Exception.h"
#include "headless/ComputerGame.h"

namespace {

struct TOptions {
  std::filesystem::path Folder;
  std::string Scenario = "Standard.brmscen";
  std::filesystem::path Script;
  std::uint64_t FirstSeed = 1;
  int Seeds = 1;
  int Impulses = 1000;
};

[[noreturn]] void Fail(const std::string& Text) {
  std::fprintf(stderr, "brenmoor_warfigures: %s\n", Text.c_str());
  std::exit(2);
}

std::uint64_t Number(const std::string& Option, const std::string& Text, std::uint64_t Least) {
  std::uint64_t Value = 0;
  const auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
  if (Error != std::errc() || End != Text.data() + Text.size() || Value < Least)
    Fail(Option + " takes a whole number from " + std::to_string(Least) + ", not '" + Text + "'");
  return Value;
}

TOptions ReadOptions(int Argc, char** Argv) {
  TOptions O;
  O.Folder = std::filesystem::absolute(Argv[0]).parent_path();
  for (int I = 1; I < Argc; ++I) {
    const std::string A = Argv[I];
    if (I + 1 >= Argc) Fail("unknown option or missing value: " + A);
    const std::string V = Argv[++I];
    if (A == "--folder") O.Folder = V;
    else if (A == "--scenario") O.Scenario = V;
    else if (A == "--script") O.Script = V;
    else if (A == "--first-seed") O.FirstSeed = Number(A, V, 0);
    else if (A == "--seeds") O.Seeds = static_cast<int>(Number(A, V, 1));
    else if (A == "--impulses") O.Impulses = static_cast<int>(Number(A, V, 1));
    else Fail("unknown option " + A);
  }
  O.Folder = std::filesystem::absolute(O.Folder);
  if (O.Script.empty()) O.Script = O.Folder / "Default.brmai";
  O.Script = std::filesystem::absolute(O.Script);
  if (!std::filesystem::is_regular_file(O.Script)) Fail("no script file " + O.Script.string());
  return O;
}

// The nations a condition names as winner or subject: the nation, or the members of the alliance.
std::vector<const TNation*> NamedNations(const TBrenmoorEngine& E, const std::string& Name, bool IsNation) {
  std::vector<const TNation*> List;
  for (int I = 0; I < E.GetNationCount(); ++I) {
    const TNation* N = E.GetNation(I);
    if (IsNation ? N->GetName() == Name : N->GetAlliance() == Name) List.push_back(N);
  }
  return List;
}

// The first condition met for the winner, by the plain measure of the kinds (without the
// engine's checks of who may win), and what the game's end says of the winner.
struct TWinFigures {
  std::string How = "none";
  bool Fallen = false;
  std::string Credited = "-";
};

TWinFigures Judge(const TBrenmoorEngine& E) {
  TWinFigures F;
  const TNation* WinnerNation = E.GetWinnerNation();
  const std::string Winner = WinnerNation ? WinnerNation->GetName() : E.GetWinnerName();
  if (Winner.empty()) return F;
  const std::vector<const TNation*> Winners = NamedNations(E, Winner, WinnerNation != nullptr);
  F.Fallen = std::none_of(Winners.begin(), Winners.end(), [](const TNation* N) { return N->GetAlive(); });
  for (int I = 0; I < E.GetVictoryConditionCount(); ++I) {
    const TVictoryCondition* C = E.GetVictoryCondition(I);
    if (C->Winner != Winner || C->WinnerIsNation != (WinnerNation != nullptr)) continue;
    const std::vector<const TNation*> Subjects = NamedNations(E, C->Subject, C->SubjectIsNation());
    std::int64_t D = 0;
    for (const TNation* N : Subjects) D += N->GetWorldDomination();
    const bool Met = (C->Kind <= 1 && D >= C->Target) || ((C->Kind == 2 || C->Kind == 3) && D <= C->Target) ||
                     (C->Kind == 4 && E.GetImpulse() >= C->Target);
    if (!Met) continue;
    F.How = C->Kind <= 1 ? "domination" : C->Kind == 4 ? "time" : "conquest";
    if (C->Kind == 2 || C->Kind == 3) {
      bool Part = false;
      for (const TNation* W : Winners)
        for (int Z = 0; Z < E.GetZoneCount() && !Part; ++Z) {
          const TBrenmoorZone* Zone = E.GetZone(Z);
          const TNation* Original = Zone->GetOriginalOwner();
          Part = W->GetAlive() && Zone->GetOwner() == W && Original && Original != W &&
                 std::find(Subjects.begin(), Subjects.end(), Original) != Subjects.end() && W->IsAtWarWith(Original);
        }
      F.Credited = Part ? "1" : "0";
    }
    break;
  }
  return F;
}

std::string OwnerName(const TBrenmoorZone* Z) { return Z && Z->GetOwner() ? Z->GetOwner()->GetName() : "none"; }

void PlayGame(const TOptions& O, const TWorldText& World, std::uint64_t Seed) {
  TComputerGame Game(Seed, false, World);
  TBrenmoorEngine& E = Game.Host().Engine();
  const int Majors = std::min(E.GetMajorCount(), 7);
  for (int N = 0; N < Majors; ++N) E.GetNation(N)->SetAIScript(O.Script.string());
  std::string Falls, Poland = "-", China = "-";
  E.OnConquerNation = [&](TBrenmoorEngine* Sender, TNation* Fallen, TNation* Victor) {
    const std::string By = Victor ? Victor->GetName() : std::string("?");
    const std::string When = std::to_string(Sender->GetImpulse()) + "@" + std::to_string(DecodeDate(Sender->GetDate()).Year);
    if (Fallen->GetName() == "Poland") Poland = By + "@" + When;
    if (Fallen->GetName() == "China") China = By + "@" + When;
    if (Fallen->GetMajorPower()) Falls += (Falls.empty() ? "" : ";") + Fallen->GetName() + ">" + By + "@" + When;
  };
  const TBrenmoorZone* Warsaw = E.FindZoneByName("Warsaw");
  std::map<std::pair<int, int>, int> WarsBegun;
  const auto NoteWars = [&](int Impulse) {
    for (int A = 0; A < Majors; ++A)
      for (int B = A + 1; B < Majors; ++B)
        if (!WarsBegun.count({A, B}) && E.GetNation(A)->GetAlive() && E.GetNation(B)->GetAlive() &&
            E.GetNation(A)->IsAtWarWith(E.GetNation(B)))
          WarsBegun[{A, B}] = Impulse;
  };
  NoteWars(0);
  std::vector<std::string> WarsawAt(3, "-");
  const int WarsawImpulses[3] = {60, 120, 240};
  std::string Fault;
  int Last = 0;
  for (int I = 0; I < O.Impulses; ++I) {
    Fault = Game.RunImpulse(false);
    Game.Messages.clear();
    Game.Reports.clear();
    Last = I;
    if (!Fault.empty() && Fault.find("a brain reported") == std::string::npos) break;
    Fault.clear();
    NoteWars(I);
    for (int W = 0; W < 3; ++W)
      if (I == WarsawImpulses[W]) WarsawAt[static_cast<std::size_t>(W)] = OwnerName(Warsaw);
    if (E.GetWinnerNation() || !E.GetWinnerName().empty()) break;
  }
  const TWinFigures F = Judge(E);
  const std::string Winner = E.GetWinnerNation() ? E.GetWinnerNation()->GetName() : E.GetWinnerName();
  std::string Wars;
  for (const auto& [Pair, Impulse] : WarsBegun)
    Wars += (Wars.empty() ? "" : ";") + E.GetNation(Pair.first)->GetName() + "-" + E.GetNation(Pair.second)->GetName() + "@" +
            std::to_string(Impulse);
  std::printf("seed=%llu|winner=%s|how=%s|end=%d|year=%d|fallenwinner=%d|credited=%s|poland=%s|china=%s|warsaw=%s,%s,%s,%s|falls=%s|wars=%s%s\n",
              static_cast<unsigned long long>(Seed), Winner.empty() ? "none" : Winner.c_str(), F.How.c_str(), Last,
              DecodeDate(E.GetDate()).Year, F.Fallen ? 1 : 0, F.Credited.c_str(), Poland.c_str(), China.c_str(), WarsawAt[0].c_str(),
              WarsawAt[1].c_str(), WarsawAt[2].c_str(), OwnerName(Warsaw).c_str(), Falls.c_str(), Wars.c_str(),
              Fault.empty() ? "" : ("|fault=" + Fault).c_str());
  std::fflush(stdout);
}

}  // namespace

int main(int Argc, char** Argv) {
  const TOptions O = ReadOptions(Argc, Argv);
  TWorldText World;
  try {
    World = ReadWorldText(O.Folder, O.Scenario);
  } catch (const EBrenmoor& Error) {
    Fail(Error.what());
  }
  // The map set names its bitmaps relative to the program folder, as the game reads them.
  const TCurrentFolder In(O.Folder);
  try {
    for (int S = 0; S < O.Seeds; ++S) PlayGame(O, World, O.FirstSeed + static_cast<std::uint64_t>(S));
  } catch (const std::exception& Error) {
    // A map set, scenario or start the game refuses is told, not a crash.
    Fail(Error.what());
  }
  return 0;
}
