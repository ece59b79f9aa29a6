// ToggleMonitorMaterial: switches a screen between its on and off material (material slot 2 of
// the renderer on its own object); the operations are bound in content.
#pragma once
#include "content/schema.h"
#include "render/material.h"

class ToggleMonitorMaterial : public engine::Component {
  GLOAM_COMPONENT(ToggleMonitorMaterial, engine::Component)
 public:
  engine::Asset<engine::Material> mat1;
  engine::Asset<engine::Material> mat2;

  static constexpr size_t kScreenSlot = 2;

  static void Describe(engine::Schema<ToggleMonitorMaterial>& s);
  void TurnMonitorOn();
  void TurnMonitorOff();

 private:
  void SetScreen(const engine::Asset<engine::Material>& material);
  bool screenOn_ = false;
};
