#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StandardScene.h"
#include "sprites/ImageFiles.h"

// The Standard map with the game layer at 1920 x 1080 for a person to look at; the frame holds
// the icons, the labels and the effects that the scene placed.
TEST(StandardMapPicture, TheGameLayerDrawsOverTheStandardMap) {
  TStandardScene Scene(1920, 1080);
  ASSERT_GE(Scene.Engine.GetUnitCount(), 500);
  for (int I = 0; I < 12; ++I) Scene.RenderFrame();
  const TDIBCanvas& Frame = Scene.Surface.GetDIBCanvas();
  // Some pixels of the effects' colours (the snow's 246, the bombs' fire) and of the icon tiles.
  int Snow = 0, Fire = 0, Tiles = 0;
  for (int Y = 0; Y < Frame.GetHeight(); ++Y)
    for (int X = 0; X < Frame.GetWidth(); ++X) {
      const std::uint16_t V = Frame.GetPixel(X, Y);
      Snow += V == 246;
      Fire += V >= 10 && V <= 23;
      Tiles += V == TBrenmoorZoneSprite::IconCanvas(isTallies)->GetTransparentColor();
    }
  EXPECT_GT(Snow, 100);
  EXPECT_GT(Fire, 100);
  EXPECT_GT(Tiles, 20 * 16 * 20);
  SaveCanvasToPng(Frame, &Scene.Palette, std::string(BRENMOOR_BINARY_DIR) + "/gamemap_standard.png");
}

// As the game's frames draw the Standard map with units around the small zones, no zone's icons,
// counts or "[more]" (every slot filled) fall on another zone's, nor on another zone's name;
// every small zone shows a slot.
TEST(StandardMapPicture, NoZonesIconsFallOnAnotherZonesIconsOrName) {
  TStandardScene Scene(1280, 1024);
  const int Zones = Scene.Engine.GetZoneCount();
  auto SpriteOf = [&](int I) { return dynamic_cast<const TBrenmoorZoneSprite*>(Scene.Engine.GetZone(I)->GetZoneSprite()); };
  // The small zones that take slots beyond those wholly inside them, and the zones around.
  for (const std::string Centre : {"Netherlands", "Sicily", "Narvik", "Mukden", "Osaka", "Portugal", "Thailand"}) {
    TBrenmoorZone* Zone = nullptr;
    for (int I = 0; I < Zones; ++I)
      if (Scene.Engine.GetZone(I)->GetName() == Centre) Zone = Scene.Engine.GetZone(I);
    ASSERT_NE(Zone, nullptr) << Centre;
    Scene.Surface.CenterOnZone(Zone);
    Scene.RenderFrame();
    ASSERT_NE(SpriteOf(Zone->GetIndex()), nullptr);
    EXPECT_FALSE(SpriteOf(Zone->GetIndex())->FilledSlots().empty()) << Centre;
  }
  std::vector<std::vector<TRect>> Marks(static_cast<std::size_t>(Zones));
  int Filled = 0;
  for (int I = 0; I < Zones; ++I) {
    const TBrenmoorZoneSprite* Sprite = SpriteOf(I);
    ASSERT_NE(Sprite, nullptr);
    TBrenmoorZoneSprite::AddMarks(Marks[std::size_t(I)], Sprite->FilledSlots(), Sprite->FilledMarks(), false);
    Filled += Sprite->FilledSlots().empty() ? 0 : 1;
  }
  EXPECT_GT(Filled, Zones / 4);
  for (int I = 0; I < Zones; ++I)
    for (int J = 0; J < Zones; ++J) {
      if (I == J) continue;
      const std::string Pair = Scene.Engine.GetZone(I)->GetName() + " / " + Scene.Engine.GetZone(J)->GetName();
      for (const TRect& Mine : Marks[std::size_t(I)]) {
        EXPECT_FALSE(Mine.Meets(SpriteOf(J)->LabelBox())) << Pair << " name";
        if (J < I) continue;
        for (const TRect& Theirs : Marks[std::size_t(J)]) EXPECT_FALSE(Mine.Meets(Theirs)) << Pair;
      }
    }
}
