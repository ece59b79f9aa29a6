// Sprites and the sprite renderer.
#include "render/sprite.h"

namespace engine {

// Makes sprites that cover a whole texture and measures them in world units, pixels divided by
// pixelsPerUnit. SpriteRenderer carries that local box through its transform to get the world box.
GLOAM_REGISTER(SpriteRenderer)

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, float pixelsPerUnit) {
  auto s = std::make_shared<Sprite>();
  // Pixels as x, y, width, height; read before the move below empties the pointer, which must not
  // be null.
  s->rect = {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
  s->texture = std::move(texture);
  // Zero or less becomes 100, so bounds() never divides by zero.
  s->pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
  return s;
}

std::shared_ptr<Sprite> Sprite::LoadAsset(const std::string& fullPath, const std::string& relPath,
                                          std::string& error) {
  auto t = Texture::LoadAsset(fullPath, relPath, error);
  if (!t) return nullptr;
  t->wrap = TextureWrap::Clamp;
  return Create(std::move(t));
}

Bounds Sprite::bounds() const {
  // Half sizes: 200 pixels at 100 per unit give 200 / 100 * 0.5 = 1, spanning -1 to 1.
  return {{0, 0, 0}, {rect.z / pixelsPerUnit * 0.5f, rect.w / pixelsPerUnit * 0.5f, 0}};
}

void SpriteRenderer::Describe(Schema<SpriteRenderer>& s) {
  s.field("sprite", &SpriteRenderer::sprite).doc("the picture (a texture under content/)");
  s.field("color", &SpriteRenderer::color).doc("tint (0..1 each)");
  s.field("flipX", &SpriteRenderer::flipX).doc("mirrored left to right");
  s.field("flipY", &SpriteRenderer::flipY).doc("mirrored top to bottom");
}

Bounds SpriteRenderer::bounds() const {
  if (!sprite) return {transform().position(), {0, 0, 0}};
  const Bounds local = sprite->bounds();
  const Mat4 m = transform().localToWorld();
  Vec3 mn{1e30f}, mx{-1e30f};
  // Bits 0 and 1 of i choose the x and y signs, so i = 1 is (+x, -y); all four corners are needed
  // once the sprite is rotated.
  for (int i = 0; i < 4; ++i) {
    const Vec3 c{(i & 1) ? local.extents.x : -local.extents.x, (i & 2) ? local.extents.y : -local.extents.y, 0};
    const Vec3 w = Vec3(m * Vec4(c, 1));
    mn = glm::min(mn, w);
    mx = glm::max(mx, w);
  }
  return {(mn + mx) * 0.5f, (mx - mn) * 0.5f};
}

}  // namespace engine
