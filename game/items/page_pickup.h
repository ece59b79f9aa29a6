// PagePickup: a readable page in the level; entering its volume makes it the nearby page.
#pragma once
#include "content/schema.h"

class PagePickup : public engine::Component {
  GLOAM_COMPONENT(PagePickup, engine::Component)
 public:
  engine::Ref<engine::SceneObject> correspondingUIPage;

  static void Describe(engine::Schema<PagePickup>& s);
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  void PickUp();
};
