// Bomb blasts in the effects engine: the sprite passes a burst of N blasts goes through, from
// the pass they join in to the pass they are freed in (the game's blast lives 50 frames), at
// 10k, 100k and 200k blasts; and whole frames of a 1024 x 768 map view with N blasts in view,
// to show how many blasts a frame of the 80 ms animation can draw. Each figure of the passes
// is also given per blast: a pass that does the same work per sprite keeps it the same.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "sprites/BombBlastSprite.h"
#include "sprites/ColorPalette.h"
#include "sprites/SpriteSurface.h"

namespace {

struct TEffectsScene {
  TColorPalette Palette;
  TSpriteSurface Surface;
  TSpriteEngine Engine;
  TBombBlastSpriteFactory Factory;
  TEffectsScene() {
    Surface.SetColorPalette(&Palette);
    Surface.SetBounds(0, 0, 1024, 768);
    Engine.SetSpriteSurface(&Surface);
    Factory.SetSpriteSurface(&Surface);
    Factory.SetSettings(GameBlastSettings(bkBombs));
  }
  // N blasts spread over the view, as many zones' blasts would be.
  void AddBlasts(std::int64_t N) {
    for (std::int64_t I = 0; I < N; ++I) {
      std::unique_ptr<TSprite> Blast = Factory.CreateSprite();
      Blast->SetX(float(40 + (I * 37) % 944));
      Blast->SetY(float(40 + (I * 53) % 688));
      Engine.AddSprite(std::move(Blast));
    }
  }
};

double Ms(std::chrono::steady_clock::duration D) { return std::chrono::duration<double, std::milli>(D).count(); }

}  // namespace

static void BM_BlastSpritePasses(benchmark::State& State) {
  TEffectsScene Scene;
  double Join = 0, Die = 0;
  std::int64_t Passes = 0;
  for (auto _ : State) {
    State.PauseTiming();
    Scene.AddBlasts(State.range(0));
    State.ResumeTiming();
    const auto Start = std::chrono::steady_clock::now();
    Scene.Engine.MoveSprites();
    auto Last = std::chrono::steady_clock::now();
    Join += Ms(Last - Start);
    ++Passes;
    while (Scene.Engine.SpriteCount() > 0) {
      const auto Before = std::chrono::steady_clock::now();
      Scene.Engine.MoveSprites();
      Last = std::chrono::steady_clock::now();
      ++Passes;
      if (Scene.Engine.SpriteCount() == 0) Die += Ms(Last - Before);
    }
  }
  const double Runs = double(State.iterations());
  State.counters["passes"] = double(Passes) / Runs;
  State.counters["join_pass_ms"] = Join / Runs;
  State.counters["last_pass_ms"] = Die / Runs;
  State.counters["per_blast"] = benchmark::Counter(double(State.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BlastSpritePasses)->ArgName("blasts")->Arg(10000)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);

static void BM_BlastFrame(benchmark::State& State) {
  TEffectsScene Scene;
  Scene.AddBlasts(State.range(0));
  // Halfway through the blasts' life: the bubbles have grown and scattered.
  for (int I = 0; I < 25; ++I) Scene.Engine.MoveSprites();
  for (auto _ : State) {
    Scene.Surface.RenderFrame();
    // Keep the blasts alive: a frame in the middle of their life every time.
    State.PauseTiming();
    for (std::int32_t I = 0; I < Scene.Engine.SpriteCount(); ++I) Scene.Engine.GetSprite(I)->SetLifeSpan(25);
    State.ResumeTiming();
  }
}
BENCHMARK(BM_BlastFrame)->ArgName("blasts")->Arg(256)->Arg(1024)->Arg(4096)->Arg(16384)->Unit(benchmark::kMillisecond);
