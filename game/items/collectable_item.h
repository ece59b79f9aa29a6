// CollectableItem: an item lying in the level. Standing in its trigger volume makes it the
// manager's current pickup; its own prompt follows the view every frame.
#pragma once
#include <string>

#include "content/schema.h"
#include "render/texture.h"

namespace engine {
class AudioClip;
class Text;
}  // namespace engine
class PickupManager;

class CollectableItem : public engine::Component {
  GLOAM_COMPONENT(CollectableItem, engine::Component)
 public:
  engine::Asset<engine::Texture> itemIcon;
  bool destroyOnCollect = true;
  engine::Asset<engine::AudioClip> pickupSound;
  engine::Ref<engine::Text> pickupText;
  std::string pickupMessage = "Press [E] to pick up";

  static void Describe(engine::Schema<CollectableItem>& s);
  void OnStart() override;
  void OnUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  void TryCollect(PickupManager* manager);
  bool playerNearby() const { return isPlayerNearby; }

 private:
  void CheckViewAngle();
  void SetPrompt(const std::string& text);

  engine::Ref<PickupManager> pickupManager;
  engine::Ref<engine::Transform> playerCamera;
  bool isPlayerNearby = false;
};
