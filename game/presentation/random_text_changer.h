// RandomTextChanger: puts one entry of a list, drawn at random, on its own label when the scene
// starts (a tip on the loading screen).
#pragma once
#include <string>
#include <vector>

#include "content/schema.h"

namespace engine {
class Text;
}

class RandomTextChanger : public engine::Component {
  GLOAM_COMPONENT(RandomTextChanger, engine::Component)
 public:
  std::vector<std::string> textOptions = {
      "Night crawlers hate bright lights",  "They can't climb vertical surfaces",
      "Listen for their breathing sounds",  "They're attracted to loud noises",
      "Fire temporarily repels them",
  };

  static void Describe(engine::Schema<RandomTextChanger>& s);
  void OnStart() override;

  int shownIndex() const { return shownIndex_; }

 private:
  engine::Ref<engine::Text> textDisplay;
  int shownIndex_ = -1;
};
