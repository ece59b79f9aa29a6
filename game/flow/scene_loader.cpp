// SceneLoader: the countdown runs on scaled time and ignores the load's progress, so the tips
// stay on screen at least five seconds however fast the level loads.
#include "game/flow/scene_loader.h"

#include <cmath>
#include <string>

#include "core/engine.h"
#include "core/scene.h"
#include "core/time.h"
#include "ui/text.h"

void SceneLoader::Describe(engine::Schema<SceneLoader>& s) {
  s.field("countdownText", &SceneLoader::countdownText).doc("shows the countdown").required();
  s.field("targetScene", &SceneLoader::targetScene).doc("scene loaded in the background");
  s.state("timer", &SceneLoader::timer).doc("seconds left on the countdown").unit("s");
}
GLOAM_REGISTER(SceneLoader)

void SceneLoader::OnStart() { StartSequence(LoadSceneAsync()); }

engine::Sequence SceneLoader::LoadSceneAsync() {
  auto load = engine::Engine::Current().scenes().LoadAsync(targetScene);
  load->allowSceneActivation = false;
  timer = 5;
  while (timer > 0) {
    countdownText->text = "Loading... " + std::to_string(static_cast<int>(std::ceil(timer)));
    timer -= engine::Time::delta();
    co_await engine::NextFrame{};
  }
  load->allowSceneActivation = true;
}
