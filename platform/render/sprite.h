// Sprites: a picture (part of a texture) with a size in world units; SpriteRenderer draws one as
// a flat, unlit, blended quad in the x/y plane of its object.
#pragma once
#include <memory>
#include <string>

#include "content/schema.h"
#include "core/object.h"
#include "render/mesh_renderer.h"
#include "render/texture.h"

namespace engine {

class Sprite {
 public:
  // Content path: an image file; the whole picture at 100 pixels per unit, pivot in the centre.
  static std::shared_ptr<Sprite> LoadAsset(const std::string& fullPath, const std::string& relPath,
                                           std::string& error);
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, float pixelsPerUnit = 100);

  std::shared_ptr<Texture> texture;
  Vec4 rect{0, 0, 0, 0};  // x, y, width, height in pixels of the texture
  float pixelsPerUnit = 100;
  // Local bounds in the sprite's own units (centre at the pivot).
  Bounds bounds() const;
};

class SpriteRenderer : public Component {
  GLOAM_COMPONENT(SpriteRenderer, Component)
 public:
  Asset<Sprite> sprite;
  Color color{1, 1, 1, 1};
  bool flipX = false;
  bool flipY = false;

  static void Describe(Schema<SpriteRenderer>& s);
  // World-space box around the drawn quad.
  Bounds bounds() const;
};

}  // namespace engine
