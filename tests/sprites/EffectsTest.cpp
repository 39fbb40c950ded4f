/*
 * Checks the game's weather and explosion effects by drawing them onto a 200 by 200 test frame and
 * counting pixels of given palette colors. The fixture reseeds the effects' own random generator
 * before each test, so particle placement repeats from run to run. Storm and blast factories are
 * checked against the game's settings, and single particles are stepped frame by frame to measure
 * falling, drifting and wrapping. The blast cap ImpulseBlasts is checked on a table of hit counts.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "sprites/BombBlastSprite.h"
#include "sprites/Canvas.h"
#include "sprites/ColorPalette.h"
#include "sprites/DIBCanvas.h"
#include "sprites/FontLibrary.h"
#include "sprites/StormSprite.h"

namespace {

class EffectsTest : public ::testing::Test {
protected:
  void SetUp() override {
    // A fixed seed makes the random falls and drifts below repeat, so the averages and single
    // positions they assert are the same on every run.
    EffectsRandom().SetSeed(1944);
    Frame.SetWidth(200);
    Frame.SetHeight(200);
    Frame.AllocateBits();
  }
  // Scans every pixel of the frame, so it also counts pixels of Color left by an earlier render
  // that was not cleared.
  int Count(std::uint16_t Color) const {
    int N = 0;
    for (int Y = 0; Y < Frame.GetHeight(); ++Y)
      for (int X = 0; X < Frame.GetWidth(); ++X) N += Frame.GetPixel(X, Y) == Color;
    return N;
  }
  TDIBCanvas Frame;
  TColorPalette Palette;
  // Draws into Frame with the palette and the default fonts; each render writes through it, and
  // Count reads the result back.
  TCanvas Painter{&Frame, &Palette, TFontLibrary::Default()};
};

}  // namespace

TEST_F(EffectsTest, TheFactoriesMakeEffectsOfTheirSettings) {
  TStormSpriteFactory Storms;
  SetGameStormSettings(Storms);
  auto Snow = Storms.CreateSprite();
  auto& S = dynamic_cast<TStormSprite&>(*Snow);
  EXPECT_EQ(S.GetStormType(), stSnow);
  EXPECT_EQ(S.GetColor(), 246);
  // Every particle has to lie inside the 400 by 250 area the game's storm covers, with a speed
  // from 0 to 3.
  ASSERT_EQ(S.GetParticles().size(), 200u);
  for (const TStormParticle& P : S.GetParticles()) {
    EXPECT_TRUE(P.X >= 0 && P.X < 400 && P.Y >= 0 && P.Y < 250 && P.Speed >= 0 && P.Speed <= 3);
  }
  Storms.SetStormType(stRain);
  EXPECT_EQ(dynamic_cast<TStormSprite&>(*Storms.CreateSprite()).GetColor(), 124);
  S.SetPosition({10, 20});
  TRect R;
  S.GetBoundsRect(R);
  // The bounds are the position plus the storm's size: 10 + 400 = 410 across and 20 + 250 = 270
  // down.
  EXPECT_EQ(R, (TRect{10, 20, 410, 270}));

  // The five blast factories of the game.
  struct TRow {
    TBlastKind Kind;
    std::uint16_t Low, High;
    int Expansion;
    std::uint16_t Fill;
    int Life, Particles, Scatter;
  };
  const TRow Rows[] = {{bkBombs, 19, 22, 20, 0, 50, 4, 80},
                       {bkBombardment, 66, 69, 20, 0, 50, 4, 80},
                       {bkAtomic1, 67, 69, 20, 0, 100, 6, 40},
                       {bkAtomic2, 16, 23, 15, 127, 100, 6, 40},
                       {bkAtomic3, 10, 12, 10, 251, 100, 6, 40}};
  for (const TRow& Row : Rows) {
    const TBombBlastSettings B = GameBlastSettings(Row.Kind);
    EXPECT_EQ(B.BubbleColorLow, Row.Low);
    EXPECT_EQ(B.BubbleColorHigh, Row.High);
    EXPECT_EQ(B.ExpansionRate, Row.Expansion);
    EXPECT_EQ(B.FillColorIndex, Row.Fill);
    EXPECT_EQ(B.LifeSpanMin, Row.Life);
    EXPECT_EQ(B.LifeSpanMax, Row.Life);
    EXPECT_EQ(B.Particles, Row.Particles);
    EXPECT_EQ(B.ScatterRate, Row.Scatter);
  }
}

TEST_F(EffectsTest, SnowOfSpeedZeroFallsAPixelNowAndThenAndDriftsAPixelAtMost) {
  TStormSprite Snow(stSnow, 50, 1000, 1, 246);
  TStormParticle& P = Snow.Particles()[0];
  // One flake at X 25, Y 10, speed 0, in a snow area 50 wide and 1000 high.
  P = {25, 10, 0, 0xFF};
  int Falls = 0;
  const int Frames = 2000;
  for (int I = 0; I < Frames; ++I) {
    const TStormParticle Before = P;
    Frame.Fill(0);
    Snow.Render(Painter, Frame);
    const int Fell = P.Y - Before.Y;
    ASSERT_TRUE(Fell == 0 || Fell == 1) << Fell;
    Falls += Fell;
    const int Drift = std::abs(P.X - Before.X);
    ASSERT_TRUE(Drift <= 1 || Drift == 49) << Drift;  // 49: wrapped across the width
    // A flake of speed 0 is one pixel.
    if (P.Y > 0 && P.Y < 199 && P.X < 199) {
      EXPECT_EQ(Count(246), 1);
    }
    // Pulling the flake back to 10 once it passes 900 keeps it from wrapping at the height of
    // 1000, which would fail the fall-of-0-or-1 check.
    if (P.Y >= 900) P.Y = 10;
  }
  // Over 2000 frames about 600 one-pixel falls are expected, give or take 100.
  EXPECT_NEAR(double(Falls) / Frames, 0.30, 0.05);
}

TEST_F(EffectsTest, RainFallsFourPixelsAndMoreAndDrawsItsStreak) {
  TStormSprite Rain(stRain, 100, 150, 1, 124);
  TStormParticle& P = Rain.Particles()[0];
  // A drop of speed 2 at X 50, Y 20.
  P = {50, 20, 2, 0};
  Rain.Render(Painter, Frame);
  // It falls 2 x (2 + 1) = 6 pixels, to 26, and its streak runs from 26 down to 32.
  EXPECT_EQ(P.Y, 26);
  EXPECT_LE(std::abs(P.X - 50), 1);
  // A streak of 2 x (speed + 1) + 1 pixels down from the drop.
  EXPECT_EQ(Count(124), 7);
  EXPECT_EQ(Frame.GetPixel(P.X, 26), 124);
  EXPECT_EQ(Frame.GetPixel(P.X, 32), 124);
  // Past the storm's height it starts again at the top.
  P.Y = 148;
  Rain.Render(Painter, Frame);
  // From 148 a fall of 6 reaches 154, past the height of 150, and lands at 154 - 150 = 4.
  EXPECT_EQ(P.Y, 4);
}

TEST_F(EffectsTest, ABlastOfFiftyFramesLivesExactlyFiftyFrames) {
  TBombBlastSpriteFactory Bombs;
  Bombs.SetSettings(GameBlastSettings(bkBombs));
  TSpriteEngine Effects;
  Effects.AddSprite(Bombs.CreateSprite());
  // The bombs' settings give every blast a life of exactly 50, so the sprite must still be there
  // after each of the first 49 moves.
  for (int Frame = 1; Frame < 50; ++Frame) {
    Effects.MoveSprites();
    ASSERT_EQ(Effects.SpriteCount(), 1) << "frame " << Frame;
  }
  Effects.MoveSprites();
  EXPECT_EQ(Effects.SpriteCount(), 0);
}

TEST_F(EffectsTest, ABubbleOfRadiusOneShowsNoCore) {
  TBombBlastSettings S = GameBlastSettings(bkAtomic3);
  // Atomic3 draws bubbles in colors 10 to 12 with a fill of 251; expansion and scatter are set to
  // 0 for these frames.
  S.ExpansionRate = 0;
  S.ScatterRate = 0;
  TBombBlastSprite Blast(S);
  Blast.SetPosition({100, 100});
  for (TBlastBubble& B : Blast.Bubbles()) B.Radius = 1;
  for (int I = 0; I < 50; ++I) {
    Frame.Fill(0);
    Blast.Render(Painter, Frame);
    // No fill color may show at radius 1, yet some bubble color must.
    ASSERT_EQ(Count(251), 0);
    ASSERT_GT(Count(10) + Count(11), 0);
  }
  // A large bubble burns out in the middle.
  for (TBlastBubble& B : Blast.Bubbles()) B.Radius = 8;
  Frame.Fill(0);
  Blast.Render(Painter, Frame);
  EXPECT_GT(Count(251), 0);
  EXPECT_EQ(Frame.GetPixel(100, 100), 251);
}

TEST_F(EffectsTest, EffectsDrawOnlyFromTheirOwnGenerator) {
  // The same seed of the effects' generator gives the same storm, whatever else was drawn.
  EffectsRandom().SetSeed(7);
  const auto First = TStormSprite(stSnow, 400, 250, 20, 246).GetParticles();
  EffectsRandom().SetSeed(7);
  TRandomGenerator Rules(7);
  // Ten draws from a separate generator seeded alike must not shift the storm's particles.
  for (int I = 0; I < 10; ++I) Rules.Random(100);
  const auto Again = TStormSprite(stSnow, 400, 250, 20, 246).GetParticles();
  for (std::size_t I = 0; I < First.size(); ++I) EXPECT_EQ(First[I].X, Again[I].X);
}

TEST(ImpulseBlasts, EveryHitShowsWhileThereIsRoomAndTheRestIsCappedPerZoneAndShared) {
  using Z = TZoneBlasts;
  struct Case {
    const char* Name;
    std::vector<Z> Hits;
    std::int64_t OnMap;
    std::vector<Z> Shown;
  };
  // Each Z holds bombs, then strikes. A zone shows at most 8 blasts: in the
  // strikes-and-a-few-bombs case its 2 bombs are kept and 6 strikes fill the rest. Negative hit
  // counts show as none.
  const Case Cases[] = {
      {"room for all", {{2, 1}, {0, 0}, {3, 0}, {0, 8}}, 0, {{2, 1}, {0, 0}, {3, 0}, {0, 8}}},
      {"negative counts", {{-5, 2}, {3, -1}}, -10, {{0, 2}, {3, 0}}},
      // Beyond the zone's blasts each kind keeps at least half, as far as it has hits.
      {"a million bombs", {{1000000, 0}}, 0, {{8, 0}}},
      {"bombs and a few strikes", {{1000000, 5}}, 0, {{4, 4}}},
      {"strikes and a few bombs", {{2, 1000000}}, 0, {{2, 6}}},
      {"both many", {{1000000, 1000000}}, 0, {{4, 4}}},
      // Twelve places left: an even share of 4, the first zone that wants more one more.
      {"shared room", {{8, 0}, {1, 0}, {6, 2}, {2, 0}}, MaxBlastsOnMap - 12, {{5, 0}, {1, 0}, {2, 2}, {2, 0}}},
      {"fewer places than zones", {{1, 0}, {0, 3}, {1, 1}}, MaxBlastsOnMap - 2, {{1, 0}, {0, 1}, {0, 0}}},
      {"a full map", {{3, 3}}, MaxBlastsOnMap, {{0, 0}}},
      {"more than full", {{3, 3}}, MaxBlastsOnMap * 2, {{0, 0}}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(ImpulseBlasts(C.Hits, C.OnMap), C.Shown);
  }

  // Every zone of a large map hit a million times over: the map gets its most, shared.
  const std::vector<Z> Shown = ImpulseBlasts(std::vector<Z>(100000, Z{1000000, 1000000}), 0);
  std::int64_t Blasts = 0;
  for (const Z& S : Shown) {
    Blasts += S.Bombs + S.Strikes;
    EXPECT_LE(S.Bombs + S.Strikes, 1);
  }
  EXPECT_EQ(Blasts, MaxBlastsOnMap);
  // The first zone's single place goes to a bomb, not a strike.
  EXPECT_EQ(Shown.front(), (Z{1, 0}));
}
