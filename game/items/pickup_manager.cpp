// PickupManager: the button follows the view check, which runs on entering an item's volume and
// then every checkInterval seconds; collecting does not test the angle again.
#include "game/items/pickup_manager.h"

#include <cmath>

#include "core/engine.h"
#include "core/time.h"
#include "game/items/collectable_item.h"
#include "game/items/inventory_slots.h"
#include "render/camera.h"
#include "ui/button.h"

using namespace engine;

// Shows the interact button while an item in reach is near the centre of the view and the row has
// a free slot. RegisterPickup stores the item and checks at once; OnUpdate repeats the check on a
// timer. The button's press goes to TryCollectCurrent, which hands this manager to the item.
float PickupViewAngle(const Transform& camera, const Vec3& point) {
  Vec3 d = point - camera.position();
  const float len = std::sqrt(glm::dot(d, d));
  // An item at the camera's own position has no direction; the zero vector makes n zero below, so
  // the angle is 0 and it counts as looked at.
  d = len > 0.00001f ? d / len : Vec3{0, 0, 0};
  const Vec3 f = camera.forward();
  const double n = std::sqrt(double(glm::dot(d, d)) * double(glm::dot(f, f)));
  if (n < 1e-15) return 0;
  // Rounding can push the ratio just past 1, where acos gives NaN, hence the clamp. With forward
  // (0,0,1) and an item towards (1,0,1), the ratio is about 0.707 and the result 45 degrees.
  return float(std::acos(std::clamp(double(glm::dot(d, f)) / n, -1.0, 1.0)) * 57.29578);
}

void PickupManager::Describe(Schema<PickupManager>& s) {
  s.group("UI References");
  s.field("interactButton", &PickupManager::interactButton)
      .doc("the on-screen interact button; bind its click to PickupManager.TryCollectCurrent")
      .required();
  s.field("slotParents", &PickupManager::slotParents)
      .doc("the slot frames of the inventory row, in slot order");
  s.group("View Settings");
  s.field("maxViewAngle", &PickupManager::maxViewAngle)
      .doc("widest angle between the view and an item that still counts as looked at")
      .min(0)
      .max(90)
      .unit("degrees");
  s.field("checkInterval", &PickupManager::checkInterval)
      .doc("time between two view checks for the button")
      .min(0)
      .unit("s");
  s.state("currentPickup", &PickupManager::currentPickup)
      .doc("the item looked at in reach, which the pick-up button takes");
  s.state("lastCheckTime", &PickupManager::lastCheckTime).doc("time of the last look check").unit("s");
  s.op("TryCollectCurrent", &PickupManager::TryCollectCurrent);
}
GLOAM_REGISTER(PickupManager)

CollectableItem* PickupManager::current() const { return currentPickup.get(); }

void PickupManager::SetButtonShown(bool shown) { interactButton->object().SetActive(shown); }

void PickupManager::OnStart() {
  SetButtonShown(false);
  if (Camera* cam = Camera::main()) playerCamera = &cam->transform();
}

void PickupManager::OnUpdate() {
  // The comparison is strict, so an interval of 0 checks on each frame in which time has advanced.
  if (Time::time() - lastCheckTime > checkInterval && currentPickup) {
    lastCheckTime = Time::time();
    CheckViewAngle();
  }
}

void PickupManager::RegisterPickup(CollectableItem* pickup) {
  // A new item replaces the one held before, so a single item is tracked at a time.
  currentPickup = pickup;
  lastCheckTime = Time::time();
  CheckViewAngle();
}

void PickupManager::UnregisterPickup() {
  currentPickup.reset();
  SetButtonShown(false);
}

void PickupManager::TryCollectCurrent() {
  // With a full row the item stays current and can be taken once a slot is free.
  if (!currentPickup || IsInventoryFull()) return;
  currentPickup->TryCollect(this);
  // Hidden whatever TryCollect did. If currentPickup is still set, the next timed check decides
  // the button again.
  SetButtonShown(false);
}

// An empty slotParents counts as full, so without frames the button never shows and nothing is
// collected.
bool PickupManager::IsInventoryFull() const { return items::IsFull(slotParents); }

void PickupManager::CheckViewAngle() {
  if (!currentPickup) return;
  // Without a main camera when the manager started (tests build one later) look it up now.
  if (!playerCamera)
    if (Camera* cam = Camera::main()) playerCamera = &cam->transform();
  // The limit itself still counts as looking, and having no camera counts as not looking.
  const bool looked = playerCamera &&
                      PickupViewAngle(*playerCamera, currentPickup->transform().position()) <= maxViewAngle;
  SetButtonShown(looked && !IsInventoryFull());
}
