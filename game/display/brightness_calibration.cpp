// BrightnessCalibration: opened in OnCreate so the panel is there for the first frame's presses.
#include "game/display/brightness_calibration.h"

#include "core/engine.h"
#include "game/display/player_options.h"

using namespace engine;

// Shows and hides the calibration panel and records that the player has confirmed it. OnCreate
// decides whether it opens by itself; Open and Continue are the operations offered to content.
GLOAM_REGISTER(BrightnessCalibration)

void BrightnessCalibration::Describe(Schema<BrightnessCalibration>& s) {
  s.field("panel", &BrightnessCalibration::panel)
      .doc("the panel: the marks, the lines, the brightness slider and Continue")
      .required();
  s.field("openOnFirstRun", &BrightnessCalibration::openOnFirstRun)
      .doc("open by itself on the first run (until confirmed once)");
  s.op("Open", &BrightnessCalibration::Open);
  s.op("Continue", &BrightnessCalibration::Continue);
}

void BrightnessCalibration::OnCreate() {
  if (!panel) return;
  // Sets the panel either way, so one left active in content is hidden once calibration is done or
  // when openOnFirstRun is off.
  panel->SetActive(openOnFirstRun && !PlayerOptions::Calibrated());
}

bool BrightnessCalibration::isOpen() const { return panel && panel->activeSelf(); }

void BrightnessCalibration::Open() {
  if (panel) panel->SetActive(true);
}

void BrightnessCalibration::Continue() {
  // Recorded even when there is no panel to close.
  PlayerOptions::SetCalibrated();
  if (panel) panel->SetActive(false);
}
