/*
 * Makes and draws blast sprites, and decides how many blasts each zone shows. A blast sprite owns
 * bubbles seeded in its constructor. Each Render call both advances them and draws them, so the
 * animation steps once per drawn frame: each bubble moves by its velocity times the scatter
 * fraction and sometimes grows. The factory builds sprites from its settings with a drawn life
 * span, and GameBlastSettings fills those settings from a fixed row per blast kind. ImpulseBlasts
 * trims an impulse's hits to the room left on the map.
 */
#include "sprites/BombBlastSprite.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "foundation/Rounding.h"
#include "sprites/DIBCanvas.h"
#include "sprites/SpriteSurface.h"

namespace {

constexpr std::int32_t BoundsReach = 50;

// Gives 0 for NaN or infinity and clamps to a billion either way, so the rounded value always fits
// an int32.
std::int32_t RoundCoordinate(double V) {
  if (!std::isfinite(V)) return 0;
  return RoundHalfEven32(std::clamp(V, -1.0e9, 1.0e9));
}

}  // namespace

TBombBlastSprite::TBombBlastSprite(const TBombBlastSettings& S)
    : FExpansionRate(S.ExpansionRate),
      FScatter(float(S.ScatterRate) / 100.0f),
      FColorLow(S.BubbleColorLow),
      FColorHigh(S.BubbleColorHigh),
      FFillColor(S.FillColorIndex) {
  // A Particles count of 0 or below leaves the bubble list empty, so Render draws nothing.
  if (S.Particles < 1) return;
  FBubbles.resize(std::size_t(S.Particles));
  for (TBlastBubble& B : FBubbles) {
    B.DX = float((EffectsRandom().Random() - 0.5) * 0.5);
    B.DY = float((EffectsRandom().Random() - 0.5) * 0.5);
    B.Radius = EffectsRandom().Random(4) + 1;
  }
}

void TBombBlastSprite::GetBoundsRect(TRect& R) const {
  const TPoint At = GetPosition();
  // Right and Bottom are inclusive, so GetWidth and GetHeight give 101.
  R = {At.X - BoundsReach, At.Y - BoundsReach, At.X + BoundsReach, At.Y + BoundsReach};
}

void TBombBlastSprite::Render(TCanvas&, TDIBCanvas& DIBCanvas) {
  const double OX = GetSurface() ? GetSurface()->GetOffsetX() : 0;
  const double OY = GetSurface() ? GetSurface()->GetOffsetY() : 0;
  const double PX = GetX(), PY = GetY();
  // One colour for every bubble of this frame: FColorLow plus a random draw over the width of the
  // colour range.
  const auto Colour = std::uint16_t(FColorLow + EffectsRandom().Random(std::int32_t(FColorHigh) - FColorLow));
  DIBCanvas.SetBrushColor(Colour);
  for (TBlastBubble& B : FBubbles) {
    B.X += B.DX * FScatter;
    B.Y += B.DY * FScatter;
    if (EffectsRandom().Random(100) < FExpansionRate) ++B.Radius;
    // Subtracting the surface offset turns map coordinates into view coordinates, the same shift
    // GetViewBounds applies to the bounds.
    DIBCanvas.FillCircle(RoundCoordinate(PX + B.X - OX), RoundCoordinate(PY + B.Y - OY), B.Radius);
  }
  DIBCanvas.SetBrushColor(FFillColor);
  for (const TBlastBubble& B : FBubbles) {
    // Cores use the positions and radii just updated, shrunk by a random amount. A core of 0 or
    // less is skipped, so small bubbles may show no core.
    const std::int32_t Core = B.Radius - EffectsRandom().Random(3) - 1;
    if (Core > 0) DIBCanvas.FillCircle(RoundCoordinate(PX + B.X - OX), RoundCoordinate(PY + B.Y - OY), Core);
  }
}

std::unique_ptr<TSprite> TBombBlastSpriteFactory::CreateSprite() {
  auto Blast = std::make_unique<TBombBlastSprite>(FSettings);
  // Move counts this down each frame and kills the sprite when it reaches 0.
  Blast->SetLifeSpan(EffectsRandom().Random(FSettings.LifeSpanMax - FSettings.LifeSpanMin) + FSettings.LifeSpanMin);
  return Blast;
}

TBombBlastSettings GameBlastSettings(TBlastKind Kind) {
  // Bubble colours low and high, expansion rate, fill colour, life span, particles, scatter.
  struct TRow {
    std::uint16_t Low, High;
    std::int32_t Expansion;
    std::uint16_t Fill;
    std::int32_t Life, Particles, Scatter;
  };
  static constexpr std::array<TRow, BlastKindCount> Rows{{{19, 22, 20, 0, 50, 4, 80},
                                                         {66, 69, 20, 0, 50, 4, 80},
                                                         {67, 69, 20, 0, 100, 6, 40},
                                                         {16, 23, 15, 127, 100, 6, 40},
                                                         {10, 12, 10, 251, 100, 6, 40}}};
  // A kind outside the table falls back to the bombs row.
  const TRow& R = Rows[Kind < BlastKindCount ? Kind : bkBombs];
  TBombBlastSettings S;
  S.BubbleColorLow = R.Low;
  S.BubbleColorHigh = R.High;
  S.ExpansionRate = R.Expansion;
  S.FillColorIndex = R.Fill;
  // Equal bounds give every blast of a kind the same life span.
  S.LifeSpanMin = S.LifeSpanMax = R.Life;
  S.Particles = R.Particles;
  S.ScatterRate = R.Scatter;
  return S;
}

std::vector<TZoneBlasts> ImpulseBlasts(const std::vector<TZoneBlasts>& Hits, std::int64_t OnMap) {
  // What each zone would show with room enough.
  std::vector<std::int32_t> Wanted(Hits.size());
  std::int64_t Total = 0;
  for (std::size_t I = 0; I < Hits.size(); ++I) {
    // Negative counts count as 0. The sum is taken in 64 bits, so two large counts cannot overflow
    // before the cap.
    const std::int64_t Zone = std::int64_t(std::max(Hits[I].Bombs, 0)) + std::max(Hits[I].Strikes, 0);
    Wanted[I] = std::int32_t(std::min<std::int64_t>(Zone, MaxBlastsPerZone));
    Total += Wanted[I];
  }
  // A negative OnMap counts as 0. On a full map the room is 0 and every zone ends with 0 blasts.
  const std::int64_t Room = std::max<std::int64_t>(MaxBlastsOnMap - std::max<std::int64_t>(OnMap, 0), 0);
  if (Total > Room) {
    // The highest share that every zone can have (up to what it wants) within the room; the
    // first zones that want more take one more each while room is left.
    const std::vector<std::int32_t> Full = Wanted;
    std::int32_t Share = 0;
    // Example: wants 8, 3 and 5 with room 10. Shares of 1, 2 and 3 need 3, 6 and 9, but a share of
    // 4 needs 4+3+4 = 11, so Share stays 3.
    for (; Share < MaxBlastsPerZone; ++Share) {
      std::int64_t Sum = 0;
      for (std::int32_t W : Full) Sum += std::min(W, Share + 1);
      if (Sum > Room) break;
    }
    std::int64_t Left = Room;
    for (std::int32_t& W : Wanted) Left -= (W = std::min(W, Share));
    // Continuing the example: the wants become 3, 3 and 3 with 1 left over, which goes to the
    // first zone, giving 4, 3 and 3.
    for (std::size_t I = 0; I < Wanted.size() && Left > 0; ++I)
      if (Full[I] > Wanted[I]) {
        ++Wanted[I];
        --Left;
      }
  }
  std::vector<TZoneBlasts> Shown(Hits.size());
  for (std::size_t I = 0; I < Hits.size(); ++I) {
    const std::int32_t Bombs = std::max(Hits[I].Bombs, 0), Strikes = std::max(Hits[I].Strikes, 0), N = Wanted[I];
    // Example: with N = 5 and many hits of both kinds, strikes are held to 2 here, so bombs take 3
    // and strikes the remaining 2. With 1 bomb and 7 strikes, it gives 1 bomb and 4 strikes.
    Shown[I].Bombs = std::min(Bombs, N - std::min(Strikes, N / 2));
    Shown[I].Strikes = std::min(Strikes, N - Shown[I].Bombs);
  }
  return Shown;
}
