// SensitivitySlider: shows the live sensitivity on its slider and stores every change.
#pragma once
#include "content/schema.h"

namespace engine {
class Slider;
}

class SensitivitySlider : public engine::Component {
  GLOAM_COMPONENT(SensitivitySlider, engine::Component)
 public:
  static void Describe(engine::Schema<SensitivitySlider>& s);
  void OnStart() override;
  void UpdateSensitivity(float value);

 private:
  engine::Ref<engine::Slider> slider;
};
