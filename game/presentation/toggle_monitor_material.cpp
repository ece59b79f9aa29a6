// ToggleMonitorMaterial: a renderer with fewer than three slots is warned about and left alone
// rather than written past its list.
#include "game/presentation/toggle_monitor_material.h"

#include "core/log.h"
#include "render/mesh_renderer.h"

using namespace engine;

void ToggleMonitorMaterial::Describe(Schema<ToggleMonitorMaterial>& s) {
  s.field("mat1", &ToggleMonitorMaterial::mat1).doc("the switched-on screen");
  s.field("mat2", &ToggleMonitorMaterial::mat2).doc("the switched-off screen");
  s.state("screenOn", &ToggleMonitorMaterial::screenOn_).doc("the screen shows its lit material");
  s.op("TurnMonitorOn", &ToggleMonitorMaterial::TurnMonitorOn);
  s.op("TurnMonitorOff", &ToggleMonitorMaterial::TurnMonitorOff);
}
GLOAM_REGISTER(ToggleMonitorMaterial)

void ToggleMonitorMaterial::TurnMonitorOn() {
  SetScreen(mat1);
  screenOn_ = true;
}

void ToggleMonitorMaterial::TurnMonitorOff() {
  SetScreen(mat2);
  screenOn_ = false;
}

void ToggleMonitorMaterial::SetScreen(const Asset<Material>& material) {
  MeshRenderer* renderer = Get<MeshRenderer>();
  if (!renderer) {
    Log::Warning("ToggleMonitorMaterial on " + object().path() + " has no MeshRenderer");
    return;
  }
  // The list is taken out and handed back rather than copied: the switch allocates nothing.
  std::vector<Asset<Material>> list;
  list.swap(renderer->sharedMaterials);
  if (list.size() <= kScreenSlot) {
    renderer->sharedMaterials.swap(list);
    Log::Warning("ToggleMonitorMaterial on " + object().path() + " needs 3 material slots, has " +
                 std::to_string(renderer->sharedMaterials.size()));
    return;
  }
  list[kScreenSlot] = material;
  renderer->SetMaterials(std::move(list));
}
