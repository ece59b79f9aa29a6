// SceneFader: fades a full-screen image from opaque black to clear at every start of the level.
#pragma once
#include "content/schema.h"

namespace engine {
class Image;
}

class SceneFader : public engine::Component {
  GLOAM_COMPONENT(SceneFader, engine::Component)
 public:
  engine::Ref<engine::Image> fadePanel;
  float fadeSpeed = 1;

  static void Describe(engine::Schema<SceneFader>& s);
  void OnStart() override;

 private:
  engine::Sequence FadeIn();
};
