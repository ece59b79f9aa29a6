// Triangle lists and drawable surfaces: the geometry render, physics and navigation share.
#pragma once
#include <cstdint>
#include <vector>

#include "core/math.h"

namespace engine {

// Positions and corner indices, three per triangle, for colliders and the navmesh bake.
struct TriangleMesh {
  std::vector<Vec3> vertices;
  std::vector<int> indices;  // three per triangle
  int triangleCount() const { return static_cast<int>(indices.size() / 3); }
};

// A vertex as the renderer draws it.
struct SurfaceVertex {
  Vec3 position;
  Vec3 normal;
  Vec2 uv;
};

// Vertices with normals and texture coordinates, three indices per triangle, front faces
// counter-clockwise seen from the side the normal points to.
struct Surface {
  std::vector<SurfaceVertex> vertices;
  std::vector<uint32_t> indices;
};

}  // namespace engine
