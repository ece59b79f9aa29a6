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
  /// the on-screen interact button; bind its click to PickupManager.TryCollectCurrent
  engine::Ref<engine::Button> interactButton;
  /// the slot frames of the inventory row, in slot order
  std::vector<engine::Ref<engine::Image>> slotParents;
  /// widest angle between the view and an item that still counts as looked at [degrees, 0..90]
  float maxViewAngle = 45;
  /// time between two view checks for the button [s, >= 0]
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

  /// the item looked at in reach, which the pick-up button takes
  engine::Ref<CollectableItem> currentPickup;
  engine::Ref<engine::Transform> playerCamera;
  /// time of the last look check [s]
  float lastCheckTime = 0;
};
