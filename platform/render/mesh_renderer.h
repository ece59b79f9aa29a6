// MeshRenderer: draws a mesh with a list of materials (material i on sub-mesh i; extra materials
// draw the last sub-mesh again). The list holds shared materials; material()/materials() make
// this renderer's own instances so changes do not reach other objects.
#pragma once
#include <vector>

#include "content/schema.h"
#include "core/object.h"
#include "render/material.h"
#include "render/mesh.h"

namespace engine {

struct Bounds {
  Vec3 center{0, 0, 0};
  Vec3 extents{0, 0, 0};
  Vec3 size() const { return extents * 2.0f; }
  Vec3 min() const { return center - extents; }
  Vec3 max() const { return center + extents; }
};

class MeshRenderer : public Component, public TriangleSource {
  GLOAM_COMPONENT(MeshRenderer, Component)
 public:
  Asset<Mesh> mesh;
  std::vector<Asset<Material>> sharedMaterials;
  bool castShadows = true;

  static void Describe(Schema<MeshRenderer>& s);

  // The first material as listed (shared); null when the list is empty.
  Material* sharedMaterial() const;
  // The first material as this renderer's own instance (made on first use); null when empty.
  Material* material();
  // All materials as own instances.
  std::vector<Asset<Material>>& materials();
  // Replaces the list (the given entries are used as they are, shared or not).
  void SetMaterials(std::vector<Asset<Material>> list);
  // World-space box around the mesh.
  Bounds bounds() const;
  const TriangleMesh* ShownTriangles() const override { return mesh ? mesh->triangles() : nullptr; }

 private:
  Asset<Material>& Instance(size_t i);
  std::vector<const Material*> instances_;  // which slots hold our own copies
};

}  // namespace engine
