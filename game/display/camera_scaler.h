// CameraScaler: widens a perspective camera's vertical field of view on screens narrower than
// 16:9, on its first frame and again when the screen changes size.
#pragma once
#include "content/schema.h"

namespace engine {
class Camera;
}

class CameraScaler : public engine::Component {
  GLOAM_COMPONENT(CameraScaler, engine::Component)
 public:
  static void Describe(engine::Schema<CameraScaler>& s);
  void OnStart() override;
  // A change of screen size (a browser resize, a foldable) fits again in the same frame.
  void OnUpdate() override;

  // The field of view for a screen of `width` x `height` pixels: linear in the aspect ratio
  // below 16:9, at most 179; `baseFOV` when the size is unusable.
  static float FieldOfViewFor(float width, float height, float baseAspect, float baseFOV);

 private:
  void AdjustCamera();
  engine::Ref<engine::Camera> cam;
  float baseAspect = 16.0f / 9.0f;
  float baseFOV = 60;
};
