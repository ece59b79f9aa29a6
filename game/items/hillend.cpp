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

// Lets the player use up a required item on a target while inside the trigger. The trigger
// callbacks keep playerInRange, and while it holds OnUpdate passes the look test's result to the
// shared prompt code. A button click reaches OnButtonClick, which starts the feedback sequence if
// the item is missing, or else consumes it and switches the two objects. From then on hasWon turns
// away updates, clicks and new entries.
void Hillend::Describe(Schema<Hillend>& s) {
  s.group("UI Elements");
  s.field("interactionButton", &Hillend::interactionButton).required();
  s.field("requiredTexture", &Hillend::requiredTexture).required();
  s.field("inventorySlots", &Hillend::inventorySlots).required();
  s.field("feedbackText", &Hillend::feedbackText).required();
  s.field("lookingAtText", &Hillend::lookingAtText).required();
  s.field("feedbackMessage", &Hillend::feedbackMessage);
  s.field("lookingAtMessage", &Hillend::lookingAtMessage);
  s.field("feedbackDuration", &Hillend::feedbackDuration).min(0).unit("s");
  s.field("objectToEnable", &Hillend::objectToEnable);
  s.field("objectToDisable", &Hillend::objectToDisable);
  s.group("Target Object");
  s.field("targetObject", &Hillend::targetObject);
  s.state("playerInRange", &Hillend::playerInRange);
  s.state("isLookingAtObject", &Hillend::isLookingAtObject);
  s.state("hasWon", &Hillend::hasWon);
}
GLOAM_REGISTER(Hillend)

void Hillend::OnStart() {
  interactionButton->object().SetActive(false);
  feedbackText->object().SetActive(false);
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
  playerInRange = false;
  // With playerInRange false OnUpdate no longer follows the view, so the button and prompt have to
  // be taken down here or they would stay on screen.
  interactionButton->object().SetActive(false);
  lookingAtText->text.clear();
}

bool Hillend::CheckIfLookingAtObject() {
  // Reset first so that each early return below leaves the saved state false rather than at last
  // frame's answer.
  isLookingAtObject = false;
  if (!targetObject) return false;
  Camera* cam = Camera::main();
  if (!cam) return false;
  RaycastHit hit;
  if (!Physics::Raycast(cam->transform().position(), cam->transform().forward(), hit, kLookDistance)) return false;
  // For a hit two levels below the target, the third step of this walk matches; an unrelated hit
  // climbs past its root to null and fails. The assignment in the return is intended: it records
  // the state and returns true.
  for (const Transform* t = hit.transform(); t; t = t->parent())
    if (t == targetObject.get()) return isLookingAtObject = true;
  return false;
}

void Hillend::OnUpdate() {
  if (!playerInRange || hasWon) return;
  item_prompt::Follow(*lookingAtText, *interactionButton, CheckIfLookingAtObject(), lookingAtMessage);
}

void Hillend::OnButtonClick() {
  if (!playerInRange || hasWon) return;
  if (!inventory::Holds(inventorySlots, requiredTexture)) {
    StartSequence(item_prompt::ShowFeedback(feedbackText, feedbackMessage, feedbackDuration));
    return;
  }
  // Set once the item is known to be held, so a click without it leaves the object usable for
  // another try.
  hasWon = true;
  inventory::Consume(inventorySlots, requiredTexture);
  if (objectToEnable) objectToEnable->SetActive(true);
  if (objectToDisable) objectToDisable->SetActive(false);
  lookingAtText->text.clear();
  lookingAtText->object().SetActive(false);
  interactionButton->object().SetActive(false);
}
