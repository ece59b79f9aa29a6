// Canvas, CanvasScaler and CanvasGroup schemas.
#include "ui/canvas.h"

#include "ui/canvas_group.h"
#include "ui/canvas_scaler.h"

namespace engine {

// Supplies the name tables for two enums and the field lists of three components, which are
// registered here with GLOAM_REGISTER. Each table is a function-local static, built on the first
// call and returned by reference, so later calls share that one copy.
const std::vector<std::pair<const char*, RenderMode>>& EnumNames<RenderMode>::values() {
  static const std::vector<std::pair<const char*, RenderMode>> v{
      {"ScreenSpaceOverlay", RenderMode::ScreenSpaceOverlay},
      {"WorldSpace", RenderMode::WorldSpace}};
  return v;
}
const std::vector<std::pair<const char*, ScaleMode>>& EnumNames<ScaleMode>::values() {
  static const std::vector<std::pair<const char*, ScaleMode>> v{
      {"ConstantPixelSize", ScaleMode::ConstantPixelSize},
      {"ScaleWithScreenSize", ScaleMode::ScaleWithScreenSize}};
  return v;
}

GLOAM_REGISTER(Canvas)
GLOAM_REGISTER(CanvasScaler)
GLOAM_REGISTER(CanvasGroup)

void Canvas::Describe(Schema<Canvas>& s) {
  s.field("renderMode", &Canvas::renderMode);
  // The private scaleFactor_ stays out of the list, because it holds a layout result and not a
  // setting.
  s.field("sortingOrder", &Canvas::sortingOrder);
}

void CanvasScaler::Describe(Schema<CanvasScaler>& s) {
  s.field("uiScaleMode", &CanvasScaler::uiScaleMode);
  // This is the factor a user enters for constant pixel size; Canvas::scaleFactor() returns the
  // one the latest layout pass arrived at.
  s.field("scaleFactor", &CanvasScaler::scaleFactor);
  s.field("referenceResolution", &CanvasScaler::referenceResolution);
  s.field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
}

void CanvasGroup::Describe(Schema<CanvasGroup>& s) {
  s.field("alpha", &CanvasGroup::alpha);
  s.field("interactable", &CanvasGroup::interactable);
  s.field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
  s.field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

}  // namespace engine
