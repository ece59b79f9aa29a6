// TwoButtonSceneLoader: any number of buttons, each bound to a scene name, loaded with the same
// spinner load as the main menu (panel and indicator optional).
#pragma once
#include <string>
#include <vector>

#include "content/schema.h"
#include "game/flow/spinner_load.h"

namespace engine {
class Button;
class Image;
}  // namespace engine

struct ButtonScenePair {
  engine::Ref<engine::Button> button;
  std::string sceneName;
  static void Describe(engine::Schema<ButtonScenePair>& s);
};

class TwoButtonSceneLoader : public engine::Component {
  GLOAM_COMPONENT(TwoButtonSceneLoader, engine::Component)
 public:
  std::vector<ButtonScenePair> buttonBindings;
  engine::Ref<engine::SceneObject> loadingPanel;
  engine::Ref<engine::Image> spinnerImage;
  float spinSpeed = 200;

  static void Describe(engine::Schema<TwoButtonSceneLoader>& s);
  void OnStart() override;
  engine::Sequence LoadSceneWithSpinner(std::string sceneName);
  // Starts the spinner load unless a load of another scene is under way.
  void LoadScene(std::string sceneName);

 private:
  flow::SpinnerLoads loads;
};
