// The real level headless, and a crowd of 1,000 creatures chasing one player on a large floor:
// time and heap allocations per frame in steady state.
#include <benchmark/benchmark.h>

#include <string>

#include "steady_frames.h"
#include "content/loader.h"
#include "core/engine.h"
#include "core/log.h"
#include "core/scene.h"
#include "game/creatures/enemy_chase.h"
#include "game/player/health_bar.h"
#include "input/input.h"
#include "navigation/nav_mesh_agent.h"

namespace {
using namespace engine;

template <class Setup, class Report = void (*)(Engine&)>
void RunFrames(benchmark::State& state, Setup setup, Report report = [](Engine&) {}) {
  Engine e(bench::SeededLevelOptions());
  Screen::Set(1920, 1080, 160);
  if (!setup(e)) {
    state.SkipWithError("scene did not load");
    return;
  }
  bench::RunSteadyFrames(state, e, 300);  // warm-up: paths found, sounds started
  state.SetLabel(e.scenes().activeName());
  report(e);
}

// Arg 1: the creatures hunt (each wound starts the overlay fade, a new sequence); arg 0: they are
// switched off, to show the rest of the level's frame allocates nothing.
void BM_LevelHeadless(benchmark::State& state) {
  const bool creatures = state.range(0) != 0;
  RunFrames(state, [creatures](Engine& e) {
    if (!e.scenes().LoadNow("1_MainGame")) return false;
    // Millions of frames would let the creatures win; the benchmark wants the level running.
    if (auto* h = FindFirst<HealthBar>()) h->maxHealth = 1e30f;
    if (!creatures)
      for (auto& o : e.scene().objects())
        if (o->Get<EnemyChase>()) o->SetActive(false);
    return true;
  });
}
BENCHMARK(BM_LevelHeadless)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

std::string Crowd(int n) {
  std::string s = R"(
navmesh: {agentRadius: 0.35, maxAgents: 1100}
objects:
  - name: Floor
    static: true
    position: [0, -0.5, 0]
    components: {BoxCollider: {size: [200, 1, 200]}}
  - name: Player
    tag: Player
)";
  for (int i = 0; i < n; ++i) {
    // A 32 x 32 grid 6 apart fits 1,024 on the floor (x and z from -90 to 96).
    const float x = -90.0f + 6.0f * (i % 32), z = -90.0f + 6.0f * (i / 32);
    s += "  - name: C" + std::to_string(i) + "\n    tag: Enemy\n    position: [" + std::to_string(x) + ", 0, " +
         std::to_string(z) +
         "]\n    components:\n      NavMeshAgent: {speed: 2.5, radius: 0.35}\n"
         "      Animator: {controller: animations/creature.controller.yaml}\n"
         "      EnemyChase: {player: /Player, chaseRadius: 40}\n";
  }
  return s;
}

void BM_ThousandCreatures(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  int onMesh = 0;
  RunFrames(
      state,
      [n](Engine&) {
        std::vector<ContentError> errors;
        return LoadSceneFromText(Crowd(n), "crowd.yaml", errors);
      },
      [&](Engine& e) {
        for (auto& o : e.scene().objects())
          if (auto* a = o->Get<NavMeshAgent>(); a && a->isOnNavMesh()) ++onMesh;
      });
  state.counters["creatures"] = n;
  state.counters["onNavMesh"] = onMesh;
}
BENCHMARK(BM_ThousandCreatures)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
