// UIScaler: the interface scaler follows the screen's height on screens 16:9 and wider, its width
// on narrower ones; set on the first frame and again when the screen changes size.
#pragma once
#include "content/schema.h"

namespace engine {
class CanvasScaler;
}

class UIScaler : public engine::Component {
  GLOAM_COMPONENT(UIScaler, engine::Component)
 public:
  engine::Ref<engine::CanvasScaler> canvasScaler;

  static void Describe(engine::Schema<UIScaler>& s);
  void OnStart() override;
  // A change of screen size (a browser resize, a foldable) fits again in the same frame.
  void OnUpdate() override;
};
