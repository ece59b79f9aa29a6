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

  engine::Ref<engine::Button> interactButton;

  static void Describe(engine::Schema<PageManager>& s);
  void OnCreate() override;

  void SetNearbyPage(PagePickup* page);
  void ClearNearbyPage();
  PagePickup* GetNearbyPage() const;
  void OnInteractButtonPressed();

 private:
  engine::Ref<PagePickup> _nearbyPage;
};
