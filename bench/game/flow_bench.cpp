// Scene flow timings: a cold start to the first frame of the main menu, and the level's
// background load (parse, assets, navmesh bake, build) from the request to the level's first
// frame. Asset caches are emptied before each run, so every run starts cold.
#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include "content/codecs.h"
#include "content/loader.h"
#include "core/engine.h"
#include "core/log.h"
#include "core/scene.h"
#include "game/flow/start_of_game.h"
#include "input/input.h"

namespace {
using namespace engine;

EngineOptions Options() {
  EngineOptions o;
  o.seed = 7;
  o.seedSet = true;
  o.prefsDir = "/tmp/gloam-flow-bench";
  return o;
}

void BM_ColdStartToFirstMenuFrame(benchmark::State& state) {
  Log::SetTerminalEnabled(false);
  for (auto _ : state) {
    AssetCache::Clear();
    InstallContent(ContentDir());
    Engine e(Options());
    Screen::Set(1920, 1080, 160);
    if (!e.scenes().LoadNow("Start")) {
      state.SkipWithError("Start did not load");
      return;
    }
    e.Frame(1.0f / 60);
    benchmark::DoNotOptimize(e.scene().objects().size());
  }
}
BENCHMARK(BM_ColdStartToFirstMenuFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LevelBackgroundLoad(benchmark::State& state) {
  Log::SetTerminalEnabled(false);
  InstallContent(ContentDir());
  Engine e(Options());
  Screen::Set(1920, 1080, 160);
  int frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    AssetCache::Clear();
    e.scenes().LoadNow("GameScene");
    state.ResumeTiming();
    auto load = e.scenes().LoadAsync("1_MainGame");
    while (!load->isDone()) {
      e.Frame(1.0f / 60);  // the countdown runs on; the gate opens when it is over or now
      load->allowSceneActivation = true;
      ++frames;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    if (e.scenes().activeName() != "1_MainGame") {
      state.SkipWithError("the level did not arrive");
      return;
    }
  }
  state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LevelBackgroundLoad)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
