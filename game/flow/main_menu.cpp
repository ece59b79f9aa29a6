// MainMenu: listeners are added on the first frame; a load for another scene while one runs is
// ignored, so a quick Play-then-Settings cannot leave a load held at its gate.
#include "game/flow/main_menu.h"

#include "ads/interstitial_ads.h"
#include "core/engine.h"
#include "ui/button.h"
#include "ui/image.h"

using namespace engine;

// Turns the menu's three buttons into scene loads or a quit request. Play and Settings both end in
// StartLoad, which asks the shared load guard before starting the spinner sequence; Play asks for
// an ad on the way. The same handlers are open to content as operations, so they must hold without
// a button press.
void MainMenu::Describe(Schema<MainMenu>& s) {
  s.group("Buttons");
  s.field("playButton", &MainMenu::playButton);
  s.field("settingsButton", &MainMenu::settingsButton);
  s.field("quitButton", &MainMenu::quitButton);
  s.group("Scenes");
  s.field("playSceneName", &MainMenu::playSceneName);
  s.field("settingsSceneName", &MainMenu::settingsSceneName);
  s.group("Loading Spinner");
  s.field("loadingPanel", &MainMenu::loadingPanel).required();
  s.field("spinnerImage", &MainMenu::spinnerImage).required();
  s.field("spinSpeed", &MainMenu::spinSpeed).unit("degrees/s");
  s.state("interstitialAds", &MainMenu::interstitialAds);
  s.op("OnPlayButtonClicked", &MainMenu::OnPlayButtonClicked);
  s.op("OnSettingsButtonClicked", &MainMenu::OnSettingsButtonClicked);
  s.op("QuitGame", &MainMenu::QuitGame);
}
GLOAM_REGISTER(MainMenu)

void MainMenu::OnStart() {
  interstitialAds = FindFirst<InterstitialAds>();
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
  // Asked here as well as in StartLoad: while the settings scene loads, Play must not show an ad
  // for a load that would then be refused.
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
  // The speed goes in by reference to the member, so a change during a load shows on the next
  // turn, and this component must outlive the sequence.
  return loads.Run(std::move(sceneName), loadingPanel, spinnerImage, spinSpeed);
}

void MainMenu::QuitGame() { Engine::Current().quitRequested = true; }
