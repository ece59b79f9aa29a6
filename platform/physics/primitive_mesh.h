// Triangle lists of the built-in primitive shapes, shared by mesh colliders and the navmesh bake.
#pragma once
#include <string_view>
#include <vector>

#include "core/math.h"

// Sizes: cube 1 on each side; plane 10 x 10 in x/z facing up; quad 1 x 1 in x/y facing -z;
// sphere diameter 1; capsule and cylinder 2 tall along y with radius 0.5. All centred on the origin.
namespace engine {

struct TriangleMesh {
  std::vector<Vec3> vertices;
  std::vector<int> indices;  // three per triangle
  int triangleCount() const { return static_cast<int>(indices.size() / 3); }
};

// Null for an unknown name. The meshes are built once and shared; safe from any thread.
const TriangleMesh* PrimitiveMesh(std::string_view name);
// "cube, plane, quad, sphere, capsule, cylinder", for messages.
const char* PrimitiveNames();

}  // namespace engine
