// Pointer events as the interface delivers them to controls: press, drag, release, click.
#pragma once
#include "core/math.h"

namespace engine {

// Positions in pixels, origin bottom left, y up.
struct PointerEventData {
  int pointerId = 0;
  Vec2 position{0, 0};
  Vec2 pressPosition{0, 0};
  Vec2 delta{0, 0};  // since the previous event of this pointer
};

// Implemented by controls. A press goes to the nearest object at or above the topmost raycast
// target under the pointer that has a handler; the drags and the release go to that object, and
// the click follows the release when it lands on the same object.
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual void OnPointerDown(const PointerEventData&) {}
  virtual void OnDrag(const PointerEventData&) {}
  virtual void OnPointerUp(const PointerEventData&) {}
  virtual void OnPointerClick(const PointerEventData&) {}
};

}  // namespace engine
