// Vibration: the toggle shows the stored choice before its listener goes on, so opening the
// screen stores nothing; a change is stored and saved at once.
#include "game/display/vibration.h"

#include "core/haptics.h"
#include "storage/prefs.h"
#include "ui/toggle.h"

bool Vibration::enabled() { return engine::Prefs::GetInt(Key, 1) != 0; }

void Vibration::Pulse(float seconds, float strength) {
  if (enabled()) engine::Haptics::Vibrate(seconds, strength);
}

void VibrationSettingsController::Describe(engine::Schema<VibrationSettingsController>& s) {
  s.field("vibrationToggle", &VibrationSettingsController::vibrationToggle).doc("the toggle").required();
}
GLOAM_REGISTER(VibrationSettingsController)

void VibrationSettingsController::OnStart() {
  vibrationToggle->SetIsOn(Vibration::enabled());
  vibrationToggle->onValueChanged.AddListener([](bool on) {
    engine::Prefs::SetInt(Vibration::Key, on ? 1 : 0);
    engine::Prefs::Save();
  });
}
