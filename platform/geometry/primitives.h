// The built-in primitive shapes by name. Sizes: cube 1 on each side; plane 10 x 10 in x/z facing
// up; quad 1 x 1 in x/y facing -z; sphere diameter 1; capsule and cylinder 2 tall along y with
// radius 0.5. All centred on the origin.
#pragma once
#include <string_view>

#include "geometry/triangle_mesh.h"

namespace engine {

// The drawable surface; null for an unknown name. Built once and shared; safe from any thread.
const Surface* PrimitiveSurface(std::string_view name);
// The same triangles for colliders and the bake (corner order reversed, see primitives.cpp);
// null for an unknown name. Built once and shared; safe from any thread.
const TriangleMesh* PrimitiveMesh(std::string_view name);
// "cube, plane, quad, sphere, capsule, cylinder", for messages.
const char* PrimitiveNames();

}  // namespace engine
