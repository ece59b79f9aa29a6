// Spinner load: the sequence polls the load once per frame; the new scene replacing the menu ends
// the sequence with its owner.
#include "game/flow/spinner_load.h"

#include "core/engine.h"
#include "core/scene.h"
#include "core/time.h"
#include "ui/image.h"

namespace flow {

engine::Sequence SpinnerLoads::Run(std::string sceneName, engine::Ref<engine::SceneObject> panel,
                                   engine::Ref<engine::Image> spinner, const float& spinSpeed) {
  ++running_;
  scene_ = sceneName;
  if (panel) panel->SetActive(true);
  auto load = engine::Engine::Current().scenes().LoadAsync(sceneName);
  load->allowSceneActivation = false;
  // The gate opens only from a frame on: checked in the call that asked for the load, a worker
  // that raced ahead would open it before a load asked for in the same frame could drop it.
  while (!load->isDone()) {
    if (spinner) spinner->transform().Rotate({0, 0, -(spinSpeed * engine::Time::delta())});
    co_await engine::NextFrame{};
    if (load->progress() >= 0.9f) load->allowSceneActivation = true;
  }
  --running_;
  // Only a failed load ends here with the menu still up (a good one replaced it): the panel
  // must not stay over the buttons. The scene manager has logged why.
  if (load->failed() && running_ == 0 && panel) panel->SetActive(false);
}

}  // namespace flow
