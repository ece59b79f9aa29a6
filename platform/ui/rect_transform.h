// RectTransform: an interface element's rectangle inside its parent's (anchors, pivot, position,
// size). Rotation about z and scale come from the object's Transform; its position is not used.
// An object under a canvas without one fills its parent's rectangle. The layout pass writes the
// results (rect, element-to-screen matrix) at each frame's input step and before drawing.
#pragma once
#include "content/schema.h"
#include "ui/layout.h"

namespace engine {

class RectTransform : public Component {
  GLOAM_COMPONENT(RectTransform, Component)
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};
  Vec2 sizeDelta{100, 100};

  static void Describe(Schema<RectTransform>& s);

  // Results of the latest layout pass (see UiWorld::Layout).
  const Rect& rect() const { return rect_; }               // own space, origin at the pivot
  const Mat3& localToScreen() const { return toScreen_; }  // canvas space for world canvases
  bool worldSpace() const { return worldSpace_; }
  bool laidOut() const { return laidOutFrame_ != 0; }
  // Corners in screen pixels: lower left, upper left, upper right, lower right.
  void GetScreenCorners(Vec2 out[4]) const;
  Vec2 ScreenCenter() const { return Apply(toScreen_, rect_.center()); }
  Vec2 ScreenToLocal(Vec2 screen) const;
  bool ContainsScreenPoint(Vec2 screen) const { return rect_.Contains(ScreenToLocal(screen)); }

 private:
  friend class UiWorld;
  Rect rect_;
  Mat3 toScreen_{1.0f};
  bool worldSpace_ = false;
  uint64_t laidOutFrame_ = 0;
};

}  // namespace engine
