// SettingsManager: single live instance, persisted look sensitivity.
#include "game/player/settings_manager.h"

#include "core/engine.h"
#include "storage/prefs.h"

// Keeps the look sensitivity both in memory and in the preferences, with the first created holder
// serving as Instance.
void SettingsManager::Describe(engine::Schema<SettingsManager>& s) {
  s.field("lookSensitivity", &SettingsManager::lookSensitivity)
      .doc(
          "look speed in degrees per inch of drag per second of frame time (100..1500 as "
          "configured)");
  s.op("LoadSensitivity", &SettingsManager::LoadSensitivity);
  s.op("SaveSensitivity", &SettingsManager::SaveSensitivity);
}
GLOAM_REGISTER(SettingsManager)

void SettingsManager::OnCreate() {
  // A second holder, such as one in a scene loaded later, removes its whole object and returns
  // before it can replace Instance or read the preferences again.
  if (Instance.present() && Instance.get() != this) {
    engine::Destroy(&object());
    return;
  }
  Instance = this;
  engine::DontDestroyOnLoad(object());
  LoadSensitivity();
}

void SettingsManager::LoadSensitivity() {
  lookSensitivity = engine::Prefs::GetFloat(SensitivityKey, kDefaultSensitivity);
}

void SettingsManager::SaveSensitivity(float sensitivity) {
  // The field and the stored value change together, so CurrentSensitivity gives the same answer
  // with or without a live holder.
  lookSensitivity = sensitivity;
  engine::Prefs::SetFloat(SensitivityKey, sensitivity);
  engine::Prefs::Save();
}

float SettingsManager::CurrentSensitivity() {
  if (Instance.present()) return Instance->lookSensitivity;
  return engine::Prefs::GetFloat(SensitivityKey, kDefaultSensitivity);
}
