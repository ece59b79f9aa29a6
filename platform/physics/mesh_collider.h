// A triangle mesh collider from a model file, a primitive shape or what this object's renderer
// shows (the convex hull on rigid bodies and when `convex`, which is also what a ray starting
// inside is tested against).
#pragma once
#include <memory>
#include <string>

#include "physics/collider.h"

namespace engine {

enum class Primitive { None, Cube, Plane, Quad, Sphere, Capsule, Cylinder };
template <>
struct EnumNames<Primitive> {
  static const std::vector<std::pair<const char*, Primitive>>& values();
};
const char* PrimitiveName(Primitive p);

// The triangles a `mesh:` field names: a primitive's shared ones, or a model file's as drawn.
class CollisionMesh {
 public:
  static std::shared_ptr<CollisionMesh> LoadAsset(const std::string& fullPath, const std::string& relPath,
                                                  std::string& error);
  // Shared; null for a name that is no primitive.
  static std::shared_ptr<CollisionMesh> Primitive(std::string_view name);
  const TriangleMesh& triangles() const { return *triangles_; }

 private:
  TriangleMesh own_;
  const TriangleMesh* triangles_ = &own_;
};

class MeshCollider : public Collider {
  GLOAM_COMPONENT(MeshCollider, Collider)
 public:
  Asset<CollisionMesh> mesh;
  Primitive primitive = Primitive::None;
  bool convex = false;
  static void Describe(Schema<MeshCollider>& s);
  ShapeDesc Shape() const override;
  void OnCreate() override;
  // The triangles collided with; null when there are none.
  const TriangleMesh* Triangles() const;
  // The triangles come from a renderer beside it (which the bake takes already).
  bool UsesShownTriangles() const;
};

}  // namespace engine
