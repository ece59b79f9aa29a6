// EnableOnPlayer: activates an object the first time the player walks into its volume.
#pragma once
#include "content/schema.h"

class EnableOnPlayer : public engine::Component {
  GLOAM_COMPONENT(EnableOnPlayer, engine::Component)
 public:
  engine::Ref<engine::SceneObject> objectToEnable;

  static void Describe(engine::Schema<EnableOnPlayer>& s);
  void OnTriggerEnter(engine::Collider& other) override;
};
