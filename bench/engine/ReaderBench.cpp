// The readers of the game's inputs on texts of 0.25, 1, 4 and 8 MB, generated here: the host's
// collection of one player's "ORDERS|" message, the replay of a change record with a long
// "#"-list, a scenario's zone line with a long list of unit tallies and a saved game with many
// units. Each must take time in proportion to the text (at most about twice as long for twice
// the text); an input beyond its declared limit is refused, and the refusal too must not take
// longer than reading the text once.
#include <benchmark/benchmark.h>

#include <algorithm>

#include <fstream>
#include <memory>
#include <string>

#include "GridWorld.h"
#include "engine/BrenmoorEngine.h"
#include "engine/RealTimeEngine.h"
#include "engine/kit/FakeScheduler.h"
#include "sprites/MapSet.h"
#include "support/ScratchFolder.h"

namespace {

using namespace grid_world;

std::size_t Bytes(const benchmark::State& State) { return static_cast<std::size_t>(State.range(0)) * 1024; }

void Sizes(benchmark::internal::Benchmark* B) {
  for (const int KB : {256, 1024, 4096, 8192}) B->Arg(KB);
  B->Unit(benchmark::kMillisecond);
}

// The solo host's own orders of one impulse: as many unit moves as fill the size, split into
// records and handed to the collection handler.
void BM_CollectOrders(benchmark::State& State) {
  kit::TFakeScheduler Scheduler;
  TRealTimeEngine Clock(Scheduler);
  Clock.SetInterval(0);
  std::size_t Collected = 0;
  Clock.OnCollectOrders = [&Collected](TClockRun*, const std::string&, const std::string&) { ++Collected; };
  std::string Orders;
  const std::string Record = "1;17;42;";
  while (Orders.size() < Bytes(State)) Orders += Record + "~";
  Clock.SetActive(true);
  for (auto _ : State) {
    State.PauseTiming();
    // The clock has finished its last impulse; the next one starts with these orders.
    for (std::size_t At = 0; At < Orders.size(); At += Record.size() + 1) Clock.AddOrder(Record);
    const std::int32_t Impulse = Clock.GetImpulse();
    State.ResumeTiming();
    try {
      while (Clock.GetImpulse() == Impulse && Scheduler.RunNext()) {
      }
    } catch (const std::exception&) {
      // Refused beyond the limit: the impulse went on without the orders.
    }
  }
  State.SetBytesProcessed(State.iterations() * static_cast<std::int64_t>(Orders.size()));
  State.counters["records"] = static_cast<double>(Collected) / static_cast<double>(State.iterations());
}
BENCHMARK(BM_CollectOrders)->Apply(Sizes);
// Within the limit of one message, where every record is collected.
BENCHMARK(BM_CollectOrders)->Arg(60)->Arg(120)->Arg(240)->Unit(benchmark::kMillisecond);

// The replay of one record of the code Head whose list repeats Item until the record fills the
// size (Item given the place in the list).
template <class TItem>
void ReplayLongList(benchmark::State& State, const std::string& Head, TItem Item) {
  TThreeNationEngine World;
  std::string Record = Head;
  for (int I = 0; Record.size() < Bytes(State); ++I) Record += Item(World.Engine, I);
  Record += ";";
  for (auto _ : State) World.Engine.ApplyStateChange(Record);
  State.SetBytesProcessed(State.iterations() * static_cast<std::int64_t>(Record.size()));
}

// A research-progress record whose list names nation 0 and group 0 over and over.
void BM_ReplayLongList(benchmark::State& State) {
  ReplayLongList(State, "41;", [](const TBrenmoorEngine&, int) { return std::string("0#0#"); });
}
BENCHMARK(BM_ReplayLongList)->Apply(Sizes);

// An embattled-zones record whose list names every zone of the map over and over.
void BM_ReplayEmbattledZones(benchmark::State& State) {
  ReplayLongList(State, "6;", [](const TBrenmoorEngine& E, int I) { return std::to_string(I % E.GetZoneCount()) + "#"; });
}
BENCHMARK(BM_ReplayEmbattledZones)->Apply(Sizes);

// The engine on the grid's map, its scenario written to the current folder as Name.
struct TGridEngine {
  TGridEngine(const std::string& Name, const std::string& Scenario) {
    std::ofstream(Name, std::ios::binary) << Scenario;
    Map.OnCreateZone = [this](TZoneMap* Sender, std::unique_ptr<TZone>& AZone, const std::string& S) {
      AZone = Engine.CreateZone(*Sender, S);
    };
    LoadZoneMap(Map, TMapSet::Parse(GridMapText(), "grid.map"));
    Engine.SetZoneMap(&Map);
  }
  ~TGridEngine() { Engine.SetZoneMap(nullptr); }
  TGridEngine(const TGridEngine&) = delete;
  TGridEngine& operator=(const TGridEngine&) = delete;

  TScratchFolder Folder{"brenmoor-bench-reader", scCurrent};
  TZoneMap Map;
  TBrenmoorEngine Engine;
};

const char* const ThreeNations = "NationCount=3\nNation=North,,1,Northern,0,,,0,0,100,5,\nNation=South,,1,Southern,0,,,0,0,100,5,\n"
                                 "Nation=East,,1,Eastern,0,,,0,0,100,5,\nImpulseRate=3\n";

// A scenario of the grid whose first zone line lists unit tallies (row, type, count) until it
// fills the size: the scenario read and its zone data loaded.
void BM_ScenarioZoneLine(benchmark::State& State) {
  std::string Text = std::string(ThreeNations) + "Zone=Z1;5;1;0;0;x;0;";
  for (int I = 0; Text.size() < Bytes(State); ++I) Text += std::to_string(I % 3) + "#" + std::to_string(I % 16) + "#1#";
  Text += ";;0;\n";
  TGridEngine Grid("big.brmscen", Text);
  for (auto _ : State) {
    try {
      Grid.Engine.SetScenarioFile("big.brmscen");
      Grid.Engine.LoadZoneData();
    } catch (const std::exception&) {
      // Refused beyond the limit.
    }
  }
  State.SetBytesProcessed(State.iterations() * static_cast<std::int64_t>(Text.size()));
}
BENCHMARK(BM_ScenarioZoneLine)->Apply(Sizes);

// A saved game of the grid with as many units (ten to a zone or more) as fill the size.
void BM_LoadSavedGame(benchmark::State& State) {
  TGridEngine Grid("grid.brmscen", ThreeNations);
  TBrenmoorEngine& Engine = Grid.Engine;
  Engine.SetScenarioFile("grid.brmscen");
  Engine.LoadZoneData();
  std::string Text = Engine.SaveToString();
  int Added = 0;
  const auto AddUnits = [&](std::size_t Count) {
    for (std::size_t K = 0; K < Count; ++K, ++Added) {
      TUnit* Unit = Engine.AddUnit(std::make_unique<TUnit>(Engine, Engine.GetNation(Added % 3), ukArmy),
                                   Engine.GetZone(Added % Engine.GetZoneCount()));
      Unit->SetCount(utInfantry, 3);
      Engine.GetZone(Added % Engine.GetZoneCount())->ChangeTally(Added % 3, utInfantry, 3);
    }
  };
  // A hundred units show what a unit adds to the text; then as many as that says fill the
  // rest, written again only to see whether they did (the units' lines grow a little with
  // their identifiers, so a second round may add a few more).
  const std::size_t Empty = Text.size();
  std::size_t Batch = 100;
  while (Text.size() < Bytes(State)) {
    AddUnits(Batch);
    Text = Engine.SaveToString();
    const std::size_t PerUnit = std::max<std::size_t>(1, (Text.size() - Empty) / static_cast<std::size_t>(Added));
    Batch = Text.size() < Bytes(State) ? (Bytes(State) - Text.size()) / PerUnit + 1 : 0;
  }
  for (auto _ : State) {
    try {
      Engine.LoadFromString(Text);
    } catch (const std::exception& E) {
      State.SkipWithError(E.what());
      break;
    }
  }
  State.counters["units"] = Engine.GetUnitCount();
  State.SetBytesProcessed(State.iterations() * static_cast<std::int64_t>(Text.size()));
}
BENCHMARK(BM_LoadSavedGame)->Apply(Sizes);

}  // namespace
