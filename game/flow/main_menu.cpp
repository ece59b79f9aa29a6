// MainMenu: listeners are added on the first frame; a load for another scene while one runs is
// ignored, so a quick Play-then-Settings cannot leave a load held at its gate.
#include "game/flow/main_menu.h"

#include "ad_units/interstitial_ads.h"
#include "core/engine.h"
#include "ui/button.h"
#include "ui/image.h"

using namespace engine;

// Connects the menu's buttons to scene loads and to quitting. OnStart attaches the listeners; Play
// and Settings both end in StartLoad, which asks the shared loads object whether the scene is
// acceptable and then starts its spinner sequence on this component. Play also shows an ad first
// if a unit was found at start.
void MainMenu::Describe(Schema<MainMenu>& s) {
  s.group("Buttons");
  s.field("playButton", &MainMenu::playButton).doc("Play (optional)");
  s.field("settingsButton", &MainMenu::settingsButton).doc("Settings (optional)");
  s.field("quitButton", &MainMenu::quitButton).doc("Quit (optional)");
  s.group("Scenes");
  s.field("playSceneName", &MainMenu::playSceneName).doc("scene loaded by Play");
  s.field("settingsSceneName", &MainMenu::settingsSceneName).doc("scene loaded by Settings");
  s.group("Loading Spinner");
  s.field("loadingPanel", &MainMenu::loadingPanel).doc("panel shown while a scene loads").required();
  s.field("spinnerImage", &MainMenu::spinnerImage).doc("indicator turned while a scene loads").required();
  s.field("spinSpeed", &MainMenu::spinSpeed).doc("turning speed of the indicator").unit("degrees/s");
  s.state("interstitialAds", &MainMenu::interstitialAds)
      .doc("the full-screen ad unit found at start (none: no ad before loading)");
  s.op("OnPlayButtonClicked", &MainMenu::OnPlayButtonClicked);
  s.op("OnSettingsButtonClicked", &MainMenu::OnSettingsButtonClicked);
  s.op("QuitGame", &MainMenu::QuitGame);
}
GLOAM_REGISTER(MainMenu)

void MainMenu::OnStart() {
  interstitialAds = FindFirst<InterstitialAds>();
  // The listeners hold a Ref and test it before use, so a click arriving after the menu is gone
  // does nothing.
  Ref<MainMenu> self = this;
  if (playButton)
    playButton->onClick.AddListener([self] {
      if (self) self->OnPlayButtonClicked();
    });
  if (settingsButton)
    settingsButton->onClick.AddListener([self] {
      if (self) self->OnSettingsButtonClicked();
    });
  if (quitButton)
    quitButton->onClick.AddListener([self] {
      if (self) self->QuitGame();
    });
}

void MainMenu::OnPlayButtonClicked() {
  // StartLoad makes the same check, but too late for the ad: without this one, Play pressed during
  // a Settings load would show an ad and then load nothing.
  if (!loads.Accepts(playSceneName)) return;
  if (interstitialAds) interstitialAds->ShowAd();
  StartLoad(playSceneName);
}

void MainMenu::OnSettingsButtonClicked() { StartLoad(settingsSceneName); }

void MainMenu::StartLoad(const std::string& sceneName) {
  if (!loads.Accepts(sceneName)) return;
  StartSequence(LoadSceneWithSpinner(sceneName));
}

Sequence MainMenu::LoadSceneWithSpinner(std::string sceneName) {
  // The name is moved into the sequence, which outlives this call. spinSpeed goes by reference, so
  // a change to the member during a load alters the turning from the next step, and the menu must
  // outlive the sequence.
  return loads.Run(std::move(sceneName), loadingPanel, spinnerImage, spinSpeed);
}

void MainMenu::QuitGame() { Engine::Current().quitRequested = true; }
