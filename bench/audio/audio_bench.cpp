// Many sounding sources in steady state: time and heap allocations per frame for loops and
// re-fired overlapping one-shots, with a moving listener (null back end).
#include <benchmark/benchmark.h>

#include "steady_frames.h"
#include "audio/audio_listener.h"
#include "audio/audio_source.h"
#include "content/schema.h"
#include "core/engine.h"
#include "core/log.h"

namespace {
using namespace engine;

// Fires its source's one-shot now and then, as footsteps and clicks do.
class Refire : public Component {
  GLOAM_COMPONENT(Refire, Component)
 public:
  static void Describe(Schema<Refire>&) {}
  Asset<AudioClip> shot;
  void OnUpdate() override {
    if (++frame_ % 20 == 0) Get<AudioSource>()->PlayOneShot(shot, 0.5f);
  }

 private:
  int frame_ = 0;
};
GLOAM_REGISTER(Refire)

class Walker : public Component {
  GLOAM_COMPONENT(Walker, Component)
 public:
  static void Describe(Schema<Walker>&) {}
  void OnUpdate() override { transform().Rotate({0, 1, 0}); }
};
GLOAM_REGISTER(Walker)

void BM_SoundingSources(benchmark::State& state) {
  Log::SetTerminalEnabled(false);
  Engine e;
  const Asset<AudioClip> loop(AudioClip::Silence(2.0f), "loop"), shot(AudioClip::Silence(0.5f), "shot");
  SceneObject* ears = e.CreateObject("Ears");
  ears->Add<AudioListener>();
  ears->Add<Walker>();
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    SceneObject* o = e.CreateObject("Source");
    o->transform().SetPosition({static_cast<float>(i % 20), 0, static_cast<float>(i / 20)});
    auto* s = o->Add<AudioSource>();
    s->spatialBlend = (i % 3) * 0.5f;
    s->loop = true;
    s->clip = loop;
    s->Play();
    o->Add<Refire>()->shot = shot;
  }
  bench::RunSteadyFrames(state, e, 120);
  state.counters["sources"] = n;
}
BENCHMARK(BM_SoundingSources)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
