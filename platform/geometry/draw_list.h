// The interface's draw list as the device takes it: screen-space triangles in pixels (origin
// bottom left) in batches by what they sample. The interface fills it each frame into reused
// buffers; the render device draws it over the frame. It lives here, below both, so neither
// needs the other.
#pragma once
#include <cstdint>
#include <vector>

#include "core/math.h"

namespace engine {

class Texture;  // render's picture: the list only points at it, the device resolves it

// A single-channel picture batches can draw coverage from (glyph atlases): one byte per texel,
// rows top-down; `version` changes whenever the pixels do, so the device copy follows.
struct CoverageImage {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  uint64_t version = 1;
};

struct UiVertex {
  Vec2 position;  // px
  Vec2 uv;
  Color color;
};

struct UiBatch {
  enum class Kind : uint8_t { Solid, Texture, Glyphs };
  Kind kind = Kind::Solid;
  const Texture* texture = nullptr;      // Kind::Texture
  const CoverageImage* atlas = nullptr;  // Kind::Glyphs: colour from the vertex, alpha from here
  uint32_t firstIndex = 0, indexCount = 0;
};

struct UiDrawList {
  std::vector<UiVertex> vertices;
  std::vector<uint32_t> indices;
  std::vector<UiBatch> batches;
  void Clear() {
    vertices.clear();
    indices.clear();
    batches.clear();
  }
  // Corners in order lower left, upper left, upper right, lower right, with their uvs. A quad
  // joins the last batch when it samples the same picture.
  void Quad(UiBatch::Kind kind, const void* source, const Vec2 corners[4], const Vec2 uvs[4],
            const Color& color);
};

}  // namespace engine
