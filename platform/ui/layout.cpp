// Rectangle layout maths.
#include "ui/layout.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Computes where an element sits in its parent and how large the interface is drawn. ComputeRect
// gives a rectangle around the pivot, ElementToParent the matrix that places it, and Apply maps
// points through such a matrix. In a parent 200 wide starting at 0, anchors 0 and 1 with sizeDelta
// -20 and pivot 0.5 give width 180, from -90 to 90, pivot at 100.
RectLayout ComputeRect(const Rect& parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot,
                       Vec2 anchoredPosition, Vec2 sizeDelta) {
  const Vec2 psize = parent.size();
  const Vec2 aMin = parent.min + psize * anchorMin;
  const Vec2 aMax = parent.min + psize * anchorMax;
  const Vec2 size = (aMax - aMin) + sizeDelta;
  RectLayout out;
  // The anchored position is measured from the point of the anchor span that matches the pivot.
  out.pivotInParent = aMin + (aMax - aMin) * pivot + anchoredPosition;
  out.rect.min = -pivot * size;
  out.rect.max = (Vec2{1, 1} - pivot) * size;
  return out;
}

Mat3 ElementToParent(Vec2 t, float rotationDegrees, Vec2 scale) {
  const float r = rotationDegrees * kDeg2Rad;
  const float c = std::cos(r), s = std::sin(r);
  Mat3 m(1.0f);
  m[0] = glm::vec3(c * scale.x, s * scale.x, 0);
  m[1] = glm::vec3(-s * scale.y, c * scale.y, 0);
  m[2] = glm::vec3(t.x, t.y, 1);
  return m;
}

Vec2 Apply(const Mat3& m, Vec2 p) {
  glm::vec3 v = m * glm::vec3(p, 1.0f);
  return {v.x, v.y};
}

float ScaleFactor(ScaleMode mode, float constantFactor, Vec2 ref, float match, Vec2 screen) {
  if (mode == ScaleMode::ConstantPixelSize) return constantFactor > 0 ? constantFactor : 1.0f;
  if (ref.x <= 0 || ref.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
  match = std::clamp(match, 0.0f, 1.0f);
  // Width ratio 2 and height ratio 1 at match 0.5 blend to 2^0.5, about 1.41.
  const float lw = std::log2(screen.x / ref.x), lh = std::log2(screen.y / ref.y);
  return std::exp2(lw + (lh - lw) * match);
}

}  // namespace engine
