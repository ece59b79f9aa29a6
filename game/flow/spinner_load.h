// The spinner load shared by the main menu and scene-button screens: panel up, background load
// behind a closed gate, the indicator turning clockwise, the gate opened from 90 % on.
#pragma once
#include <string>

#include "core/object.h"

namespace engine {
class Image;
}

namespace flow {

// One menu's loads: while a load runs, a request for a different scene is ignored (a second
// press of the same button joins the running load). A failed load hides the panel again.
class SpinnerLoads {
 public:
  bool Accepts(const std::string& sceneName) const { return running_ == 0 || sceneName == scene_; }
  bool busy() const { return running_ > 0; }
  const std::string& scene() const { return scene_; }

  // `panel` and `spinner` may be null (skipped); `spinSpeed` in degrees per second.
  engine::Sequence Run(std::string sceneName, engine::Ref<engine::SceneObject> panel,
                       engine::Ref<engine::Image> spinner, const float& spinSpeed);

 private:
  int running_ = 0;
  std::string scene_;
};

}  // namespace flow
