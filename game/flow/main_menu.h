// MainMenu: Play (interstitial ad, then the loading scene), Settings and Quit, with the spinner
// load behind a loading panel.
#pragma once
#include <string>

#include "content/schema.h"
#include "game/flow/spinner_load.h"

namespace engine {
class Button;
class Image;
}  // namespace engine
class InterstitialAds;

class MainMenu : public engine::Component {
  GLOAM_COMPONENT(MainMenu, engine::Component)
 public:
  engine::Ref<engine::Button> playButton;
  engine::Ref<engine::Button> settingsButton;
  engine::Ref<engine::Button> quitButton;
  std::string playSceneName = "GameScene";
  std::string settingsSceneName = "SettingsScene";
  engine::Ref<engine::SceneObject> loadingPanel;
  engine::Ref<engine::Image> spinnerImage;
  float spinSpeed = 200;

  static void Describe(engine::Schema<MainMenu>& s);
  void OnStart() override;

  void OnPlayButtonClicked();
  void OnSettingsButtonClicked();
  engine::Sequence LoadSceneWithSpinner(std::string sceneName);
  void QuitGame();

 private:
  void StartLoad(const std::string& sceneName);
  engine::Ref<InterstitialAds> interstitialAds;
  flow::SpinnerLoads loads;
};
