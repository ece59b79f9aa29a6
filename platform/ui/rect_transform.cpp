// RectTransform schema and screen queries over the latest layout.
#include "ui/rect_transform.h"

namespace engine {

// Publishes the layout fields to the schema and answers screen queries from the matrix and
// rectangle that the layout pass last stored. Editing an anchor or size therefore changes no query
// result until the next pass.
GLOAM_REGISTER(RectTransform)

void RectTransform::Describe(Schema<RectTransform>& s) {
  s.field("anchorMin", &RectTransform::anchorMin)
      .doc("lower-left anchor as a fraction of the parent's rectangle (0..1)");
  s.field("anchorMax", &RectTransform::anchorMax)
      .doc("upper-right anchor as a fraction of the parent's rectangle (0..1)");
  s.field("pivot", &RectTransform::pivot)
      .doc("point the element is placed and rotated by, as a fraction of its own rectangle (0..1)");
  s.field("anchoredPosition", &RectTransform::anchoredPosition)
      .doc("pivot offset from the anchors' reference point")
      .unit("canvas units");
  s.field("sizeDelta", &RectTransform::sizeDelta)
      .doc("size added to the anchors' span; the size itself when both anchors coincide")
      .unit("canvas units");
}

// Each corner is transformed separately, so a rotated element yields its true turned outline and
// not an upright bounding box.
void RectTransform::GetScreenCorners(Vec2 out[4]) const {
  out[0] = Apply(toScreen_, rect_.min);
  out[1] = Apply(toScreen_, {rect_.min.x, rect_.max.y});
  out[2] = Apply(toScreen_, rect_.max);
  out[3] = Apply(toScreen_, {rect_.max.x, rect_.min.y});
}

// Inverting the full matrix undoes rotation and scale too, which lets hit tests compare against
// the unrotated rect_.
Vec2 RectTransform::ScreenToLocal(Vec2 screen) const {
  return Apply(glm::inverse(toScreen_), screen);
}

}  // namespace engine
