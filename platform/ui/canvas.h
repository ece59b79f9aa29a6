// Canvas: the root of an interface tree, drawn over the scene (screen space) or placed in the
// world (world space; its own Transform places it, its RectTransform sizes it, in local units).
// A canvas below another canvas is laid out and drawn as part of it; its sort order is unused.
#pragma once
#include "content/schema.h"

namespace engine {

enum class RenderMode { ScreenSpaceOverlay, WorldSpace };
template <>
struct EnumNames<RenderMode> {
  static const std::vector<std::pair<const char*, RenderMode>>& values();
};

class Canvas : public Component {
  GLOAM_COMPONENT(Canvas, Component)
 public:
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  int sortingOrder = 0;

  static void Describe(Schema<Canvas>& s);
  // Canvas units to screen pixels, from the latest layout pass.
  float scaleFactor() const { return scaleFactor_; }

 private:
  friend class UiWorld;
  float scaleFactor_ = 1;
};

}  // namespace engine
