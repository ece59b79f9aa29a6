// ScaleToFitScreen: stretches its sprite to cover the main camera's orthographic view, once.
#pragma once
#include "content/schema.h"

namespace engine {
class SpriteRenderer;
}

class ScaleToFitScreen : public engine::Component {
  GLOAM_COMPONENT(ScaleToFitScreen, engine::Component)
 public:
  static void Describe(engine::Schema<ScaleToFitScreen>& s);
  void OnStart() override;

 private:
  engine::Ref<engine::SpriteRenderer> sr;
};
