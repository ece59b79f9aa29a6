// TextRotate: a world text that shows only while the player's camera looks straight at it from
// close enough, turned about the vertical towards the camera.
#pragma once
#include "content/schema.h"

namespace engine {
class Camera;
class TextMesh;
}  // namespace engine

class TextRotate : public engine::Component {
  GLOAM_COMPONENT(TextRotate, engine::Component)
 public:
  engine::Ref<engine::Camera> playerCamera;
  float maxDistance = 10.0f;

  static void Describe(engine::Schema<TextRotate>& s);
  void OnStart() override;
  void OnUpdate() override;

 private:
  engine::Ref<engine::TextMesh> textMesh;
};
