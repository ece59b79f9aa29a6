// GaspTriggerZone: when the player first walks in, shows message labels and restarts their
// typing, replaces another label's text, shows one object and destroys another.
#pragma once
#include <string>

#include "content/schema.h"

namespace engine {
class Text;
}

class GaspTriggerZone : public engine::Component {
  GLOAM_COMPONENT(GaspTriggerZone, engine::Component)
 public:
  engine::Ref<engine::SceneObject> textObject;
  engine::Ref<engine::SceneObject> textObject2;
  engine::Ref<engine::Text> textToChange;
  std::string replacementText = "New message goes here";
  engine::Ref<engine::SceneObject> objectToActivate;
  engine::Ref<engine::SceneObject> objectToDestroy;

  static void Describe(engine::Schema<GaspTriggerZone>& s);
  void OnStart() override;
  void OnTriggerEnter(engine::Collider& other) override;

  bool fired() const { return triggered; }

 private:
  bool triggered = false;
  bool objectActivated = false;
};
