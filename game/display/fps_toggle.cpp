// FPSToggle: one listener for every instance; it holds nothing of its own.
#include "game/display/fps_toggle.h"

#include "game/display/fps_counter.h"
#include "ui/toggle.h"

void FPSToggle::Describe(engine::Schema<FPSToggle>& s) {
  s.field("toggle", &FPSToggle::toggle).doc("the toggle").required();
}
GLOAM_REGISTER(FPSToggle)

namespace {
void SharedListener(bool on) {
  if (FPSCounter::Instance) FPSCounter::Instance->ToggleFPS(on);
}
}  // namespace

void FPSToggle::OnStart() {
  toggle->SetIsOn(FPSCounter::StoredShow());
  toggle->onValueChanged.AddListener(&SharedListener);
}
