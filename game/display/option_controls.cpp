// OptionSlider and OptionToggle: the control shows the value before the listener goes on, so
// opening the screen writes nothing.
#include "game/display/option_controls.h"

#include <cmath>

#include "ui/slider.h"
#include "ui/toggle.h"

using namespace engine;

// Ties a slider or a toggle on the same object to one player option. OnStart shows the current
// value and adds a listener, and UpdateOption writes each change to PlayerOptions. The slider also
// checks the option every frame, while the toggle reads it only at start.
GLOAM_REGISTER(OptionSlider)
GLOAM_REGISTER(OptionToggle)

void OptionSlider::Describe(Schema<OptionSlider>& s) {
  s.field("option", &OptionSlider::option).doc("the option the slider on this object sets");
  s.op("UpdateOption", &OptionSlider::UpdateOption);
}

void OptionSlider::OnStart() {
  slider_ = Get<Slider>();
  // Without a Slider the component stays idle; OnUpdate makes the same test.
  if (!slider_) return;
  slider_->SetValueWithoutNotify(PlayerOptions::Get(option));
  Ref<OptionSlider> self = this;
  slider_->onValueChanged.AddListener([self](float v) {
    if (self) self->UpdateOption(v);
  });
}

void OptionSlider::OnUpdate() {
  // Follows changes made elsewhere. The tolerance ignores rounding differences, and setting
  // without notifying keeps the correction from being written back as a user's change.
  if (slider_ && std::fabs(slider_->value() - PlayerOptions::Get(option)) > 1e-6f)
    slider_->SetValueWithoutNotify(PlayerOptions::Get(option));
}

void OptionSlider::UpdateOption(float value) { PlayerOptions::Set(option, value); }

void OptionToggle::Describe(Schema<OptionToggle>& s) {
  s.field("option", &OptionToggle::option).doc("the option the toggle on this object switches");
  s.op("UpdateOption", &OptionToggle::UpdateOption);
}

void OptionToggle::OnStart() {
  auto* toggle = Get<Toggle>();
  if (!toggle) return;
  toggle->SetIsOnWithoutNotify(PlayerOptions::Get(option));
  Ref<OptionToggle> self = this;
  toggle->onValueChanged.AddListener([self](bool on) {
    if (self) self->UpdateOption(on);
  });
}

void OptionToggle::UpdateOption(bool on) { PlayerOptions::Set(option, on); }
