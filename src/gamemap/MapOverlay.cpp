/*
 * Builds the lines, marks and supply routes the map draws over its zones for one frame. It reads
 * the engine through FEngine and the caller's selection, and changes neither. Compute adds shapes
 * in drawing order: port link, rocket target, unit order lines, air-force base lines, route being
 * entered, supply routes. AddOrderLine uses WrappedTarget, MarkBeside and LabelBoxInView to end
 * each order line beside the target's name, shifted across a wrapping edge when that way is
 * shorter. The two BannerPoint overloads place the banner text independently.
 */
#include "gamemap/MapOverlay.h"

#include <algorithm>
#include <cstdlib>

#include "engine/BrenmoorEngine.h"
#include "engine/BrenmoorZone.h"
#include "engine/Nation.h"
#include "engine/Unit.h"
#include "gamemap/BrenmoorZoneSprite.h"
#include "gamemap/MapNavigation.h"
#include "sprites/LineWalk.h"

namespace {

// A null nation counts as not played here.
bool PlayedHere(const TNation* Nation) { return Nation && Nation->GetLocalPlayer(); }

struct TOrderStyle {
  TOrderType Order;
  const char* Label;
  TColor Color;
};

// An order missing from this table draws no order line or mark, though a selected air force's base
// line is still added.
constexpr TOrderStyle OrderStyles[] = {
    {ordMove, "Move", clSilver},       {ordLaunch, "Launch", clAqua},       {ordRetreat, "Retreat", clYellow},
    {ordDock, "Dock", clOlive},        {ordEmbark, "Embark", clBlue},       {ordDisembark, "Disembark", clOlive},
    {ordIntercept, "Intercept", clRed}, {ordInvade, "Invade", clRed},       {ordPatrol, "Patrol", clSilver},
    {ordRecon, "Recon", clSilver},     {ordBombard, "Bombard", clRed},
};

} // namespace

TPoint TMapOverlay::ZonePoint(const TBrenmoorZone* Zone, const TOverlayView& View) {
  return {Zone->GetCenterX() - View.OffsetX, Zone->GetCenterY() - View.OffsetY};
}

// Each wrapping axis is tried on its own against the unshifted Manhattan distance, and a tie keeps
// the direct way. Virtual width 1000, OX 50, TX 950 on the same row: Direct is 900, the shift is
// -1000, and -50 lies 100 away, so To.X moves 1000 left.
TPoint TMapOverlay::WrappedTarget(const TBrenmoorZone* Origin, const TBrenmoorZone* Target, const TOverlayView& View) const {
  TPoint To = ZonePoint(Target, View);
  const std::int32_t OX = Origin->GetCenterX();
  const std::int32_t OY = Origin->GetCenterY();
  const std::int32_t TX = Target->GetCenterX();
  const std::int32_t TY = Target->GetCenterY();
  const std::int32_t Direct = std::abs(TX - OX) + std::abs(TY - OY);
  if (FEngine->GetWrapHorizontal()) {
    const std::int32_t Shift = TX > OX ? -View.VirtualWidth : View.VirtualWidth;
    if (std::abs(TX + Shift - OX) + std::abs(TY - OY) < Direct) To.X += Shift;
  }
  if (FEngine->GetWrapVertical()) {
    const std::int32_t Shift = TY > OY ? -View.VirtualHeight : View.VirtualHeight;
    if (std::abs(TX - OX) + std::abs(TY + Shift - OY) < Direct) To.Y += Shift;
  }
  return To;
}

const TBrenmoorZone* TMapOverlay::OrderTarget(const TUnit& Unit) {
  if (Unit.GetOrder() == ordEmbark) return Unit.GetDestinationUnit() ? Unit.GetDestinationUnit()->GetZone() : nullptr;
  if (Unit.GetOrder() == ordIntercept) {
    const TUnit* Target = Unit.GetDestinationUnit();
    // An unseen or submerged target gives no line at all.
    if (Target && Target->GetZone() && Target->GetZone()->IsVisibleTo(Unit.GetOwner()) && !Target->GetSubmerged())
      return Target->GetZone();
    return nullptr;
  }
  return Unit.GetDestinationZone();
}

void TMapOverlay::AddOrderLine(TOverlayShapes& Shapes, const TBrenmoorZone* Origin, const TBrenmoorZone* Target,
                               bool Selected, TColor Color, const char* Label, const TOverlayView& View) const {
  if (!Target || !Origin) return;
  const TPoint To = WrappedTarget(Origin, Target, View);
  // Own is the target's unwrapped point, so To minus Own is the wrap shift that carries the
  // name-side mark along with a line taken across an edge.
  const TPoint Own = ZonePoint(Target, View);
  // The mark keeps the target's name readable: it stands beside the name, and the line ends
  // at the mark.
  const TOverlayMark Mark =
      MarkBeside(To, LabelBoxInView(*Target, View), {To.X - Own.X, To.Y - Own.Y}, Color, Selected ? Label : "");
  // Only a selected unit's mark carries the label, and its line is drawn white; the line ends at
  // the mark's point, which differs from To when a name is shown.
  Shapes.Lines.push_back({ZonePoint(Origin, View), Mark.At, Selected ? clWhite : Color, opDot});
  Shapes.Marks.push_back(Mark);
}

TOverlayMark TMapOverlay::MarkBeside(TPoint To, const TRect& Label, TPoint Shift, TColor Color, const std::string& Text) {
  // With no name shown, the mark sits on the line's end, centred there.
  if (Label.IsEmpty()) return {To, Color, Text, true, false};
  return {{Clamp32(std::int64_t(Label.Right) + Shift.X + MarkGap), Clamp32(std::int64_t(Label.Top) + Shift.Y)}, Color, Text,
          true, true};
}

TRect TMapOverlay::LabelBoxInView(const TBrenmoorZone& Zone, const TOverlayView& View) {
  // Only a TBrenmoorZoneSprite keeps a label box; any other sprite, or none, gives an empty box.
  const auto* Sprite = dynamic_cast<const TBrenmoorZoneSprite*>(Zone.GetZoneSprite());
  if (!Sprite) return {};
  const TRect Box = Sprite->LabelBox();
  if (Box.IsEmpty()) return {};
  return {Clamp32(std::int64_t(Box.Left) - View.OffsetX), Clamp32(std::int64_t(Box.Top) - View.OffsetY),
          Clamp32(std::int64_t(Box.Right) - View.OffsetX), Clamp32(std::int64_t(Box.Bottom) - View.OffsetY)};
}

TOverlayShapes TMapOverlay::Compute(const TBrenmoorZone* Selected, const std::vector<TUnit*>& SelectedUnits,
                                    const std::vector<TBrenmoorZone*>& RoutePoints, bool ShowOrders,
                                    const TOverlayView& View, std::int32_t Phase) const {
  TOverlayShapes Shapes;
  const bool OwnSelected = Selected && PlayedHere(Selected->GetOwner());
  // The port link is drawn whether or not orders are shown, but only for a selected zone owned by
  // a nation played here.
  if (OwnSelected && Selected->GetPortZone()) {
    Shapes.Lines.push_back({ZonePoint(Selected, View), ZonePoint(Selected->GetPortZone(), View), clAqua, opDot});
    const TPoint Port = ZonePoint(Selected->GetPortZone(), View);
    Shapes.HasPort = true;
    Shapes.PortIcon = {Port.X - 6, Port.Y - 6};
  }
  if (ShowOrders) {
    if (OwnSelected && Selected->GetRocketSite() && Selected->GetRocketTarget()) {
      const TPoint Target = ZonePoint(Selected->GetRocketTarget(), View);
      Shapes.Lines.push_back({ZonePoint(Selected, View), Target, clMaroon, opDash});
      // The rocket target's mark is hollow and unlabelled.
      Shapes.Marks.push_back({Target, clMaroon, "", false});
    }
    for (int I = 0; I < FEngine->GetUnitCount(); ++I) {
      const TUnit* Unit = FEngine->GetUnit(I);
      if (!Unit || !PlayedHere(Unit->GetOwner()) || !Unit->GetZone()) continue;
      const bool IsSelected = std::find(SelectedUnits.begin(), SelectedUnits.end(), Unit) != SelectedUnits.end();
      const auto Style = std::find_if(std::begin(OrderStyles), std::end(OrderStyles),
                                      [&](const TOrderStyle& S) { return S.Order == Unit->GetOrder(); });
      if (Style != std::end(OrderStyles)) {
        if ((Unit->GetOrder() == ordPatrol || Unit->GetOrder() == ordRecon) && Unit->GetPatrolZoneCount() > 0) {
          const TColor Path = Unit->GetOrder() == ordPatrol ? clOlive : clLime;
          // Patrol segments join consecutive patrol zones and come before the unit's own order
          // line; a single patrol zone draws no segment.
          for (int P = 1; P < Unit->GetPatrolZoneCount(); ++P)
            Shapes.Lines.push_back(
                {ZonePoint(Unit->GetPatrolZone(P - 1), View), ZonePoint(Unit->GetPatrolZone(P), View), Path, opDot});
        }
        AddOrderLine(Shapes, Unit->GetZone(), OrderTarget(*Unit), IsSelected, Style->Color, Style->Label, View);
      }
      // A selected air force away from its base shows the way back.
      if (Unit->GetKind() == ukAirForce && IsSelected && Unit->GetBaseZone() != Unit->GetZone()) {
        // With a base unit, the line goes to that unit's zone instead of the base zone;
        // AddOrderLine drops it if that zone is null.
        const TBrenmoorZone* Base = Unit->GetBaseUnit() ? Unit->GetBaseUnit()->GetZone() : Unit->GetBaseZone();
        AddOrderLine(Shapes, Unit->GetZone(), Base, true, clGray, "[Base]", View);
      }
    }
  }
  // The route being entered is drawn with or without orders; fewer than two points draw nothing.
  for (std::size_t P = 1; P < RoutePoints.size(); ++P)
    Shapes.Lines.push_back({ZonePoint(RoutePoints[P - 1], View), ZonePoint(RoutePoints[P], View), clYellow, opDash});

  for (int I = 0; I < FEngine->GetZoneCount(); ++I) {
    const TBrenmoorZone* Zone = FEngine->GetZone(I);
    // When every power is computer-played, every zone's supply route is shown; otherwise only
    // those of zones owned by a nation played here.
    if (!FEngine->GetAllComputer() && !PlayedHere(Zone->GetOwner())) continue;
    const TBrenmoorZone* Source = Zone->GetSupplySource();
    if (!Source || Source == Zone || !Source->IsNeighbour(Zone)) continue;
    TPoint A = ZonePoint(Zone, View);
    TPoint B = ZonePoint(Source, View);
    const TCompassDirection D = TDirectionPointer::Direction(A.X, A.Y, B.X, B.Y);
    // D runs from the zone toward its source, so each end is pulled SupplyRouteInset toward the
    // other on each axis D involves: A (100, 100) and B (100, 40) read up and become A (100, 80)
    // and B (100, 60).
    if (D == cdUp || D == cdUpRight || D == cdUpLeft) A.Y -= SupplyRouteInset, B.Y += SupplyRouteInset;
    if (D == cdDownRight || D == cdDown || D == cdDownLeft) A.Y += SupplyRouteInset, B.Y -= SupplyRouteInset;
    if (D == cdUpRight || D == cdRight || D == cdDownRight) A.X += SupplyRouteInset, B.X -= SupplyRouteInset;
    if (D == cdDownLeft || D == cdLeft || D == cdUpLeft) A.X -= SupplyRouteInset, B.X += SupplyRouteInset;
    TSupplyRoute Route{A, B, {}};
    // Starting the count at Phase shifts which line points get a dot, one every SupplyDotSpacing
    // points, so the dots move as Phase changes from frame to frame.
    std::int32_t Counter = Phase;
    LineDDA(A.X, A.Y, B.X, B.Y, [&](std::int32_t X, std::int32_t Y) {
      ++Counter;
      if (Counter % SupplyDotSpacing == 0) Route.Dots.push_back({X, Y});
    });
    Shapes.SupplyRoutes.push_back(std::move(Route));
  }
  return Shapes;
}

TPoint TMapOverlay::BannerPoint(std::int32_t SurfaceWidth, std::int32_t SurfaceHeight, std::int32_t TextWidth,
                                std::int32_t TextHeight) {
  // Integer division in C++ rounds toward zero, as the banner's halves do.
  return {(SurfaceWidth - TextWidth) / 2, (SurfaceHeight - TextHeight) / 2};
}

TPoint TMapOverlay::BannerPoint(std::int32_t SurfaceWidth, std::int32_t SurfaceHeight, std::int32_t TextWidth,
                                std::int32_t TextHeight, const std::vector<TRect>& Covered) {
  const std::int32_t X = (SurfaceWidth - TextWidth) / 2;
  const std::int32_t Width = TextWidth + BannerShadowOffset, Height = TextHeight + BannerShadowOffset;
  auto Misses = [&](std::int32_t Y) {
    const TRect Cell{X, Y, X + Width, Y + Height};
    return std::none_of(Covered.begin(), Covered.end(), [&](const TRect& R) { return Cell.Meets(R); });
  };
  // The lowest top the banner may take keeps it wholly on the view.
  const std::int32_t Lowest = std::max<std::int32_t>(BannerTopMargin, SurfaceHeight - Height);
  // Tops are tried one pixel at a time downward, so the first free one is the highest: a 600-high
  // surface with a 20-high text (22 with shadow) tries 6 through 578.
  for (std::int32_t Y = BannerTopMargin; Y <= Lowest; ++Y)
    if (Misses(Y)) return {X, Y};
  return {X, BannerTopMargin};
}
