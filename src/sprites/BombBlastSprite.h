#pragma once
// Bomb blasts on the map: bubbles of fire that scatter from a point, grow now and then and burn
// out, drawn as filled circles with a darker core. The blast factory makes one blast sprite from
// its settings; the main window places it over a zone that is bombed, bombarded or hit by an
// atomic bomb. Every draw comes from the visual effects' generator (EffectsRandom).
#include <cstdint>
#include <memory>
#include <vector>

#include "sprites/SpriteEngine.h"

struct TBlastBubble {
  // Relative to the sprite's position; they start at 0.
  float X = 0;
  float Y = 0;
  // Each (Random - 0.5) x 0.5.
  float DX = 0;
  float DY = 0;
  std::int32_t Radius = 0;
};

struct TBombBlastSettings {
  // Percent chance per frame that a bubble grows by a pixel.
  std::int32_t ExpansionRate = 1;
  std::int32_t LifeSpanMin = 30;
  std::int32_t LifeSpanMax = 40;
  std::int32_t Particles = 10;
  // Percent of a bubble's velocity it moves per frame.
  std::int32_t ScatterRate = 100;
  std::uint16_t BubbleColorLow = 0;
  std::uint16_t BubbleColorHigh = 0;
  std::uint16_t FillColorIndex = 0;
};

class TBombBlastSprite : public TSprite {
public:
  // Particles bubbles at the sprite's position, each of radius Random(4) + 1 and a random
  // velocity; none for a count below 1.
  explicit TBombBlastSprite(const TBombBlastSettings& Settings);

  // The rounded position +- 50 pixels on each axis.
  void GetBoundsRect(TRect& R) const override;
  // One frame: the bubbles move and grow and are drawn in one colour of the bubble range,
  // then every core of a radius above 0 in the fill colour.
  void Render(TCanvas& Canvas, TDIBCanvas& DIBCanvas) override;

  const std::vector<TBlastBubble>& GetBubbles() const { return FBubbles; }
  std::vector<TBlastBubble>& Bubbles() { return FBubbles; }

private:
  std::int32_t FExpansionRate;
  float FScatter;
  std::uint16_t FColorLow;
  std::uint16_t FColorHigh;
  std::uint16_t FFillColor;
  std::vector<TBlastBubble> FBubbles;
};

class TBombBlastSpriteFactory : public TSpriteFactory {
public:
  TBitDepths GetBitDepths() const override { return BitDepthSet(bd8); }
  // A blast of the factory's settings living Random(LifeSpanMax - LifeSpanMin) + LifeSpanMin
  // frames.
  std::unique_ptr<TSprite> CreateSprite() override;

  const TBombBlastSettings& GetSettings() const { return FSettings; }
  void SetSettings(const TBombBlastSettings& Value) { FSettings = Value; }

private:
  TBombBlastSettings FSettings;
};

// The main window's five blast factories.
enum TBlastKind : std::uint8_t { bkBombs, bkBombardment, bkAtomic1, bkAtomic2, bkAtomic3, BlastKindCount };
TBombBlastSettings GameBlastSettings(TBlastKind Kind);

// How many blasts the map shows of an impulse's bomb and bombardment hits. A zone's blasts
// stand within 10 pixels of its centre and spread 50 pixels each way, so beyond a few they
// only draw over each other: a zone shows at most MaxBlastsPerZone. The map holds at most
// MaxBlastsOnMap effects at once: a frame of a 1024 x 768 view with that many blasts in it
// draws in about 3 ms and moves them in about 3 ms more, well inside the 80 ms between frames,
// while impulses a tenth of a second apart leave the blasts of 40 impulses alive together.
inline constexpr std::int32_t MaxBlastsPerZone = 8;
inline constexpr std::int64_t MaxBlastsOnMap = 4096;

// A zone's hits of an impulse, or the blasts shown of them.
struct TZoneBlasts {
  std::int32_t Bombs = 0;
  std::int32_t Strikes = 0;
  friend bool operator==(const TZoneBlasts&, const TZoneBlasts&) = default;
};

// The blasts each zone shows of its hits (in the same order), with OnMap effects already on
// the map: one blast per hit while there is room (a negative count as none). A zone that
// cannot show all its hits shows of each kind at least half of its blasts (rounded down) as
// far as it has hits of that kind, the bombs the odd one. When the zones want more than the
// room left below MaxBlastsOnMap they share it evenly: each as many as the others up to what
// it wants, the first zones one more, so every zone hit shows a blast while there is room.
std::vector<TZoneBlasts> ImpulseBlasts(const std::vector<TZoneBlasts>& Hits, std::int64_t OnMap);
