// The map set reader on generated map sets of 0.25, 1, 4 and 8 MB: the text parsed into its
// records and the zones made from them (corners, names, neighbours, links and the grid of the
// game's steps), as a map set load does before it reads any bitmap. Two kinds of map: zones
// of 40 corners, about as detailed as the Standard world's, and zones of 4096 corners, far
// more detailed than any drawn map. Each figure is also given per megabyte: a reader that
// walks its input once keeps it the same at every size.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "sprites/MapSet.h"
#include "sprites/ZoneMap.h"

namespace {

constexpr int MapColumns = 100;

// One zone's polygon: Corners corners around a Width x Height cell at (Left, Top), each a
// few pixels in from the cell's edge, going round clockwise from the top left corner.
std::string Polygon(std::mt19937& Gen, int Left, int Top, int Width, int Height, int Corners) {
  std::string Text;
  const double Perimeter = 2.0 * (Width + Height);
  for (int I = 0; I < Corners; ++I) {
    const double D = Perimeter * I / Corners;
    const int In = int(Gen() % 4);
    int X, Y;
    if (D < Width) {
      X = Left + int(D), Y = Top + In;
    } else if (D < Width + Height) {
      X = Left + Width - In, Y = Top + int(D - Width);
    } else if (D < 2.0 * Width + Height) {
      X = Left + Width - int(D - Width - Height), Y = Top + Height - In;
    } else {
      X = Left + In, Y = Top + Height - int(D - 2.0 * Width - Height);
    }
    if (I > 0) Text += ',';
    Text += std::to_string(X) + "," + std::to_string(Y);
  }
  return Text;
}

// A map set of about Bytes bytes: zones of Corners corners in rows of MapColumns cells, each
// naming its right and lower neighbours, a sea band every seventh column, a Link line for
// every tenth zone to the zone up and left of it.
std::string MapSetText(std::size_t Bytes, int Corners) {
  // Cells large enough that the corners lie about a pixel and a half apart.
  const int Width = std::max(120, Corners * 3 / 5), Height = std::max(100, Corners * 3 / 7);
  std::mt19937 Gen(59);
  std::vector<std::string> Polygons;
  std::size_t Size = 0;
  while (Size < Bytes) {
    const int I = int(Polygons.size());
    Polygons.push_back(Polygon(Gen, (I % MapColumns) * Width, (I / MapColumns) * Height, Width, Height, Corners));
    Size += Polygons.back().size() + 24;
  }
  const int Zones = int(Polygons.size());
  std::string Text;
  Text.reserve(Size + std::size_t(Zones) * 8);
  for (int I = 0; I < Zones; ++I) {
    Text += "Zone=" + Polygons[std::size_t(I)] + ";Zone " + std::to_string(I) + ";" + ((I % MapColumns) % 7 == 3 ? "1" : "0") + ";";
    if ((I + 1) % MapColumns != 0 && I + 1 < Zones) Text += std::to_string(I + 1) + "#";
    if (I + MapColumns < Zones) Text += std::to_string(I + MapColumns) + "#";
    Text += "\r\n";
    if (I % 10 == 9 && I > MapColumns) Text += "Link=" + std::to_string(I - MapColumns - 1) + "," + std::to_string(I) + "\r\n";
  }
  return Text;
}

void ReadMapSet(benchmark::State& State, int Corners) {
  const std::size_t Bytes = std::size_t(State.range(0)) * 1024;
  const std::string Text = MapSetText(Bytes, Corners);
  TZoneMap Map;
  Map.SetGridMarginTop(16);
  Map.SetGridWidth(20);
  Map.SetGridHeight(26);
  for (auto _ : State) {
    const TMapSet Set = TMapSet::Parse(Text, "generated.brmmap");
    LoadZoneMap(Map, Set);
    benchmark::DoNotOptimize(Map.ZoneCount());
  }
  State.SetBytesProcessed(std::int64_t(State.iterations()) * std::int64_t(Text.size()));
  State.counters["zones"] = double(Map.ZoneCount());
  State.counters["time_per_MB"] = benchmark::Counter(double(Text.size()) / (1024.0 * 1024.0),
                                                   benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void Sizes(benchmark::internal::Benchmark* B) {
  B->ArgName("KB")->Arg(256)->Arg(1024)->Arg(4096)->Arg(8192)->Unit(benchmark::kMillisecond);
}

}  // namespace

static void BM_MapSetReadOrdinaryZones(benchmark::State& State) { ReadMapSet(State, 40); }
BENCHMARK(BM_MapSetReadOrdinaryZones)->Apply(Sizes);

static void BM_MapSetReadDetailedZones(benchmark::State& State) { ReadMapSet(State, 4096); }
BENCHMARK(BM_MapSetReadDetailedZones)->Apply(Sizes);
