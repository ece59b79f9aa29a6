// SceneLoader: the loading scene's five-second countdown ("Loading... 5" to 1) over the level's
// background load; the level replaces the loading scene once the countdown is over.
#pragma once
#include <string>

#include "content/schema.h"

namespace engine {
class Text;
}

class SceneLoader : public engine::Component {
  GLOAM_COMPONENT(SceneLoader, engine::Component)
 public:
  static void Describe(engine::Schema<SceneLoader>& s);
  void OnStart() override;

 private:
  engine::Sequence LoadSceneAsync();
  engine::Ref<engine::Text> countdownText;
  std::string targetScene = "1_MainGame";
  float timer = 0;
};
