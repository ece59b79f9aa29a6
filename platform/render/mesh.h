// Meshes: vertices with normals and texture coordinates, and index ranges (sub-meshes) that a
// renderer's material list maps onto. Built-in primitives by name, or Wavefront OBJ files.
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "content/codecs.h"
#include "core/math.h"
#include "geometry/triangle_mesh.h"

namespace engine {

using MeshVertex = SurfaceVertex;
using SubMesh = SurfaceRange;

class Mesh {
 public:
  Mesh() = default;
  ~Mesh();
  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;

  // Content paths: a primitive name (cube, plane, quad, sphere, capsule, cylinder) or an .obj file.
  static std::shared_ptr<Mesh> LoadAsset(const std::string& fullPath, const std::string& relPath,
                                         std::string& error);
  // Shared primitive; null for an unknown name. Sizes: cube 1 on each side; plane 10 x 10 in x/z
  // facing up; quad 1 x 1 in x/y facing -z; sphere diameter 1; capsule and cylinder 2 tall along y,
  // radius 0.5. All centred on the origin.
  static std::shared_ptr<Mesh> Primitive(std::string_view name);
  static std::shared_ptr<Mesh> ParseObj(std::string_view text, std::string& error);

  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;
  std::vector<SubMesh> subMeshes;  // at least one after Finish()

  // Recomputes bounds and, when there are none, one sub-mesh over all indices; bumps the version
  // so the device re-uploads.
  void Finish();
  Vec3 boundsMin() const { return min_; }
  Vec3 boundsMax() const { return max_; }
  uint64_t version() const { return version_; }
  // What colliders and the bake take: a primitive's shared triangles (the same ones drawn), else
  // these vertices and indices as drawn, made again after Finish(); null without a triangle.
  const TriangleMesh* triangles() const;

  // Device handles (opaque to everyone but the back end).
  mutable uint32_t gpuVao = 0, gpuVbo = 0, gpuIbo = 0;
  mutable uint64_t gpuVersion = 0;
  mutable uint32_t gpuContext = 0;  // which device made the handles

 private:
  Vec3 min_{0, 0, 0}, max_{0, 0, 0};
  uint64_t version_ = 0;
  const TriangleMesh* primitive_ = nullptr;
  mutable std::mutex trianglesMutex_;
  mutable std::unique_ptr<TriangleMesh> triangles_;
  mutable uint64_t trianglesVersion_ = 0;
};

// Set by the GL back end: frees device copies of meshes that go away (main thread).
extern void (*g_releaseMeshHandles)(uint32_t vao, uint32_t vbo, uint32_t ibo);
// The live device's id: handles made by an earlier device are stale and are made anew.
extern uint32_t g_gpuContext;

}  // namespace engine
