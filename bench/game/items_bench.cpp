// The real level with the items at work: the flashlight on and draining, the player standing in an
// item's volume (its prompt follows the view every frame, the manager's check every 0.2 s) or in
// front of the locked door (a look ray every frame), the interact ray always. Time and heap
// allocations per frame in steady state.
#include <benchmark/benchmark.h>

#include "content/loader.h"
#include "core/engine.h"
#include "core/scene.h"
#include "core/log.h"
#include "game/creatures/enemy_chase.h"
#include "game/player/flashlight_pickup.h"
#include "input/input.h"
#include "steady_frames.h"

namespace {
using namespace engine;

// Arg 0: beside the spare battery in the bedroom; arg 1: before the locked hall door.
void BM_LevelItems(benchmark::State& state) {
  Engine e(bench::SeededLevelOptions());
  Screen::Set(1920, 1080, 160);
  if (!e.scenes().LoadNow("1_MainGame")) return state.SkipWithError("scene did not load");
  // Every creature, however many the level has: one left hunting ends the game within hours.
  for (auto& obj : e.scene().objects())
    if (obj->Get<EnemyChase>()) obj->SetActive(false);
  e.Frame(1.0f / 60);
  SceneObject* player = e.FindObject("/Player");
  auto* flashlight = player->Get<FlashlightPickup>();
  // Picked up where it lies, with charge for any number of frames.
  player->transform().SetPosition({-8, 1, -5.35f});
  for (int i = 0; i < 10; ++i) e.Frame(1.0f / 60);
  flashlight->maxBattery = 1e30f;
  flashlight->AddBattery(1e30f);
  flashlight->ToggleFlashlight();
  if (!flashlight->isOn()) return state.SkipWithError("the flashlight did not switch on");
  if (state.range(0) == 0) {
    player->transform().SetPosition({-10.7f, 1, 4.2f});
    player->transform().SetRotation(Euler(0, 270, 0));
  } else {
    player->transform().SetPosition({-10.7f, 1, 1.5f});
    player->transform().SetRotation(Euler(0, 270, 0));
  }
  bench::RunSteadyFrames(state, e, 300);
}
BENCHMARK(BM_LevelItems)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
