/*
 * Tests of the sprite engine: the order sprites are drawn in, the queues that sprites join and
 * leave by, add and remove events, life span, spin, wrapping, clipping to the window, collisions,
 * movers, engine priority and clicks. TScene links a palette, a 64 x 32 surface and one engine.
 * Its Frame renders one surface frame, which first runs a move pass where queued sprites join or
 * go and then draws. TBoxSprite writes "draw" and "free" lines into the scene's log, so each test
 * reads the draw order and the count of frees from what one frame logged.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "sprites/ColorPalette.h"
#include "sprites/SpriteEngine.h"
#include "sprites/SpriteSurface.h"

namespace {

// A box of Size x Size pixels that notes when it is drawn.
class TBoxSprite : public TSprite {
public:
  // Log may be null, and then the sprite logs nothing; Size is both the width and the height, 4 by
  // default.
  TBoxSprite(std::string Name, std::vector<std::string>* Log, std::int32_t Size = 4)
      : FName(std::move(Name)), FLog(Log), FSize(Size) {}
  // Logging every free lets tests check that each sprite is freed exactly once, whether it was
  // live, queued or killed twice.
  ~TBoxSprite() override {
    if (FLog) FLog->push_back("free " + FName);
  }
  // The bounds are inclusive: a 4-pixel box at (10, 20) gives {10, 20, 13, 23}, which is why Right
  // is X + Size - 1.
  void GetBoundsRect(TRect& R) const override {
    const TPoint P = GetPosition();
    R = {P.X, P.Y, P.X + FSize - 1, P.Y + FSize - 1};
  }
  // Only logs, so tests see the draw order without any pixels being drawn.
  void Render(TCanvas&, TDIBCanvas&) override {
    if (FLog) FLog->push_back("draw " + FName);
  }
  // Counts the move, then runs the base Move, which the spin and life span tests depend on.
  void Move() override {
    ++Moves;
    TSprite::Move();
  }
  const std::string& Name() const { return FName; }
  int Moves = 0;

private:
  std::string FName;
  std::vector<std::string>* FLog;
  std::int32_t FSize;
};

// Z and position are set before the sprite is handed to AddSprite, so the engine gets it complete.
std::unique_ptr<TBoxSprite> Box(const std::string& Name, std::vector<std::string>* Log, std::int32_t Z = 0,
                                float X = 0, float Y = 0) {
  auto S = std::make_unique<TBoxSprite>(Name, Log);
  S->SetZ(Z);
  S->SetX(X);
  S->SetY(Y);
  return S;
}

// A surface of 64 x 32 pixels with a palette, and one engine on it.
struct TScene {
  std::vector<std::string> Log;
  TColorPalette Palette;
  TSpriteSurface Surface;
  TSpriteEngine Engine;
  // The surface gets its palette before its bounds, and only then does the engine attach to the
  // surface.
  TScene() {
    Surface.SetColorPalette(&Palette);
    Surface.SetBounds(0, 0, 64, 32);
    Engine.SetSpriteSurface(&Surface);
  }
  // The log is cleared first, so the result holds only what this one frame drew and freed.
  std::vector<std::string> Frame() {
    Log.clear();
    Surface.RenderFrame();
    return Log;
  }
  // Keeps the names of "draw " lines (5 characters cut off) in the order they were drawn.
  std::vector<std::string> Draws() {
    std::vector<std::string> D;
    for (const auto& L : Frame())
      if (L.rfind("draw ", 0) == 0) D.push_back(L.substr(5));
    return D;
  }
};

using Names = std::vector<std::string>;

// Counts inits and moves, and gives each sprite a TData whose destructor increments *FreedCount,
// so tests see when the engine frees a sprite's mover data.
class TCountingMover : public TSpriteMover {
public:
  struct TData : TMoverData {
    explicit TData(int* Freed) : Freed(Freed) {}
    ~TData() override { ++*Freed; }
    int* Freed;
  };
  // The base InitSprite runs first, and then the sprite's mover data is replaced with a counting
  // one.
  void InitSprite(TSprite& Sprite) override {
    TSpriteMover::InitSprite(Sprite);
    Sprite.SetMoverData(std::make_unique<TData>(FreedCount));
    ++Inits;
  }
  // Moves the sprite one pixel right per move pass: a sprite at x 0 is at x 1 after one frame.
  void MoveSprite(TSprite& Sprite) override {
    Sprite.SetX(Sprite.GetX() + 1);
    ++Moves;
  }
  int Inits = 0, Moves = 0, Freed = 0;
  // Where the sprites' data count their freeing (a counter outside for a mover that goes).
  int* FreedCount = &Freed;
};

}  // namespace

// Lower Z is drawn first, and among equal Z the newest is drawn first: z2b, added after z2a, comes
// before it.
TEST(SpriteEngine, DrawsInZOrderAndTheNewestOfAZFirst) {
  TScene S;
  S.Engine.AddSprite(Box("z3", &S.Log, 3));
  S.Engine.AddSprite(Box("z1", &S.Log, 1));
  S.Engine.AddSprite(Box("z2a", &S.Log, 2));
  EXPECT_EQ(S.Draws(), (Names{"z1", "z2a", "z3"}));
  S.Engine.AddSprite(Box("z2b", &S.Log, 2));
  EXPECT_EQ(S.Draws(), (Names{"z1", "z2b", "z2a", "z3"}));
  // A new Z takes effect at the next move pass, by a sort that keeps the order of equals.
  S.Engine.GetSprite(0)->SetZ(5);
  // At this point GetSprite(0) is z1, the first in draw order, so raising it to Z 5 puts it last
  // while z2b stays ahead of z2a.
  EXPECT_EQ(S.Draws(), (Names{"z2b", "z2a", "z3", "z1"}));
}

TEST(SpriteEngine, ManySpritesJoiningInOnePassTakeTheOrderTheyWouldOneByOne) {
  TScene S;
  S.Engine.AddSprite(Box("z1x", &S.Log, 1, 0));
  S.Engine.AddSprite(Box("z2x", &S.Log, 2, 8));
  // This frame lets z1x and z2x join before the handler is set, so Heard names only the six added
  // later.
  S.Frame();
  Names Heard;
  S.Engine.OnAddSprite = [&](TSpriteEngine&, TSprite& Sp) { Heard.push_back(static_cast<TBoxSprite&>(Sp).Name()); };
  std::int32_t X = 0;
  // X += 8 puts the boxes at x 8 to 48, all inside the 64-pixel window, so each one is drawn.
  for (const auto& [Name, Z] : std::vector<std::pair<std::string, std::int32_t>>{{"z2a", 2}, {"z1a", 1}, {"z2b", 2}, {"z1b", 1}, {"z3", 3}, {"z0", 0}})
    S.Engine.AddSprite(Box(Name, &S.Log, Z, float(X += 8)));
  // Each before the first of the same or a higher Z: among equals the newest first.
  EXPECT_EQ(S.Draws(), (Names{"z0", "z1b", "z1a", "z1x", "z2b", "z2a", "z2x", "z3"}));
  // Told in the order they were added.
  EXPECT_EQ(Heard, (Names{"z2a", "z1a", "z2b", "z1b", "z3", "z0"}));
}

TEST(SpriteEngine, ManySpritesKilledInOnePassAreToldInKillOrderAndFreedOnce) {
  TScene S;
  std::vector<TSprite*> Sprites;
  // Six sprites 8 pixels apart, every one inside the window.
  for (int I = 0; I < 6; ++I) Sprites.push_back(S.Engine.AddSprite(Box("s" + std::to_string(I), &S.Log, 0, float(8 * I))));
  S.Frame();
  Names Removed;
  S.Engine.OnRemoveSprite = [&](TSpriteEngine& E, TSprite& Sp) {
    const std::string& Name = static_cast<TBoxSprite&>(Sp).Name();
    Removed.push_back(Name);
    // Going, s4 takes s1 with it, and a sprite that never joins.
    if (Name == "s4") {
      // Queued from inside the removal handler during the pass, s1 is still told of, after the
      // sprites killed before the pass.
      E.QueueKill(Sprites[1]);
      // Added and killed in the same handler, "late" never joins: it is freed from the add queue
      // and never told of.
      E.QueueKill(E.AddSprite(Box("late", &S.Log)));
    }
  };
  TSprite* Queued = S.Engine.AddSprite(Box("queued", &S.Log));
  // Still in the add queue, so it goes with no removal event.
  Queued->SetDead(true);
  // The kill order is set by the first kill of each sprite: s4 (SetDead), s2 (QueueKill), s0
  // (SetDead). The repeated QueueKill of s4 and s2 is ignored.
  Sprites[4]->SetDead(true);
  S.Engine.QueueKill(Sprites[2]);
  S.Engine.QueueKill(Sprites[4]);
  Sprites[0]->SetDead(true);
  S.Engine.QueueKill(Sprites[2]);
  const Names Log = S.Frame();
  EXPECT_EQ(Removed, (Names{"s4", "s2", "s0", "s1"}));
  for (const char* Name : {"s0", "s1", "s2", "s4", "queued", "late"})
    EXPECT_EQ(std::count(Log.begin(), Log.end(), std::string("free ") + Name), 1) << Name;
  // s5 comes before s3 because equal Z draws the newest first.
  EXPECT_EQ(S.Draws(), (Names{"s5", "s3"}));
  EXPECT_EQ(S.Engine.SpriteCount(), 2);
}

// A handler that clears the engine ends the pass; one that then adds and kills as many sprites
// as were killed before ends it too, and the new ones go at the next pass without being told of.
TEST(SpriteEngine, AHandlerThatClearsTheEngineWhileSpritesGoEndsThePass) {
  // Runs the scenario twice: the handler only clears, or it clears and then adds and kills two
  // more.
  for (const bool KillsAsManyAgain : {false, true}) {
    SCOPED_TRACE(KillsAsManyAgain ? "kills as many again" : "only clears");
    TScene S;
    TSprite* A = S.Engine.AddSprite(Box("a", &S.Log));
    TSprite* B = S.Engine.AddSprite(Box("b", &S.Log));
    S.Frame();
    int Told = 0;
    S.Engine.OnRemoveSprite = [&](TSpriteEngine& E, TSprite&) {
      // Only the first call acts, so Told staying at 1 shows that the pass stopped telling of
      // removals after Clear.
      if (++Told > 1) return;
      E.Clear();
      if (!KillsAsManyAgain) return;
      // c and d are as many as the two sprites already killed, and both die at once.
      E.AddSprite(Box("c", &S.Log))->SetDead(true);
      E.AddSprite(Box("d", &S.Log))->SetDead(true);
    };
    A->SetDead(true);
    B->SetDead(true);
    const Names Log = S.Frame();
    EXPECT_EQ(Told, 1);
    EXPECT_EQ(std::count(Log.begin(), Log.end(), "free a") + std::count(Log.begin(), Log.end(), "free b"), 2);
    if (KillsAsManyAgain) {
      // The next frame frees c and d without calling the handler again.
      const Names Later = S.Frame();
      EXPECT_EQ(Told, 1);
      EXPECT_EQ(std::count(Later.begin(), Later.end(), "free c") + std::count(Later.begin(), Later.end(), "free d"), 2);
    }
    EXPECT_EQ(S.Engine.SpriteCount(), 0);
  }
}

TEST(SpriteEngine, AddedSpritesAreCountedAtOnceAndJoinAtTheNextMovePass) {
  TScene S;
  int Added = 0;
  S.Engine.OnAddSprite = [&](TSpriteEngine& Sender, TSprite&) {
    EXPECT_EQ(&Sender, &S.Engine);
    ++Added;
  };
  S.Engine.AddSprite(Box("a", &S.Log));
  TSprite* B = S.Engine.AddSprite(Box("b", &S.Log));
  // SpriteCount and GetSprite already include queued sprites; an index outside the range gives
  // nullptr.
  EXPECT_EQ(S.Engine.SpriteCount(), 2);
  EXPECT_EQ(S.Engine.GetSprite(1), B);
  EXPECT_EQ(S.Engine.GetSprite(2), nullptr);
  EXPECT_EQ(S.Engine.GetSprite(-1), nullptr);
  // The live list stays empty until a move pass lets queued sprites join.
  EXPECT_TRUE(S.Engine.GetLiveSprites().empty());
  EXPECT_EQ(B->GetEngine(), &S.Engine);
  EXPECT_EQ(B->GetSurface(), &S.Surface);
  // AddSprite raises no event itself; OnAddSprite runs when the sprites join during the frame.
  EXPECT_EQ(Added, 0);
  S.Frame();
  EXPECT_EQ(Added, 2);
  EXPECT_EQ(S.Engine.GetLiveSprites().size(), 2u);
}

TEST(SpriteEngine, KilledSpritesAreFreedAtTheEndOfTheMovePass) {
  TScene S;
  Names Removed;
  int Added = 0;
  S.Engine.OnAddSprite = [&](TSpriteEngine&, TSprite&) { ++Added; };
  S.Engine.OnRemoveSprite = [&](TSpriteEngine&, TSprite& Sp) { Removed.push_back(static_cast<TBoxSprite&>(Sp).Name()); };
  auto* A = static_cast<TBoxSprite*>(S.Engine.AddSprite(Box("a", &S.Log)));
  S.Frame();
  ASSERT_EQ(Added, 1);

  // Killed before its first move pass: freed from the add queue with no event at all.
  TSprite* Early = S.Engine.AddSprite(Box("early", &S.Log));
  // Killed in the add queue: no OnAddSprite (Added stays 1) and no removal event, but it is still
  // freed.
  Early->SetDead(true);
  // Killed twice (SetDead and QueueKill): freed once.
  A->SetDead(true);
  S.Engine.QueueKill(A);
  // Killing a sprite makes it invisible at once.
  EXPECT_FALSE(A->GetVisible());
  const Names Log = S.Frame();
  EXPECT_EQ(Added, 1);
  EXPECT_EQ(Removed, (Names{"a"}));
  EXPECT_EQ(std::count(Log.begin(), Log.end(), "free a"), 1);
  EXPECT_EQ(std::count(Log.begin(), Log.end(), "free early"), 1);
  EXPECT_EQ(S.Engine.SpriteCount(), 0);
  // A dead sprite is not drawn in the frame it dies in.
  EXPECT_EQ(std::count(Log.begin(), Log.end(), "draw a"), 0);
}

TEST(SpriteEngine, ASpriteAddedAndKilledByAnotherSpritesMoveIsFreedFromTheQueue) {
  TScene S;
  int Events = 0;
  S.Engine.OnAddSprite = [&](TSpriteEngine&, TSprite&) { ++Events; };
  S.Engine.OnRemoveSprite = [&](TSpriteEngine&, TSprite&) { ++Events; };
  // A sprite that, when it moves, spawns a sprite and kills it at once.
  class TSpawner : public TBoxSprite {
  public:
    using TBoxSprite::TBoxSprite;
    // Adds a child while the engine is running a move pass, then kills it at once.
    void Move() override {
      TSprite* Child = GetEngine()->AddSprite(Box("child", nullptr));
      GetEngine()->QueueKill(Child);
      TBoxSprite::Move();
    }
  };
  S.Engine.AddSprite(std::make_unique<TSpawner>("spawner", nullptr));
  S.Frame();
  EXPECT_EQ(Events, 1);
  // Events is 1 because only the spawner's join is told of, and SpriteCount 1 shows that no child
  // remains.
  EXPECT_EQ(S.Engine.SpriteCount(), 1);
}

TEST(SpriteEngine, LifeSpanCountsFramesAndASpriteOfSpanOneGoesInTheNextPass) {
  TScene S;
  auto* B = static_cast<TBoxSprite*>(S.Engine.AddSprite(Box("b", &S.Log)));
  // Span 1: the next move pass counts it down and the sprite is freed in that same pass.
  B->SetLifeSpan(1);
  Names Log = S.Frame();
  // Moved once more, now dead and freed in the same pass.
  EXPECT_NE(std::find(Log.begin(), Log.end(), "free b"), Log.end());
  EXPECT_EQ(S.Engine.SpriteCount(), 0);

  auto* C = static_cast<TBoxSprite*>(S.Engine.AddSprite(Box("c", &S.Log)));
  C->SetLifeSpan(3);
  S.Frame();
  S.Frame();
  // Each move pass takes one off the span: 3 becomes 2, then 1 after two frames, with two moves.
  // The third frame brings it to the end and frees it.
  EXPECT_EQ(C->GetLifeSpan(), 1);
  EXPECT_EQ(C->Moves, 2);
  Log = S.Frame();
  EXPECT_NE(std::find(Log.begin(), Log.end(), "free c"), Log.end());
}

TEST(SpriteEngine, SpinTurnsTheHeadingWithinAFullCircle) {
  const struct {
    float Direction, Spin;
    bool Sense;
    float Expected;
  } Cases[] = {
      {350, 20, false, 10}, {10, 20, true, 350}, {90, 0, false, 90}, {90, -5, false, 90}, {0, 360, false, 0},
  };
  for (const auto& C : Cases) {
    // A sprite with no engine; Move is called on it directly.
    TBoxSprite B("b", nullptr);
    B.SetDirection(C.Direction);
    B.SetSpin(C.Spin);
    B.SetSpinSense(C.Sense);
    B.Move();
    EXPECT_FLOAT_EQ(B.GetDirection(), C.Expected) << C.Direction << " " << C.Spin;
  }
  TBoxSprite B("b", nullptr);
  const struct {
    float In, Out;
  } Normal[] = {{-10, 350}, {360, 0}, {725, 5}, {-720, 0}, {1e9f, std::fmod(1e9f, 360.0f)}};
  for (const auto& N : Normal) {
    B.SetDirection(N.In);
    EXPECT_FLOAT_EQ(B.GetDirection(), N.Out) << N.In;
    EXPECT_GE(B.GetDirection(), 0);
    EXPECT_LT(B.GetDirection(), 360);
  }
}

TEST(SpriteEngine, WrappingBringsSpritesBackIntoTheVirtualArea) {
  TScene S;
  S.Surface.SetUseVirtualSize(true);
  S.Surface.SetVirtualWidth(5600);
  S.Surface.SetVirtualHeight(100);
  const struct {
    bool Horz, Vert;
    float X, Y, EX, EY;
  } Cases[] = {
      {true, false, -10, -10, 5590, -10}, {true, false, 5600, 0, 5600, 0}, {true, false, 5601, 0, 1, 0},
      {false, true, -10, -10, -10, 90},   {true, true, 11210, 250, 10, 50}, {false, false, -10, -10, -10, -10},
  };
  for (const auto& C : Cases) {
    S.Surface.SetWrapHorizontal(C.Horz);
    S.Surface.SetWrapVertical(C.Vert);
    TSprite* B = S.Engine.AddSprite(Box("b", nullptr, 0, C.X, C.Y));
    S.Frame();
    EXPECT_FLOAT_EQ(B->GetX(), C.EX) << C.X;
    EXPECT_FLOAT_EQ(B->GetY(), C.EY) << C.Y;
    // Wrapping does not set the sprite's moved flag.
    EXPECT_FALSE(B->GetMoved());
    // Killing and freeing each sprite before the next case keeps one sprite on the surface at a
    // time.
    S.Engine.QueueKill(B);
    S.Frame();
  }
  // An empty virtual area wraps nothing (and does not hang).
  S.Surface.SetVirtualWidth(0);
  S.Surface.SetWrapHorizontal(true);
  TSprite* B = S.Engine.AddSprite(Box("b", nullptr, 0, -10, 0));
  S.Frame();
  EXPECT_FLOAT_EQ(B->GetX(), -10);
}

TEST(SpriteEngine, RendersOnlyVisibleSpritesWithinTheWindow) {
  TScene S;
  S.Surface.SetUseVirtualSize(true);
  S.Surface.SetVirtualWidth(1000);
  S.Surface.SetVirtualHeight(1000);
  S.Surface.SetOffsetX(100);
  S.Surface.SetOffsetY(50);
  // The window shows virtual x 100..163, y 50..81; boxes are 4 x 4.
  S.Engine.AddSprite(Box("inside", &S.Log, 0, 120, 60));
  S.Engine.AddSprite(Box("leftEdge", &S.Log, 0, 97, 60));     // last column at 100
  S.Engine.AddSprite(Box("leftOut", &S.Log, 0, 96, 60));      // last column at 99
  S.Engine.AddSprite(Box("rightEdge", &S.Log, 0, 163, 60));   // first column at 163
  S.Engine.AddSprite(Box("rightOut", &S.Log, 0, 164, 60));
  // Its first row is at 82, one past the last row of the window, 81.
  S.Engine.AddSprite(Box("below", &S.Log, 0, 120, 82));
  // AddSprite returns the sprite, so it can be hidden before its first frame.
  S.Engine.AddSprite(Box("hidden", &S.Log, 0, 120, 60))->SetVisible(false);
  Names D = S.Draws();
  // All boxes share Z 0, so they are sorted by name; this test checks which are drawn, not their
  // order.
  std::sort(D.begin(), D.end());
  EXPECT_EQ(D, (Names{"inside", "leftEdge", "rightEdge"}));
  // Hiding the engine hides every one of its sprites.
  S.Engine.SetVisible(false);
  EXPECT_TRUE(S.Draws().empty());
  // Without a surface an engine draws nothing.
  TSpriteEngine Alone;
  Alone.AddSprite(Box("x", &S.Log));
  // The move pass lets "x" join, so nothing is drawn only because the engine has no surface.
  Alone.MoveSprites();
  S.Log.clear();
  Alone.RenderSprites(S.Surface.GetCanvas(), S.Surface.GetDIBCanvas());
  EXPECT_TRUE(S.Log.empty());
}

TEST(SpriteEngine, CollisionsAreReportedOncePerOverlappingPair) {
  TScene S;
  TSpriteEngine Other;
  Other.SetSpriteSurface(&S.Surface);
  std::vector<std::pair<std::string, std::string>> Hits;
  S.Engine.OnCollision = [&](TSpriteEngine& Sender, TSprite& A, TSprite& B) {
    EXPECT_EQ(&Sender, &S.Engine);
    Hits.emplace_back(static_cast<TBoxSprite&>(A).Name(), static_cast<TBoxSprite&>(B).Name());
  };
  S.Engine.AddSprite(Box("a", nullptr, 0, 0, 0));
  S.Engine.AddSprite(Box("b", nullptr, 1, 3, 3));    // shares pixel (3, 3) with a
  S.Engine.AddSprite(Box("c", nullptr, 2, 20, 20));  // apart
  Other.AddSprite(Box("o", nullptr, 0, 21, 0));
  TSprite* P = Other.AddSprite(Box("p", nullptr, 0, 22, 22));
  // Listing its own engine checks pairs inside it, and listing Other checks its sprites against
  // Other's. c (20..23) and p (22..25) overlap, while o (21..24, 0..3) meets none.
  S.Engine.AddCollisionEngine(&S.Engine);
  S.Engine.AddCollisionEngine(&Other);
  S.Frame();
  EXPECT_EQ(Hits, (std::vector<std::pair<std::string, std::string>>{{"a", "b"}, {"c", "p"}}));

  // Insets shrink the collision rectangle; a dead sprite takes no part.
  Hits.clear();
  // GetSprite(1) is b. A left and top inset of 1 moves its rectangle to start at (4, 4), clear of
  // a's last pixel at (3, 3).
  S.Engine.GetSprite(1)->SetCollisionInsets(1, 1, 0, 0);
  P->SetDead(true);
  S.Frame();
  EXPECT_TRUE(Hits.empty());

  // A handler that kills: the dead sprite is not reported again in the same pass.
  TSprite* D = S.Engine.AddSprite(Box("d", nullptr, 0, 0, 0));
  S.Engine.AddSprite(Box("e", nullptr, 0, 1, 1));
  (void)D;
  Hits.clear();
  // Whatever pair comes first, both sprites in it die and take no part in the later checks of this
  // pass.
  S.Engine.OnCollision = [&](TSpriteEngine&, TSprite& A, TSprite& B) {
    Hits.emplace_back(static_cast<TBoxSprite&>(A).Name(), static_cast<TBoxSprite&>(B).Name());
    A.SetDead(true);
    B.SetDead(true);
  };
  S.Frame();
  EXPECT_EQ(Hits.size(), 1u);
}

TEST(SpriteEngine, AnEngineLeavesTheCollisionListsWhenItGoes) {
  TScene S;
  S.Engine.OnCollision = [](TSpriteEngine&, TSprite&, TSprite&) {};
  {
    // Other is destroyed at the end of this block, and that removes it from S.Engine's collision
    // list before the frame runs.
    TSpriteEngine Other;
    Other.SetSpriteSurface(&S.Surface);
    S.Engine.AddCollisionEngine(&Other);
  }
  EXPECT_TRUE(S.Engine.GetCollisionEngines().empty());
  S.Frame();
}

TEST(SpriteEngine, MoversInitialiseAndDriveTheirSprites) {
  TScene S;
  TCountingMover Mover;
  int Told = 0;
  Mover.OnInitSprite = [&](TSpriteMover& Sender, TSprite&) {
    EXPECT_EQ(&Sender, &Mover);
    ++Told;
  };
  TSprite* Early = S.Engine.AddSprite(Box("early", nullptr));
  S.Frame();
  // Setting a mover initialises the sprites that are already live and marks them moved.
  S.Engine.SetSpriteMover(&Mover);
  EXPECT_EQ(Mover.GetEngine(), &S.Engine);
  EXPECT_EQ(Mover.Inits, 1);
  EXPECT_EQ(Told, 1);
  EXPECT_TRUE(Early->GetMoved());
  EXPECT_EQ(Early->GetMover(), &Mover);
  // A sprite added while the engine has a mover is initialised at once, in the add queue, which
  // makes Inits 2.
  TSprite* Late = S.Engine.AddSprite(Box("late", nullptr));
  EXPECT_EQ(Late->GetMover(), &Mover);
  EXPECT_NE(Late->GetMoverData(), nullptr);
  EXPECT_EQ(Mover.Inits, 2);
  S.Frame();
  // Both sprites are moved by the mover, so Early goes from x 0 to x 1.
  EXPECT_EQ(Mover.Moves, 2);
  EXPECT_FLOAT_EQ(Early->GetX(), 1);
  // Setting the mover again frees every sprite's old data first.
  S.Engine.SetSpriteMover(&Mover);
  // Both data objects are freed, then both sprites are initialised again: Inits goes from 2 to 4.
  EXPECT_EQ(Mover.Freed, 2);
  EXPECT_EQ(Mover.Inits, 4);
}

TEST(SpriteEngine, AMoverThatGoesIsForgottenByItsEngineAndSprites) {
  TScene S;
  TSprite* B;
  int Freed = 0;
  {
    TCountingMover Mover;
    // The count lives outside the mover so it can still be read after the mover is destroyed.
    Mover.FreedCount = &Freed;
    S.Engine.SetSpriteMover(&Mover);
    B = S.Engine.AddSprite(Box("b", nullptr));
    S.Engine.SetSpriteMover(&Mover);
  }
  EXPECT_EQ(S.Engine.GetSpriteMover(), nullptr);
  EXPECT_EQ(B->GetMover(), nullptr);
  EXPECT_EQ(B->GetMoverData(), nullptr);
  // One TData is freed when the mover is set a second time and the other when the mover is
  // destroyed.
  EXPECT_EQ(Freed, 2);
  S.Frame();
}

TEST(SpriteEngine, ClearAndDestructionFreeEverySpriteOnce) {
  TScene S;
  std::vector<std::string> Log;
  {
    TSpriteEngine E;
    E.SetSpriteSurface(&S.Surface);
    E.AddSprite(Box("a", &Log));
    S.Frame();
    Log.clear();
    TSprite* B = E.AddSprite(Box("b", &Log));
    E.QueueKill(B);
    // Clear frees the live a, then the queued b, even though b was already queued for killing.
    E.Clear();
    EXPECT_EQ(E.SpriteCount(), 0);
    EXPECT_EQ(Log, (Names{"free a", "free b"}));
    E.AddSprite(Box("c", &Log));
    // The scene's engine and E are both on the surface until E is destroyed, which frees c.
    EXPECT_EQ(S.Surface.GetEngines().size(), 2u);
  }
  EXPECT_EQ(Log.back(), "free c");
  EXPECT_EQ(S.Surface.GetEngines().size(), 1u);
  S.Frame();
}

TEST(SpriteEngine, RandomStartingPositionsLieInTheVirtualArea) {
  TScene S;
  S.Surface.SetUseVirtualSize(true);
  S.Surface.SetVirtualWidth(300);
  S.Surface.SetVirtualHeight(7);
  S.Engine.SetRandomizeStartingPosition(true);
  float MaxX = 0;
  // 200 tries. Every start is a whole pixel inside [0, 300) x [0, 7), and MaxX above 150 shows
  // that the positions spread across the width.
  for (int I = 0; I < 200; ++I) {
    TSprite* B = S.Engine.AddSprite(Box("b", nullptr));
    EXPECT_GE(B->GetX(), 0);
    EXPECT_LT(B->GetX(), 300);
    EXPECT_GE(B->GetY(), 0);
    EXPECT_LT(B->GetY(), 7);
    EXPECT_EQ(B->GetX(), std::floor(B->GetX()));
    MaxX = std::max(MaxX, B->GetX());
  }
  EXPECT_GT(MaxX, 150);
}

TEST(Sprite, PositionRoundsHalfToEvenAndViewBoundsFollowTheOffsets) {
  TScene S;
  S.Surface.SetUseVirtualSize(true);
  S.Surface.SetVirtualWidth(500);
  S.Surface.SetVirtualHeight(500);
  TSprite* B = S.Engine.AddSprite(Box("b", nullptr, 0, 2.5f, 3.5f));
  // 2.5 rounds to 2 and 3.5 to 4, half to even.
  EXPECT_EQ(B->GetPosition(), (TPoint{2, 4}));
  EXPECT_EQ(B->GetWidth(), 4);
  EXPECT_EQ(B->GetHeight(), 4);
  S.Surface.SetOffsetX(10);
  S.Surface.SetOffsetY(20);
  B->SetPosition({30, 40});
  // Position (30, 40) minus offset (10, 20) gives (20, 20), and the 4-pixel box ends at (23, 23).
  EXPECT_EQ(B->GetViewBounds(), (TRect{20, 20, 23, 23}));
  B->SetCollisionInsets(1, 2, 3, 0);
  // Insets 1, 2, 3, 0 move Left +1, Top +2 and Right -3 and leave Bottom: {20+1, 20+2, 23-3, 23}.
  EXPECT_EQ(B->GetCollisionRect(), (TRect{21, 22, 20, 23}));
}

TEST(SpriteSurface, EnginesRunInDescendingPriority) {
  TScene S;
  TSpriteEngine Low, High;
  Low.SetPriority(-1);
  High.SetPriority(10);
  Low.SetSpriteSurface(&S.Surface);
  High.SetSpriteSurface(&S.Surface);
  Low.AddSprite(Box("low", &S.Log));
  High.AddSprite(Box("high", &S.Log));
  S.Engine.AddSprite(Box("mid", &S.Log));
  // High (10) is drawn first and Low (-1) last, with the scene's engine between them.
  EXPECT_EQ(S.Draws(), (Names{"high", "mid", "low"}));
  Low.SetPriority(20);
  EXPECT_EQ(S.Draws(), (Names{"low", "high", "mid"}));
  // Moving an engine to another surface takes its sprites along.
  TColorPalette P;
  TSpriteSurface Other;
  Other.SetColorPalette(&P);
  Low.SetSpriteSurface(&Other);
  EXPECT_EQ(Low.GetSprite(0)->GetSurface(), &Other);
  // Low's sprite follows it to Other and is no longer drawn on this surface.
  EXPECT_EQ(S.Draws(), (Names{"high", "mid"}));
}

TEST(SpriteSurface, AnEngineOutlivingItsSurfaceForgetsIt) {
  TSpriteEngine E;
  TSprite* B = E.AddSprite(Box("b", nullptr));
  {
    TColorPalette P;
    TSpriteSurface Surface;
    E.SetSpriteSurface(&Surface);
    EXPECT_EQ(B->GetSurface(), &Surface);
  }
  // When the surface is destroyed, the engine and its sprites drop their pointers to it, and
  // MoveSprites still runs.
  EXPECT_EQ(E.GetSpriteSurface(), nullptr);
  EXPECT_EQ(B->GetSurface(), nullptr);
  E.MoveSprites();
}

TEST(SpriteSurface, AReleaseOverSpritesReportsTheFirstFound) {
  TScene S;
  S.Surface.SetUseVirtualSize(true);
  S.Surface.SetVirtualWidth(500);
  S.Surface.SetVirtualHeight(500);
  S.Surface.SetOffsetX(100);
  TSpriteEngine Silent;
  Silent.SetPriority(5);
  // Silent has higher priority and covers the same pixels, but with clicks off its sprite is never
  // reported.
  Silent.SetClickSprites(false);
  Silent.SetSpriteSurface(&S.Surface);
  Silent.AddSprite(Box("silent", nullptr, 0, 110, 10));
  S.Engine.AddSprite(Box("under", nullptr, 0, 110, 10));
  S.Frame();
  // Queued sprites can be clicked; the hidden one cannot.
  S.Engine.AddSprite(Box("queued", nullptr, 0, 111, 11));
  S.Engine.AddSprite(Box("hidden", nullptr, 0, 110, 10))->SetVisible(false);
  Names Clicked;
  S.Surface.OnSpriteClick = [&](TSpriteSurface& Sender, TSprite& Sp) {
    EXPECT_EQ(&Sender, &S.Surface);
    Clicked.push_back(static_cast<TBoxSprite&>(Sp).Name());
  };
  // Window (11, 11) is virtual (111, 11): inside "under" (live) and "queued".
  S.Surface.MouseUp(mbLeft, 0, 11, 11);
  // Window (14, 14) is virtual (114, 14): only the queued sprite reaches it.
  S.Surface.MouseUp(mbLeft, 0, 14, 14);
  // Nothing there.
  S.Surface.MouseUp(mbLeft, 0, 40, 20);
  // Offset 100 maps window x to virtual x + 100. The first release finds the live "under" before
  // "queued", and the second reaches only "queued", which spans 111..114.
  EXPECT_EQ(Clicked, (Names{"under", "queued"}));
}
