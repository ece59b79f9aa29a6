// The light toolkit in steady state: time and heap allocations per frame for many controllers
// running every effect, light groups, and tag commands fired by actions.
#include <benchmark/benchmark.h>

#include "steady_frames.h"
#include "core/engine.h"
#include "core/log.h"
#include "lights/light_action.h"
#include "lights/light_controller.h"
#include "lights/light_group_controller.h"
#include "lights/light_manager.h"
#include "render/light.h"

namespace {
using namespace engine;
using Quorvel::LightController;

// Configures the components of an inactive object, then activates it (as a scene load does).
template <class F>
SceneObject* Build(Engine& e, const char* name, F configure) {
  // The object stays inactive while configure adds components and fills their fields, so
  // activation finds the final settings and not the defaults. configure runs before Build returns,
  // which lets callers capture locals by reference.
  SceneObject* o = e.CreateObject(name);
  o->SetActive(false);
  configure(*o);
  o->SetActive(true);
  return o;
}

// Picks one of five effects by remainder, so consecutive indices spread the effects evenly: 1000
// controllers give 200 of each.
void Configure(LightController& c, int mode) {
  switch (mode % 5) {
    case 0:
      c.LightType = Quorvel::LightControllTypes::Timer;
      // These braced values are matched by position, here and in the cases below, so reordering
      // the fields of a variables struct would silently change the effect.
      c.timerLightVariables = {0.3f, 0.2f, 0.1f, true, 0.05f};
      break;
    case 1:
      c.SmoothIntensity = true;
      c.intensityVariables = {0.2f, 2, 1, true};
      break;
    case 2:
      c.ColorGradient = true;
      c.colorGradientVariables.colorGradient.colorKeys = {{Color{1, 0, 0, 1}, 0}, {Color{0, 0, 1, 1}, 1}};
      c.colorGradientVariables.colorGradientSpeed = 2;
      c.colorGradientVariables.reverse = true;
      break;
    case 3:
      c.ColorSwitch = true;
      c.colorSwitchVariables = {{Color{1, 0, 0, 1}, Color{0, 1, 0, 1}, Color{0, 0, 1, 1}}, 0.25f};
      break;
    case 4:
      c.SmoothSwitching = true;
      c.smoothOnOffVariables = {0.5f, 0.5f, 0, 2};
      break;
  }
}

// Every `period` frames the action toggles its tag (its message filtered out by the console).
class Toggler : public Component {
  GLOAM_COMPONENT(Toggler, Component)
 public:
  static void Describe(Schema<Toggler>&) {}
  int period = 30;
  void OnUpdate() override {
    // Fires first on frame 30 with the default period, then every 30 frames. The period must not
    // be zero, and the object must also hold a LightAction, since the result of Get is used
    // unchecked.
    if (++frame_ % period == 0) Get<Quorvel::LightAction>()->PerformAction();
  }

 private:
  int frame_ = 0;
};
GLOAM_REGISTER(Toggler)

void BM_LightControllers(benchmark::State& state) {
  Log::SetTerminalEnabled(false);
  Engine e;
  const int n = static_cast<int>(state.range(0));
  const char* tags[] = {"Hall", "Kitchen", "Lab", "Porch"};
  for (int i = 0; i < n; ++i)
    Build(e, "Lamp", [&](SceneObject& o) {
      o.Add<Light>()->intensity = 1;
      auto* c = o.Add<LightController>();
      // Tags repeat every 4 controllers and effects every 5, so each tag meets every effect within
      // 20 controllers. Kitchen, for example, gets indices 1, 5, 9, 13 and 17, which are modes 1,
      // 0, 4, 3 and 2.
      c->Tag = tags[i % 4];
      Configure(*c, i);
    });
  // One group per 50 controllers: 2 groups for 100 and 20 for 1000, or none when n is below 50.
  for (int g = 0; g < n / 50; ++g)
    Build(e, "Group", [&](SceneObject& o) {
      auto* group = o.Add<Quorvel::LightGroupController>();
      Quorvel::LightGroupController::LightList lights;
      // Bulbs are children of the group object and carry a plain Light without a LightController,
      // so only the group drives them.
      for (int k = 0; k < 8; ++k) lights.emplace_back(e.CreateObject("Bulb", &o.transform())->Add<Light>());
      group->SetLight(lights);
      group->SmoothIntensity = group->ColorSwitch = true;
      group->intensityVariables = {0.2f, 2, 1, true};
      group->colorSwitchVariables = {{Color{1, 1, 1, 1}, Color{1, 0.5f, 0, 1}}, 0.5f};
    });
  Build(e, "Manager", [](SceneObject& o) {
    auto c = std::make_shared<Quorvel::LightTagsContainer>();
    // Must list the same names as the tags array above, from which the controllers take theirs.
    c->Tags = {"Hall", "Kitchen", "Lab", "Porch"};
    o.Add<Quorvel::LightManager>()->TagContainers.emplace_back(std::move(c), "bench");
  });
  Build(e, "Switch", [](SceneObject& o) {
    // Kitchen belongs to the controllers whose index leaves remainder 1 when divided by 4, so 250
    // of 1000 carry the toggled tag.
    o.Add<Quorvel::LightAction>()->Tag = "Kitchen";
    o.Add<Toggler>();
  });
  bench::RunSteadyFrames(state, e, 240);
  // Counts the single controllers only; the groups and their bulbs come on top.
  state.counters["controllers"] = n;
}
BENCHMARK(BM_LightControllers)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
