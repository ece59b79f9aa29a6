// PagePickup: leaving a page that is no longer the nearby one changes nothing.
#include "game/items/page_pickup.h"

#include "game/items/page_manager.h"
#include "physics/collider.h"

using namespace engine;

// Reports the player's entry and exit to the PageManager, which later calls PickUp when the read
// button is pressed.
void PagePickup::Describe(Schema<PagePickup>& s) {
  s.field("correspondingUIPage", &PagePickup::correspondingUIPage)
      .doc("the reading panel of this page")
      .required();
}
GLOAM_REGISTER(PagePickup)

void PagePickup::OnTriggerEnter(Collider& other) {
  if (other.object().CompareTag("Player") && PageManager::Instance) PageManager::Instance->SetNearbyPage(this);
}

void PagePickup::OnTriggerExit(Collider& other) {
  if (!other.object().CompareTag("Player") || !PageManager::Instance) return;
  // If the player enters page A, then overlapping page B, then leaves A, the manager holds B, so B
  // and its button stay.
  if (PageManager::Instance->GetNearbyPage() == this) PageManager::Instance->ClearNearbyPage();
}

void PagePickup::PickUp() { correspondingUIPage->SetActive(true); }
