// RectTransform schema and screen queries over the latest layout.
#include "ui/rect_transform.h"

namespace engine {

// Declares the authored layout fields to the schema and answers screen queries from the rectangle
// and matrix that the latest layout pass stored, so an answer is only as fresh as that pass.
GLOAM_REGISTER(RectTransform)

void RectTransform::Describe(Schema<RectTransform>& s) {
  s.field("anchorMin", &RectTransform::anchorMin);
  s.field("anchorMax", &RectTransform::anchorMax);
  s.field("pivot", &RectTransform::pivot);
  s.field("anchoredPosition", &RectTransform::anchoredPosition);
  s.field("sizeDelta", &RectTransform::sizeDelta);
}

// On a world canvas these come out in canvas space, not pixels.
void RectTransform::GetScreenCorners(Vec2 out[4]) const {
  out[0] = Apply(toScreen_, rect_.min);
  out[1] = Apply(toScreen_, {rect_.min.x, rect_.max.y});
  out[2] = Apply(toScreen_, rect_.max);
  out[3] = Apply(toScreen_, {rect_.max.x, rect_.min.y});
}

Vec2 RectTransform::ScreenToLocal(Vec2 screen) const {
  return Apply(glm::inverse(toScreen_), screen);
}

}  // namespace engine
