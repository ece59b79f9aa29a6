// RawImage: a texture over its rectangle with a chosen part of it (uvRect). Inventory icons are
// raw images; an icon's picture is its texture.
#pragma once
#include "ui/graphic.h"

namespace engine {

class RawImage : public Graphic {
  GLOAM_COMPONENT(RawImage, Graphic)
 public:
  /// the picture; none draws the colour alone
  Asset<Texture> texture;
  /// part of the texture shown: x, y, width, height [0..1]
  Vec4 uvRect{0, 0, 1, 1};

  static void Describe(Schema<RawImage>& s);
  void AppendDraw(UiDrawContext& ctx, const Rect& rect, const Mat3& toScreen,
                  const Color& tint) const override;
};

}  // namespace engine
