// Graphic, Image, RawImage and Text: schemas and their quads.
#include "ui/graphic.h"

#include <cmath>

#include "ui/draw_list.h"
#include "ui/image.h"
#include "ui/raw_image.h"
#include "ui/text.h"

namespace engine {

// Describes the settings of the graphic components and turns their laid-out rectangles into quads
// for the draw list. AppendDraw works from the rectangle, matrix and tint it is handed and never
// reads the color field, so the caller has to fold that into the tint. Pictures go straight to the
// context, while text is first laid out into the context's shared glyph buffer and then emitted
// from it.
GLOAM_REGISTER_ABSTRACT(Graphic)
GLOAM_REGISTER(Image)
GLOAM_REGISTER(RawImage)
GLOAM_REGISTER(Text)

const std::vector<std::pair<const char*, TextAnchor>>& EnumNames<TextAnchor>::values() {
  static const std::vector<std::pair<const char*, TextAnchor>> v{
      {"UpperLeft", TextAnchor::UpperLeft},       {"UpperCenter", TextAnchor::UpperCenter},
      {"UpperRight", TextAnchor::UpperRight},     {"MiddleLeft", TextAnchor::MiddleLeft},
      {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
      {"LowerLeft", TextAnchor::LowerLeft},       {"LowerCenter", TextAnchor::LowerCenter},
      {"LowerRight", TextAnchor::LowerRight}};
  return v;
}

void Graphic::Describe(Schema<Graphic>& s) {
  s.field("color", &Graphic::color).doc("tint, multiplied with the texture (0..1 each)");
  s.field("raycastTarget", &Graphic::raycastTarget).doc("catches pointer presses over its rectangle");
  s.field("followsBrightness", &Graphic::followsBrightness)
      .doc("drawn through the player's brightness as the scene is (its tint is curved: for solid marks that "
           "stand for the scene, such as the calibration mark)");
}

void Image::Describe(Schema<Image>& s) {
  s.inherit<Graphic>();
  s.field("sprite", &Image::sprite).doc("the picture; none draws the colour alone");
}

void RawImage::Describe(Schema<RawImage>& s) {
  s.inherit<Graphic>();
  s.field("texture", &RawImage::texture).doc("the picture; none draws the colour alone");
  // For example, 0.5, 0, 0.5, 1 shows the right half at full height.
  s.field("uvRect", &RawImage::uvRect).doc("part of the texture shown: x, y, width, height (0..1)");
}

void Text::Describe(Schema<Text>& s) {
  s.inherit<Graphic>();
  s.field("text", &Text::text).doc("the string shown (UTF-8; mark-up when richText)");
  s.field("fontSize", &Text::fontSize).doc("glyph height").unit("canvas units").positive();
  s.field("lineSpacing", &Text::lineSpacing)
      .doc("line advance as a multiple of the font's line height")
      .positive();
  s.field("alignment", &Text::alignment).doc("where the text sits in the rectangle");
  s.field("wrap", &Text::wrap).doc("break lines at spaces to fit the width (else they run past it)");
  s.field("richText", &Text::richText).doc("read `<color=#RRGGBB>` tags");
}

void Image::AppendDraw(UiDrawContext& ctx, const Rect& rect, const Mat3& m,
                       const Color& tint) const {
  // The whole picture is stretched over the rectangle; without a sprite the rectangle is still
  // filled with the tint.
  if (sprite)
    ctx.TexturedQuad(sprite.get(), rect, {0, 0, 1, 1}, m, tint);
  else
    ctx.SolidQuad(rect, m, tint);
}

void RawImage::AppendDraw(UiDrawContext& ctx, const Rect& rect, const Mat3& m,
                          const Color& tint) const {
  // uvRect matters only with a texture; the solid fill ignores it.
  if (texture)
    ctx.TexturedQuad(texture.get(), rect, uvRect, m, tint);
  else
    ctx.SolidQuad(rect, m, tint);
}

void Text::AppendDraw(UiDrawContext& ctx, const Rect& rect, const Mat3& m,
                      const Color& tint) const {
  if (text.empty()) return;
  Font* font = Font::Default();
  // A missing font leaves text undrawn, while pictures still appear.
  if (!font) return;
  // Bake at the size the text lands on screen, then map the pixel layout back to canvas units.
  const float k = ctx.pixelScale > 0 ? ctx.pixelScale : 1.0f;
  // Rounded to whole pixels because atlases are baked per integer size: fontSize 14 at scale 1.5
  // gives 21.
  const int px = static_cast<int>(std::lround(fontSize * k));
  // A size below half a pixel rounds to 0, which would make unitsPerPixel 0 and the box division
  // below meaningless.
  if (px <= 0) return;
  const FontAtlas& atlas = font->Atlas(px);
  // Atlas clamps its size to 6..160, so the baked size can differ from px. At scale 1, fontSize
  // 200 gets the 160 atlas and 1.25 units per pixel, which stretches the glyphs back to the size
  // asked for.
  const float unitsPerPixel = 1.0f / k * (static_cast<float>(px) / atlas.pixelSize);
  // The box goes into atlas pixels so that wrapping compares like with like: 300 units at 1.25
  // become 240.
  const Rect box{rect.min / unitsPerPixel, rect.max / unitsPerPixel};
  LayoutText(atlas, text, tint, richText, wrap, lineSpacing, alignment, box, *ctx.scratch,
             *ctx.glyphs);
  // White, because the layout already put the tint into each glyph's colour; passing it again
  // would apply it twice, turning an alpha of 0.5 into 0.25.
  ctx.Glyphs(atlas, *ctx.glyphs, unitsPerPixel, m, Color{1, 1, 1, 1});
}

}  // namespace engine
