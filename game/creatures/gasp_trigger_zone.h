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
  /// first message label, hidden until the zone fires (optional)
  engine::Ref<engine::SceneObject> textObject;
  /// second message label, hidden until the zone fires (optional)
  engine::Ref<engine::SceneObject> textObject2;
  /// a label whose text is replaced (optional)
  engine::Ref<engine::Text> textToChange;
  /// the new text for textToChange
  std::string replacementText = "New message goes here";
  /// hidden until the zone fires, then shown (optional)
  engine::Ref<engine::SceneObject> objectToActivate;
  /// destroyed when the zone fires (optional)
  engine::Ref<engine::SceneObject> objectToDestroy;

  static void Describe(engine::Schema<GaspTriggerZone>& s);
  void OnStart() override;
  void OnTriggerEnter(engine::Collider& other) override;

  bool fired() const { return triggered; }

 private:
  /// the zone has fired (it fires once)
  bool triggered = false;
  /// objectToActivate was shown
  bool objectActivated = false;
};
