// BrightnessCalibration: the panel that sets the brightness against a dark mark on black. On the
// menu it opens by itself until this install has confirmed it once (it covers the menu and takes
// every press, so the menu takes none before it is done); the settings screen opens it from a
// button. Continue confirms the brightness the slider shows and closes it.
#pragma once
#include "content/schema.h"

class BrightnessCalibration : public engine::Component {
  GLOAM_COMPONENT(BrightnessCalibration, engine::Component)
 public:
  engine::Ref<engine::SceneObject> panel;
  bool openOnFirstRun = false;

  static void Describe(engine::Schema<BrightnessCalibration>& s);
  void OnCreate() override;

  void Open();
  // Confirms the brightness in force (stored as the first run's calibration) and closes the panel.
  void Continue();
  bool isOpen() const;
};
