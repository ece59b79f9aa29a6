// CanvasScaler: sizes a screen-space canvas for the screen (constant pixels, or scaled from a
// reference resolution with a width-or-height match).
#pragma once
#include "content/schema.h"
#include "ui/layout.h"

namespace engine {

template <>
struct EnumNames<ScaleMode> {
  static const std::vector<std::pair<const char*, ScaleMode>>& values();
};

class CanvasScaler : public Component {
  GLOAM_COMPONENT(CanvasScaler, Component)
 public:
  ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
  float scaleFactor = 1;
  Vec2 referenceResolution{800, 600};
  float matchWidthOrHeight = 0;

  static void Describe(Schema<CanvasScaler>& s);
  float FactorFor(Vec2 screen) const {
    return ScaleFactor(uiScaleMode, scaleFactor, referenceResolution, matchWidthOrHeight, screen);
  }
};

}  // namespace engine
