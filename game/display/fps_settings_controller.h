// FPSSettingsController: the settings screen's counter toggle. Without a live counter the choice
// is still stored.
#pragma once
#include "content/schema.h"

namespace engine {
class Toggle;
}

class FPSSettingsController : public engine::Component {
  GLOAM_COMPONENT(FPSSettingsController, engine::Component)
 public:
  static void Describe(engine::Schema<FPSSettingsController>& s);
  void OnStart() override;

 private:
  void ToggleFPS(bool isOn);
  engine::Ref<engine::Toggle> fpsToggle;
};
