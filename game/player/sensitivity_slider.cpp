// SensitivitySlider: value set before the listener is registered, so opening the screen writes
// nothing.
#include "game/player/sensitivity_slider.h"

#include "game/player/settings_manager.h"
#include "storage/prefs.h"
#include "ui/slider.h"

void SensitivitySlider::Describe(engine::Schema<SensitivitySlider>& s) {
  s.op("UpdateSensitivity", &SensitivitySlider::UpdateSensitivity);
}
GLOAM_REGISTER(SensitivitySlider)

void SensitivitySlider::OnStart() {
  slider = Get<engine::Slider>();
  if (!slider) return;
  slider->SetValue(SettingsManager::CurrentSensitivity());
  engine::Ref<SensitivitySlider> self = this;
  slider->onValueChanged.AddListener([self](float v) {
    if (self) self->UpdateSensitivity(v);
  });
}

void SensitivitySlider::UpdateSensitivity(float value) {
  if (SettingsManager::Instance) {
    SettingsManager::Instance->lookSensitivity = value;
    SettingsManager::Instance->SaveSensitivity(value);
    return;
  }
  // No holder in this run: still keep the user's choice for the next one.
  engine::Prefs::SetFloat(SettingsManager::SensitivityKey, value);
  engine::Prefs::Save();
}
