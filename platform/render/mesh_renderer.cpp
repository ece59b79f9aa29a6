// MeshRenderer: material lists and per-object instances.
#include "render/mesh_renderer.h"

#include <algorithm>

namespace engine {

// Gives a renderer its own material copies on demand: material() and materials() pass slots
// through Instance(), which swaps a shared entry for a clone and notes the clone's address in
// instances_. SetMaterials() replaces the list and drops notes that no longer match it; bounds()
// turns the mesh's local box into a world one.
GLOAM_REGISTER(MeshRenderer)

void MeshRenderer::Describe(Schema<MeshRenderer>& s) {
  s.field("mesh", &MeshRenderer::mesh)
      .doc("a primitive name (cube, plane, quad, sphere, capsule, cylinder) or an .obj file");
  s.field("materials", &MeshRenderer::sharedMaterials).doc("materials by sub-mesh");
  s.field("castShadows", &MeshRenderer::castShadows)
      .doc("drawn into a spot light's shadow map (off for what the light is held in, such as the player's torch)");
}

Material* MeshRenderer::sharedMaterial() const {
  return sharedMaterials.empty() ? nullptr : sharedMaterials[0].get();
}

Asset<Material>& MeshRenderer::Instance(size_t i) {
  Asset<Material>& slot = sharedMaterials[i];
  if (!slot) return slot;
  // A slot already holding one of our clones is returned as it is, so changes made earlier survive
  // repeated calls.
  if (std::find(instances_.begin(), instances_.end(), slot.get()) != instances_.end()) return slot;
  slot = Asset<Material>(slot->Clone(), slot.path() + " (Instance)");
  instances_.push_back(slot.get());
  return slot;
}

Material* MeshRenderer::material() {
  if (sharedMaterials.empty()) return nullptr;
  return Instance(0).get();
}

std::vector<Asset<Material>>& MeshRenderer::materials() {
  for (size_t i = 0; i < sharedMaterials.size(); ++i) Instance(i);
  return sharedMaterials;
}

void MeshRenderer::SetMaterials(std::vector<Asset<Material>> list) {
  sharedMaterials = std::move(list);
  // A note left for a freed clone could match a later material at the same address and pass it off
  // as our own.
  std::erase_if(instances_, [&](const Material* m) {
    return std::none_of(sharedMaterials.begin(), sharedMaterials.end(),
                        [m](const Asset<Material>& a) { return a.get() == m; });
  });
}

Bounds MeshRenderer::bounds() const {
  if (!mesh) return {transform().position(), {0, 0, 0}};
  const Mat4 m = transform().localToWorld();
  const Vec3 lo = mesh->boundsMin(), hi = mesh->boundsMax();
  Vec3 mn{1e30f}, mx{-1e30f};
  // Bits 0 to 2 of i pick the high or low side on x, y and z: 5 gives (hi.x, lo.y, hi.z). Rotation
  // can make any corner the extreme one.
  for (int i = 0; i < 8; ++i) {
    const Vec3 c{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
    const Vec3 w = Vec3(m * Vec4(c, 1));
    mn = glm::min(mn, w);
    mx = glm::max(mx, w);
  }
  return {(mn + mx) * 0.5f, (mx - mn) * 0.5f};
}

}  // namespace engine
