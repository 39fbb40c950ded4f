/*
 * Turns widget sizes and mouse positions into map movement: the compass direction between two
 * points, the scroller's per-frame step and double-click jumps, offsets held inside the virtual
 * area, and the navigator's view box, picture and centring point. Each function is a pure
 * calculation, and sums or differences are widened to 64 bits before use.
 */
#include "gamemap/MapNavigation.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/Rounding.h"

TCompassDirection TDirectionPointer::Direction(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2) {
  if (X2 == X1) return Y2 <= Y1 ? cdUp : cdDown;
  if (Y2 == Y1) return X1 >= X2 ? cdLeft : cdRight;
  const double R = double(std::llabs(std::int64_t(X1) - X2)) / double(std::llabs(std::int64_t(Y1) - Y2));
  // R compares horizontal to vertical distance: dx 3, dy 4 gives 0.75, a diagonal; dx 1, dy 2
  // gives 0.5, vertical; dx 2, dy 1 gives 2, horizontal.
  const bool Diagonal = R >= 0.75 && R <= 1.5, Vertical = R < 0.75;
  const bool Leftward = X2 < X1;
  if (Y2 < Y1) {
    if (Diagonal) return Leftward ? cdUpLeft : cdUpRight;
    if (Vertical) return cdUp;
    return Leftward ? cdLeft : cdRight;
  }
  if (Diagonal) return Leftward ? cdDownLeft : cdDownRight;
  if (Vertical) return cdDown;
  return Leftward ? cdLeft : cdRight;
}

namespace {

// Size 100, At 75, MaxScroll 5: Centre is 50 and F is 0.5, so 2.5 rounds half to even to 2; At 25
// gives -2. A position past the edge gives F above 1, which is capped at MaxScroll.
std::int32_t AxisStep(std::int32_t Size, std::int32_t At, std::int32_t MaxScroll) {
  const std::int32_t Centre = Size / 2;
  if (Centre < 1) return 0;
  const double F = double(std::llabs(std::int64_t(At) - Centre)) / double(Centre);
  const std::int32_t Step = std::int32_t(std::min<std::int64_t>(RoundHalfEven(double(MaxScroll) * F), MaxScroll));
  return At < Centre ? -Step : Step;
}


}  // namespace

TScrollDelta ScrollerStep(std::int32_t Width, std::int32_t Height, std::int32_t X, std::int32_t Y,
                          std::int32_t MaxScroll) {
  return {AxisStep(Width, X, MaxScroll), AxisStep(Height, Y, MaxScroll)};
}

std::int32_t ClampOffset(std::int32_t Offset, std::int32_t Delta, std::int32_t Virtual, std::int32_t View) {
  const std::int64_t Moved = std::int64_t(Offset) + Delta;
  // Offset 90, Delta 20, Virtual 200, View 100 moves to 110, which is clamped to 100.
  const std::int64_t Most = std::max<std::int64_t>(0, std::int64_t(Virtual) - View);
  return std::int32_t(std::clamp<std::int64_t>(Moved, 0, Most));
}

TScrollerJump ScrollerDoubleClick(std::int32_t Width, std::int32_t Height, std::int32_t X, std::int32_t Y) {
  // The comparisons are strict: for Width 100, QX is 25, so X 76 jumps right, X 24 jumps left, and
  // X 25 or 75 does neither.
  const std::int32_t QX = Width / 4, QY = Height / 4;
  TScrollerJump J;
  J.Right = X > Width - QX;
  J.Left = X < QX;
  J.Bottom = Y > Height - QY;
  J.Top = Y < QY;
  return J;
}

TRect NavigatorBox(std::int32_t Width, std::int32_t Height, std::int32_t VirtualWidth, std::int32_t VirtualHeight,
                   std::int32_t OffsetX, std::int32_t OffsetY, std::int32_t ViewWidth, std::int32_t ViewHeight) {
  if (VirtualWidth <= 0 || VirtualHeight <= 0) return {0, 0, 0, 0};
  const double SX = double(Width) / VirtualWidth, SY = double(Height) / VirtualHeight;
  const std::int32_t Left = Clamp32(RoundHalfEven(OffsetX * SX));
  const std::int32_t Top = Clamp32(RoundHalfEven(OffsetY * SY));
  // Right and Bottom come from the already rounded Left and Top, so the box keeps its scaled size:
  // Width 100 over VirtualWidth 400 gives SX 0.25, OffsetX 150 gives 37.5 rounded to 38, and
  // ViewWidth 100 adds 25 for a Right of 63.
  return {Left, Top, Clamp32(RoundHalfEven(ViewWidth * SX + Left)), Clamp32(RoundHalfEven(ViewHeight * SY + Top))};
}

TRect NavigatorPicture(std::int32_t Width, std::int32_t Height, std::int32_t VirtualWidth, std::int32_t VirtualHeight) {
  if (VirtualWidth <= 0 || VirtualHeight <= 0 || Width <= 0 || Height <= 0) return {0, 0, Width, Height};
  // As wide as the navigator unless that makes the picture too tall.
  std::int32_t W = Width;
  std::int32_t H = Clamp32(RoundHalfEven(double(Width) * VirtualHeight / VirtualWidth));
  // Width 200 and Height 100 over a 400 x 400 area: H would be 200, so it drops to 100 and W to
  // 100, centred as {50, 0, 150, 100}.
  if (H > Height) {
    H = Height;
    W = Clamp32(RoundHalfEven(double(Height) * VirtualWidth / VirtualHeight));
  }
  const std::int32_t Left = (Width - W) / 2, Top = (Height - H) / 2;
  return {Left, Top, Left + W, Top + H};
}

TPoint NavigatorCentre(std::int32_t Width, std::int32_t Height, std::int32_t VirtualWidth,
                       std::int32_t VirtualHeight, std::int32_t X, std::int32_t Y) {
  if (Width <= 0 || Height <= 0) return {0, 0};
  // Scales the navigator point up by the virtual size over the navigator size on each axis.
  return {Clamp32(RoundHalfEven(double(VirtualWidth) / Width * X)),
          Clamp32(RoundHalfEven(double(VirtualHeight) / Height * Y))};
}
