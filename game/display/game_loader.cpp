// GameLoader: the copy's own creation step runs inside Instantiate, so a second loader created
// later finds the counter alive.
#include "game/display/game_loader.h"

#include "game/display/fps_counter.h"

void GameLoader::Describe(engine::Schema<GameLoader>& s) {
  s.field("fpsCounterTemplate", &GameLoader::fpsCounterTemplate)
      .doc("the counter's object template")
      .required();
}
GLOAM_REGISTER(GameLoader)

void GameLoader::OnCreate() {
  if (FPSCounter::Instance.present() || !fpsCounterTemplate) return;
  engine::Instantiate(fpsCounterTemplate);
}
