// SettingsMenu: the time scale and the listener pause are global to the process, so a pause that
// the level does not end itself (death while paused, any scene change) is ended when the panel's
// scene goes; otherwise the next scene would start frozen and silent.
#include "game/flow/settings_menu.h"

#include "audio/audio_listener.h"
#include "core/engine.h"
#include "core/scene.h"
#include "core/time.h"

void SettingsMenu::Describe(engine::Schema<SettingsMenu>& s) {
  s.field("settingsPanel", &SettingsMenu::settingsPanel).doc("the pause panel").required();
  s.state("paused", &SettingsMenu::pausedHere).doc("this menu stopped game time and has not let it go");
  s.op("OpenSettings", &SettingsMenu::OpenSettings);
  s.op("CloseSettings", &SettingsMenu::CloseSettings);
  s.op("RetryLevel", &SettingsMenu::RetryLevel);
  s.op("LeaveToMenu", &SettingsMenu::LeaveToMenu);
}
GLOAM_REGISTER(SettingsMenu)

void SettingsMenu::OpenSettings() {
  engine::Time::SetTimeScale(0);
  engine::AudioListener::pause = true;
  settingsPanel->SetActive(true);
  pausedHere = true;
}

void SettingsMenu::CloseSettings() {
  settingsPanel->SetActive(false);
  engine::AudioListener::pause = false;
  engine::Time::SetTimeScale(1);
  pausedHere = false;
}

void SettingsMenu::RetryLevel() {
  engine::Time::SetTimeScale(1);
  auto& scenes = engine::Engine::Current().scenes();
  scenes.Load(scenes.activeBuildIndex());
  engine::AudioListener::pause = false;
  pausedHere = false;
}

void SettingsMenu::LeaveToMenu() {
  engine::Time::SetTimeScale(1);
  engine::Engine::Current().scenes().Load("Start");
  engine::AudioListener::pause = false;
  pausedHere = false;
}

void SettingsMenu::OnDestroy() {
  if (pausedHere) EndPause();
}

void SettingsMenu::EndPause() {
  engine::Time::SetTimeScale(1);
  engine::AudioListener::pause = false;
  pausedHere = false;
}
