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
  /// the item's picture, put into the slot icon
  engine::Asset<engine::Texture> itemIcon;
  /// the item's object goes when it is collected
  bool destroyOnCollect = true;
  /// played at the item's position when collected (optional)
  engine::Asset<engine::AudioClip> pickupSound;
  /// on-screen label for the prompt (optional)
  engine::Ref<engine::Text> pickupText;
  /// the prompt shown while the item is looked at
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
  /// the player is in the pick-up zone
  bool isPlayerNearby = false;
};
