/*
 * Checks a map set and its tile bitmaps for what the game would stumble on, and collects each
 * finding as a sentence in TMapCheckResult rather than stopping at the first. CheckMapSet loads
 * the set through the game's own reader, rechecks the raw Zone and Link fields, then the extent,
 * tiles and palette, then each zone's polygon, slots and neighbours, the pixel cover, the shared
 * edges, the links and whether the graph is connected. WriteMapPicture draws the assembled
 * background with outlines, slot dots and names into a PNG, and CheckLabels lays out slots and
 * labels the way the game's frame does and hands them to MeasureLabels. All three run SetupMap
 * first, so they share one grid and one pair of outline entries, and the geometry helpers at the
 * top serve CheckMapSet's polygon and cover checks.
 */
#include "MapCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

#include "foundation/CurrentFolder.h"
#include "foundation/NumberText.h"
#include "foundation/StringUtils.h"
#include "sprites/Bitmap.h"
#include "sprites/Canvas.h"
#include "sprites/ColorPalette.h"
#include "sprites/DIBCanvas.h"
#include "sprites/FontLibrary.h"
#include "sprites/ImageFiles.h"
#include "sprites/MapSet.h"
#include "sprites/ZoneMap.h"
#include "ZoneLabels.h"
#include "gamemap/BrenmoorZoneSprite.h"

namespace {

namespace fs = std::filesystem;


// Message prefix for a zone: index 4 named X gives: zone 4 "X".
std::string Quoted(const TZone& Z) { return "zone " + std::to_string(Z.GetIndex()) + " \"" + Z.GetName() + "\""; }

// Sign of the cross product of AB and AC: 1 when C lies on one side of line AB, -1 on the other, 0
// when collinear. The 64-bit products keep large coordinates from overflowing; for A(0,0), B(2,0),
// C(1,1), V = 2*1 - 0*1 = 2, giving 1.
int Orientation(TPoint A, TPoint B, TPoint C) {
  const std::int64_t V = std::int64_t(B.X - A.X) * (C.Y - A.Y) - std::int64_t(B.Y - A.Y) * (C.X - A.X);
  return V > 0 ? 1 : V < 0 ? -1 : 0;
}

// Only a bounding-box test, so it is valid only for a P already known to be collinear with AB,
// which is how SegmentsMeet uses it.
bool OnSegment(TPoint A, TPoint B, TPoint P) {
  return std::min(A.X, B.X) <= P.X && P.X <= std::max(A.X, B.X) && std::min(A.Y, B.Y) <= P.Y && P.Y <= std::max(A.Y, B.Y);
}

// The segments cross when each one's ends lie on opposite sides of the other; otherwise they still
// meet when an end lies on the other segment. A shared end point counts as meeting, so edges that
// share a corner must never be passed here.
bool SegmentsMeet(TPoint A, TPoint B, TPoint C, TPoint D) {
  const int O1 = Orientation(A, B, C), O2 = Orientation(A, B, D), O3 = Orientation(C, D, A), O4 = Orientation(C, D, B);
  if (O1 != O2 && O3 != O4) return true;
  return (O1 == 0 && OnSegment(A, B, C)) || (O2 == 0 && OnSegment(A, B, D)) || (O3 == 0 && OnSegment(C, D, A)) ||
         (O4 == 0 && OnSegment(C, D, B));
}

// Why the outline is not a simple polygon, or empty.
std::string SimplePolygonProblem(const std::vector<TPoint>& P) {
  const std::size_t N = P.size();
  for (std::size_t I = 0; I < N; ++I) {
    // Indices wrap, so the last corner is compared with the first and the outline is closed; the
    // fold-back test below needs a zero cross product and a negative dot product, e.g.
    // (0,0),(4,0),(2,0) gives a cross of 0 and a dot of 4*(-2) = -8.
    const TPoint A = P[I], B = P[(I + 1) % N], C = P[(I + 2) % N];
    // Also catches a closing corner that repeats the first, since the last A is compared with
    // P[0].
    if (A == B) return "corner " + std::to_string(I) + " repeats the one before it";
    // The next edge turning straight back along this one.
    if (N > 2 && Orientation(A, B, C) == 0 && ((B.X - A.X) * (C.X - B.X) + (B.Y - A.Y) * (C.Y - B.Y)) < 0)
      return "the edges at corner " + std::to_string((I + 1) % N) + " fold back on each other";
  }
  // J starts at I + 2 to skip edge I + 1, which shares corner I + 1 with edge I; every pair is
  // tested, so the cost grows with the square of the corner count.
  for (std::size_t I = 0; I < N; ++I)
    for (std::size_t J = I + 2; J < N; ++J) {
      if (I == 0 && J == N - 1) continue;  // neighbours through corner 0
      if (SegmentsMeet(P[I], P[(I + 1) % N], P[J], P[(J + 1) % N]))
        return "edges " + std::to_string(I) + " and " + std::to_string(J) + " cross or touch";
    }
  // An empty string means no problem was found; CheckMapSet tests for empty.
  return {};
}

// Shoelace sum, twice the signed area; its sign gives the winding. The square
// (0,0),(2,0),(2,2),(0,2) sums 0 + 0 + 4 + 4 = 8, twice its area of 4.
std::int64_t Area2(const std::vector<TPoint>& P) {
  std::int64_t S = 0;
  for (std::size_t I = 0, J = P.size() - 1; I < P.size(); J = I++)
    S += std::int64_t(P[J].X) * P[I].Y - std::int64_t(P[I].X) * P[J].Y;
  return S;
}

// Adds 1 to the count of every pixel whose middle lies inside the polygon.
void CountPixels(std::vector<std::uint8_t>& Count, int W, int H, const std::vector<TPoint>& P) {
  // P must hold at least one corner, since the first one seeds the vertical range.
  int Top = P[0].Y, Bottom = P[0].Y;
  for (const TPoint& Q : P) {
    Top = std::min(Top, Q.Y);
    Bottom = std::max(Bottom, Q.Y);
  }
  std::vector<double> Cross;
  // Rows are clamped to the map; no row at Bottom is needed, since its middle lies below every
  // corner.
  for (int Y = std::max(Top, 0); Y < std::min(Bottom, H); ++Y) {
    // Sampling at the middle of the row means no integer corner ever lies exactly on the scan
    // line, so no crossing is counted twice.
    const double YC = Y + 0.5;
    Cross.clear();
    for (std::size_t I = 0, J = P.size() - 1; I < P.size(); J = I++) {
      // An edge counts only when its ends lie on opposite sides of the scan line; this also skips
      // horizontal edges, which would divide by zero on the next line.
      if ((P[J].Y > YC) == (P[I].Y > YC)) continue;
      Cross.push_back(P[J].X + (YC - P[J].Y) * double(P[I].X - P[J].X) / double(P[I].Y - P[J].Y));
    }
    // After sorting, crossings pair up into spans inside the polygon by the even-odd rule.
    std::sort(Cross.begin(), Cross.end());
    for (std::size_t K = 0; K + 1 < Cross.size(); K += 2) {
      // Pixel X is inside when its middle X + 0.5 lies in [Cross[K], Cross[K+1]), and ceil(c -
      // 0.5) is the first such X. A span from 2.3 to 5.0 gives X0 = ceil(1.8) = 2 and X1 =
      // ceil(4.5) = 5, so pixels 2, 3 and 4.
      const int X0 = std::max(0, int(std::ceil(Cross[K] - 0.5)));
      const int X1 = std::min(W, int(std::ceil(Cross[K + 1] - 0.5)));
      for (int X = X0; X < X1; ++X) {
        std::uint8_t& C = Count[std::size_t(Y) * std::size_t(W) + std::size_t(X)];
        // Saturating at 255 keeps a heavily covered pixel from wrapping to 0 and reading as a gap.
        if (C < 255) ++C;
      }
    }
  }
}

// Straight-line distance in RGB space, from 0 up to about 441.7 for black against white.
double Distance(const TRGBQuad& A, const TRGBQuad& B) {
  const double R = A.Red - B.Red, G = A.Green - B.Green, Bl = A.Blue - B.Blue;
  return std::sqrt(R * R + G * G + Bl * Bl);
}

// A missing file and an empty file both give an empty string, and callers report both as one
// problem.
std::string ReadAll(const std::string& FileName) {
  std::ifstream In(FileName, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
}

struct TLoaded {
  TMapSet Set;
  std::vector<TBitmap> Bitmaps;
};

// Entries 62 and 156 are the land and sea outline colours, the same two the palette check and the
// contrast checks test at the end of CheckMapSet.
void SetupMap(TZoneMap& Map, const TMapCheckOptions& O) {
  Map.SetColorIndexLand(62);
  Map.SetColorIndexSea(156);
  Map.SetGridMarginTop(O.GridMarginTop);
  Map.SetGridWidth(O.GridWidth);
  Map.SetGridHeight(O.GridHeight);
}

// The background as the map surface shows it: each element's bitmap at its place, the first
// Element line on top.
TBitmap AssembleBackground(const TMapSet& Set, const std::vector<TBitmap>& Bitmaps, TMapExtent Extent) {
  // The whole map is 8-bit and takes the first tile's colour table; only the pixels the elements
  // cover are written.
  TBitmap Whole(Extent.Width, Extent.Height, 8);
  if (!Bitmaps.empty()) Whole.SetColorTable(Bitmaps[0].GetColorTable());
  // Walking the elements backwards lets the earlier elements overwrite the later ones, which puts
  // the first Element line on top.
  for (int E = Set.ElementCount() - 1; E >= 0; --E) {
    const TMapSetRecord& R = Set.GetElement(E);
    const TBitmap& B = Bitmaps[std::size_t(R.Bitmap)];
    for (int Y = 0; Y < B.GetHeight(); ++Y) {
      const int WY = R.Y + Y;
      // Each tile is clipped to the whole map, so a tile reaching past the extent is cut off
      // rather than written out of range.
      if (WY < 0 || WY >= Whole.GetHeight()) continue;
      for (int X = 0; X < B.GetWidth(); ++X) {
        const int WX = R.X + X;
        if (WX >= 0 && WX < Whole.GetWidth()) Whole.ScanLine(WY)[WX] = B.ScanLine(Y)[X];
      }
    }
  }
  return Whole;
}

}  // namespace

// Returns early only when the later checks could not run: no text, a load failure, a tile that
// fails to load, or no tile. Besides Problems it fills Width, Height, the land and sea zone
// counts, Links and the land zone with the fewest slots.
TMapCheckResult CheckMapSet(const std::string& Folder, const std::string& MapSetName, const TMapCheckOptions& O) {
  TMapCheckResult Result;
  auto& Problems = Result.Problems;
  TCurrentFolder Current(Folder);

  // The text itself: every Zone line's fields as the game cuts them.
  const std::string Text = ReadAll(MapSetName);
  // Reading the text first gives a missing file a plain message instead of the reader's exception.
  if (Text.empty()) {
    Problems.push_back("The map set \"" + MapSetName + "\" is missing or empty");
    return Result;
  }

  TZoneMap Map;
  SetupMap(Map, O);
  TMapSet Set;
  try {
    // The reader both fills Map and returns the parsed records; if it throws, its message becomes
    // the only problem.
    Set = LoadZoneMapFromFile(Map, MapSetName);
  } catch (const std::exception& E) {
    Problems.push_back(std::string("The game cannot load the map set: ") + E.what());
    return Result;
  }

  // Zone lines: the polygon's numbers come in pairs, the name is clean ASCII, the sea value is
  // 0 or 1 and the neighbour text names zones of the map.
  std::set<std::string> Names;
  for (int I = 0; I < Set.ZoneCount(); ++I) {
    const TMapSetRecord& R = Set.GetZone(I);
    const std::string Where = "Line " + std::to_string(R.Line) + " (zone " + std::to_string(I) + ")";
    std::string Rest = R.Value;
    const std::string Polygon = NextToken(Rest, ";");
    const std::string Name = NextToken(Rest, ";");
    const std::string Sea = NextToken(Rest, ";");
    std::string Neighbours = NextToken(Rest, ";");
    // Any text left after the fourth field is reported.
    if (!Rest.empty()) Problems.push_back(Where + ": text after the neighbours");
    int Numbers = 0;
    // Every token is counted, even one that is no integer, so the check for an even count still
    // holds; "1,2,3" gives 3 numbers and a lone number.
    for (std::string P = Polygon; !P.empty();) {
      const std::string N = NextToken(P, ",");
      if (!TryStrToInt(N)) Problems.push_back(Where + ": corner value \"" + N + "\" is no integer");
      ++Numbers;
    }
    if (Numbers % 2) Problems.push_back(Where + ": the corners end in a lone number");
    if (Name.empty()) Problems.push_back(Where + ": the zone has no name");
    // Only printable ASCII from 32 to 126 is allowed, minus the listed separators, and only the
    // first bad character of a name is reported.
    for (char C : Name)
      if (C < 32 || C > 126 || std::string(";,~#=|%").find(C) != std::string::npos) {
        Problems.push_back(Where + ": the name \"" + Name + "\" holds the character '" + std::string(1, C) + "'");
        break;
      }
    if (!Name.empty() && (Name.front() == ' ' || Name.back() == ' '))
      Problems.push_back(Where + ": the name \"" + Name + "\" starts or ends with a space");
    // Empty names are inserted too, so a second zone with no name is also reported as a name used
    // twice.
    if (!Names.insert(Name).second) Problems.push_back(Where + ": the name \"" + Name + "\" is used twice");
    // The comparison is exact, so " 1" or "01" fails.
    if (Sea != "0" && Sea != "1") Problems.push_back(Where + ": the sea value \"" + Sea + "\" is neither 0 nor 1");
    // Neighbours are separated by '#', and each must be the index of a zone other than this one.
    while (!Neighbours.empty()) {
      const std::string N = NextToken(Neighbours, "#");
      const auto V = TryStrToInt(N);
      if (!V || *V < 0 || *V >= Set.ZoneCount() || *V == I)
        Problems.push_back(Where + ": neighbour \"" + N + "\" names no other zone");
    }
  }
  // Link lines name zones of earlier lines only (the reader checks this; a link must also join
  // two different zones).
  for (int I = 0; I < Set.LinkCount(); ++I) {
    const TMapSetRecord& R = Set.GetLink(I);
    if (R.ZoneA == R.ZoneB) Problems.push_back("Line " + std::to_string(R.Line) + ": a link joins a zone to itself");
    int Before = 0;
    for (int Z = 0; Z < Set.ZoneCount(); ++Z)
      if (Set.GetZone(Z).Line < R.Line) ++Before;
    if (R.ZoneA >= Before || R.ZoneB >= Before || R.ZoneA < 0 || R.ZoneB < 0)
      Problems.push_back("Line " + std::to_string(R.Line) + ": a link names a zone of a later line");
  }

  // The extent and the tiles.
  const TMapExtent Extent = Map.GetExtent();
  Result.Width = Extent.Width;
  Result.Height = Extent.Height;
  if (Extent.Width < O.MinWidth)
    Problems.push_back("The map is " + std::to_string(Extent.Width) + " pixels wide; storms need at least " +
                       std::to_string(O.MinWidth));
  std::vector<TBitmap> Bitmaps;
  for (int I = 0; I < Set.BitmapCount(); ++I) {
    try {
      // A tile that fails to load ends the check, since the background and the palette checks need
      // every tile.
      Bitmaps.push_back(TBitmap::LoadFromFile(Set.GetBitmap(I).FileName));
    } catch (const std::exception& E) {
      Problems.push_back(E.what());
      return Result;
    }
  }
  if (Bitmaps.empty()) {
    Problems.push_back("The map set names no bitmap");
    return Result;
  }
  for (std::size_t I = 0; I < Bitmaps.size(); ++I) {
    if (Bitmaps[I].GetBitsPerPixel() != 8) Problems.push_back(Set.GetBitmap(int(I)).Value + " is not of 8 bits per pixel");
    // Only entries 10 to 245 must match across the tiles; the others are the static entries that
    // the background scan below must not find used.
    for (int C = 10; C < 246; ++C)
      if (!(Bitmaps[I].GetColor(C) == Bitmaps[0].GetColor(C))) {
        Problems.push_back(Set.GetBitmap(int(I)).Value + ": palette entry " + std::to_string(C) + " differs from " +
                           Set.GetBitmap(0).Value + "'s");
        break;
      }
  }
  const TBitmap Whole = AssembleBackground(Set, Bitmaps, Extent);

  // Zones: geometry, neighbours, slots.
  const int W = Extent.Width, H = Extent.Height;
  // Cover counts, for each pixel, how many zone polygons hold its middle; clamping at 0 keeps a
  // negative extent from sizing the vector.
  std::vector<std::uint8_t> Cover(std::size_t(std::max(W, 0)) * std::size_t(std::max(H, 0)), 0);
  // An edge's key puts its lower end point first, so an edge one zone walks A to B and its
  // neighbour walks B to A lands on the same key.
  std::map<std::pair<std::pair<int, int>, std::pair<int, int>>, std::vector<TZone*>> Edges;
  std::set<int> LandColors, SeaColors;
  // 1 << 30 marks that no land zone has been seen yet; it is turned back into 0 at the end when no
  // land zone exists.
  Result.FewestLandSlots = 1 << 30;
  for (int I = 0; I < Map.ZoneCount(); ++I) {
    TZone& Z = *Map.GetZone(I);
    (Z.GetSea() ? Result.SeaZones : Result.LandZones)++;
    const auto& P = Z.GetPoints();
    const std::string Simple = SimplePolygonProblem(P);
    if (!Simple.empty()) Problems.push_back(Quoted(Z) + " is no simple polygon: " + Simple);
    if (Area2(P) == 0) Problems.push_back(Quoted(Z) + " has no area");
    for (const TPoint& Q : P)
      if (Q.X < 0 || Q.Y < 0 || Q.X > W || Q.Y > H) {
        Problems.push_back(Quoted(Z) + " reaches outside the map");
        break;
      }
    for (std::size_t K = 0; K < P.size(); ++K) {
      const TPoint A = P[K], B = P[(K + 1) % P.size()];
      const auto KA = std::make_pair(A.X, A.Y), KB = std::make_pair(B.X, B.Y);
      Edges[KA < KB ? std::make_pair(KA, KB) : std::make_pair(KB, KA)].push_back(&Z);
    }
    // A zero-sized map has no cover to count.
    if (W > 0 && H > 0) CountPixels(Cover, W, H, P);
    if (!Z.GetSea()) {
      if (Z.GridPointCount() < O.MinLandSlots)
        Problems.push_back(Quoted(Z) + " has " + std::to_string(Z.GridPointCount()) + " unit slots; a land zone needs " +
                           std::to_string(O.MinLandSlots));
      if (Z.GridPointCount() < Result.FewestLandSlots) {
        Result.FewestLandSlots = Z.GridPointCount();
        Result.FewestSlotsZone = Z.GetName();
      }
    }
    // The neighbour list: symmetric and without repeats.
    std::set<TZone*> Seen;
    for (TZone* N : Z.GetNeighbours()) {
      if (!Seen.insert(N).second) Problems.push_back(Quoted(Z) + " lists " + Quoted(*N) + " twice");
      if (!N->IsNeighbour(&Z)) Problems.push_back(Quoted(Z) + " has " + Quoted(*N) + " as neighbour but not the other way");
    }
  }
  // The pixels of every zone, and the art under each kind of zone.
  if (W > 0 && H > 0) {
    // The first gap and the first overlap are recorded as their counters leave 0.
    long Gaps = 0, Overlaps = 0;
    TPoint FirstGap{-1, -1}, FirstOverlap{-1, -1};
    for (int Y = 0; Y < H; ++Y)
      for (int X = 0; X < W; ++X) {
        const std::uint8_t C = Cover[std::size_t(Y) * std::size_t(W) + std::size_t(X)];
        if (C == 0 && Gaps++ == 0) FirstGap = {X, Y};
        if (C > 1 && Overlaps++ == 0) FirstOverlap = {X, Y};
        const std::uint8_t Pixel = Whole.ScanLine(Y)[X];
        // Entries below 10 and above 245 are the static ones; the first such pixel is reported and
        // both loops end at once, so Gaps and Overlaps then hold only the pixels scanned up to it.
        if (Pixel < 10 || Pixel > 245) {
          Problems.push_back("The background uses the static palette entry " + std::to_string(Pixel) + " at (" +
                             std::to_string(X) + "," + std::to_string(Y) + ")");
          Y = H;
          break;
        }
      }
    if (Gaps)
      Problems.push_back(std::to_string(Gaps) + " pixels lie in no zone, the first at (" + std::to_string(FirstGap.X) +
                         "," + std::to_string(FirstGap.Y) + ")");
    if (Overlaps)
      Problems.push_back(std::to_string(Overlaps) + " pixels lie in more than one zone, the first at (" +
                         std::to_string(FirstOverlap.X) + "," + std::to_string(FirstOverlap.Y) + ")");
    // Every third pixel, in both directions, within each zone's bounds is sampled to collect the
    // background entries under land and under sea for the contrast checks.
    for (int I = 0; I < Map.ZoneCount(); ++I) {
      const TZone& Z = *Map.GetZone(I);
      const TRect& B = Z.GetBounds();
      for (int Y = std::max(B.Top, 0); Y < std::min(B.Bottom, H); Y += 3)
        for (int X = std::max(B.Left, 0); X < std::min(B.Right, W); X += 3)
          if (Z.ContainsPoint({X, Y})) (Z.GetSea() ? SeaColors : LandColors).insert(Whole.ScanLine(Y)[X]);
    }
  }
  // Zones that share an edge are neighbours; a neighbour that shares no edge came from a link.
  std::map<std::pair<TZone*, TZone*>, bool> Shared;
  for (const auto& [E, Users] : Edges) {
    // Only an edge with the very same two end points counts as shared.
    if (Users.size() > 2) Problems.push_back("An edge is shared by more than two zones, one of them " + Quoted(*Users[0]));
    if (Users.size() == 2) {
      // Both orders are stored, so the lookup by (Z, N) below works whichever zone comes first.
      Shared[{Users[0], Users[1]}] = Shared[{Users[1], Users[0]}] = true;
      if (!Users[0]->IsNeighbour(Users[1]))
        Problems.push_back(Quoted(*Users[0]) + " and " + Quoted(*Users[1]) + " share an edge but are no neighbours");
    }
    // A land edge used by one zone only is a coast, unless it lies along the map's frame.
    if (Users.size() == 1 && !Users[0]->GetSea()) {
      // The frame is a vertical edge at X 0 or W, or a horizontal one at Y 0 or H.
      const bool Frame = (E.first.first == E.second.first && (E.first.first == 0 || E.first.first == W)) ||
                         (E.first.second == E.second.second && (E.first.second == 0 || E.first.second == H));
      if (!Frame)
        Problems.push_back(Quoted(*Users[0]) + " has a coast at (" + std::to_string(E.first.first) + "," +
                           std::to_string(E.first.second) + ") that faces no sea zone");
    }
  }
  // Links are stored in both orders too, matching the lookups made in Shared.
  std::set<std::pair<TZone*, TZone*>> Linked;
  for (int I = 0; I < Map.LinkCount(); ++I) {
    Linked.insert({Map.GetLink(I)->GetZoneA(), Map.GetLink(I)->GetZoneB()});
    Linked.insert({Map.GetLink(I)->GetZoneB(), Map.GetLink(I)->GetZoneA()});
  }
  Result.Links = Map.LinkCount();
  for (int I = 0; I < Map.ZoneCount(); ++I) {
    TZone* Z = Map.GetZone(I);
    for (TZone* N : Z->GetNeighbours())
      if (!Shared.count({Z, N}) && !Linked.count({Z, N}))
        Problems.push_back(Quoted(*Z) + " has " + Quoted(*N) + " as neighbour without a shared edge or a link");
  }
  // One connected graph.
  if (Map.ZoneCount() > 0) {
    // A breadth-first search from zone 0 over the neighbour lists; only the first zone it cannot
    // reach is reported.
    std::vector<TZone*> Queue{Map.GetZone(0)};
    std::set<TZone*> Reached{Map.GetZone(0)};
    for (std::size_t Q = 0; Q < Queue.size(); ++Q)
      for (TZone* N : Queue[Q]->GetNeighbours())
        if (Reached.insert(N).second) Queue.push_back(N);
    for (int I = 0; I < Map.ZoneCount(); ++I)
      if (!Reached.count(Map.GetZone(I))) {
        Problems.push_back(Quoted(*Map.GetZone(I)) + " cannot be reached from " + Quoted(*Map.GetZone(0)));
        break;
      }
  }
  // The palette entries the game draws with: coloured (not the neutral grey the palette starts
  // with), and the outlines standing out from the art they are drawn on.
  const TBitmap& First = Bitmaps[0];
  // 10-23 and 66-69 blasts (16 also a major power), 62 and 156 outlines, 71 supply routes, 77 and 144
  // major powers, 106 hazardous seas, 124 rain, 127 the atomic core, 244 the minor nations.
  const int GameEntries[] = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 62, 66, 67, 68, 69, 71, 77, 106, 124, 127, 144, 156, 244};
  // An entry counts as left grey when all three channels equal its index, e.g. entry 71 holding
  // (71, 71, 71).
  for (int C : GameEntries) {
    const TRGBQuad Q = First.GetColor(C);
    if (Q.Red == C && Q.Green == C && Q.Blue == C)
      Problems.push_back("Palette entry " + std::to_string(C) + ", which the game draws with, is left grey");
  }
  // Each outline entry is compared with every background entry sampled under its kind of zone, and
  // a distance below 80 is reported once per background entry.
  auto Contrast = [&](int Entry, const std::set<int>& Under, const char* What) {
    for (int C : Under)
      if (Distance(First.GetColor(Entry), First.GetColor(C)) < 80)
        Problems.push_back("The " + std::string(What) + " outline colour " + std::to_string(Entry) +
                           " is too close to the background colour " + std::to_string(C));
  };
  Contrast(62, LandColors, "land");
  Contrast(156, SeaColors, "sea");
  if (Result.FewestLandSlots == 1 << 30) Result.FewestLandSlots = 0;
  return Result;
}

// Unlike CheckMapSet, failures here are thrown, from the reader or as EMapSet, rather than
// collected.
void WriteMapPicture(const std::string& Folder, const std::string& MapSetName, const std::string& FontsFolder,
                     const std::string& PngFile) {
  // Made absolute before Current below, so a relative PngFile is resolved against the caller's
  // folder, not the map set's.
  const fs::path Png = fs::absolute(PngFile);
  TFontLibrary Fonts(FontsFolder);
  TZoneMap Map;
  SetupMap(Map, TMapCheckOptions{});
  TMapSet Set;
  std::vector<TBitmap> Bitmaps;
  {
    TCurrentFolder Current(Folder);
    Set = LoadZoneMapFromFile(Map, MapSetName);
    for (int I = 0; I < Set.BitmapCount(); ++I) Bitmaps.push_back(TBitmap::LoadFromFile(Set.GetBitmap(I).FileName));
  }
  if (Bitmaps.empty()) throw EMapSet("The map set names no bitmap");
  const TMapExtent Extent = Map.GetExtent();
  // The width is rounded up to a multiple of 4, so 1025 becomes 1028.
  TBitmap Whole = AssembleBackground(Set, Bitmaps, {(Extent.Width + 3) / 4 * 4, Extent.Height});
  TColorPalette Palette;
  Palette.SetFromBitmap(Bitmaps[0]);
  auto Dib = TDIBCanvas::CreateFromBitmap(Whole);
  TCanvas Canvas(Dib.get(), &Palette, Fonts);
  // Outlines as the zone sprite draws them: each corner 2 pixels in toward the zone's middle.
  for (int I = Map.ZoneCount() - 1; I >= 0; --I) {
    const TZone& Z = *Map.GetZone(I);
    Dib->SetPenColor(Z.GetColorIndex());
    // Each corner moves 2 pixels toward the middle on each axis, and a coordinate equal to the
    // middle moves by -2; with the middle at (100, 50), the corner (90, 60) becomes (92, 58).
    auto Inset = [&](TPoint P) {
      return TPoint{P.X < Z.GetCenterX() ? P.X + 2 : P.X - 2, P.Y < Z.GetCenterY() ? P.Y + 2 : P.Y - 2};
    };
    const TPoint Start = Inset(Z.Point(0));
    Dib->MoveTo(Start.X, Start.Y);
    for (int K = 1; K < Z.PointCount(); ++K) {
      const TPoint P = Inset(Z.Point(K));
      Dib->LineTo(P.X, P.Y);
    }
    Dib->LineTo(Start.X, Start.Y);
  }
  for (int I = 0; I < Map.ZoneCount(); ++I) {
    const TZone& Z = *Map.GetZone(I);
    // Slots are drawn as dots of radius 1, offset by (10, 8) from each grid point, in entry 156
    // for sea and 0 for land.
    Dib->SetBrushColor(Z.GetSea() ? 156 : 0);
    for (int K = 0; K < Z.GridPointCount(); ++K) {
      TPoint P;
      Z.GetGridPoint(K, P);
      Dib->FillCircle(P.X + 10, P.Y + 8, 1);
    }
  }
  // Names: land zones as the game labels them, sea zones in light blue at their middles.
  Canvas.Font().SetName("Arial");
  Canvas.Font().SetSize(8);
  for (int I = 0; I < Map.ZoneCount(); ++I) {
    const TZone& Z = *Map.GetZone(I);
    // The spaces pad the label box on both sides.
    const std::string Label = " " + Z.GetName() + " ";
    if (Z.GetSea()) {
      Canvas.Brush().SetStyle(bsClear);
      Canvas.Font().SetColor(PaletteIndexColor(156));
      Canvas.TextOut(Z.GetCenterX() - Canvas.TextWidth(Label) / 2, Z.GetCenterY() - 6, Label);
    } else {
      Canvas.Brush().SetColor(clBlack);
      Canvas.Brush().SetStyle(bsSolid);
      Canvas.Font().SetColor(clWhite);
      // Land labels start at the zone's first corner, white on black, the same corner LabelBox
      // anchors on in CheckLabels.
      Canvas.TextOut(Z.Point(0).X, Z.Point(0).Y, Label);
    }
  }
  fs::create_directories(Png.parent_path());
  SaveCanvasToPng(*Dib, &Palette, Png.string());
}

// Joins Folder to each name itself rather than switching folders, and throws when the map set is
// missing or empty.
TLabelReport CheckLabels(const std::string& Folder, const std::string& MapSetName, const std::string& FontsFolder) {
  const fs::path Dir(Folder);
  const std::string Text = ReadAll((Dir / MapSetName).string());
  if (Text.empty()) throw EMapSet("The map set \"" + (Dir / MapSetName).string() + "\" is missing or empty");
  const TMapCheckOptions O;
  TZoneMap Map;
  SetupMap(Map, O);
  LoadZoneMap(Map, TMapSet::Parse(Text, MapSetName));
  // The capitals and their owners from the owners' side file beside the tiles, when there is one.
  std::map<std::string, bool> CapitalIcon;
  const std::string Stem = fs::path(MapSetName).stem().string();
  // The owners file may be absent: its empty text makes the loop read nothing, and no zone gets a
  // capital icon.
  std::istringstream Owners(ReadAll((Dir / "maps" / (Stem + ".owners.txt")).string()));
  for (std::string Line; std::getline(Owners, Line);) {
    // Strips the carriage return of files with Windows line ends.
    if (!Line.empty() && Line.back() == '\r') Line.pop_back();
    if (Line.empty() || Line[0] == '#') continue;
    std::string Rest = Line;
    const std::string Zone = NextToken(Rest, ";");
    const std::string Owner = NextToken(Rest, ";");
    // Only a third field of exactly "1" passes true.
    CapitalIcon[Zone] = ShowsCapitalIcon(Owner, Rest == "1");
  }
  // Every zone with the slots the game fills of its grid: inside the zone and off the names
  // of its neighbours; a label's middle is found by the map's own hit test.
  TLabelMeasure Measure(FontsFolder);
  using TSprite = TBrenmoorZoneSprite;
  const TSprite::TSlotMarks Marks{Measure.CountSize().Width, Measure.CountSize().Height, Measure.MoreSize().Width};
  std::vector<TRect> Names(std::size_t(Map.ZoneCount()));
  for (int I = 0; I < Map.ZoneCount(); ++I) {
    const TZone& Z = *Map.GetZone(I);
    // Sea zones and zones without corners keep an empty default box.
    if (Z.GetSea() || Z.GetPoints().empty()) continue;
    const auto It = CapitalIcon.find(Z.GetName());
    Names[std::size_t(I)] = LabelBox(Z.GetPoints()[0], Measure.Size(Z.GetName(), It != CapitalIcon.end() && It->second));
  }
  std::vector<std::vector<TPoint>> Inside;
  // Every zone's inside slots are found first, so each zone can be kept clear of what the zones
  // after it may fill.
  for (int I = 0; I < Map.ZoneCount(); ++I) Inside.push_back(TSprite::SlotsInside(*Map.GetZone(I), Marks));
  // Zones short of slots take theirs in map order, as the game's frame draws them: clear of the
  // slots the zones before filled and of those the zones after may fill inside themselves.
  std::vector<TLabelZone> Zones;
  std::vector<TUnlabelledZone> Seas;
  std::vector<std::vector<TPoint>> Filled;
  for (int I = 0; I < Map.ZoneCount(); ++I) {
    const TZone& Z = *Map.GetZone(I);
    std::vector<TRect> Others;
    for (int J = 0; J < Map.ZoneCount(); ++J)
      if (J != I) Others.push_back(Names[std::size_t(J)]);
    // The callback marks the slots of every other zone: the final slots of zones before I, the
    // inside slots of zones after it; the last argument tells which kind.
    std::vector<TPoint> Slots = TSprite::ChooseSlots(Z, Inside[std::size_t(I)], Others, Marks, [&](std::vector<TRect>& Taken) {
      for (int J = 0; J < Map.ZoneCount(); ++J)
        if (J != I) TSprite::AddNeighbourMarks(Taken, J < I ? Filled[std::size_t(J)] : Inside[std::size_t(J)], Marks, J < I);
    });
    // Sea zones are pushed too, so Filled stays indexed by zone number for the callback.
    Filled.push_back(Slots);
    if (Z.GetSea()) {
      Seas.push_back({I, Z.GetName(), Z.GetPoints(), std::move(Slots)});
      continue;
    }
    const auto It = CapitalIcon.find(Z.GetName());
    Zones.push_back({I, Z.GetName(), Z.GetPoints(), It != CapitalIcon.end() && It->second, std::move(Slots)});
  }
  const TSlotGrid Grid{O.GridMarginTop, O.GridWidth, O.GridHeight};
  // The hit test maps a point to the index of its zone, or -1 when no zone holds it.
  return MeasureLabels(Zones, Measure, O.MinLandSlots, Grid, Seas, [&](TPoint P) {
    const TZone* Z = Map.FindZoneAt(P);
    return Z ? Z->GetIndex() : -1;
  });
}
