// Primitive meshes, model files and the triangles colliders and the bake take from them.
#include "render/mesh.h"

#include <map>
#include <mutex>

#include "geometry/obj_reader.h"
#include "geometry/primitives.h"

namespace engine {

// Builds meshes from primitive names or OBJ text. Both routes end in Finish(), which settles the
// bounds, sub-meshes and version, and triangles() compares that version to decide whether its
// cached copy is still good. Code that edits vertices or indices must therefore call Finish()
// afterwards, or the bounds and collider triangles stay as they were.
void (*g_releaseMeshHandles)(uint32_t vao, uint32_t vbo, uint32_t ibo) = nullptr;
uint32_t g_gpuContext = 0;

Mesh::~Mesh() {
  // Handles go back only while the device that made them is live; under a newer one the same
  // numbers could belong to another mesh.
  if (gpuVao && gpuContext == g_gpuContext && g_releaseMeshHandles) g_releaseMeshHandles(gpuVao, gpuVbo, gpuIbo);
}

void Mesh::Finish() {
  if (vertices.empty()) {
    min_ = max_ = Vec3{0};
  } else {
    min_ = max_ = vertices[0].position;
    for (auto& v : vertices) {
      min_ = glm::min(min_, v.position);
      max_ = glm::max(max_, v.position);
    }
  }
  // Ranges already listed are kept, so a caller that changes the index count updates them itself.
  if (subMeshes.empty()) subMeshes.push_back({0, static_cast<uint32_t>(indices.size())});
  primitive_ = nullptr;  // changed: no longer the shared primitive's triangles
  ++version_;
}

std::shared_ptr<Mesh> Mesh::Primitive(std::string_view name) {
  static std::mutex mu;
  static std::map<std::string, std::shared_ptr<Mesh>, std::less<>> made;
  std::lock_guard lock(mu);
  if (auto it = made.find(name); it != made.end()) return it->second;
  const Surface* surface = PrimitiveSurface(name);
  if (!surface) return nullptr;
  auto m = std::make_shared<Mesh>();
  m->vertices = surface->vertices;
  m->indices = surface->indices;
  m->Finish();
  // Must follow Finish(), which clears primitive_; the other way round triangles() would build a
  // separate copy.
  m->primitive_ = PrimitiveMesh(name);
  made.emplace(std::string(name), m);
  return m;
}

std::shared_ptr<Mesh> Mesh::ParseObj(std::string_view text, std::string& error) {
  Surface surface;
  std::vector<SurfaceRange> groups;
  if (!ReadObj(text, surface, groups, error)) return nullptr;
  auto m = std::make_shared<Mesh>();
  m->vertices = std::move(surface.vertices);
  m->indices = std::move(surface.indices);
  m->subMeshes = std::move(groups);
  m->Finish();
  return m;
}

const TriangleMesh* Mesh::triangles() const {
  if (primitive_) return primitive_;
  std::lock_guard lock(trianglesMutex_);
  // A second Finish() moves version_ from 1 to 2, so the next call replaces the cached object and
  // pointers returned earlier dangle.
  if (!triangles_ || trianglesVersion_ != version_) {
    triangles_ = std::make_unique<TriangleMesh>(DrawnTriangles(vertices, indices));
    trianglesVersion_ = version_;
  }
  return triangles_->indices.empty() ? nullptr : triangles_.get();
}

std::shared_ptr<Mesh> Mesh::LoadAsset(const std::string& fullPath, const std::string& relPath, std::string& error) {
  if (auto p = Primitive(relPath)) return p;
  if (relPath.size() < 4 || relPath.substr(relPath.size() - 4) != ".obj") {
    error = "mesh '" + relPath + "' is neither a primitive (cube, plane, quad, sphere, capsule, cylinder) nor an .obj file";
    return nullptr;
  }
  std::string text, why;
  if (!ReadFileText(fullPath, text, why)) {
    error = "mesh file '" + relPath + "' " + why;
    return nullptr;
  }
  auto m = ParseObj(text, why);
  if (!m) error = "mesh '" + relPath + "': " + why;
  return m;
}

}  // namespace engine
