// TwoButtonSceneLoader: the scene name is read from the pair when the button is clicked.
#include "game/flow/two_button_scene_loader.h"

#include "ui/button.h"
#include "ui/image.h"

// Turns clicks on a list of buttons into scene loads. At start each usable pair gets a click
// listener, which hands the pair's current scene name to LoadScene. That asks loads whether the
// name is accepted and, if so, runs the load as a sequence with the panel, indicator and speed set
// here.
void ButtonScenePair::Describe(engine::Schema<ButtonScenePair>& s) {
  s.field("button", &ButtonScenePair::button).doc("the button");
  s.field("sceneName", &ButtonScenePair::sceneName).doc("the scene it loads");
}

void TwoButtonSceneLoader::Describe(engine::Schema<TwoButtonSceneLoader>& s) {
  s.group("Button-Scene Pairs");
  s.field("buttonBindings", &TwoButtonSceneLoader::buttonBindings)
      .doc("the buttons and their scenes, in order");
  s.group("Loading Spinner");
  s.field("loadingPanel", &TwoButtonSceneLoader::loadingPanel)
      .doc("panel shown while a scene loads (optional)");
  s.field("spinnerImage", &TwoButtonSceneLoader::spinnerImage)
      .doc("indicator turned while a scene loads (optional)");
  s.field("spinSpeed", &TwoButtonSceneLoader::spinSpeed).doc("turning speed").unit("degrees/s");
  s.op("LoadScene", &TwoButtonSceneLoader::LoadScene);
}
GLOAM_REGISTER(TwoButtonSceneLoader)

void TwoButtonSceneLoader::OnStart() {
  engine::Ref<TwoButtonSceneLoader> self = this;
  for (size_t i = 0; i < buttonBindings.size(); ++i) {
    const ButtonScenePair& pair = buttonBindings[i];
    // A pair that lacks its button or name at start gets no listener, so filling it in later has
    // no effect.
    if (!pair.button || pair.sceneName.empty()) continue;
    // The listener keeps the index and not a reference to the pair, which a change to the vector
    // could leave dangling; the bounds check covers a list that has shrunk since.
    pair.button->onClick.AddListener([self, i] {
      if (self && i < self->buttonBindings.size()) self->LoadScene(self->buttonBindings[i].sceneName);
    });
  }
}

void TwoButtonSceneLoader::LoadScene(std::string sceneName) {
  if (!loads.Accepts(sceneName)) return;
  StartSequence(LoadSceneWithSpinner(std::move(sceneName)));
}

engine::Sequence TwoButtonSceneLoader::LoadSceneWithSpinner(std::string sceneName) {
  return loads.Run(std::move(sceneName), loadingPanel, spinnerImage, spinSpeed);
}
