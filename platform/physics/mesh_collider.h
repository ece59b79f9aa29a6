// A triangle mesh collider from a primitive shape. Meshes on rigid bodies (and `convex` ones) use
// the mesh's convex hull, which is also what a ray starting inside can be tested against.
#pragma once
#include "physics/collider.h"

namespace engine {

enum class Primitive { None, Cube, Plane, Quad, Sphere, Capsule, Cylinder };
template <>
struct EnumNames<Primitive> {
  static const std::vector<std::pair<const char*, Primitive>>& values();
};
const char* PrimitiveName(Primitive p);

class MeshCollider : public Collider {
  GLOAM_COMPONENT(MeshCollider, Collider)
 public:
  /// the shape: cube, plane, quad, sphere, capsule or cylinder
  Primitive primitive = Primitive::None;
  /// use the convex hull of the mesh
  bool convex = false;
  static void Describe(Schema<MeshCollider>& s);
  ShapeDesc Shape() const override;
  void OnCreate() override;
};

}  // namespace engine
