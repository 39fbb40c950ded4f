#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "MapArt.h"
#include "MapCheck.h"
#include "WorldSource.h"
#include "ZoneLabels.h"
#include "engine/GameRecords.h"

namespace {

namespace fs = std::filesystem;

// Two land zones sharing a border on an island between two seas that meet along the equator;
// the map is 1600 pixels wide in two tiles.
const char* const SmallWorld = R"(
size | 1600 | 400
tiles | 800 | 400
xmap | -180:0 180:1600
ymap | 45:0 -45:400
vertex | A 0,20 B 0,-20 W -20,0 E 20,0
land | Westland | Germany* | g | -20,20 A B -20,-20 W
land | Eastland | Poland* | d | A 20,20 E 20,-20 B
sea | North Sea | 180,45 -180,45 -180,0 W ~W..E 180,0
sea | South Sea | -180,0 -180,-45 180,-45 180,0 E ~E..W
)";

std::string ReadAll(const fs::path& Path) {
  std::ifstream In(Path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
}

void WriteAll(const fs::path& Path, const std::string& Text) {
  std::ofstream Out(Path, std::ios::binary);
  Out << Text;
}

// Writes the small world's map set into a fresh folder and returns it.
fs::path WriteSmallWorld(const std::string& Folder) {
  // Under the build folder, so that the builds of two presets never share it.
  const fs::path Dir = fs::path(BRENMOOR_BINARY_DIR) / "test_tmp" / Folder;
  fs::remove_all(Dir);
  fs::create_directories(Dir / "maps");
  const TMapSetFiles Files = MakeMapSetFiles(CompileWorld(SmallWorld, "small"), "Standard");
  for (const auto& [File, Tile] : Files.Tiles) Tile.SaveToFile((Dir / File).string());
  WriteAll(Dir / "Standard.brmmap", Files.MapSet);
  return Dir;
}

void Replace(std::string& S, const std::string& From, const std::string& To) {
  const std::size_t At = S.find(From);
  ASSERT_NE(At, std::string::npos) << From;
  S.replace(At, From.size(), To);
}

bool HasProblem(const TMapCheckResult& R, const std::string& Part) {
  for (const std::string& P : R.Problems)
    if (P.find(Part) != std::string::npos) return true;
  return false;
}

std::string AllProblems(const TMapCheckResult& R) {
  std::string S;
  for (const std::string& P : R.Problems) S += P + "\n";
  return S;
}

}  // namespace

TEST(MapCompiler, SharedBordersAndCoastsBecomeNeighboursAndCornersStartAtTheTop) {
  const TWorldMap W = CompileWorld(SmallWorld, "small");
  ASSERT_EQ(W.Zones.size(), 4u);
  EXPECT_EQ(W.Zones[0].Neighbours, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(W.Zones[1].Neighbours, (std::vector<int>{0, 2, 3}));
  EXPECT_EQ(W.Zones[2].Neighbours, (std::vector<int>{0, 1, 3}));
  EXPECT_TRUE(W.Links.empty());
  for (const TWorldZone& Z : W.Zones)
    for (const TPoint& P : Z.Points)
      EXPECT_TRUE(P.Y > Z.Points[0].Y || (P.Y == Z.Points[0].Y && P.X >= Z.Points[0].X)) << Z.Name;
  EXPECT_TRUE(W.Zones[0].Capital);
  EXPECT_EQ(W.Zones[0].Owner, "Germany");
}

TEST(MapCompiler, RefusesSourcesItCannotDrawWithTheLine) {
  struct TCase {
    std::string From, To, Message;
  };
  const std::vector<TCase> Cases = {
      {"sea | North Sea | 180,45 -180,45 -180,0 W ~W..E 180,0", "sea | North Sea | 180,0 ~E..W -180,0 -180,45 180,45",
       "line 9: sea zone \"North Sea\" runs clockwise"},
      {"A 20,20 E", "A 20,20 F", "line 8: no corner named \"F\""},
      {"land | Eastland | Poland* | d", "land | Westland | Poland* | d", "line 8: zone \"Westland\" is named twice"},
      {"~E..W", "~0,40..W", "line 10: no coast runs on from corner 0,40"},
      {"~E..W", "~E..30,30", "line 10: the coast from 20,0 never reaches 30,30"},
      {"| g |", "| x |", "line 7: biome \"x\""},
      {"~E..W\n", "~E..W\nlink | North Sea | Westland\n", "line 11: \"North Sea\" and \"Westland\" already share an edge"},
  };
  for (const TCase& C : Cases) {
    std::string Text = SmallWorld;
    Replace(Text, C.From, C.To);
    try {
      CompileWorld(Text, "small");
      ADD_FAILURE() << "no error for " << C.To;
    } catch (const EWorldSource& E) {
      EXPECT_NE(std::string(E.what()).find(C.Message), std::string::npos) << E.what();
    }
  }
}

TEST(MapValidator, AcceptsASoundMapSet) {
  const fs::path Dir = WriteSmallWorld("brenmoor_mapcheck_ok");
  const TMapCheckResult R = CheckMapSet(Dir.string(), "Standard.brmmap");
  EXPECT_TRUE(R.Ok()) << AllProblems(R);
  EXPECT_EQ(R.LandZones, 2);
  EXPECT_EQ(R.SeaZones, 2);
  EXPECT_EQ(R.Width, 1600);
  fs::remove_all(Dir);
}

TEST(MapValidator, FindsEachFaultOfADamagedMapSet) {
  struct TCase {
    const char* What;
    std::string From, To, Problem;
  };
  // The small world's lines, as the compiler writes them (its edges in pieces of at most 32
  // pixels).
  const std::string Corners =
      "711,111,711,141,711,170,711,200,711,230,711,259,711,289,741,289,770,289,800,289,800,259,800,230,800,200,800,170,800,"
      "141,800,111,770,111,741,111";
  const std::string Westland = "Zone=" + Corners + ";Westland;0;1#2#3#";
  const std::vector<TCase> Cases = {
      {"one-way neighbour", ";Eastland;0;0#2#3#", ";Eastland;0;2#3#", "as neighbour but not the other way"},
      {"link before its zones", "", "Link=0,1\r\n", "cannot load the map set"},
      {"name with a separator", ";Eastland;", ";East,land;", "holds the character ','"},
      {"name used twice", ";Eastland;", ";Westland;", "is used twice"},
      {"crossed polygon", Westland, "Zone=711,111,800,289,711,289,800,111;Westland;0;1#2#3#", "is no simple polygon"},
      {"lone number", Westland, "Zone=" + Corners + ",5;Westland;0;1#2#3#", "lone number"},
      {"too narrow for storms", "Element=maps/Standard_1.bmp:800,0\r\n", "", "storms need at least 1600"},
      {"sea value", ";South Sea;1;", ";South Sea;2;", "neither 0 nor 1"},
      {"no slots", Westland, "Zone=711,250,711,289,800,289,800,250;Westland;0;1#2#3#", "unit slots"},
  };
  for (const TCase& C : Cases) {
    const fs::path Dir = WriteSmallWorld("brenmoor_mapcheck_bad");
    std::string Text = ReadAll(Dir / "Standard.brmmap");
    Replace(Text, C.From, C.To);
    WriteAll(Dir / "Standard.brmmap", Text);
    const TMapCheckResult R = CheckMapSet(Dir.string(), "Standard.brmmap");
    EXPECT_TRUE(HasProblem(R, C.Problem)) << C.What << ":\n" << AllProblems(R);
  }
  fs::remove_all(fs::path(BRENMOOR_BINARY_DIR) / "test_tmp" / "brenmoor_mapcheck_bad");
}

TEST(MapValidator, FindsTilesWhosePalettesDifferAndOutlinesLostInTheArt) {
  const fs::path Dir = WriteSmallWorld("brenmoor_mapcheck_palette");
  {
    TBitmap Tile = TBitmap::LoadFromFile((Dir / "maps" / "Standard_1.bmp").string());
    std::vector<TRGBQuad> Table = Tile.GetColorTable();
    Table[100] = TRGBQuad{1, 2, 3, 0};
    Tile.SetColorTable(Table);
    Tile.SaveToFile((Dir / "maps" / "Standard_1.bmp").string());
    TBitmap First = TBitmap::LoadFromFile((Dir / "maps" / "Standard_0.bmp").string());
    Table = First.GetColorTable();
    Table[156] = Table[MapColors::Ocean];
    Table[62] = TRGBQuad{62, 62, 62, 0};
    First.SetColorTable(Table);
    First.SaveToFile((Dir / "maps" / "Standard_0.bmp").string());
  }
  const TMapCheckResult R = CheckMapSet(Dir.string(), "Standard.brmmap");
  EXPECT_TRUE(HasProblem(R, "maps/Standard_1.bmp: palette entry")) << AllProblems(R);
  EXPECT_TRUE(HasProblem(R, "sea outline colour 156 is too close")) << AllProblems(R);
  EXPECT_TRUE(HasProblem(R, "Palette entry 62, which the game draws with, is left grey")) << AllProblems(R);
  fs::remove_all(Dir);
}

namespace {

const std::string FontsFolder = std::string(BRENMOOR_SOURCE_DIR) + "/data/fonts";

TWorldZone LandZone(const std::string& Name, std::vector<TPoint> Points) {
  TWorldZone Z;
  Z.Name = Name;
  Z.Owner = "Poland";
  Z.Points = std::move(Points);
  return Z;
}

// Whether B is A started at another corner.
bool IsRotationOf(const std::vector<TPoint>& A, const std::vector<TPoint>& B) {
  if (A.size() != B.size()) return false;
  for (std::size_t S = 0; S < A.size(); ++S) {
    bool Same = true;
    for (std::size_t I = 0; I < A.size() && Same; ++I) Same = A[(I + S) % A.size()] == B[I];
    if (Same) return true;
  }
  return false;
}

}  // namespace

TEST(ZoneLabels, EachLandZoneStartsWhereItsLabelFitsKeepingItsSlotsAndClearOfOtherLabels) {
  TLabelMeasure Measure(FontsFolder);
  const TLabelSize Small = Measure.Size("Bo", false);
  ASSERT_GT(Small.Width, 56);
  ASSERT_LT(Measure.Size("Westmark", false).Width, 200);
  TWorldMap World;
  World.Width = 1600;
  World.Height = 400;
  // The top corner is the right end of the top edge: a label there would stand off the zone.
  World.Zones.push_back(LandZone("Westmark", {{300, 100}, {300, 300}, {100, 300}, {100, 120}}));
  // Two good corners on the left edge; the upper one is covered by the small zone's label.
  World.Zones.push_back(LandZone("Eastmark", {{500, 100}, {800, 100}, {800, 300}, {500, 300}, {500, 200}}));
  World.Zones.push_back(LandZone("Bo", {{450, 95}, {500, 95}, {500, 125}, {450, 125}}));
  // Its only good corner lies too low to leave the zone any unit slot.
  World.Zones.push_back(LandZone("Lowmark", {{1300, 100}, {1300, 160}, {1100, 160}, {1100, 130}}));
  TWorldZone Sea;
  Sea.Name = "Sea";
  Sea.Sea = true;
  Sea.Points = {{900, 0}, {900, 50}, {1000, 50}, {1000, 0}};
  World.Zones.push_back(Sea);
  const TWorldMap Before = World;

  PlaceLabels(World, Measure);
  for (std::size_t I = 0; I < World.Zones.size(); ++I)
    EXPECT_TRUE(IsRotationOf(Before.Zones[I].Points, World.Zones[I].Points)) << World.Zones[I].Name;
  EXPECT_EQ(World.Zones[0].Points[0], (TPoint{100, 120}));
  EXPECT_EQ(World.Zones[1].Points[0], (TPoint{500, 200}));
  EXPECT_EQ(World.Zones[2].Points[0], (TPoint{450, 95}));
  EXPECT_EQ(World.Zones[3].Points[0], (TPoint{1300, 100}));
  EXPECT_EQ(SlotCount(World.Zones[3].Points), 4);
  EXPECT_EQ(World.Zones[4].Points, Before.Zones[4].Points);
  EXPECT_DOUBLE_EQ(ShareInside(World.Zones[0].Points, LabelBox(World.Zones[0].Points[0], Measure.Size("Westmark", false))), 1.0);

  // The same input gives the same corners.
  TWorldMap Again = Before;
  PlaceLabels(Again, Measure);
  for (std::size_t I = 0; I < World.Zones.size(); ++I) EXPECT_EQ(Again.Zones[I].Points, World.Zones[I].Points);

  // The measure of the placed labels: the small zone's label is too wide for it and covers no
  // other label any more.
  std::vector<TLabelZone> Zones;
  for (int I = 0; I < 4; ++I) Zones.push_back({I, World.Zones[std::size_t(I)].Name, World.Zones[std::size_t(I)].Points, false, {}});
  const TLabelReport R = MeasureLabels(Zones, Measure);
  ASSERT_EQ(R.Zones.size(), 4u);
  EXPECT_EQ(R.Zones[2].Percent(), 50 * Small.Height * 100 / (Small.Width * Small.Height));
  EXPECT_EQ(R.WellInside, 2);  // Westmark and Eastmark; Lowmark keeps its slots instead
  EXPECT_EQ(R.OverlapPairs, 0);
  Zones[1].Points = Before.Zones[1].Points;
  const TLabelReport Crowded = MeasureLabels(Zones, Measure);
  EXPECT_EQ(Crowded.OverlapPairs, 1);
  EXPECT_EQ(Crowded.Zones[1].Overlaps, (std::vector<int>{2}));
  EXPECT_EQ(Crowded.Zones[2].Overlaps, (std::vector<int>{1}));
}

namespace {

// Whether a storm (a rectangle, as the rules test it) holds one of the corners.
bool StormCovers(const std::vector<TPoint>& Corners, const TRect& Storm) {
  return std::any_of(Corners.begin(), Corners.end(), [&](TPoint P) { return Storm.Contains(P); });
}

// Whether every storm of the given sizes that holds P holds one of the corners.
bool EveryStormHoldingCoversACorner(const std::vector<TPoint>& Corners, TPoint P,
                                    const std::vector<TLabelSize>& Sizes) {
  for (const TLabelSize S : Sizes)
    for (std::int32_t X = P.X - S.Width + 1; X <= P.X; ++X)
      for (std::int32_t Y = P.Y - S.Height + 1; Y <= P.Y; ++Y)
        if (!StormCovers(Corners, {X, Y, X + S.Width, Y + S.Height})) return false;
  return true;
}

}  // namespace

TEST(ZoneLabels, ALabelStartsClearOfTheSlotIconsOfTheZonesAroundIt) {
  TLabelMeasure Measure(FontsFolder);
  ASSERT_LT(Measure.Size("Coastland", false).Width, 190);
  // A sea over a coast that steps down at x 200. From its top left corner the sea's third row
  // of slots runs at y 68, and its icons and counts reach y 95: over a label at the coast's
  // top left corner (0,80), not over one at the step (200,100).
  TWorldMap World;
  World.Width = 1600;
  World.Height = 400;
  World.Zones.push_back(LandZone("Coastland", {{0, 80}, {200, 80}, {200, 100}, {400, 100}, {400, 300}, {0, 300}}));
  TWorldZone Sea;
  Sea.Name = "Sea";
  Sea.Sea = true;
  Sea.Points = {{0, 0}, {400, 0}, {400, 100}, {200, 100}, {200, 80}, {0, 80}};
  World.Zones.push_back(Sea);
  auto Measured = [&](const TWorldMap& W) {
    return MeasureLabels({{0, "Coastland", W.Zones[0].Points, false, {}}}, Measure, 3, {}, {{1, "Sea", W.Zones[1].Points, {}}});
  };
  ASSERT_EQ(Measured(World).Zones[0].CoveredBy, std::vector<int>{1});

  PlaceLabels(World, Measure);
  const TLabelReport R = Measured(World);
  EXPECT_TRUE(R.Zones[0].CoveredBy.empty());
  EXPECT_TRUE(R.Zones[0].WellInside());
  EXPECT_TRUE(R.Zones[0].CentreOnZone());
  EXPECT_GE(SlotCount(World.Zones[0].Points), 3);
  EXPECT_GE(SlotCount(World.Zones[1].Points), 3);

  // A sea with a strip 20 pixels high over the land: from its top left corner its first row of
  // slots runs through the strip, over the label at the land's top left corner. The sea starts
  // at a corner 20 pixels lower instead, so that no row of its slots meets the strip, and the
  // label keeps its corner.
  TWorldMap Strip;
  Strip.Width = 1600;
  Strip.Height = 400;
  Strip.Zones.push_back(LandZone("Coastland", {{100, 20}, {400, 20}, {400, 300}, {100, 300}}));
  Sea.Points = {{0, 0}, {400, 0}, {400, 20}, {100, 20}, {100, 300}, {0, 300}};
  Strip.Zones.push_back(Sea);
  ASSERT_EQ(Measured(Strip).Zones[0].CoveredBy, std::vector<int>{1});
  PlaceLabels(Strip, Measure);
  EXPECT_TRUE(Measured(Strip).Zones[0].CoveredBy.empty());
  EXPECT_EQ(Strip.Zones[0].Points[0], (TPoint{100, 20}));
  EXPECT_EQ(Strip.Zones[1].Points[0].Y, 20);
  EXPECT_GE(SlotCount(Strip.Zones[1].Points), 3);
}

TEST(ZoneLabels, AddsACornerOnlyWhereEveryStormThatCoversItCoversAnotherCorner) {
  // The compiler knows the smallest storm the rules make.
  EXPECT_EQ(SmallestStormWidth, TStorm::SmallestWidth);
  EXPECT_EQ(SmallestStormHeight, TStorm::SmallestHeight);
  // A short flat edge, a vertical edge of exactly a storm's height, a long flat edge and a
  // slanting one: every whole-pixel point on their edges, against storms of the smallest size
  // and of a bigger one.
  const std::vector<std::vector<TPoint>> Polygons = {
      {{0, 0}, {150, 0}, {150, 100}, {0, 100}},
      {{0, 0}, {400, 0}, {400, 40}, {0, 40}},
      {{0, 0}, {60, 30}, {0, 30}},
  };
  const std::vector<TLabelSize> Storms = {{SmallestStormWidth, SmallestStormHeight}, {SmallestStormWidth + 37, SmallestStormHeight + 11}};
  int Safe = 0, Unsafe = 0;
  for (const std::vector<TPoint>& P : Polygons)
    for (std::size_t K = 0; K < P.size(); ++K) {
      const TPoint A = P[K], B = P[(K + 1) % P.size()];
      const int Steps = std::max(std::abs(B.X - A.X), std::abs(B.Y - A.Y));
      for (int S = 1; S < Steps; ++S) {
        if ((B.X - A.X) * S % Steps != 0 || (B.Y - A.Y) * S % Steps != 0) continue;
        const TPoint Q{A.X + (B.X - A.X) * S / Steps, A.Y + (B.Y - A.Y) * S / Steps};
        const bool Expected = EveryStormHoldingCoversACorner(P, Q, Storms);
        EXPECT_EQ(KeepsStormCover(P, Q), Expected) << Q.X << "," << Q.Y;
        (Expected ? Safe : Unsafe)++;
      }
    }
  // Both answers occur: the short edges are safe, the middle of the long one is not.
  EXPECT_GT(Safe, 100);
  EXPECT_GT(Unsafe, 100);
  EXPECT_TRUE(KeepsStormCover(Polygons[0], {75, 0}));
  EXPECT_FALSE(KeepsStormCover(Polygons[1], {200, 0}));
  EXPECT_FALSE(KeepsStormCover(Polygons[2], {20, 10}));
}

TEST(ZoneLabels, ALabelStartsOnAnEdgeWhenNoCornerHoldsItAndBothZonesGetTheCorner) {
  TLabelMeasure Measure(FontsFolder);
  const TLabelSize Size = Measure.Size("Midmark", false);
  ASSERT_LE(Size.Width, 150);
  ASSERT_LE(Size.Height, 20);
  // Midmark's top slants down and its bottom left edge slants too, so that no corner holds its
  // label; the middle of its left edge does. That edge, (100,100)-(100,200), is Westmark's
  // right edge too.
  const std::vector<TPoint> Mid = {{100, 100}, {300, 160}, {300, 400}, {250, 400}, {250, 245}, {100, 200}};
  const std::vector<TPoint> West = {{20, 100}, {100, 100}, {100, 200}, {100, 320}, {20, 320}};
  // No corner may be added there when the left edge is three times as long (a storm could
  // hold its middle and no corner), nor when it crosses the middle height of Westmark (whose
  // drawn outline would bend there).
  const std::vector<TPoint> TallMid = {{100, 100}, {300, 160}, {300, 1100}, {250, 1100}, {250, 545}, {100, 500}};
  const std::vector<TPoint> TallWest = {{20, 100}, {100, 100}, {100, 500}, {100, 1120}, {20, 1120}};
  const std::vector<TPoint> ShortWest = {{20, 100}, {100, 100}, {100, 200}, {20, 200}};
  struct TCase {
    const char* Name;
    std::vector<TPoint> Mid, West;
    bool Added;
  };
  for (const TCase& Case : {TCase{"short", Mid, West, true}, TCase{"tall", TallMid, TallWest, false},
                            TCase{"Westmark bends", Mid, ShortWest, false}}) {
    SCOPED_TRACE(Case.Name);
    TWorldMap World;
    World.Width = 1600;
    World.Height = 1200;
    World.Zones.push_back(LandZone("Midmark", Case.Mid));
    World.Zones.push_back(LandZone("Westmark", Case.West));
    const TWorldMap Before = World;
    PlaceLabels(World, Measure);
    // The checker counts the room of the edge only where a corner may be added.
    const std::int64_t Room = RoomInside({Case.Mid, Case.West}, 0, Size);
    EXPECT_EQ(NinetyPercent(Room, std::int64_t(Size.Width) * Size.Height), Case.Added) << Room;
    for (const TPoint& Corner : Before.Zones[0].Points)
      EXPECT_LT(ShareInside(Before.Zones[0].Points, LabelBox(Corner, Size)), 0.9) << Corner.X << "," << Corner.Y;
    const std::vector<TPoint>& M = World.Zones[0].Points;
    if (!Case.Added) {
      for (std::size_t I = 0; I < World.Zones.size(); ++I) EXPECT_TRUE(IsRotationOf(Before.Zones[I].Points, World.Zones[I].Points));
      continue;
    }
    // The label starts on the left edge, wholly inside, where Midmark still has its slots.
    ASSERT_EQ(M.size(), Mid.size() + 1);
    EXPECT_EQ(M[0].X, 100);
    EXPECT_GT(M[0].Y, 100);
    EXPECT_LT(M[0].Y, 200);
    EXPECT_EQ(ShareInside(M, LabelBox(M[0], Size)), 1.0);
    EXPECT_GE(SlotCount(M), 3);
    EXPECT_EQ(RoomInside(Mid, Size), std::int64_t(Size.Width) * Size.Height);
    // The new corner lies between the edge's ends in both zones, so their edges still match;
    // without it they are as they were.
    std::vector<TPoint> Without(M.begin() + 1, M.end());
    EXPECT_EQ(Without.back(), (TPoint{100, 200}));
    EXPECT_EQ(Without.front(), (TPoint{100, 100}));
    EXPECT_TRUE(IsRotationOf(Mid, Without));
    std::vector<TPoint> WestNow = World.Zones[1].Points;
    ASSERT_EQ(WestNow.size(), West.size() + 1);
    EXPECT_EQ(WestNow[2], M[0]);
    WestNow.erase(WestNow.begin() + 2);
    EXPECT_EQ(WestNow, West);
    // Every storm the rules can make covers the same zones.
    for (const std::int32_t X : {-150, -60, 0, 40, 99, 100})
      for (std::int32_t Y = 40; Y <= 200; Y += 7) {
        const TRect Storm{X, Y, X + SmallestStormWidth, Y + SmallestStormHeight};
        EXPECT_EQ(StormCovers(M, Storm), StormCovers(Mid, Storm)) << X << "," << Y;
        EXPECT_EQ(StormCovers(World.Zones[1].Points, Storm), StormCovers(West, Storm)) << X << "," << Y;
      }
  }
}

TEST(ZoneLabels, TwoLabelsMoveTogetherWhenOneAloneCannotMakeRoom) {
  TLabelMeasure Measure(FontsFolder);
  const TLabelSize Low = Measure.Size("Lowmark", false), High = Measure.Size("Highmark", false);
  ASSERT_GE(High.Height, 10);
  // Highmark is a strip one pixel lower than its label (at least 90% inside from its top left
  // corner, nowhere else) with a thin spike that makes it the larger zone. Lowmark, just below,
  // chooses first and takes its top left corner, where its label covers the bottom row of
  // Highmark's; its corner lower on its left edge holds its label as well.
  const std::int32_t Bottom = 100 + High.Height - 1, Right = 100 + High.Width + 5;
  TWorldMap World;
  World.Width = 1600;
  World.Height = 800;
  World.Zones.push_back(LandZone("Lowmark", {{100, Bottom}, {100 + Low.Width + 20, Bottom}, {100 + Low.Width + 20, Bottom + 50},
                                             {100, Bottom + 50}, {100, Bottom + 30}}));
  World.Zones.push_back(LandZone("Highmark", {{100, 100}, {Right - 10, 100}, {Right - 10, -2000}, {Right, -2000}, {Right, Bottom}, {100, Bottom}}));
  PlaceLabels(World, Measure, 0);
  EXPECT_EQ(World.Zones[1].Points[0], (TPoint{100, 100}));
  EXPECT_EQ(World.Zones[0].Points[0].X, 100);
  EXPECT_GT(World.Zones[0].Points[0].Y, Bottom);
  std::vector<TLabelZone> Zones;
  for (int I = 0; I < 2; ++I) Zones.push_back({I, World.Zones[std::size_t(I)].Name, World.Zones[std::size_t(I)].Points, false, {}});
  const TLabelReport R = MeasureLabels(Zones, Measure, 0);
  EXPECT_EQ(R.WellInside, 2);
  EXPECT_EQ(R.WithRoom, 2);
  EXPECT_EQ(R.OverlapPairs, 0);
}

TEST(MapValidator, MeasuresTheLabelsOfAMapSetAndTakesItsArgumentsSafely) {
  const fs::path Dir = WriteSmallWorld("brenmoor_mapcheck_labels");
  // The fixture has no owners' side file, so no label carries the capital icon.
  const TLabelReport R = CheckLabels(Dir.string(), "Standard.brmmap", FontsFolder);
  ASSERT_EQ(R.Zones.size(), 2u);
  EXPECT_EQ(R.Zones[0].Name, "Westland");
  EXPECT_EQ(R.Zones[1].Name, "Eastland");
  TLabelMeasure Measure(FontsFolder);
  const TLabelSize West = Measure.Size("Westland", false);
  // Westland runs from x 711 to 800 below its first corner (711,111).
  EXPECT_EQ(R.Zones[0].BoxPixels, std::int64_t(West.Width) * West.Height);
  EXPECT_EQ(R.Zones[0].InsidePixels, std::int64_t(std::min(West.Width, 89)) * West.Height);
  EXPECT_EQ(R.OverlapPairs, West.Width > 89 ? 1 : 0);
  // Its room: no less than where it stands, and all of it when the label is narrower than the
  // zone.
  EXPECT_GE(R.Zones[0].RoomPixels, R.Zones[0].InsidePixels);
  if (West.Width <= 89) {
    EXPECT_EQ(R.Zones[0].RoomPixels, R.Zones[0].BoxPixels);
  }

  const std::string Tool = BRENMOOR_CHECKMAP;
  auto Run = [&](const std::string& Arguments) {
    const int Status = std::system(("\"" + Tool + "\" " + Arguments + " > /dev/null 2>&1").c_str());
    return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
  };
  EXPECT_EQ(Run("--help"), 0);
  EXPECT_EQ(Run(""), 2);
  EXPECT_EQ(Run("--bogus"), 2);
  EXPECT_EQ(Run("\"" + (Dir / "no such folder").string() + "\""), 2);
  EXPECT_EQ(Run("--labels"), 2);
  EXPECT_EQ(Run("--labels \"" + (Dir / "none.brmmap").string() + "\""), 2);
  EXPECT_EQ(Run("--labels \"" + Dir.string() + "\""), 2);  // no fonts folder there
  EXPECT_EQ(Run("--labels \"" + (Dir / "Standard.brmmap").string() + "\" --fonts \"" + FontsFolder + "\""), 0);
  // A zone's line tells its share and its room; the last line sums them up.
  const fs::path Out = Dir / "labels.txt";
  ASSERT_EQ(std::system(("\"" + Tool + "\" --labels \"" + (Dir / "Standard.brmmap").string() + "\" --fonts \"" + FontsFolder +
                         "\" > \"" + Out.string() + "\"").c_str()),
            0);
  const std::string Text = ReadAll(Out);
  EXPECT_NE(Text.find("Westland: " + std::to_string(R.Zones[0].Percent()) + "% inside, room for " +
                      std::to_string(R.Zones[0].RoomPercent()) + "%"),
            std::string::npos)
      << Text;
  EXPECT_NE(Text.find("\nlabels: " + std::to_string(R.WellInside) + " of 2 land zones at least 90% inside, " +
                      std::to_string(R.OverlapPairs) + " overlaps, " + std::to_string(R.CoveredByIcons) +
                      " covered by icons, " + std::to_string(R.CentresOnOwnZone) + " of 2 label centres on their own zone\n"),
            std::string::npos)
      << Text;
  EXPECT_NE(Text.find("\nicons: " + std::to_string(R.SlotsOverOthers) +
                      " slots over another zone's slots or label, with every slot filled\n"),
            std::string::npos)
      << Text;
  fs::remove_all(Dir);
}

TEST(ZoneLabels, CountsLabelsUnderAnyZonesFilledSlotsAndLabelsWhoseMiddleFindsAnotherZone) {
  TLabelMeasure Measure(FontsFolder);
  // A sea above two land zones. Its slot rows run at y 16, 42 and 68 (its bottom is 100), so
  // the icons and counts of its last row reach down to y 95: over Westmark's label, which
  // starts at (0,80) where the coast steps up, and short of Eastmark's at (30,100). Westmark is
  // a strip 30 pixels wide, narrower than half its label, so a click on the label's middle
  // lands on the sea beside it.
  const std::vector<TPoint> Sea = {{0, 0}, {400, 0}, {400, 100}, {30, 100}, {30, 80}, {0, 80}};
  const std::vector<TPoint> West = {{0, 80}, {30, 80}, {30, 300}, {0, 300}};
  const std::vector<TPoint> East = {{30, 100}, {400, 100}, {400, 300}, {30, 300}};
  ASSERT_GT(Measure.Size("Westmark", false).Width, 60);
  const std::vector<TLabelZone> Zones = {{1, "Westmark", West, false, {}}, {2, "Eastmark", East, false, {}}};
  const std::vector<TUnlabelledZone> Seas = {{0, "Sea", Sea, {}}};
  const TLabelReport R = MeasureLabels(Zones, Measure, 0, {}, Seas);
  ASSERT_EQ(R.Zones.size(), 2u);
  EXPECT_EQ(R.Zones[0].CoveredBy, std::vector<int>{0});
  EXPECT_EQ(R.Zones[0].CentreZone, 0);
  EXPECT_TRUE(R.Zones[1].CoveredBy.empty());
  EXPECT_EQ(R.Zones[1].CentreZone, 2);
  EXPECT_EQ(R.CoveredByIcons, 1);
  EXPECT_EQ(R.CentresOnOwnZone, 1);
  EXPECT_EQ(R.Names.at(0), "Sea");
  // The marks are the game's: an icon cell at each slot, its count 15 pixels lower, "[more]" 20
  // pixels under the last slot; and the map's own hit test decides where a click lands.
  const std::vector<TRect> Marks = SlotMarks({{0, 68}, {20, 68}}, Measure);
  ASSERT_EQ(Marks.size(), 5u);
  EXPECT_EQ(Marks[0], (TRect{0, 68, 20, 84}));
  EXPECT_EQ(Marks[1].Top, 83);
  EXPECT_EQ(Marks[4].Left, 20);
  EXPECT_EQ(Marks[4].Top, 88);
  const TLabelReport Hit = MeasureLabels(Zones, Measure, 0, {}, Seas, [](TPoint) { return 1; });
  EXPECT_EQ(Hit.Zones[0].CentreZone, 1);
  EXPECT_EQ(Hit.CentresOnOwnZone, 1);
  // Slots given with a zone are the ones measured: none, and Westmark lies under no icon.
  const TLabelReport Empty = MeasureLabels(Zones, Measure, 0, {}, {{0, "Sea", Sea, {{300, 20}}}});
  EXPECT_TRUE(Empty.Zones[0].CoveredBy.empty());
}

TEST(ZoneLabels, CountsTheSlotsWhoseMarksFallOnAnotherZonesSlotsOrName) {
  TLabelMeasure Measure(FontsFolder);
  // Two zones' slots side by side, a third far off; the third zone's name lies first on the
  // first zone's first slot, then on its own slot, which is no fault.
  const std::vector<std::vector<TPoint>> Slots = {{{0, 0}, {20, 0}}, {{30, 0}}, {{200, 0}}};
  const struct {
    TRect ThirdName;
    std::vector<std::vector<std::size_t>> Over;
  } Cases[] = {
      {{}, {{1}, {0}, {}}},
      {{0, 0, 5, 5}, {{0, 1}, {0}, {}}},
      {{200, 0, 210, 5}, {{1}, {0}, {}}},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(SlotsOverOthers(Slots, {{}, {}, C.ThirdName}, Measure), C.Over) << C.ThirdName.Left;
}
