// FPSSettingsController: the state is set before the listener goes on, so opening the screen
// stores nothing.
#include "game/display/fps_settings_controller.h"

#include "game/display/fps_counter.h"
#include "storage/prefs.h"
#include "ui/toggle.h"

// Links the settings toggle to the frame-rate counter: it shows the stored choice on start and
// passes each later change on.
void FPSSettingsController::Describe(engine::Schema<FPSSettingsController>& s) {
  s.field("fpsToggle", &FPSSettingsController::fpsToggle).doc("the toggle").required();
}
GLOAM_REGISTER(FPSSettingsController)

void FPSSettingsController::OnStart() {
  fpsToggle->SetIsOn(FPSCounter::StoredShow());
  // The listener holds a Ref and tests it, so a change that arrives after this component is gone
  // does nothing.
  engine::Ref<FPSSettingsController> self = this;
  fpsToggle->onValueChanged.AddListener([self](bool on) {
    if (self) self->ToggleFPS(on);
  });
}

void FPSSettingsController::ToggleFPS(bool isOn) {
  if (FPSCounter::Instance) {
    // The live counter stores the choice itself, hence the return before the direct write below.
    FPSCounter::Instance->ToggleFPS(isOn);
    return;
  }
  engine::Prefs::SetInt(FPSCounter::ShowKey, isOn ? 1 : 0);
  engine::Prefs::Save();
}
