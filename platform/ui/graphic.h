// Graphic: the base of everything an interface draws (images, raw images, text). A graphic
// that is a raycast target catches pointers over its rectangle, whatever its opacity.
#pragma once
#include "content/picture.h"
#include "content/schema.h"
#include "ui/layout.h"

namespace engine {

class Texture;
struct UiDrawContext;

class Graphic : public Component {
  GLOAM_COMPONENT(Graphic, Component)
 public:
  Color color{1, 1, 1, 1};
  bool raycastTarget = true;
  bool followsBrightness = false;

  static void Describe(Schema<Graphic>& s);

  // Opacity of the enclosing groups at the latest layout pass.
  float groupAlpha() const { return groupAlpha_; }
  // Appends this graphic's quads; `rect` and `toScreen` are its laid-out rectangle.
  virtual void AppendDraw(UiDrawContext& ctx, const Rect& rect, const Mat3& toScreen,
                          const Color& tint) const {}

 private:
  friend class UiWorld;
  float groupAlpha_ = 1;
};

}  // namespace engine
