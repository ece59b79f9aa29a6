// Appending quads to the interface's draw list.
#include "geometry/draw_list.h"

namespace engine {

// Stores four vertices and six indices per call. Only the last batch is compared, so pictures A,
// B, A make three batches and drawing order is kept.
void UiDrawList::Quad(UiBatch::Kind kind, const void* source, const Vec2 corners[4],
                      const Vec2 uvs[4], const Color& color) {
  const Texture* tex =
      kind == UiBatch::Kind::Texture ? static_cast<const Texture*>(source) : nullptr;
  const CoverageImage* atlas =
      kind == UiBatch::Kind::Glyphs ? static_cast<const CoverageImage*>(source) : nullptr;
  if (batches.empty() || batches.back().kind != kind || batches.back().texture != tex ||
      batches.back().atlas != atlas)
    batches.push_back({kind, tex, atlas, static_cast<uint32_t>(indices.size()), 0});
  const auto base = static_cast<uint32_t>(vertices.size());
  for (int i = 0; i < 4; ++i) vertices.push_back({corners[i], uvs[i], color});
  // Both triangles share the corner 0 to 2 diagonal: with 8 vertices already stored they are 8, 9,
  // 10 and 8, 10, 11.
  for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + i);
  batches.back().indexCount += 6;
}

}  // namespace engine
