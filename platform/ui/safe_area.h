// SafeArea: on a direct child of a screen-space canvas, its anchors measure the display's safe
// area (clear of the camera cutout and rounded corners) instead of the whole canvas. Full-screen
// layers (overlays, the look area) go without it; controls and texts take it.
#pragma once
#include "content/schema.h"

namespace engine {

class SafeArea : public Component {
  GLOAM_COMPONENT(SafeArea, Component)
 public:
  static void Describe(Schema<SafeArea>& s);
};

}  // namespace engine
