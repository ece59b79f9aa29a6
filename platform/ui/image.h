// Image: a sprite (or plain colour when it has none) stretched over its rectangle. Its object's
// rotation about z turns it (the loading spinner).
#pragma once
#include "ui/graphic.h"

namespace engine {

class Image : public Graphic {
  GLOAM_COMPONENT(Image, Graphic)
 public:
  Asset<Texture> sprite;

  static void Describe(Schema<Image>& s);
  const Asset<Texture>& mainTexture() const { return sprite; }
  void AppendDraw(UiDrawContext& ctx, const Rect& rect, const Mat3& toScreen,
                  const Color& tint) const override;
};

}  // namespace engine
