// ScaleToFitScreen: stretches its sprite to cover the main camera's orthographic view, on the first
// frame and again when the screen changes size.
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
  // A change of screen size (a browser resize, a foldable) fits again in the same frame.
  void OnUpdate() override;

 private:
  engine::Ref<engine::SpriteRenderer> sr;
};
