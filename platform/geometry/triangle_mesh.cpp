// Drawn surfaces to triangle lists.
#include "geometry/triangle_mesh.h"

namespace engine {

// Copies every position in order, so the source's indices still fit the result.
TriangleMesh DrawnTriangles(std::span<const SurfaceVertex> vertices, std::span<const uint32_t> indices) {
  TriangleMesh t;
  t.vertices.reserve(vertices.size());
  for (const SurfaceVertex& v : vertices) t.vertices.push_back(v.position);
  for (uint32_t i : indices)
    if (i < vertices.size()) t.indices.push_back(static_cast<int>(i));
  // Integer division rounds down to whole triangles: 8 kept indices become 6.
  t.indices.resize(t.indices.size() / 3 * 3);
  return t;
}

}  // namespace engine
