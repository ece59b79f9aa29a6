// FullResForLayer: sharp interface textures on one layer (trilinear, 16x anisotropic, device copy
// only), once, on the first frame.
#pragma once
#include <string>

#include "content/schema.h"

class FullResForLayer : public engine::Component {
  GLOAM_COMPONENT(FullResForLayer, engine::Component)
 public:
  std::string targetLayerName = "UI_FullRes";

  static void Describe(engine::Schema<FullResForLayer>& s);
  void OnStart() override;

 private:
  void SetFullResForUI();
  int targetLayerIndex = -1;
};
