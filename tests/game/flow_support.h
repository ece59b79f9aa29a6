// Helpers for the scene-flow tests: clicks through the real pointer path, waiting for scenes.
#pragma once
#include <string>

#include "input/input.h"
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
