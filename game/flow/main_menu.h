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
  /// Play (optional)
  engine::Ref<engine::Button> playButton;
  /// Settings (optional)
  engine::Ref<engine::Button> settingsButton;
  /// Quit (optional)
  engine::Ref<engine::Button> quitButton;
  /// scene loaded by Play
  std::string playSceneName = "GameScene";
  /// scene loaded by Settings
  std::string settingsSceneName = "SettingsScene";
  /// panel shown while a scene loads
  engine::Ref<engine::SceneObject> loadingPanel;
  /// indicator turned while a scene loads
  engine::Ref<engine::Image> spinnerImage;
  /// turning speed of the indicator [degrees/s]
  float spinSpeed = 200;

  static void Describe(engine::Schema<MainMenu>& s);
  void OnStart() override;

  void OnPlayButtonClicked();
  void OnSettingsButtonClicked();
  engine::Sequence LoadSceneWithSpinner(std::string sceneName);
  void QuitGame();

 private:
  void StartLoad(const std::string& sceneName);
  /// the full-screen ad unit found at start (none: no ad before loading)
  engine::Ref<InterstitialAds> interstitialAds;
  flow::SpinnerLoads loads;
};
