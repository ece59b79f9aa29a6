// The bare frame: 10,000 objects with a trivial per-frame component; time and heap allocations
// per frame in steady state.
#include <benchmark/benchmark.h>

#include "steady_frames.h"
#include "content/schema.h"
#include "core/engine.h"
#include "core/log.h"

namespace {
using namespace engine;

class Spinner : public Component {
  GLOAM_COMPONENT(Spinner, Component)
 public:
  static void Describe(Schema<Spinner>&) {}
  float angle = 0;
  void OnUpdate() override { angle += Time::delta(); }
  void OnPhysicsStep() override { angle -= 0.0f; }
};
GLOAM_REGISTER(Spinner)

class Waiter : public Component {
  GLOAM_COMPONENT(Waiter, Component)
 public:
  static void Describe(Schema<Waiter>&) {}
  void OnStart() override { StartSequence(Loop()); }
  Sequence Loop() {
    for (;;) {
      co_await NextFrame{};
      co_await Seconds{0.05f};
    }
  }
};
GLOAM_REGISTER(Waiter)

void BM_BareFrame(benchmark::State& state) {
  Log::SetTerminalEnabled(false);
  Engine e;
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    SceneObject* o = e.CreateObject("o");
    o->Add<Spinner>();
    if (i % 100 == 0) o->Add<Waiter>();
  }
  bench::RunSteadyFrames(state, e, 120);
  state.counters["objects"] = n;
}
BENCHMARK(BM_BareFrame)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Building and tearing down a scene of n objects (scene changes must not grow with n squared).
void BM_SceneTeardown(benchmark::State& state) {
  Log::SetTerminalEnabled(false);
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    Engine e;
    for (int i = 0; i < n; ++i) e.CreateObject("o")->Add<Spinner>();
    e.Frame(1.0f / 60);
  }
  state.counters["objects"] = n;
}
BENCHMARK(BM_SceneTeardown)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
