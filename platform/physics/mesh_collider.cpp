// Mesh collider fields and the triangles they name.
#include "physics/mesh_collider.h"

#include <map>
#include <mutex>

#include "content/files.h"
#include "core/log.h"
#include "geometry/obj_reader.h"

namespace engine {

// Turns a mesh name or a renderer's output into the triangles a mesh collider hands to the physics
// world. LoadAsset resolves a name to a shared primitive or a parsed .obj file, and CollisionMesh
// exposes both through one pointer. Triangles() picks the source in a fixed order and Shape()
// wraps its answer, so the mesh pointer in the description is borrowed, not owned.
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
  // Reached only for a value outside the table, since None has its own entry.
  return "none";
}

std::shared_ptr<CollisionMesh> CollisionMesh::Primitive(std::string_view name) {
  static std::mutex mu;
  static std::map<std::string, std::shared_ptr<CollisionMesh>, std::less<>> made;
  const TriangleMesh* shared = PrimitiveMesh(name);
  if (!shared) return nullptr;
  // Guards the map, so that concurrent loads of one name end up sharing a single object.
  std::lock_guard lock(mu);
  auto& slot = made[std::string(name)];
  if (!slot) {
    slot = std::make_shared<CollisionMesh>();
    // Points at the shared triangles and leaves own_ empty, so nothing is copied.
    slot->triangles_ = shared;
  }
  return slot;
}

std::shared_ptr<CollisionMesh> CollisionMesh::LoadAsset(const std::string& fullPath, const std::string& relPath,
                                                        std::string& error) {
  // Primitive names go first, so a path that is just "cube" never reaches the file system. The
  // suffix test below is case-sensitive: "rock.OBJ" is refused.
  if (auto p = Primitive(relPath)) return p;
  if (relPath.size() < 4 || relPath.substr(relPath.size() - 4) != ".obj") {
    error = "mesh '" + relPath + "' is neither a primitive (" + PrimitiveNames() + ") nor an .obj file";
    return nullptr;
  }
  std::string text, why;
  if (!ReadFileText(fullPath, text, why)) {
    error = "mesh file '" + relPath + "' " + why;
    return nullptr;
  }
  Surface surface;
  std::vector<SurfaceRange> groups;
  if (!ReadObj(text, surface, groups, why)) {
    error = "mesh '" + relPath + "': " + why;
    return nullptr;
  }
  auto m = std::make_shared<CollisionMesh>();
  // triangles_ already points at own_ by default. That pointer is into the object itself, so a
  // copied CollisionMesh would still refer to the original's triangles.
  m->own_ = DrawnTriangles(surface.vertices, surface.indices);
  return m;
}

void MeshCollider::Describe(Schema<MeshCollider>& s) {
  s.inherit<Collider>();
  s.field("mesh", &MeshCollider::mesh)
      .doc(
          "a primitive name or an .obj file, as for MeshRenderer; when not set, what this object's "
          "renderer shows, else `primitive`");
  s.field("primitive", &MeshCollider::primitive)
      .doc("the shape when there is no mesh: cube, plane, quad, sphere, capsule or cylinder");
  s.field("convex", &MeshCollider::convex).doc("use the convex hull of the mesh");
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

namespace {
const TriangleMesh* ShownBeside(const Component& c) {
  // The first source not marked for destruction decides, even when it shows nothing; later ones
  // are not consulted.
  for (auto& other : c.object().components())
    if (auto* source = dynamic_cast<const TriangleSource*>(other.get()); source && !other->destroyRequested())
      return source->ShownTriangles();
  return nullptr;
}
}  // namespace

const TriangleMesh* MeshCollider::Triangles() const {
  if (mesh) return &mesh->triangles();
  if (const TriangleMesh* shown = ShownBeside(*this)) return shown;
  return PrimitiveMesh(PrimitiveName(primitive));
}

bool MeshCollider::UsesShownTriangles() const { return !mesh && ShownBeside(*this); }

void MeshCollider::OnCreate() {
  if (!Triangles())
    Log::Warning("MeshCollider on '" + object().path() + "' has no mesh: give it a mesh, a MeshRenderer or a primitive (" +
                 PrimitiveNames() + ")");
}

}  // namespace engine
