// Vibration on a wound and on a jump scare, unless the player turned it off in Settings (the
// stored "Vibration", on by default). VibrationSettingsController is the Settings screen's toggle.
#pragma once
#include "content/schema.h"

namespace engine {
class Toggle;
}

struct Vibration {
  static constexpr const char* Key = "Vibration";
  static bool enabled();
  // A pulse of `seconds` at `strength` 0..1 when enabled.
  static void Pulse(float seconds, float strength);
};

class VibrationSettingsController : public engine::Component {
  GLOAM_COMPONENT(VibrationSettingsController, engine::Component)
 public:
  static void Describe(engine::Schema<VibrationSettingsController>& s);
  void OnStart() override;

 private:
  engine::Ref<engine::Toggle> vibrationToggle;
};
