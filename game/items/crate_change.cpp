// CrateChange: once used the button never shows again.
#include "game/items/crate_change.h"

#include "physics/collider.h"
#include "ui/button.h"

using namespace engine;

// Moves an object to a set position on the first accepted click of a button shown while the player
// is in the zone. The trigger callbacks track the player and switch the button, and the click
// handler moves the object, hides the button and sets hasClicked, which stops later entries from
// showing it.
void CrateChange::Describe(Schema<CrateChange>& s) {
  s.field("uiButton", &CrateChange::uiButton)
      .doc("the on-screen button's object; its button is looked up on it");
  s.field("objectToMove", &CrateChange::objectToMove).doc("the object that is moved");
  s.field("newPosition", &CrateChange::newPosition).doc("world position the object is moved to");
  s.state("hasClicked", &CrateChange::hasClicked).doc("the crate was used (it acts once)");
  s.state("isPlayerInside", &CrateChange::isPlayerInside).doc("the player is in the zone");
}
GLOAM_REGISTER(CrateChange)

void CrateChange::OnStart() {
  if (!uiButton) return;
  uiButton->SetActive(false);
  if (Button* button = uiButton->Get<Button>()) {
    Ref<CrateChange> self = this;
    // The button can outlive this component, so the listener checks self before calling it.
    button->onClick.AddListener([self] {
      if (self) self->OnButtonClick();
    });
  }
}

void CrateChange::OnTriggerEnter(Collider& other) {
  if (!other.object().CompareTag("Player") || !uiButton || hasClicked) return;
  isPlayerInside = true;
  uiButton->SetActive(true);
}

void CrateChange::OnTriggerExit(Collider& other) {
  if (!other.object().CompareTag("Player")) return;
  isPlayerInside = false;
  if (uiButton) uiButton->SetActive(false);
}

void CrateChange::OnButtonClick() {
  // A click with no objectToMove returns before hasClicked is set, so it does not use up the one
  // move.
  if (hasClicked || !objectToMove || !isPlayerInside) return;
  objectToMove->transform().SetPosition(newPosition);
  if (uiButton) uiButton->SetActive(false);
  hasClicked = true;
}
