// SettingsManager: the single live holder of the look sensitivity, kept across scene loads and
// stored under "MouseSensitivity".
#pragma once
#include "content/schema.h"

class SettingsManager : public engine::Component {
  GLOAM_COMPONENT(SettingsManager, engine::Component)
 public:
  static inline engine::Ref<SettingsManager> Instance;
  static constexpr const char* SensitivityKey = "MouseSensitivity";
  static constexpr float kDefaultSensitivity = 500.0f;

  float lookSensitivity = 500.0f;

  static void Describe(engine::Schema<SettingsManager>& s);
  void OnCreate() override;

  void LoadSensitivity();
  void SaveSensitivity(float sensitivity);

  // The live instance's sensitivity; without one, the stored value (or 500), so a scene that
  // lacks the holder still turns instead of failing.
  static float CurrentSensitivity();
};
