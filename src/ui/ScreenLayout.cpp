/*
 * Computes, from a size alone, the boxes of the game screen, its toolbar buttons, the units and
 * zone tabs, the title screen's buttons and side windows, all as plain integer rectangles.
 * GameScreenBoxes derives a growth factor from the client area with ScreenGrow and scales the
 * designed bar, panel and compass sizes through Grown. The tab functions take that same factor
 * from their caller. Where space runs short, the leftover sizes are clamped at 0, so a cramped
 * window gives empty boxes rather than negative ones.
 */
#include "ui/ScreenLayout.h"

#include <algorithm>

#include "foundation/Rounding.h"

namespace {

// The designed sizes of the game screen's parts.
constexpr int ToolbarHeight = 28;
constexpr int StatusBarHeight = 24;
constexpr int SideWidth = 180;
constexpr int CompassSize = 57;
constexpr int NoticeWidth = 380;
constexpr int NoticeHeight = 24;
// The notice panel stands this far above the map's bottom.
constexpr int NotifyAboveMapBottom = 18;
// A toolbar button as designed: 30 x 26 on a bar 28 high, 2 apart, a group 8 further on.
constexpr int ToolWidth = 30;
constexpr int ToolHeight = 26;

}  // namespace

bool TBox::Overlaps(const TBox& Other) const {
  // Edges are exclusive: {0,0,10,10} and {10,0,5,5} touch but do not overlap, and an empty box
  // overlaps nothing.
  if (Empty() || Other.Empty()) return false;
  return Left < Other.Right() && Other.Left < Right() && Top < Other.Bottom() && Other.Top < Bottom();
}

bool TBox::Contains(const TBox& Inner) const {
  // Edges count as inside, and an empty Inner is judged by its corners alone.
  return Inner.Left >= Left && Inner.Top >= Top && Inner.Right() <= Right() && Inner.Bottom() <= Bottom();
}

double ScreenGrow(int Width, int Height) {
  // For example, 1264 x 898 gives ratios of 2 and 2, clamped to 1.6, and 800 x 449 gives 1.0 from
  // the height. A window smaller than designed also gives 1, so nothing ever shrinks below its
  // design size.
  const double Ratio = std::min(static_cast<double>(Width) / ScreenDesignWidth,
                                static_cast<double>(Height) / ScreenDesignHeight);
  return std::clamp(Ratio, 1.0, MaxGrow);
}

int Grown(int Value, double Grow) { return RoundHalfEven32(Value * Grow); }

TGameScreenBoxes GameScreenBoxes(int Width, int Height) {
  TGameScreenBoxes B;
  B.Grow = ScreenGrow(Width, Height);
  const int Bar = Grown(ToolbarHeight, B.Grow);
  const int Status = Grown(StatusBarHeight, B.Grow);
  // The side panel takes at most half the width, so the map keeps at least the other half.
  const int Side = std::min(Grown(SideWidth, B.Grow), Width / 2);
  const int Middle = std::max(0, Height - Bar - Status);
  B.Toolbar = {0, 0, Width, Bar};
  B.StatusBar = {0, Height - Status, Width, Status};
  B.Side = {Width - Side, Bar, Side, Middle};
  // At the designed 632 x 449 with Grow 1, this gives a toolbar 28 high, a status bar 24 high, a
  // side panel 180 wide and a map of 452 x 397 starting at y 28.
  B.Map = {0, Bar, Width - Side, Middle};
  const int Compass = Grown(CompassSize, B.Grow);
  B.Compass = {B.Map.Left + 4, B.Map.Top + 4, Compass, Compass};
  const int NoticeLeft = B.Compass.Right() + 5;
  // At that size the notice starts at 4 + 57 + 5 = 66, and 452 - 6 - 66 = 380 fits the design
  // width exactly; a narrower map shrinks it, down to 0.
  const int NoticeWide = std::clamp(B.Map.Right() - 6 - NoticeLeft, 0, Grown(NoticeWidth, B.Grow));
  const int NoticeHigh = Grown(NoticeHeight, B.Grow);
  B.Message = {NoticeLeft, B.Map.Top + 4, NoticeWide, NoticeHigh};
  // At design size the notice panel's top is 425 - 18 - 24 = 383.
  B.Notify = {NoticeLeft, B.Map.Bottom() - NotifyAboveMapBottom - NoticeHigh, NoticeWide, NoticeHigh};
  return B;
}

std::vector<TBox> ToolbarBoxes(const std::vector<TToolbarSlot>& Slots, int Width, int Height) {
  // Buttons are 2 shorter than the bar, and Wide keeps the designed 30:26 shape. A 28-high bar
  // gives 30 x 26 buttons and a group gap of 8; a 45-high bar gives 50 x 43 buttons and a gap of
  // 13.
  const int High = std::max(0, Height - (ToolbarHeight - ToolHeight));
  const int Wide = RoundHalfEven32(static_cast<double>(High) * ToolWidth / ToolHeight);
  const int Spacing = 2;
  const int GroupGap = Wide / 4 + 1;
  std::vector<TBox> Boxes(Slots.size());
  int Left = Spacing;
  bool First = true;
  for (std::size_t I = 0; I < Slots.size(); ++I) {
    const TToolbarSlot& S = Slots[I];
    if (!S.Shown || S.AtEnd) continue;
    // A group gap is added only between placed buttons, never before the first one.
    if (S.GroupStart && !First) Left += GroupGap;
    Boxes[I] = {Left, 1, Wide, High};
    Left += Wide + Spacing;
    First = false;
  }
  int Right = Width - Spacing;
  // Walking backwards from the right end keeps the end buttons in slot order, with the last slot
  // rightmost; GroupStart has no effect on them.
  for (std::size_t I = Slots.size(); I-- > 0;) {
    if (!Slots[I].Shown || !Slots[I].AtEnd) continue;
    Right -= Wide;
    Boxes[I] = {Right, 1, Wide, High};
    Right -= Spacing;
  }
  return Boxes;
}

TUnitsTabBoxes UnitsTabBoxes(int Width, int Height, double Grow) {
  constexpr int Margin = 2;
  // The lists keep at least this much between them.
  constexpr int ListsLeast = 60;
  const int Inner = std::max(0, Width - 2 * Margin);
  // The control panel keeps its grown design height unless that would leave less than ListsLeast
  // for the lists. For example, a height of 400 at Grow 1 gives a panel 220 high with its top at
  // 177.
  const int ControlHigh = std::clamp(Height - Margin - ListsLeast - 2 * Margin, 0,
                                     Grown(UnitControlDesignHeight, Grow));
  TUnitsTabBoxes B;
  B.Control = {Margin, std::max(Margin, Height - Margin - ControlHigh - 1), Inner, ControlHigh};
  // The lists, 2 apart, share the rest as designed: 80 for the units, 66 for their forces.
  const int Lists = std::max(0, B.Control.Top - 2 * Margin - Margin);
  // With integer division, 171 left over gives the units 93 and the forces 78, and the forces then
  // end 2 above the control panel.
  const int UnitsHigh = Lists * 80 / 146;
  B.Units = {Margin, Margin, Inner, UnitsHigh};
  B.Forces = {Margin, B.Units.Bottom() + Margin, Inner, Lists - UnitsHigh};
  return B;
}

TZoneTabBoxes ZoneTabBoxes(int Width, int Height, double Grow) {
  constexpr int Margin = 2;
  TZoneTabBoxes B;
  const int FlagWide = Grown(28, Grow);
  // The flag stands 6 from the right edge, and the land zone box ends 4 before it.
  B.Flag = {Width - 6 - FlagWide, 4, FlagWide, Grown(20, Grow)};
  B.LandZone = {Margin, Margin, std::max(0, B.Flag.Left - 2 * Margin), Grown(104, Grow)};
  const int OwnedTop = B.LandZone.Bottom() + Margin;
  B.Owned = {Margin, OwnedTop, std::max(0, Width - 2 * Margin),
             std::clamp(Height - OwnedTop - Margin, 0, Grown(ZoneOwnedDesignHeight, Grow))};
  return B;
}

std::vector<TBox> TitleButtonBoxes(const std::vector<bool>& Shown) {
  std::vector<TBox> Boxes(Shown.size());
  // Fixed design coordinates, not scaled: buttons are 124 x 28 at x 492, each placed 36 below the
  // last shown one.
  int Top = 120;
  for (std::size_t I = 0; I < Shown.size(); ++I) {
    if (!Shown[I]) continue;
    Boxes[I] = {492, Top, 124, 28};
    Top += 36;
  }
  return Boxes;
}

TBox NavigatorMapBox(int ScreenWidth, int ScreenHeight) {
  // ScreenHeight / 3 * 4 / 3 is the width whose 4:3 height is a third of the screen. For example,
  // 1920 x 1080 gives 480 x 360 and 800 x 600 gives 200 x 150, while 640 x 480 would give 160 and
  // is raised to 192 x 144.
  const int Width = std::max(192, std::min(ScreenWidth / 4, ScreenHeight / 3 * 4 / 3));
  return {0, 0, Width, Width * 3 / 4};
}

TBox WindowBoxForScreen(int Width, int Height, int ScreenWidth, int ScreenHeight) {
  // Growth here is measured against 640 x 480, not ScreenDesignWidth x ScreenDesignHeight. On a
  // 1280 x 1024 screen the ratio is 2, clamped to 1.6, so a 480 x 320 window opens at 768 x 512.
  const double Grow = std::clamp(std::min(ScreenWidth / 640.0, ScreenHeight / 480.0), 1.0, MaxGrow);
  return {0, 0, Grown(Width, Grow), Grown(Height, Grow)};
}
