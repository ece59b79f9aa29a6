// PickupManager: the level's one pickup coordinator. It owns the interact button and the slot
// frames of the inventory row, and shows the button while the current item is looked at and a
// slot is free, checking at most every checkInterval seconds.
#pragma once
#include <vector>

#include "content/schema.h"
#include "core/math.h"

namespace engine {
class Button;
class Image;
}  // namespace engine
class CollectableItem;

// Degrees between the camera's forward direction and the direction from the camera to `point`;
// 0 when the point is at the camera. The pickup view test for manager and items alike.
float PickupViewAngle(const engine::Transform& camera, const engine::Vec3& point);

class PickupManager : public engine::Component {
  GLOAM_COMPONENT(PickupManager, engine::Component)
 public:
  engine::Ref<engine::Button> interactButton;
  std::vector<engine::Ref<engine::Image>> slotParents;
  float maxViewAngle = 45;
  float checkInterval = 0.2f;

  static void Describe(engine::Schema<PickupManager>& s);
  void OnStart() override;
  void OnUpdate() override;

  void RegisterPickup(CollectableItem* pickup);
  void UnregisterPickup();
  void TryCollectCurrent();
  bool IsInventoryFull() const;

  CollectableItem* current() const;

 private:
  void CheckViewAngle();
  void SetButtonShown(bool shown);

  engine::Ref<CollectableItem> currentPickup;
  engine::Ref<engine::Transform> playerCamera;
  float lastCheckTime = 0;
};
