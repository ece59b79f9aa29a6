// SettingsMenu: the level's pause panel. Opening it freezes game time and pauses all sound;
// Resume, Retry and Menu end the pause. Leaving the level by any route ends it too.
#pragma once
#include "content/schema.h"

class SettingsMenu : public engine::Component {
  GLOAM_COMPONENT(SettingsMenu, engine::Component)
 public:
  static void Describe(engine::Schema<SettingsMenu>& s);
  void OnDestroy() override;

  void OpenSettings();
  void CloseSettings();
  void RetryLevel();
  void LeaveToMenu();
  bool paused() const { return pausedHere; }

 private:
  void EndPause();
  engine::Ref<engine::SceneObject> settingsPanel;
  bool pausedHere = false;
};
