// Helpers for the scene-flow tests: clicks through the real pointer path, waiting for scenes.
#pragma once
#include <string>

#include "game/display/player_options.h"
#include "input/input.h"
#include "storage/prefs.h"
#include "support/test_world.h"
#include "ui/rect_transform.h"
#include "ui/ui_world.h"

namespace flowtest {

// Presses and releases the pointer over the middle of the object at `path`; the click lands at
// the next frame's input step. False when there is no such laid-out element.
inline bool Click(engine::test::TestWorld& w, const std::string& path) {
  auto* rt = w.Get<engine::RectTransform>(path);
  if (!rt || !rt->object().activeInHierarchy()) return false;
  if (auto* ui = engine::UiWorld::Get()) ui->Layout();
  const engine::Vec2 p = rt->ScreenCenter();
  engine::Input::InjectPointerDown(engine::kMousePointerId, p);
  engine::Input::InjectPointerUp(engine::kMousePointerId, p);
  return true;
}

// The store as an install that has run before leaves it: the first run's brightness calibration
// done, so the menu takes presses at once (on a first run the panel covers it until Continue).
inline void AsAfterAnEarlierRun() { engine::Prefs::SetInt(PlayerOptions::CalibratedKey, 1); }

// Loads the main menu as an install that has run before finds it.
inline bool LoadMenu(engine::test::TestWorld& w) {
  AsAfterAnEarlierRun();
  return w.LoadScene("Start");
}

// Steps frames until `scene` is active or `maxFrames` have run; true when it got there. Loads
// finish at the end of the frame that asked for them, so the count of frames is the same on
// every machine.
inline bool StepUntilScene(engine::test::TestWorld& w, const std::string& scene, int maxFrames = 2000,
                           float dt = 1.0f / 60.0f) {
  for (int i = 0; i < maxFrames; ++i) {
    if (w.engine().scenes().activeName() == scene) return true;
    w.Step(1, dt);
  }
  return w.engine().scenes().activeName() == scene;
}

}  // namespace flowtest
