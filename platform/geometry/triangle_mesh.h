// Triangle lists and drawable surfaces: the geometry render, physics and navigation share.
#pragma once
#include <cstdint>
#include <span>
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

// A run of a surface's indices (one material group of a model).
struct SurfaceRange {
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
};

// The drawn triangles as they are, corners in drawing order; indices past the vertices and a
// trailing partial triangle are dropped.
TriangleMesh DrawnTriangles(std::span<const SurfaceVertex> vertices, std::span<const uint32_t> indices);

// A component that shows triangles (a mesh renderer). A mesh collider without a mesh of its own
// collides with them and the navmesh bake walks on them, so neither needs to know the renderer.
class TriangleSource {
 public:
  // Null when nothing is shown.
  virtual const TriangleMesh* ShownTriangles() const = 0;

 protected:
  ~TriangleSource() = default;
};

}  // namespace engine
