// PageManager: the one page coordinator. The page whose volume the player entered last is the
// nearby one; the read button opens its panel.
#pragma once
#include "content/schema.h"

namespace engine {
class Button;
}
class PagePickup;

class PageManager : public engine::Component {
  GLOAM_COMPONENT(PageManager, engine::Component)
 public:
  // The live instance; a destroyed one reads as absent, so a new level's manager takes over.
  static engine::Ref<PageManager> Instance;

  /// the on-screen read button; bind its click to PageManager.OnInteractButtonPressed
  engine::Ref<engine::Button> interactButton;

  static void Describe(engine::Schema<PageManager>& s);
  void OnCreate() override;

  void SetNearbyPage(PagePickup* page);
  void ClearNearbyPage();
  PagePickup* GetNearbyPage() const;
  void OnInteractButtonPressed();

 private:
  /// the page in reach, which the interact button reads
  engine::Ref<PagePickup> _nearbyPage;
};
