#pragma once
// Where the game screen's parts and the title screen's buttons stand in a window of a given
// size, decided without windows so that it is tested on its own. The screens were designed for
// a client area of 632 x 449. In a bigger window the game screen's bars and the panel beside the
// map grow (up to MaxGrow), the map takes the rest, the lists share what the order buttons
// leave, and hidden buttons take no place.
#include <vector>

struct TBox {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  int Right() const { return Left + Width; }
  int Bottom() const { return Top + Height; }
  bool Empty() const { return Width <= 0 || Height <= 0; }
  bool Overlaps(const TBox& Other) const;
  bool Contains(const TBox& Inner) const;
  bool operator==(const TBox&) const = default;
};

inline constexpr int ScreenDesignWidth = 632;
inline constexpr int ScreenDesignHeight = 449;
inline constexpr double MaxGrow = 1.6;

// How much the game screen's bars and side panel grow in a client area of Width x Height: by
// the smaller of the two ratios to the designed size, from 1 up to MaxGrow.
double ScreenGrow(int Width, int Height);
// Value grown by Grow, rounded.
int Grown(int Value, double Grow);

// The game screen in a client area of Width x Height: the toolbar along the top, the status
// bar along the bottom, the panel of the units and zone tabs (and of the order prompt) on the
// right between them, the map on the rest; the compass over the map's top-left corner, the
// message panel along the map's top and the notice panel above its bottom.
struct TGameScreenBoxes {
  double Grow = 1;
  TBox Toolbar;
  TBox Map;
  TBox Compass;
  TBox Side;
  TBox StatusBar;
  TBox Message;
  TBox Notify;
};
TGameScreenBoxes GameScreenBoxes(int Width, int Height);

// One of the toolbar's buttons, in the toolbar's order: shown or hidden, the first of a group
// (a gap before it), or standing at the bar's right end (the random event's button).
struct TToolbarSlot {
  bool Shown = true;
  bool GroupStart = false;
  bool AtEnd = false;
};
// The boxes of the toolbar's buttons on a bar of Width x Height: the shown ones side by side
// from the left, each as wide as the bar is high (plus a little), the end ones from the right;
// a hidden button gets an empty box and leaves no gap.
std::vector<TBox> ToolbarBoxes(const std::vector<TToolbarSlot>& Slots, int Width, int Height);

// The units tab (Width x Height, grown by Grow): the selected zone's units, their forces and,
// below them, the panel of one unit's details and its order buttons, as tall as designed times
// Grow; the two lists share the rest, the units list taking the larger part.
struct TUnitsTabBoxes {
  TBox Units;
  TBox Forces;
  TBox Control;
};
TUnitsTabBoxes UnitsTabBoxes(int Width, int Height, double Grow);
// The panel of the order buttons as designed (its buttons are placed in these units and the
// panel scales them to its size).
inline constexpr int UnitControlDesignWidth = 176;
inline constexpr int UnitControlDesignHeight = 220;

// The zone tab (Width x Height, grown by Grow): what a land zone is with the owner's flag
// beside it, and under them the orders of a zone played here.
struct TZoneTabBoxes {
  TBox LandZone;
  TBox Flag;
  TBox Owned;
};
TZoneTabBoxes ZoneTabBoxes(int Width, int Height, double Grow);
inline constexpr int ZoneOwnedDesignWidth = 176;
inline constexpr int ZoneOwnedDesignHeight = 264;

// The title screen's column of buttons as designed: the shown ones one under the other from
// the top, a hidden one taking no place (an empty box).
std::vector<TBox> TitleButtonBoxes(const std::vector<bool>& Shown);

// The navigator's picture of the map on a screen of ScreenWidth x ScreenHeight: a quarter of
// the screen's width (a third of its height at most), in the 4:3 shape of the map set's
// preview, never smaller than 192 x 144.
TBox NavigatorMapBox(int ScreenWidth, int ScreenHeight);

// A window beside the main one that lays its contents out to its size (news, score history),
// designed Width x Height for a 640 x 480 screen: its first size on a screen of ScreenWidth x
// ScreenHeight, grown as the game screen grows.
TBox WindowBoxForScreen(int Width, int Height, int ScreenWidth, int ScreenHeight);
