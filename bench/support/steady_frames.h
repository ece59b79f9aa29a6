// Warms an engine up, then runs one frame per benchmark iteration and reports heap allocations
// per frame (counted by alloc_counter).
#pragma once
#include <benchmark/benchmark.h>

#include "alloc_counter.h"
#include "content/loader.h"
#include "core/engine.h"
#include "core/log.h"

namespace bench {

// The level benchmarks' engine: content installed, the terminal quiet, one fixed seed, so runs
// compare.
inline engine::EngineOptions SeededLevelOptions() {
  engine::Log::SetTerminalEnabled(false);
  engine::InstallContent(engine::ContentDir());
  engine::EngineOptions o;
  o.seed = 7;
  o.seedSet = true;
  return o;
}

inline void RunSteadyFrames(benchmark::State& state, engine::Engine& e, int warmupFrames = 120,
                            float dt = 1.0f / 60) {
  for (int i = 0; i < warmupFrames; ++i) e.Frame(dt);
  const uint64_t before = AllocationCount();
  uint64_t frames = 0;
  for (auto _ : state) {
    e.Frame(dt);
    ++frames;
  }
  // Read the count before touching the counter map, whose first insertion allocates.
  const double perFrame = frames ? static_cast<double>(AllocationCount() - before) / frames : 0;
  state.counters["allocs/frame"] = perFrame;
}

}  // namespace bench
