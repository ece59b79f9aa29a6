// Mesh collider fields; the primitive's triangles come from the shared primitive meshes.
#include "physics/mesh_collider.h"

#include "core/log.h"

namespace engine {

GLOAM_REGISTER(MeshCollider)

const std::vector<std::pair<const char*, Primitive>>& EnumNames<Primitive>::values() {
  static const std::vector<std::pair<const char*, Primitive>> v{
      {"none", Primitive::None},       {"cube", Primitive::Cube},       {"plane", Primitive::Plane},
      {"quad", Primitive::Quad},       {"sphere", Primitive::Sphere},   {"capsule", Primitive::Capsule},
      {"cylinder", Primitive::Cylinder}};
  return v;
}

const char* PrimitiveName(Primitive p) {
  for (auto& [name, value] : EnumNames<Primitive>::values())
    if (value == p) return name;
  return "none";
}

void MeshCollider::Describe(Schema<MeshCollider>& s) {
  s.inherit<Collider>();
  s.field("primitive", &MeshCollider::primitive);
  s.field("convex", &MeshCollider::convex);
}

Collider::ShapeDesc MeshCollider::Shape() const {
  ShapeDesc d;
  d.type = ShapeDesc::Type::Mesh;
  d.mesh = PrimitiveMesh(PrimitiveName(primitive));
  d.convex = convex;
  if (!d.mesh) {  // no mesh: a point-sized box keeps the world consistent
    d.type = ShapeDesc::Type::Box;
    d.size = Vec3(0);
  }
  return d;
}

void MeshCollider::OnCreate() {
  if (primitive == Primitive::None)
    Log::Warning("MeshCollider on '" + object().path() + "' has no mesh (primitive: " + PrimitiveNames() + ")");
}

}  // namespace engine
