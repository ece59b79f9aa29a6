// Hillend: the look test walks from the hit object up to the root looking for the target.
#include "game/items/hillend.h"

#include "core/engine.h"
#include "game/items/inventory_slots.h"
#include "game/items/item_prompt.h"
#include "physics/collider.h"
#include "physics/physics.h"
#include "render/camera.h"
#include "ui/button.h"
#include "ui/text.h"

using namespace engine;

// Lets the player use up a required item on a target they are looking at, then switches two scene
// objects. The trigger callbacks set playerInRange; while it is set, OnUpdate turns the camera
// ray's result into the label and button state. The button's click reaches OnButtonClick, which
// either shows the refusal line or consumes the item and sets hasWon. From then on hasWon turns
// away updates, clicks and new entries.
void Hillend::Describe(Schema<Hillend>& s) {
  s.group("UI Elements");
  s.field("interactionButton", &Hillend::interactionButton)
      .doc("the on-screen interaction button")
      .required();
  s.field("requiredTexture", &Hillend::requiredTexture)
      .doc("picture of the required item; required, so an empty slot can never match")
      .required();
  s.field("inventorySlots", &Hillend::inventorySlots).doc("the icons of the inventory row").required();
  s.field("feedbackText", &Hillend::feedbackText).doc("label for the missing-item message").required();
  s.field("lookingAtText", &Hillend::lookingAtText).doc("label for the looking-at message").required();
  s.field("feedbackMessage", &Hillend::feedbackMessage).doc("shown when the required item is missing");
  s.field("lookingAtMessage", &Hillend::lookingAtMessage).doc("shown while the object is looked at");
  s.field("feedbackDuration", &Hillend::feedbackDuration)
      .doc("time the missing-item message stays")
      .min(0)
      .unit("s");
  s.field("objectToEnable", &Hillend::objectToEnable).doc("activated on success (optional)");
  s.field("objectToDisable", &Hillend::objectToDisable).doc("deactivated on success (optional)");
  s.group("Target Object");
  s.field("targetObject", &Hillend::targetObject)
      .doc("the object looked at; a hit on it or anything below it counts");
  s.state("playerInRange", &Hillend::playerInRange).doc("the player is in the zone");
  s.state("isLookingAtObject", &Hillend::isLookingAtObject).doc("the view ray hits targetObject");
  s.state("hasWon", &Hillend::hasWon).doc("the required item was used (it acts once)");
}
GLOAM_REGISTER(Hillend)

void Hillend::OnStart() {
  interactionButton->object().SetActive(false);
  feedbackText->object().SetActive(false);
  // The button can outlive this component, so the listener holds a Ref and tests it before the
  // call instead of capturing a raw this.
  Ref<Hillend> self = this;
  interactionButton->onClick.AddListener([self] {
    if (self) self->OnButtonClick();
  });
}

void Hillend::OnTriggerEnter(Collider& other) {
  if (other.object().CompareTag("Player") && !hasWon) playerInRange = true;
}

void Hillend::OnTriggerExit(Collider& other) {
  if (!other.object().CompareTag("Player")) return;
  // OnUpdate returns early once this is false, so nothing else would hide the button or empty the
  // label after the player leaves.
  playerInRange = false;
  interactionButton->object().SetActive(false);
  lookingAtText->text.clear();
}

bool Hillend::CheckIfLookingAtObject() {
  // Reset first, so each early return below leaves the flag false instead of keeping the last
  // frame's result.
  isLookingAtObject = false;
  if (!targetObject) return false;
  Camera* cam = Camera::main();
  if (!cam) return false;
  RaycastHit hit;
  if (!Physics::Raycast(cam->transform().position(), cam->transform().forward(), hit, kLookDistance)) return false;
  // For a ray that hits a plank whose parent is targetObject, the first pass compares the plank
  // and the second its parent, which matches. A hit on an ancestor of the target only climbs
  // further away and ends false at the root.
  for (const Transform* t = hit.transform(); t; t = t->parent())
    if (t == targetObject.get()) return isLookingAtObject = true;
  return false;
}

void Hillend::OnUpdate() {
  if (!playerInRange || hasWon) return;
  items::FollowPrompt(*lookingAtText, *interactionButton, CheckIfLookingAtObject(), lookingAtMessage);
}

void Hillend::OnButtonClick() {
  // The look test is not repeated here; a click depends on FollowPrompt having shown the button
  // for the current view.
  if (!playerInRange || hasWon) return;
  if (!items::Holds(inventorySlots, requiredTexture)) {
    StartSequence(items::ShowFeedback(feedbackText, feedbackMessage, feedbackDuration));
    return;
  }
  // Must be set for the hiding below to last: FollowPrompt activates the label on each update it
  // runs, and hasWon is what stops OnUpdate from calling it.
  hasWon = true;
  items::Consume(inventorySlots, requiredTexture);
  if (objectToEnable) objectToEnable->SetActive(true);
  if (objectToDisable) objectToDisable->SetActive(false);
  lookingAtText->text.clear();
  lookingAtText->object().SetActive(false);
  interactionButton->object().SetActive(false);
}
