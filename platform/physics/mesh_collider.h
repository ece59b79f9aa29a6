// A triangle mesh collider from a render mesh or a primitive shape (the convex hull on rigid
// bodies and when `convex`, which is also what a ray starting inside is tested against).
#pragma once
#include <memory>

#include "physics/collider.h"
#include "render/mesh.h"

namespace engine {

enum class Primitive { None, Cube, Plane, Quad, Sphere, Capsule, Cylinder };
template <>
struct EnumNames<Primitive> {
  static const std::vector<std::pair<const char*, Primitive>>& values();
};
const char* PrimitiveName(Primitive p);

// The triangles of a render mesh, made once per mesh and kept; safe from any thread.
const TriangleMesh* CollisionTriangles(const std::shared_ptr<Mesh>& mesh);

class MeshCollider : public Collider {
  GLOAM_COMPONENT(MeshCollider, Collider)
 public:
  /// a primitive name or an .obj file, as for MeshRenderer; when not set, this object's
  /// MeshRenderer's mesh, else `primitive`
  Asset<Mesh> mesh;
  /// the shape when there is no mesh: cube, plane, quad, sphere, capsule or cylinder
  Primitive primitive = Primitive::None;
  /// use the convex hull of the mesh
  bool convex = false;
  static void Describe(Schema<MeshCollider>& s);
  ShapeDesc Shape() const override;
  void OnCreate() override;

 private:
  const TriangleMesh* Triangles() const;
  mutable const Mesh* resolvedFrom_ = nullptr;
  mutable const TriangleMesh* resolved_ = nullptr;
};

}  // namespace engine
