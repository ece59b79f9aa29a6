// Animated rigs in steady state: time and heap allocations per frame for many animators that
// loop, crossfade on triggers and fire clip events.
#include <benchmark/benchmark.h>

#include "steady_frames.h"
#include "animation/animator.h"
#include "core/engine.h"
#include "core/log.h"

namespace {
using namespace engine;

// Receives the clip events and flips the rig between its two states now and then.
class Stepper : public Component {
  GLOAM_COMPONENT(Stepper, Component)
 public:
  // Clip events in kController call this op by the text "Stepper.Step", so the name given here and
  // the one in the YAML must change together.
  static void Describe(Schema<Stepper>& s) { s.op("Step", &Stepper::Step); }
  int steps = 0;
  void Step() { ++steps; }
  void OnUpdate() override {
    // The increment sits in this test, so the line below already sees the new count. Both
    // transitions wait on the same trigger, so one call at frames 45, 90, 135 and so on serves
    // either direction, walk to run or run to walk.
    if (++frame_ % 45 == 0) Get<Animator>()->SetTrigger("switch");
    // Cycles through 0 to 6. No transition in kController tests this parameter, so it adds a
    // parameter write to each frame without steering the states.
    Get<Animator>()->SetFloat("speed", static_cast<float>(frame_ % 7));
  }

 private:
  int frame_ = 0;
};
GLOAM_REGISTER(Stepper)

const char* kController = R"(
parameters: [{name: switch, type: trigger}, {name: speed, type: float}]
states:
  - name: walk
    loop: true
    clip:
      length: 1
      tracks:
        - {path: Body, property: localPosition, keys: [{time: 0, value: [0, 0, 0]}, {time: 0.5, value: [0, 0.1, 0]}, {time: 1, value: [0, 0, 0]}]}
        - {path: Body/Head, property: localEulerAngles, keys: [{time: 0, value: [0, -20, 0]}, {time: 1, value: [0, 20, 0]}]}
      events: [{time: 0.25, call: Stepper.Step}, {time: 0.75, call: Stepper.Step}]
  - name: run
    loop: true
    speed: 1.5
    clip:
      length: 0.6
      tracks:
        - {path: Body, property: localPosition, keys: [{time: 0, value: [0, 0, 0.1]}, {time: 0.6, value: [0, 0, 0.1]}]}
        - {path: Body, property: localScale, keys: [{time: 0, value: [1, 1, 1]}, {time: 0.3, value: [1, 0.9, 1]}, {time: 0.6, value: [1, 1, 1]}]}
      events: [{time: 0.3, call: Stepper.Step}]
transitions:
  - {from: walk, to: run, conditions: [{param: switch}], blend: 0.2}
  - {from: run, to: walk, conditions: [{param: switch}], blend: 0.2}
)";

void BM_AnimatedRigs(benchmark::State& state) {
  Log::SetTerminalEnabled(false);
  Engine e;
  std::vector<ContentError> errors;
  // Both states carry their clips inline, so the callback has none to supply: through the comma
  // operator it sets the error text and returns null.
  auto controller = AnimatorController::Parse(
      kController, "bench.controller.yaml",
      [](const std::string&, std::string& err) -> std::shared_ptr<const AnimationClip> { return err = "none", nullptr; },
      errors);
  if (!controller) {
    // front() is undefined on an empty vector, hence the fallback text for a null controller with
    // no recorded error.
    state.SkipWithError(errors.empty() ? "controller" : errors.front().message.c_str());
    return;
  }
  const Asset<AnimatorController> asset(controller, "bench");
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    SceneObject* o = e.CreateObject("Rig");
    // The object names and nesting must match the track paths "Body" and "Body/Head", which are
    // relative to the rig.
    SceneObject* body = e.CreateObject("Body", &o->transform());
    e.CreateObject("Head", &body->transform());
    // Stepper uses the Animator on its own object without a null check, so each rig needs both
    // components.
    o->Add<Animator>()->SetController(asset);
    o->Add<Stepper>();
  }
  bench::RunSteadyFrames(state, e, 120);
  state.counters["animators"] = n;
}
BENCHMARK(BM_AnimatedRigs)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
