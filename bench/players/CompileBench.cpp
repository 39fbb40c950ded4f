// The script compiler's time and memory on scripts of 0.25, 1, 4 and 8 MB: the default script's
// constants once and its statements over and over, and the densest common statements, compiled
// against the game's registry. The
// memory is what the heap held at most during the compile beyond what it held before, and what
// the compiled tree keeps, each per byte of script (counters peak_per_byte and kept_per_byte),
// counted by this program's own operator new.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "players/ScriptModule.h"

namespace {

std::size_t HeapNow = 0;
std::size_t HeapPeak = 0;

void* Take(std::size_t Size) {
  void* P = std::malloc(Size ? Size : 1);
  if (!P) throw std::bad_alloc();
  HeapNow += malloc_usable_size(P);
  if (HeapNow > HeapPeak) HeapPeak = HeapNow;
  return P;
}

void Give(void* P) noexcept {
  if (!P) return;
  HeapNow -= malloc_usable_size(P);
  std::free(P);
}

}  // namespace

void* operator new(std::size_t Size) { return Take(Size); }
void* operator new[](std::size_t Size) { return Take(Size); }
void operator delete(void* P) noexcept { Give(P); }
void operator delete[](void* P) noexcept { Give(P); }
void operator delete(void* P, std::size_t) noexcept { Give(P); }
void operator delete[](void* P, std::size_t) noexcept { Give(P); }

namespace {

// The default script's constants, then its statements repeated until the text has Bytes bytes.
std::string ScriptOfSize(std::size_t Bytes) {
  const std::string Default = TdmScript::DefaultScript();
  // The statements begin after the last constant's line.
  const std::size_t LastConst = Default.rfind("\nCONST ");
  const std::size_t Body = Default.find('\n', LastConst + 1) + 1;
  std::string Text = Default.substr(0, Body);
  const std::string Statements = Default.substr(Body) + ";\n";
  while (Text.size() < Bytes) Text += Statements;
  return Text;
}

// The densest script of the language's common statements: an assignment of three operators
// between four variables, over and over (some four nodes for every three characters).
std::string DenseScriptOfSize(std::size_t Bytes) {
  std::string Text = "a := 1; b := 2; c := 3; d := 4;\n";
  while (Text.size() < Bytes) Text += "a := a+b-c*d; ";
  return Text;
}

void CompileScript(benchmark::State& State, std::string (*Script)(std::size_t)) {
  const std::size_t Bytes = static_cast<std::size_t>(State.range(0)) * 1024;
  TdmScript Module;
  const std::string Text = Script(Bytes);
  double Peak = 0, Kept = 0;
  for (auto _ : State) {
    State.PauseTiming();
    auto Brain = std::make_unique<TBrenmoorBrain>();
    Brain->SetFunctions(&Module.GetFuncs());
    Brain->SetText(Text);
    const std::size_t Before = HeapNow;
    HeapPeak = HeapNow;
    State.ResumeTiming();
    if (!Brain->Compile()) State.SkipWithError("the script did not compile");
    State.PauseTiming();
    Peak = static_cast<double>(HeapPeak - Before);
    Kept = static_cast<double>(HeapNow - Before);
    Brain.reset();  // the tree goes, untimed
    State.ResumeTiming();
  }
  State.counters["script_MB"] = static_cast<double>(Text.size()) / 1e6;
  State.counters["peak_MB"] = Peak / 1e6;
  State.counters["peak_per_byte"] = Peak / static_cast<double>(Text.size());
  State.counters["kept_per_byte"] = Kept / static_cast<double>(Text.size());
}
void BM_CompileScript(benchmark::State& State) { CompileScript(State, ScriptOfSize); }
BENCHMARK(BM_CompileScript)->Arg(256)->Arg(1024)->Arg(4096)->Arg(8192)->Unit(benchmark::kMillisecond);
void BM_CompileDenseScript(benchmark::State& State) { CompileScript(State, DenseScriptOfSize); }
BENCHMARK(BM_CompileDenseScript)->Arg(256)->Arg(1024)->Arg(4096)->Arg(8192)->Unit(benchmark::kMillisecond);

}  // namespace
