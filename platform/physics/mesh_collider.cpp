// Mesh collider fields; the primitive's triangles come from the shared primitive meshes.
#include "physics/mesh_collider.h"

#include <map>
#include <mutex>

#include "core/log.h"
#include "render/mesh_renderer.h"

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

const TriangleMesh* CollisionTriangles(const std::shared_ptr<Mesh>& mesh) {
  if (!mesh) return nullptr;
  static std::mutex mu;
  // Holding the mesh keeps its address from being reused for another one.
  static std::map<const Mesh*, std::pair<std::shared_ptr<Mesh>, std::unique_ptr<TriangleMesh>>> made;
  std::lock_guard lock(mu);
  auto& slot = made[mesh.get()];
  if (!slot.second) {
    auto t = std::make_unique<TriangleMesh>();
    t->vertices.reserve(mesh->vertices.size());
    for (const MeshVertex& v : mesh->vertices) t->vertices.push_back(v.position);
    for (uint32_t i : mesh->indices)
      if (i < mesh->vertices.size()) t->indices.push_back(static_cast<int>(i));
    t->indices.resize(t->indices.size() / 3 * 3);
    slot = {mesh, std::move(t)};
  }
  return slot.second->indices.empty() ? nullptr : slot.second.get();
}

void MeshCollider::Describe(Schema<MeshCollider>& s) {
  s.inherit<Collider>();
  s.field("mesh", &MeshCollider::mesh);
  s.field("primitive", &MeshCollider::primitive);
  s.field("convex", &MeshCollider::convex);
}

Collider::ShapeDesc MeshCollider::Shape() const {
  ShapeDesc d;
  d.type = ShapeDesc::Type::Mesh;
  d.mesh = Triangles();
  d.convex = convex;
  if (!d.mesh) {  // no mesh: a point-sized box keeps the world consistent
    d.type = ShapeDesc::Type::Box;
    d.size = Vec3(0);
  }
  return d;
}

const TriangleMesh* MeshCollider::Triangles() const {
  const Mesh* from = mesh.get();
  std::shared_ptr<Mesh> shared = mesh.shared();
  if (!from)
    if (auto* r = Get<MeshRenderer>(); r && r->mesh) from = r->mesh.get(), shared = r->mesh.shared();
  if (from) {
    if (from != resolvedFrom_) resolvedFrom_ = from, resolved_ = CollisionTriangles(shared);
    return resolved_;
  }
  return PrimitiveMesh(PrimitiveName(primitive));
}

void MeshCollider::OnCreate() {
  if (!Triangles())
    Log::Warning("MeshCollider on '" + object().path() + "' has no mesh: give it a mesh, a MeshRenderer or a primitive (" +
                 PrimitiveNames() + ")");
}

}  // namespace engine
