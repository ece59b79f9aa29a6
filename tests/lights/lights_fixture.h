// Shared set-up for the light toolkit tests: a test world, lights and controllers configured
// before their creation step runs, tag list assets held in memory.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/engine.h"
#include "lights/light_controller.h"
#include "lights/light_group_controller.h"
#include "lights/light_manager.h"
#include "render/light.h"
#include "support/test_world.h"

namespace lights_test {

using Tags = std::vector<std::string>;

inline engine::Asset<Quorvel::LightTagsContainer> TagList(Tags tags, std::string path = "lights/test.yaml") {
  auto c = std::make_shared<Quorvel::LightTagsContainer>();
  c->Tags = std::move(tags);
  return {c, std::move(path)};
}

// A two-key gradient from black at 0 to white at 1.
inline engine::Gradient BlackToWhite() {
  engine::Gradient g;
  g.colorKeys = {{engine::Color{0, 0, 0, 1}, 0}, {engine::Color{1, 1, 1, 1}, 1}};
  return g;
}

class LightsTest : public ::testing::Test {
 protected:
  void TearDown() override { Quorvel::QuorvelConsole::SetupConsole(nullptr); }

  // An object whose components are configured while it is inactive, so their creation step
  // sees the configuration, as when a scene loads.
  template <class T>
  T* Configured(const std::string& name, const std::function<void(T&)>& configure,
                engine::SceneObject** out = nullptr) {
    engine::SceneObject* o = w.engine().CreateObject(name);
    o->SetActive(false);
    T* c = o->Add<T>();
    configure(*c);
    o->SetActive(true);
    if (out) *out = o;
    return c;
  }

  // A light at `intensity` with a controller of tag `tag`.
  Quorvel::LightController* Lamp(const std::string& name, const std::string& tag, float intensity = 1,
                                 const std::function<void(Quorvel::LightController&)>& configure = {}) {
    engine::SceneObject* o = w.engine().CreateObject(name);
    o->SetActive(false);
    auto* light = o->Add<engine::Light>();
    light->intensity = intensity;
    auto* lc = o->Add<Quorvel::LightController>();
    lc->Tag = tag;
    if (configure) configure(*lc);
    o->SetActive(true);
    return lc;
  }

  // A manager over in-memory tag lists, with every console level shown.
  Quorvel::LightManager* Manager(std::vector<Tags> lists) {
    return Configured<Quorvel::LightManager>("Manager", [&](Quorvel::LightManager& m) {
      for (auto& l : lists) m.TagContainers.push_back(TagList(l));
      m.ConsoleDesign.showLog = m.ConsoleDesign.showWarning = m.ConsoleDesign.showError = true;
    });
  }

  static float Intensity(Quorvel::LightController* lc) { return lc->light()->intensity; }
  static bool On(Quorvel::LightController* lc) { return lc->light()->enabled(); }
  // The message as the console writes it with default colours and no prefix.
  static std::string White(const std::string& m) { return "<color=#FFFFFF>" + m + "</color>"; }

  // One physics step per frame.
  void Steps(int n) { w.Step(n, 0.02f); }

  engine::test::TestWorld w;
};

}  // namespace lights_test
