// CollectableItem: collecting fills the lowest free slot; with every slot taken it logs and
// leaves the item where it is.
#include "game/items/collectable_item.h"

#include "audio/audio_source.h"
#include "core/engine.h"
#include "core/log.h"
#include "game/items/inventory_slots.h"
#include "game/items/pickup_manager.h"
#include "physics/collider.h"
#include "render/camera.h"
#include "ui/text.h"

using namespace engine;

// Lets an item be picked up by way of the PickupManager. Entering the trigger registers the item
// with the manager and leaving it unregisters; in between, OnUpdate compares the view angle with
// the manager's limit and shows or clears the prompt. TryCollect puts the icon into a free slot,
// destroys the object if so configured, then unregisters and clears the prompt.
void CollectableItem::Describe(Schema<CollectableItem>& s) {
  s.group("Settings");
  s.field("itemIcon", &CollectableItem::itemIcon)
      .doc("the item's picture, put into the slot icon")
      .required();
  s.field("destroyOnCollect", &CollectableItem::destroyOnCollect)
      .doc("the item's object goes when it is collected");
  s.field("pickupSound", &CollectableItem::pickupSound)
      .doc("played at the item's position when collected (optional)");
  s.group("UI Settings");
  s.field("pickupText", &CollectableItem::pickupText).doc("on-screen label for the prompt (optional)");
  s.field("pickupMessage", &CollectableItem::pickupMessage)
      .doc("the prompt shown while the item is looked at");
  s.state("isPlayerNearby", &CollectableItem::isPlayerNearby).doc("the player is in the pick-up zone");
}
GLOAM_REGISTER(CollectableItem)

void CollectableItem::SetPrompt(const std::string& text) {
  // Writes only when the text differs, since the view check calls this every frame while the
  // player is near.
  if (pickupText && pickupText->text != text) pickupText->text = text;
}

void CollectableItem::OnStart() {
  pickupManager = FindFirst<PickupManager>();
  if (Camera* cam = Camera::main()) playerCamera = &cam->transform();
  SetPrompt({});
}

void CollectableItem::OnUpdate() {
  if (isPlayerNearby) CheckViewAngle();
}

void CollectableItem::CheckViewAngle() {
  // A camera that was missing at start, or has gone since, is looked up again here.
  if (!playerCamera)
    if (Camera* cam = Camera::main()) playerCamera = &cam->transform();
  if (!playerCamera || !pickupManager) return;
  // The limit belongs to the manager, so items under the same manager share it; an angle exactly
  // at the limit still counts as looked at.
  const bool looked = PickupViewAngle(*playerCamera, transform().position()) <= pickupManager->maxViewAngle;
  // A lasting empty string lets the choice below refer to one of two existing strings without
  // building a new one each frame.
  static const std::string kEmpty;
  SetPrompt(looked ? pickupMessage : kEmpty);
}

void CollectableItem::OnTriggerEnter(Collider& other) {
  if (!other.object().CompareTag("Player")) return;
  isPlayerNearby = true;
  if (!pickupManager) pickupManager = FindFirst<PickupManager>();
  if (pickupManager) pickupManager->RegisterPickup(this);
}

void CollectableItem::OnTriggerExit(Collider& other) {
  if (!other.object().CompareTag("Player")) return;
  isPlayerNearby = false;
  if (pickupManager) pickupManager->UnregisterPickup();
  SetPrompt({});
}

void CollectableItem::TryCollect(PickupManager* manager) {
  RawImage* icon = items::FirstFree(manager->slotParents);
  // Returns before anything has changed, so the item stays registered and can be tried again once
  // a slot is free.
  if (!icon) {
    Log::Info("Inventory full!");
    return;
  }
  // Played at a point and not from a source on this object, which may be destroyed just below.
  if (pickupSound) AudioSource::PlayClipAtPoint(pickupSound, transform().position(), 1);
  items::Place(*icon, itemIcon);
  if (destroyOnCollect) {
    Destroy(&object());
    // The item is gone from the player's reach now, not at the end of the frame: its own view
    // check would otherwise put the prompt back before the destroy lands, and nothing clears it.
    isPlayerNearby = false;
  }
  manager->UnregisterPickup();
  SetPrompt({});
}
