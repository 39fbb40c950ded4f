// A map set file: it is parsed and its zones and links loaded into the engine's map (with the
// kit's scenario read onto it), or it is refused with the map set's or the engine's error. A
// map that loads keeps within the map set's limits, and its grid (of the game's steps) holds
// exactly the places inside each zone.
#include <string>
#include <vector>

#include "EngineFuzz.h"
#include "FuzzTarget.h"
#include "sprites/MapSet.h"

namespace {

// The grid slots as the rows and columns of places tested one by one against the polygon.
std::vector<TPoint> PlacesInside(const TZone& Zone, std::int32_t MarginTop, std::int32_t Width, std::int32_t Height) {
  std::vector<TPoint> Inside;
  const TRect& B = Zone.GetBounds();
  for (std::int64_t Y = std::int64_t(Zone.GetPoints()[0].Y) + MarginTop; Y < std::int64_t(B.Bottom) - Height; Y += Height) {
    if (Y < B.Top) continue;
    for (std::int64_t X = B.Left; X < std::int64_t(B.Right) - Width; X += Width)
      if (Zone.ContainsPoint({std::int32_t(X), std::int32_t(Y)})) Inside.push_back({std::int32_t(X), std::int32_t(Y)});
  }
  return Inside;
}

void CheckMap(const TZoneMap& Map) {
  fuzz::Require(Map.ZoneCount() <= TMapSet::MaxZones, "more zones than a map set may have");
  fuzz::Require(Map.LinkCount() <= TMapSet::MaxLinks, "more links than a map set may have");
  for (int I = 0; I < Map.ZoneCount(); ++I) {
    const TZone& Zone = *Map.GetZone(I);
    fuzz::Require(Zone.PointCount() <= TZoneMap::MaxZoneCorners, "zone " + std::to_string(I) + " has more corners than it may");
    fuzz::Require(Zone.NeighbourCount() <= TMapSet::MaxNeighbours, "zone " + std::to_string(I) + " has more neighbours than it may");
    const std::int32_t M = Map.GetGridMarginTop(), W = Map.GetGridWidth(), H = Map.GetGridHeight();
    // The places are tested one by one only where that stays quick.
    if (Zone.GridPlaces(M, W, H) * Zone.PointCount() > (std::int64_t(1) << 22)) continue;
    const std::vector<TPoint> Expected = PlacesInside(Zone, M, W, H);
    bool Same = std::size_t(Zone.GridPointCount()) == Expected.size();
    for (int G = 0; Same && G < Zone.GridPointCount(); ++G) {
      TPoint P;
      Zone.GetGridPoint(G, P);
      Same = P.X == Expected[std::size_t(G)].X && P.Y == Expected[std::size_t(G)].Y;
    }
    fuzz::Require(Same, "zone " + std::to_string(I) + "'s grid is not the places inside it");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const std::string Text = fuzz::Text(Data, Size);
  try {
    const TMapSet Set = TMapSet::Parse(Text, "fuzzed.map");
    TZoneMap Map;
    Map.SetGridMarginTop(16);
    Map.SetGridWidth(20);
    Map.SetGridHeight(26);
    LoadZoneMap(Map, Set);
    CheckMap(Map);
    for (int I = 0; I + 1 < Map.ZoneCount(); ++I) Map.FindPath(Map.GetZone(I), Map.GetZone(I + 1));
  } catch (const EBrenmoor&) {
    return 0;
  }
  try {
    kit::TKitWorld W(kit::KitScenarioText, Text);
    fuzz::Require(kit::CheckInvariants(W.Engine()));
  } catch (const EBrenmoor&) {
  }
  return 0;
}
