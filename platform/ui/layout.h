// Rectangle layout maths: anchors, pivot, position and size within a parent rectangle, and the
// interface scaler's factor. Pure functions, shared by the layout pass and the tests.
#pragma once
#include <glm/mat3x3.hpp>

#include "core/math.h"

namespace engine {

using Mat3 = glm::mat3;  // 2D affine (column-major, last row 0 0 1)

struct Rect {
  Vec2 min{0, 0}, max{0, 0};
  Vec2 size() const { return max - min; }
  Vec2 center() const { return (min + max) * 0.5f; }
  bool Contains(Vec2 p) const {
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
  }
};

struct RectLayout {
  Rect rect;           // in the element's own space, origin at its pivot
  Vec2 pivotInParent;  // where the pivot sits in the parent's space
};

// `parentRect` is in the parent's own space. Anchors and pivot are fractions of the rectangles;
// sizeDelta is added to the anchors' span.
RectLayout ComputeRect(const Rect& parentRect, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot,
                       Vec2 anchoredPosition, Vec2 sizeDelta);

// Element space -> parent space: translate to the pivot, rotate about z (degrees, counter-
// clockwise on screen), scale.
Mat3 ElementToParent(Vec2 pivotInParent, float rotationDegrees, Vec2 scale);
Vec2 Apply(const Mat3& m, Vec2 p);

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
// The interface scaler: with ScaleWithScreenSize the factor blends the width and height ratios
// to the reference resolution logarithmically (match 0 = width, 1 = height).
float ScaleFactor(ScaleMode mode, float constantFactor, Vec2 referenceResolution, float match,
                  Vec2 screen);

}  // namespace engine
