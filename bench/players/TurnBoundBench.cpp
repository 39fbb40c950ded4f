// A computer player's turn that spends a budget: each dear game function and built-in in an
// endless loop, on the Standard scenario, as one power's turn with the module's budgets. The
// time is that of the whole turn the budget ends (a turn of the program, not a part of one).
//
// The "before" figure of a loop is what its turn took when the step budget counted calls only:
// the time of one pass, measured on a counted loop without budgets, times the passes that ten
// million steps allowed (StepsBefore calls a pass). It is printed as the counter before_s.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "ComputerGame.h"
#include "foundation/FileText.h"

namespace {

using players_test::TComputerGame;
using players_test::TWorldText;

// The Standard scenario and its map set from the program folder, which becomes the current one.
const TWorldText& StandardWorld() {
  static const TWorldText World = [] {
    std::filesystem::current_path(BRENMOOR_PROGRAM_DIR);
    return ReadWorldText(BRENMOOR_PROGRAM_DIR, "Standard.brmscen");
  }();
  return World;
}

// The process's resident memory.
double ResidentMiB() {
  std::uint64_t Pages = 0, Resident = 0;
  std::ifstream("/proc/self/statm") >> Pages >> Resident;
  return static_cast<double>(Resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

// The loops. Far: the capitals of the first and the last major power. S: a text of 8 MiB.
struct TLoop {
  const char* Name;
  const char* Setup;
  const char* Body;
  int StepsBefore;  // the calls of one pass (the steps a pass took before); 0: not estimated
};

const char* const Prelude =
    "a := GetNationCapitalZone(0); b := GetNationCapitalZone(6); u := -1;\n"
    "for i := 0 to GetUnitCount() - 1 do if GetUnitOwner(i) = GetCurrentPlayer() then u := i;\n"
    "s := 'x'; for i := 1 to 23 do s := s + s; n := 0;\n";

const TLoop Loops[] = {
    {"plain loop", "", "n := n + 1", 2},
    {"TrueDistance", "", "d := TrueDistance(a, b)", 2},
    {"FindClosestEnemyZone", "", "d := FindClosestEnemyZone(b, 1000000)", 2},
    {"GetZoneForceCount", "", "d := GetZoneForceCount(a, true, true, true, true, true, true)", 2},
    {"FindZoneName", "", "d := FindZoneName(s)", 2},
    {"SetBrainData", "", "begin SetBrainData(IntToStr(n), 'x'); n := n + 1 end", 5},
    // The orders budget ends these now whether the steps are counted or not: no counted loop
    // measures their passes as they ran before.
    {"OrderUnitMove", "", "OrderUnitMove(u, b)", 0},
    {"OrderUnitMerge", "", "OrderUnitMerge(u, u)", 0},
    {"Print", "", "Print(s)", 0},
    {"join", "", "t := s + s", 2},
    {"copy", "", "t := copy(s, 1, 8388608)", 2},
    {"pos", "", "d := pos('xy', s)", 2},
    {"compare", "", "c := s = s", 2},
    {"array copy", "SetArray(r, 400000); r[0] := 1;\n", "q := r", 1},
    {"array of copies", "SetArray(r, 1000); k := 0;\n", "begin r[k] := s; k := k + 1 end", 4},
};

std::filesystem::path ScriptFile(const TLoop& L, bool Counted, int Passes) {
  const std::filesystem::path File = std::filesystem::temp_directory_path() / "brenmoor-bench-turn.brmai";
  std::ofstream(File, std::ios::binary) << Prelude << L.Setup
                                         << (Counted ? "for j := 1 to " + std::to_string(Passes) + " do " : std::string("while true do "))
                                         << L.Body;
  return File;
}

// A game of the Standard scenario whose first power plays the loop at impulse 0 (a turn that
// compiles the script) and 7 (the turn timed).
std::unique_ptr<TComputerGame> GameWith(const std::filesystem::path& Script) {
  auto Game = std::make_unique<TComputerGame>(1, false, StandardWorld());
  Game->Host().Engine().GetNation(0)->SetAIScript(Script.string());
  Game->Module.RunTurn(0, true);
  Game->Orders.Records.clear();
  return Game;
}

void BM_TurnEndedByItsBudget(benchmark::State& State, const TLoop& L) {
  auto Game = GameWith(ScriptFile(L, false, 0));
  const double ResidentBefore = ResidentMiB();
  std::int32_t Impulse = 7;
  std::uint64_t Steps = 0, Bytes = 0, Orders = 0;
  for (auto _ : State) {
    benchmark::DoNotOptimize(Game->Module.RunTurn(Impulse, true));
    Impulse += 7;
    Steps = Game->Module.LastTurnSteps();
    Bytes = Game->Module.LastTurnPeakBytes();
    Orders = Game->Module.LastTurnOrders();
    Game->Orders.Records.clear();
  }
  State.counters["steps"] = static_cast<double>(Steps);
  State.counters["peak_MiB"] = static_cast<double>(Bytes) / (1 << 20);
  State.counters["orders"] = static_cast<double>(Orders);
  // What the process holds after the turns beyond what it held after the first: the memory a
  // turn took is given back.
  State.counters["resident_growth_MiB"] = ResidentMiB() - ResidentBefore;
  State.SetLabel(Game->Reports.empty() ? std::string("not ended") : Game->Reports.back().Text.substr(0, 60));

  // Before: a counted loop without budgets, one pass's time times the passes of ten million
  // steps. The loop that copies a 16 MiB text a thousand times is not run: it asked for 16 GB.
  if (std::string(L.Name) == "array of copies" || L.StepsBefore == 0) return;
  // The turns of 8 passes and of 8 + K: their difference is the time of K passes without the
  // prelude's; K grows until that difference is well above the noise.
  auto TurnOf = [&L](int Passes) {
    auto Counted = GameWith(ScriptFile(L, true, Passes));
    Counted->Module.GetFuncs().SetStepBudget(0);
    Counted->Module.GetFuncs().SetMemoryBudget(0);
    const auto T0 = std::chrono::steady_clock::now();
    Counted->Module.RunTurn(7, true);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - T0).count();
  };
  const double Base = TurnOf(8);
  int K = 56;
  double Difference = TurnOf(8 + K) - Base;
  while (Difference < 0.05 && K < (1 << 22)) {
    K *= 8;
    Difference = TurnOf(8 + K) - Base;
  }
  const double PassSeconds = std::max(0.0, Difference) / K;
  State.counters["pass_us"] = PassSeconds * 1e6;
  State.counters["before_s"] = PassSeconds * (static_cast<double>(TdmScript::TurnStepBudget) / L.StepsBefore);
}

const bool Registered = [] {
  for (const TLoop& L : Loops)
    benchmark::RegisterBenchmark((std::string("BM_TurnEndedByItsBudget/") + L.Name).c_str(),
                                 [&L](benchmark::State& State) { BM_TurnEndedByItsBudget(State, L); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
  return true;
}();

}  // namespace
