// A headless interface fixture: a test world with a screen, helpers that build canvases and
// elements in code, and press/drag/release at pixel positions through Input, then a frame.
#pragma once
#include <gtest/gtest.h>

#include "input/input.h"
#include "support/test_world.h"
#include "ui/button.h"
#include "ui/canvas.h"
#include "ui/canvas_group.h"
#include "ui/canvas_scaler.h"
#include "ui/image.h"
#include "ui/rect_transform.h"
#include "ui/ui_world.h"

namespace engine::test {

class UiFixture {
 public:
  explicit UiFixture(int width = 1920, int height = 1080, float dpi = 160) {
    Screen::Set(width, height, dpi);
  }

  TestWorld world;
  UiWorld& ui() { return *world.engine().GetSubsystem<UiWorld>(); }

  // A screen-space canvas scaled from 1920×1080 with the given match.
  SceneObject* MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0, float match = 1,
                          Vec2 reference = {1920, 1080}) {
    SceneObject* o = world.engine().CreateObject(name);
    o->Add<RectTransform>();
    o->Add<Canvas>()->sortingOrder = sortingOrder;
    auto* s = o->Add<CanvasScaler>();
    s->uiScaleMode = ScaleMode::ScaleWithScreenSize;
    s->referenceResolution = reference;
    s->matchWidthOrHeight = match;
    return o;
  }

  // An element with a rectangle: anchors (both at `anchor` unless `anchorMax` is given), pivot,
  // position and size in canvas units.
  SceneObject* MakeRect(const std::string& name, SceneObject* parent, Vec2 anchor, Vec2 pivot,
                        Vec2 pos, Vec2 size, Vec2 anchorMax = {-1, -1}) {
    SceneObject* o = world.engine().CreateObject(name, &parent->transform());
    auto* rt = o->Add<RectTransform>();
    rt->anchorMin = anchor;
    rt->anchorMax = anchorMax.x < 0 ? anchor : anchorMax;
    rt->pivot = pivot;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return o;
  }

  // An element centred at `center` (canvas units from the lower left) with an Image on it.
  SceneObject* MakeImage(const std::string& name, SceneObject* parent, Vec2 center, Vec2 size) {
    SceneObject* o = MakeRect(name, parent, {0, 0}, {0.5f, 0.5f}, center, size);
    o->Add<Image>();
    return o;
  }

  Button* MakeButton(const std::string& name, SceneObject* parent, Vec2 center, Vec2 size,
                     int* clicks) {
    SceneObject* o = MakeImage(name, parent, center, size);
    auto* b = o->Add<Button>();
    if (clicks) b->onClick.AddListener([clicks] { ++*clicks; });
    return b;
  }

  void Step(int frames = 1) { world.Step(frames); }
  void Down(int id, Vec2 px) { Input::InjectPointerDown(id, px); }
  void Move(int id, Vec2 px) { Input::InjectPointerMove(id, px); }
  void Up(int id, Vec2 px) { Input::InjectPointerUp(id, px); }
  // Each of these ends with one frame, in which the events are routed.
  void Press(Vec2 px, int id = kMousePointerId) { Down(id, px), Step(); }
  void DragTo(Vec2 px, int id = kMousePointerId) { Move(id, px), Step(); }
  void Release(Vec2 px, int id = kMousePointerId) { Up(id, px), Step(); }
  void Tap(Vec2 px, int id = kMousePointerId) { Down(id, px), Up(id, px), Step(); }
};

}  // namespace engine::test
