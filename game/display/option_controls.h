// The settings screen's controls for the player's options: a slider or a toggle shows the value in
// force when the screen opens (storing nothing) and then applies and stores every change.
#pragma once
#include "content/schema.h"
#include "game/display/player_options.h"

namespace engine {
class Slider;
class Toggle;
}  // namespace engine

class OptionSlider : public engine::Component {
  GLOAM_COMPONENT(OptionSlider, engine::Component)
 public:
  PlayerOption option = PlayerOption::Brightness;
  static void Describe(engine::Schema<OptionSlider>& s);
  void OnStart() override;
  // Another control (the calibration panel over the screen) may change the option: follow it.
  void OnUpdate() override;
  // The slider's listener: applies, stores and saves `value`.
  void UpdateOption(float value);

 private:
  engine::Ref<engine::Slider> slider_;
};

class OptionToggle : public engine::Component {
  GLOAM_COMPONENT(OptionToggle, engine::Component)
 public:
  PlayerSwitch option = PlayerSwitch::Captions;
  static void Describe(engine::Schema<OptionToggle>& s);
  void OnStart() override;
  void UpdateOption(bool on);
};
