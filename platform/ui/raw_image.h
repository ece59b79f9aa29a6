// RawImage: a texture over its rectangle with a chosen part of it (uvRect). Inventory icons are
// raw images; an icon's picture is its texture.
#pragma once
#include "ui/graphic.h"

namespace engine {

class RawImage : public Graphic {
  GLOAM_COMPONENT(RawImage, Graphic)
 public:
  Asset<Texture> texture;
  Vec4 uvRect{0, 0, 1, 1};

  static void Describe(Schema<RawImage>& s);
  void AppendDraw(UiDrawContext& ctx, const Rect& rect, const Mat3& toScreen,
                  const Color& tint) const override;
};

}  // namespace engine
