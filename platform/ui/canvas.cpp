// Canvas, CanvasScaler and CanvasGroup schemas.
#include "ui/canvas.h"

#include "ui/canvas_group.h"
#include "ui/safe_area.h"
#include "ui/canvas_scaler.h"

namespace engine {

// Ties the public settings of the canvas components to schema names, descriptions and limits, and
// gives the two enums their text names. Each name table is a function-local static, built on the
// first call and handed out by reference, so later calls share it. Nothing is laid out or drawn
// here.
const std::vector<std::pair<const char*, RenderMode>>& EnumNames<RenderMode>::values() {
  static const std::vector<std::pair<const char*, RenderMode>> v{
      {"ScreenSpaceOverlay", RenderMode::ScreenSpaceOverlay},
      {"WorldSpace", RenderMode::WorldSpace}};
  return v;
}
// The compiler does not check this table against the enum, so a new ScaleMode needs its own pair
// here.
const std::vector<std::pair<const char*, ScaleMode>>& EnumNames<ScaleMode>::values() {
  static const std::vector<std::pair<const char*, ScaleMode>> v{
      {"ConstantPixelSize", ScaleMode::ConstantPixelSize},
      {"ScaleWithScreenSize", ScaleMode::ScaleWithScreenSize}};
  return v;
}

GLOAM_REGISTER(Canvas)
GLOAM_REGISTER(CanvasScaler)
GLOAM_REGISTER(CanvasGroup)
GLOAM_REGISTER(SafeArea)

void SafeArea::Describe(Schema<SafeArea>&) {}

// scaleFactor_ is left out because it is a result of the layout pass, not a setting.
void Canvas::Describe(Schema<Canvas>& s) {
  s.field("renderMode", &Canvas::renderMode).doc("how the canvas is placed");
  s.field("sortingOrder", &Canvas::sortingOrder)
      .doc("draw order among screen-space canvases; higher is drawn later, on top (any int)");
}

void CanvasScaler::Describe(Schema<CanvasScaler>& s) {
  s.field("uiScaleMode", &CanvasScaler::uiScaleMode)
      .doc("constant pixel size, or scale with the screen's size");
  s.field("scaleFactor", &CanvasScaler::scaleFactor)
      .doc("canvas units to pixels with a constant pixel size")
      .positive();
  s.field("referenceResolution", &CanvasScaler::referenceResolution)
      .doc("resolution the layout is designed for (> 0)")
      .unit("px");
  s.field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
      .doc("0 follows the screen's width, 1 its height, between blends")
      .min(0)
      .max(1);
}

void CanvasGroup::Describe(Schema<CanvasGroup>& s) {
  s.field("alpha", &CanvasGroup::alpha).doc("opacity multiplied into every graphic below").min(0).max(1);
  s.field("interactable", &CanvasGroup::interactable).doc("controls below react to presses");
  // Fading a group to alpha 0 does not let presses through, since graphics catch them whatever
  // their opacity; this switch does.
  s.field("blocksRaycasts", &CanvasGroup::blocksRaycasts).doc("graphics below can be hit by pointers");
  // A group at alpha 0.5 inside another at 0.5 shows at 0.25; with this set it stays at 0.5.
  s.field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups)
      .doc("start afresh instead of combining with groups above");
}

}  // namespace engine
