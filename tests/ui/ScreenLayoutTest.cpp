// Where the game screen's parts and the title screen's buttons stand for a window size, without
// windows.
#include <gtest/gtest.h>

#include "ui/ScreenLayout.h"

namespace {

void ExpectNoOverlaps(const std::vector<TBox>& Boxes, const std::string& Where) {
  for (std::size_t I = 0; I < Boxes.size(); ++I)
    for (std::size_t J = I + 1; J < Boxes.size(); ++J)
      EXPECT_FALSE(Boxes[I].Overlaps(Boxes[J])) << Where << ": " << I << " and " << J;
}

}  // namespace

TEST(ScreenLayout, AtTheDesignedSizeTheGameScreenStandsAsDesigned) {
  const TGameScreenBoxes B = GameScreenBoxes(ScreenDesignWidth, ScreenDesignHeight);
  EXPECT_EQ(B.Grow, 1.0);
  EXPECT_EQ(B.Toolbar, (TBox{0, 0, 632, 28}));
  EXPECT_EQ(B.Map, (TBox{0, 28, 452, 397}));
  EXPECT_EQ(B.Side, (TBox{452, 28, 180, 397}));
  EXPECT_EQ(B.StatusBar, (TBox{0, 425, 632, 24}));
  EXPECT_EQ(B.Compass, (TBox{4, 32, 57, 57}));
  EXPECT_EQ(B.Message, (TBox{66, 32, 380, 24}));
  EXPECT_EQ(B.Notify, (TBox{66, 383, 380, 24}));
}

TEST(ScreenLayout, InABiggerWindowTheBarsAndSidePanelGrowAndTheMapTakesTheRest) {
  struct Case {
    int Width, Height;
    double Grow;
  };
  // The client areas of a maximised window on three screens, and a wide short one.
  const Case Cases[] = {{1016, 714, 714.0 / 449}, {1272, 970, 1.6}, {1912, 1026, 1.6}, {1272, 500, 500.0 / 449}};
  for (const Case& C : Cases) {
    const std::string Where = std::to_string(C.Width) + "x" + std::to_string(C.Height);
    const TGameScreenBoxes B = GameScreenBoxes(C.Width, C.Height);
    EXPECT_DOUBLE_EQ(B.Grow, C.Grow) << Where;
    const TBox Client{0, 0, C.Width, C.Height};
    // The four parts tile the screen.
    ExpectNoOverlaps({B.Toolbar, B.Map, B.Side, B.StatusBar}, Where);
    for (const TBox& Part : {B.Toolbar, B.Map, B.Side, B.StatusBar, B.Compass, B.Message, B.Notify})
      EXPECT_TRUE(Client.Contains(Part)) << Where;
    EXPECT_EQ(B.Toolbar.Height + B.Map.Height + B.StatusBar.Height, C.Height) << Where;
    EXPECT_EQ(B.Map.Width + B.Side.Width, C.Width) << Where;
    EXPECT_EQ(B.Side.Width, Grown(180, B.Grow)) << Where;
    EXPECT_EQ(B.Toolbar.Height, Grown(28, B.Grow)) << Where;
    // The compass and the notices lie on the map, clear of each other.
    for (const TBox& Over : {B.Compass, B.Message, B.Notify}) EXPECT_TRUE(B.Map.Contains(Over)) << Where;
    ExpectNoOverlaps({B.Compass, B.Message, B.Notify}, Where);
  }
  // Never more than MaxGrow, never less than the design.
  EXPECT_EQ(ScreenGrow(4000, 3000), MaxGrow);
  EXPECT_EQ(ScreenGrow(640, 300), 1.0);
}

TEST(ScreenLayout, HiddenToolbarButtonsLeaveNoGapAndTheEndButtonKeepsClearOfTheRest) {
  // Fourteen buttons as the game screen has them, the policy group from the eighth, and the
  // random event's button at the end.
  std::vector<TToolbarSlot> Slots(15);
  Slots[7].GroupStart = true;
  Slots[14].AtEnd = true;
  std::vector<TBox> Boxes = ToolbarBoxes(Slots, 632, 28);
  EXPECT_EQ(Boxes[0], (TBox{2, 1, 30, 26}));
  EXPECT_EQ(Boxes[1], (TBox{34, 1, 30, 26}));
  EXPECT_EQ(Boxes[7].Left, Boxes[6].Right() + 2 + 8);
  EXPECT_EQ(Boxes[14], (TBox{600, 1, 30, 26}));
  ExpectNoOverlaps(Boxes, "all shown");

  // A solo game hides chat (3), fast (6), final (10) and give up (11): the rest close up.
  for (std::size_t Hidden : {3, 6, 10, 11}) Slots[Hidden].Shown = false;
  Boxes = ToolbarBoxes(Slots, 632, 28);
  for (std::size_t Hidden : {3, 6, 10, 11}) EXPECT_TRUE(Boxes[Hidden].Empty()) << Hidden;
  EXPECT_EQ(Boxes[4].Left, Boxes[2].Right() + 2);
  EXPECT_EQ(Boxes[12].Left, Boxes[9].Right() + 2);
  ExpectNoOverlaps(Boxes, "solo");

  // A taller bar has bigger buttons, and the end button still stands clear.
  Boxes = ToolbarBoxes(Slots, 1272, 45);
  EXPECT_EQ(Boxes[0].Height, 43);
  EXPECT_EQ(Boxes[14].Right(), 1270);
  ExpectNoOverlaps(Boxes, "tall");
  for (const TBox& Box : Boxes) EXPECT_TRUE((TBox{0, 0, 1272, 45}).Contains(Box));
}

TEST(ScreenLayout, TheTabsListsAndOrderPanelsFillTheSidePanel) {
  // As designed: the units list, the forces list and the order buttons' panel.
  TUnitsTabBoxes Units = UnitsTabBoxes(180, 375, 1.0);
  EXPECT_EQ(Units.Units, (TBox{2, 2, 176, 80}));
  EXPECT_EQ(Units.Forces, (TBox{2, 84, 176, 66}));
  EXPECT_EQ(Units.Control, (TBox{2, 152, 176, 220}));
  TZoneTabBoxes Zone = ZoneTabBoxes(180, 375, 1.0);
  EXPECT_EQ(Zone.LandZone, (TBox{2, 2, 142, 104}));
  EXPECT_EQ(Zone.Flag, (TBox{146, 4, 28, 20}));
  EXPECT_EQ(Zone.Owned, (TBox{2, 108, 176, 264}));

  // Grown: everything spans the panel's width, the order panel grows, the lists take the rest.
  for (auto [Width, Height] : {std::pair{288, 870}, std::pair{285, 615}, std::pair{200, 340}}) {
    const std::string Where = std::to_string(Width) + "x" + std::to_string(Height);
    const double Grow = Width / 180.0;
    const TBox Tab{0, 0, Width, Height};
    Units = UnitsTabBoxes(Width, Height, Grow);
    ExpectNoOverlaps({Units.Units, Units.Forces, Units.Control}, Where);
    for (const TBox& Part : {Units.Units, Units.Forces, Units.Control}) {
      EXPECT_TRUE(Tab.Contains(Part)) << Where;
      EXPECT_EQ(Part.Width, Width - 4) << Where;
    }
    EXPECT_GE(Units.Units.Height, Units.Forces.Height) << Where;
    EXPECT_GE(Units.Control.Bottom(), Height - 4) << Where;
    Zone = ZoneTabBoxes(Width, Height, Grow);
    ExpectNoOverlaps({Zone.LandZone, Zone.Flag, Zone.Owned}, Where);
    for (const TBox& Part : {Zone.LandZone, Zone.Flag, Zone.Owned}) EXPECT_TRUE(Tab.Contains(Part)) << Where;
    EXPECT_EQ(Zone.Owned.Width, Width - 4) << Where;
  }
  // Too short for the whole order panel: the lists keep their least and the panel shrinks.
  Units = UnitsTabBoxes(180, 200, 1.0);
  EXPECT_EQ(Units.Units.Top, 2);
  EXPECT_GE(Units.Units.Height + Units.Forces.Height, 56);
  EXPECT_LE(Units.Control.Bottom(), 200);
}

TEST(ScreenLayout, TheTitleButtonsCloseUpAroundAHiddenOne) {
  const std::vector<TBox> All = TitleButtonBoxes(std::vector<bool>(8, true));
  EXPECT_EQ(All[0], (TBox{492, 120, 124, 28}));
  EXPECT_EQ(All[7], (TBox{492, 372, 124, 28}));
  std::vector<bool> Shown(8, true);
  Shown[4] = false;
  const std::vector<TBox> Closed = TitleButtonBoxes(Shown);
  EXPECT_TRUE(Closed[4].Empty());
  EXPECT_EQ(Closed[5], All[4]);
  EXPECT_EQ(Closed[7], All[6]);
}

TEST(ScreenLayout, TheNavigatorsMapIsSizedForTheScreenInThePreviewsShape) {
  struct Case {
    int ScreenWidth, ScreenHeight;
    TBox Expected;
  };
  const Case Cases[] = {{1280, 1024, {0, 0, 320, 240}},
                        {1920, 1080, {0, 0, 480, 360}},
                        {1024, 768, {0, 0, 256, 192}},
                        {2560, 720, {0, 0, 320, 240}},  // a wide, low screen: a third of its height
                        {640, 480, {0, 0, 192, 144}}};  // never smaller than designed
  for (const Case& C : Cases)
    EXPECT_EQ(NavigatorMapBox(C.ScreenWidth, C.ScreenHeight), C.Expected) << C.ScreenWidth << "x" << C.ScreenHeight;
}

TEST(ScreenLayout, AWindowThatLaysItselfOutGrowsWithTheScreen) {
  EXPECT_EQ(WindowBoxForScreen(420, 200, 640, 480), (TBox{0, 0, 420, 200}));
  EXPECT_EQ(WindowBoxForScreen(420, 200, 800, 600), (TBox{0, 0, 525, 250}));
  EXPECT_EQ(WindowBoxForScreen(420, 200, 1920, 1080), (TBox{0, 0, 672, 320}));
  EXPECT_EQ(WindowBoxForScreen(420, 200, 320, 240), (TBox{0, 0, 420, 200}));
}
