// PageManager: a second instance removes its own object on creation.
#include "game/items/page_manager.h"

#include "core/engine.h"
#include "game/items/page_pickup.h"
#include "ui/button.h"

using namespace engine;

// Connects the pages in the level to a single read button. A page reports itself through Instance
// when the player enters or leaves, and the button's click opens the page stored last.
Ref<PageManager> PageManager::Instance;

void PageManager::Describe(Schema<PageManager>& s) {
  s.field("interactButton", &PageManager::interactButton)
      .doc("the on-screen read button; bind its click to PageManager.OnInteractButtonPressed")
      .required();
  s.state("_nearbyPage", &PageManager::_nearbyPage).doc("the page in reach, which the interact button reads");
  s.op("OnInteractButtonPressed", &PageManager::OnInteractButtonPressed);
}
GLOAM_REGISTER(PageManager)

void PageManager::OnCreate() {
  if (Instance && Instance.get() != this) {
    // Instance is left alone, so pages keep talking to the first manager.
    Destroy(&object());
    return;
  }
  Instance = this;
}

void PageManager::SetNearbyPage(PagePickup* page) {
  _nearbyPage = page;
  interactButton->object().SetActive(true);
}

void PageManager::ClearNearbyPage() {
  _nearbyPage.reset();
  interactButton->object().SetActive(false);
}

PagePickup* PageManager::GetNearbyPage() const { return _nearbyPage.get(); }

void PageManager::OnInteractButtonPressed() {
  if (!_nearbyPage) return;
  // The page stays the nearby one after reading; only the button goes, and entering a page's
  // volume shows it again.
  _nearbyPage->PickUp();
  interactButton->object().SetActive(false);
}
