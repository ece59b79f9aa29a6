// The RenderTest room drawn in a real window: time per frame (frames per second), draw calls,
// triangles and heap allocations per frame, at 1280x720, per quality level. The level in a window
// the same way, seeded and at a fixed step, with what culling took out and, in its timed cases,
// the time of each pass. The HUD sample in a window: the interface's draw list built and drawn by
// the device each frame, console shut or open over it.
#include <benchmark/benchmark.h>

#include "alloc_counter.h"
#include "content/loader.h"
#include "core/engine.h"
#include "core/log.h"
#include "core/scene.h"
#include "host/window.h"
#include "steady_frames.h"
#include "render/light.h"
#include "render/quality_settings.h"
#include "render/render_world.h"
#include "ui/console.h"
#include "ui/ui_world.h"

using namespace engine;

namespace {

// A 1280x720 window on the engine, warmed up (uploads made, shaders compiled in the driver,
// atlases baked, buffers grown) so the timed frames see only steady work. False when it did not
// open, with the benchmark told why.
bool OpenWarmWindow(benchmark::State& state, Engine& engine, host::GameWindow& window, bool gles) {
  WindowOptions wo;
  wo.width = 1280;
  wo.height = 720;
  wo.gles = gles;
  wo.frames = 0;
  std::string error;
  if (!window.Open(engine, wo, error)) {
    state.SkipWithError(error.c_str());
    return false;
  }
  for (int i = 0; i < 5; ++i) {
    window.Step(1.0f / 60);
    window.Present();
  }
  window.Finish();
  return true;
}

void BM_RenderTestRoom(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  const bool gles = state.range(1) != 0;
  if (!InstallContent(ContentDir())) return state.SkipWithError("content did not install");
  EngineOptions eo;
  eo.headless = true;  // the window below draws; the engine only advances
  Engine engine(eo);
  if (!engine.scenes().LoadNow("RenderTest")) return state.SkipWithError("RenderTest did not load");
  QualitySettings::SetQualityLevel(level);
  host::GameWindow window;
  if (!OpenWarmWindow(state, engine, window, gles)) return;
  auto* world = engine.GetSubsystem<RenderWorld>();
  uint64_t allocs = 0, eventAllocs = 0;
  for (auto _ : state) {
    const uint64_t before = bench::AllocationCount();
    window.PumpEvents();
    const uint64_t afterEvents = bench::AllocationCount();
    window.Step(1.0f / 60);
    window.Finish();  // count the drawing, not just the submission
    eventAllocs += afterEvents - before;
    allocs += bench::AllocationCount() - afterEvents;
    window.Present();
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["draw_calls"] = world->stats.drawCalls;
  state.counters["triangles"] = world->stats.triangles;
  // Frame and drawing; window events (handled by the input bridge) are counted apart.
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
  state.counters["allocs_events"] = static_cast<double>(eventAllocs);
  state.SetLabel(std::string(QualitySettings::level(level).name) + (gles ? ", GL ES 3.0" : ", GL 3.3"));
  window.Close();
  QualitySettings::SetQualityLevel(2);  // the level the engine starts at
}
BENCHMARK(BM_RenderTestRoom)
    ->ArgsProduct({{0, 2, 3, 5}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->UseRealTime();

// Args: quality level; 1 to time each pass (the driver is waited for after each, so the frame
// rate of those cases is lower); 0 to draw what the fog hides as well; 1 with the flashlight on
// (casting its shadow where the level has shadow maps).
void BM_LevelWindow(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  const bool timing = state.range(1) != 0, fogCulling = state.range(2) != 0, flashlight = state.range(3) != 0;
  EngineOptions eo = bench::SeededLevelOptions();
  eo.headless = true;  // the window draws; the engine only advances
  Engine engine(eo);
  if (!engine.scenes().LoadNow("1_MainGame")) return state.SkipWithError("1_MainGame did not load");
  QualitySettings::SetQualityLevel(level);
  host::GameWindow window;
  if (!OpenWarmWindow(state, engine, window, false)) return;
  auto* world = engine.GetSubsystem<RenderWorld>();
  world->fogCulling = fogCulling;
  // Past the wake-up: the view stands still, as the peer comparison's last frames do.
  for (int i = 0; i < 600; ++i) window.Step(1.0f / 60);
  if (flashlight) {
    // Nothing switches it off again while the player has not picked the flashlight up.
    auto* beam = engine.FindObject("/Player/Camera/Flashlight");
    auto* light = beam ? beam->Get<Light>() : nullptr;
    if (!light) return state.SkipWithError("the level has no flashlight");
    light->SetEnabled(true);
    for (int i = 0; i < 5; ++i) window.Step(1.0f / 60);  // its shader variants compile here
  }
  window.Finish();
  world->device()->SetPassTiming(timing);
  uint64_t allocs = 0;
  double passMs[RenderStats::kPasses] = {};
  for (auto _ : state) {
    window.PumpEvents();
    const uint64_t before = bench::AllocationCount();
    window.Step(1.0f / 60);
    window.Finish();
    allocs += bench::AllocationCount() - before;
    for (int p = 0; p < RenderStats::kPasses; ++p) passMs[p] += world->stats.passMs[p];
    window.Present();
  }
  world->device()->SetPassTiming(false);
  const double n = static_cast<double>(state.iterations());
  state.counters["fps"] = benchmark::Counter(n, benchmark::Counter::kIsRate);
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / n;
  state.counters["draw_calls"] = world->stats.drawCalls;
  state.counters["triangles"] = world->stats.triangles;
  state.counters["objects"] = world->stats.objects;
  state.counters["culled_view"] = world->stats.culledFrustum;
  state.counters["culled_fog"] = world->stats.culledFog;
  if (timing)
    for (int p = 0; p < RenderStats::kPasses; ++p)
      state.counters[std::string("ms_") + RenderStats::PassName(p)] = passMs[p] / n;
  state.SetLabel(std::string(QualitySettings::level(level).name) + (fogCulling ? "" : ", no fog culling") +
                 (flashlight ? ", flashlight" : ""));
  window.Close();
  QualitySettings::SetQualityLevel(2);
}
BENCHMARK(BM_LevelWindow)
    ->Args({0, 0, 1, 0})
    ->Args({2, 0, 1, 0})
    ->Args({3, 0, 1, 0})
    ->Args({5, 0, 1, 0})
    ->Args({2, 1, 1, 0})
    ->Args({2, 0, 0, 0})
    ->Args({0, 0, 1, 1})
    ->Args({2, 0, 1, 1})
    ->Args({5, 0, 1, 1})
    ->Args({2, 1, 1, 1})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->UseRealTime();

void BM_HudSampleWindow(benchmark::State& state) {
  const bool gles = state.range(0) != 0, console = state.range(1) != 0;
  if (!InstallContent(ContentDir())) return state.SkipWithError("content did not install");
  EngineOptions eo;
  eo.headless = true;  // the window below draws; the engine only advances
  Engine engine(eo);
  if (!engine.scenes().LoadNow("HudSample")) return state.SkipWithError("HudSample did not load");
  auto* ui = engine.GetSubsystem<UiWorld>();
  if (!ui) return state.SkipWithError("no interface");
  ui->console().open = console;
  for (int i = 0; i < 40; ++i) Log::Info("Console line " + std::to_string(i) + " for the panel");
  host::GameWindow window;
  if (!OpenWarmWindow(state, engine, window, gles)) return;
  uint64_t allocs = 0;
  for (auto _ : state) {
    window.PumpEvents();
    const uint64_t before = bench::AllocationCount();
    window.Step(1.0f / 60);
    window.Finish();
    allocs += bench::AllocationCount() - before;
    window.Present();
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["vertices"] = static_cast<double>(ui->BuildDrawList().vertices.size());
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
  state.SetLabel(std::string(console ? "console open, " : "") + (gles ? "GL ES 3.0" : "GL 3.3"));
  window.Close();
}
BENCHMARK(BM_HudSampleWindow)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
