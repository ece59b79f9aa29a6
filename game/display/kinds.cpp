// The display kinds.
#include "game/display/brightness_calibration.h"
#include "game/display/camera_scaler.h"
#include "game/display/fps_counter.h"
#include "game/display/fps_settings_controller.h"
#include "game/display/fps_toggle.h"
#include "game/display/full_res_for_layer.h"
#include "game/display/game_loader.h"
#include "game/display/graphics_settings.h"
#include "game/display/option_controls.h"
#include "game/display/player_options.h"
#include "game/display/quality_loader.h"
#include "game/display/scale_to_fit_screen.h"
#include "game/display/ui_scaler.h"
#include "game/display/vibration.h"
#include "game/kinds.h"

// Adds the fifteen display components to the engine's kinds, in alphabetical order and with no
// conditions. The list follows classes rather than headers: option_controls.h alone supplies both
// OptionSlider and OptionToggle, and OptionsLoader and VibrationSettingsController have no header
// of their own name. Compare it by class name when adding a component, not by counting the
// includes.
void RegisterDisplayKinds() {
  engine::Kinds::Add<BrightnessCalibration>();
  engine::Kinds::Add<CameraScaler>();
  engine::Kinds::Add<FPSCounter>();
  engine::Kinds::Add<FPSSettingsController>();
  engine::Kinds::Add<FPSToggle>();
  engine::Kinds::Add<FullResForLayer>();
  engine::Kinds::Add<GameLoader>();
  engine::Kinds::Add<GraphicsSettings>();
  engine::Kinds::Add<OptionSlider>();
  engine::Kinds::Add<OptionToggle>();
  engine::Kinds::Add<OptionsLoader>();
  engine::Kinds::Add<QualityLoader>();
  engine::Kinds::Add<ScaleToFitScreen>();
  engine::Kinds::Add<UIScaler>();
  engine::Kinds::Add<VibrationSettingsController>();
}
