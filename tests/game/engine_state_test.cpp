// State that belongs to an engine (quality level, render settings, layer names, the light
// toolkit's tags) stays with it when two engines share a process; worlds run in the frame order
// their facilities state.
#include <gtest/gtest.h>

#include <algorithm>

#include "audio/audio_world.h"
#include "input/input.h"
#include "lights/light_manager.h"
#include "navigation/navigation_world.h"
#include "physics/physics_world.h"
#include "render/quality_settings.h"
#include "render/render_settings.h"
#include "render/render_world.h"
#include "support/test_world.h"
#include "ui/ui_world.h"

namespace {
using namespace engine;

TEST(EngineState, TwoEnginesInOneProcessKeepTheirOwnValues) {
  test::TestWorld a, b;
  const std::string ghost = "objects:\n  - {name: G, layer: Ghosts}\n";
  {
    Engine::Scope in(a.engine());
    QualitySettings::SetQualityLevel(0);
    Layers::Set(20, "Ghosts");
    ASSERT_TRUE(a.LoadYaml("render: {fog: true, fogDensity: 0.3}\n" + ghost)) << a.ErrorText();
    Quorvel::LightManager::Tags() = {"ALL", "Kitchen"};
  }
  {
    Engine::Scope in(b.engine());
    QualitySettings::SetQualityLevel(5);
    ASSERT_TRUE(b.LoadYaml("render: {fog: false, fogDensity: 0.05}\nobjects: []\n")) << b.ErrorText();
    EXPECT_FALSE(b.LoadYaml(ghost)) << "a layer named in the other engine";
    EXPECT_NE(b.ErrorText().find("unknown layer 'Ghosts'"), std::string::npos) << b.ErrorText();
    RenderSettings::Get().fogDensity = 0.02f;  // as an ending writes it
  }
  a.Step(2), b.Step(2);
  {
    Engine::Scope in(a.engine());
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    EXPECT_TRUE(RenderSettings::Get().fog);
    EXPECT_FLOAT_EQ(RenderSettings::Get().fogDensity, 0.3f);
    EXPECT_EQ(Layers::NameToLayer("Ghosts"), 20);
    EXPECT_EQ(Quorvel::LightManager::Tags(), (std::vector<std::string>{"ALL", "Kitchen"}));
  }
  {
    Engine::Scope in(b.engine());
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 5);
    EXPECT_FALSE(RenderSettings::Get().fog);
    EXPECT_FLOAT_EQ(RenderSettings::Get().fogDensity, 0.02f);
    EXPECT_EQ(Layers::NameToLayer("Ghosts"), -1);
    EXPECT_EQ(Layers::LayerToName(5), "UI") << "both start from the built-in and installed names";
    EXPECT_TRUE(Quorvel::LightManager::Tags().empty());
  }
}

TEST(EngineState, WorldsRunInTheOrderTheirFacilitiesState) {
  test::TestWorld w;
  std::vector<int> orders;
  for (const auto& s : w.engine().subsystems()) orders.push_back(s->order);
  EXPECT_TRUE(std::is_sorted(orders.begin(), orders.end()));
  auto place = [&](Subsystem* s) {
    for (size_t i = 0; i < w.engine().subsystems().size(); ++i)
      if (w.engine().subsystems()[i].get() == s) return static_cast<int>(i);
    return -1;
  };
  Engine& e = w.engine();
  // Pointers are routed before the interface reads them; physics steps before render draws its
  // poses and agents move on it; agents move before animation and audio read what they did.
  const int input = place(e.GetSubsystem<InputWorld>()), ui = place(e.GetSubsystem<UiWorld>()),
            physics = place(e.GetSubsystem<PhysicsWorld>()), render = place(e.GetSubsystem<RenderWorld>()),
            navigation = place(e.GetSubsystem<NavigationWorld>()), audio = place(e.GetSubsystem<AudioWorld>());
  ASSERT_GE(input, 0);
  EXPECT_LT(input, ui);
  EXPECT_LT(ui, physics);
  EXPECT_LT(physics, render);
  EXPECT_LT(render, navigation);
  EXPECT_LT(navigation, audio);
}

}  // namespace
