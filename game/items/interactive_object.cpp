// InteractiveObject: the look test counts the target itself only, never a part of it.
#include "game/items/interactive_object.h"

#include "animation/animator.h"
#include "audio/audio_source.h"
#include "core/engine.h"
#include "core/time.h"
#include "game/items/inventory_slots.h"
#include "game/items/item_prompt.h"
#include "physics/collider.h"
#include "physics/physics.h"
#include "render/camera.h"
#include "ui/button.h"
#include "ui/text.h"

using namespace engine;

// Opens something once the player uses a required item on a target they are looking at. The
// trigger callbacks set playerInRange, and while it is set OnUpdate casts a view ray and passes
// the result to the shared prompt code, which shows or hides the button. A click on that button
// enters OnButtonClick, which refuses without the item; with it, the item is consumed, the
// animations start and this object is destroyed.
void InteractiveObject::Describe(Schema<InteractiveObject>& s) {
  s.group("UI Elements");
  s.field("interactionButton", &InteractiveObject::interactionButton)
      .doc("the on-screen interaction button")
      .required();
  s.field("requiredTexture", &InteractiveObject::requiredTexture)
      .doc("picture of the required item; required, so an empty slot can never match")
      .required();
  s.field("inventorySlots", &InteractiveObject::inventorySlots)
      .doc("the icons of the inventory row")
      .required();
  s.field("feedbackText", &InteractiveObject::feedbackText)
      .doc("label for the missing-item message")
      .required();
  s.field("lookingAtText", &InteractiveObject::lookingAtText)
      .doc("label for the looking-at message")
      .required();
  s.field("feedbackMessage", &InteractiveObject::feedbackMessage)
      .doc("shown when the required item is missing");
  s.field("lookingAtMessage", &InteractiveObject::lookingAtMessage)
      .doc("shown while the object is looked at");
  s.field("feedbackDuration", &InteractiveObject::feedbackDuration)
      .doc("time the missing-item message stays")
      .min(0)
      .unit("s");
  s.field("targetObject", &InteractiveObject::targetObject)
      .doc("the object that must be looked at (the ray must hit it exactly)")
      .required();
  s.group("Animation Triggers");
  s.field("objectToAnimate1", &InteractiveObject::objectToAnimate1)
      .doc("objects whose animation gets the trigger \"open\" (optional)");
  s.field("objectToAnimate2", &InteractiveObject::objectToAnimate2)
      .doc("a second object whose animation gets the trigger \"open\" (optional)");
  s.group("Audio Source to Delete");
  s.field("audioSourceToDelete", &InteractiveObject::audioSourceToDelete)
      .doc("audio source removed on success (optional)");
  s.state("playerInRange", &InteractiveObject::playerInRange).doc("the player is in the zone");
  s.state("isLookingAtObject", &InteractiveObject::isLookingAtObject).doc("the view ray hits targetObject");
  s.state("hasWon", &InteractiveObject::hasWon).doc("the required item was used (it acts once)");
}
GLOAM_REGISTER(InteractiveObject)

void InteractiveObject::OnStart() {
  interactionButton->object().SetActive(false);
  feedbackText->object().SetActive(false);
  // The button is a separate object that may remain after this one is destroyed on success. The
  // Ref then reads as absent and a later click does nothing.
  Ref<InteractiveObject> self = this;
  interactionButton->onClick.AddListener([self] {
    if (self) self->OnButtonClick();
  });
}

void InteractiveObject::OnTriggerEnter(Collider& other) {
  // The zone flag is not set again after a win, in step with the hasWon tests in OnUpdate and
  // OnButtonClick.
  if (other.object().CompareTag("Player") && !hasWon) playerInRange = true;
}

void InteractiveObject::OnTriggerExit(Collider& other) {
  if (!other.object().CompareTag("Player")) return;
  // With the flag off OnUpdate no longer touches the prompt, so the button and the text have to be
  // cleared here.
  playerInRange = false;
  interactionButton->object().SetActive(false);
  lookingAtText->text.clear();
}

bool InteractiveObject::CheckIfLookingAtObject() {
  // Cleared before the ray is cast, so a missing camera or a ray that hits nothing reads as not
  // looking.
  isLookingAtObject = false;
  if (Camera* cam = Camera::main()) {
    const Transform& view = cam->transform();
    RaycastHit hit;
    // Only the nearest hit is compared, so a wall in front of the target hides it. A hit on a
    // child, such as a handle with its own transform, also fails because parents are not searched.
    if (Physics::Raycast(view.position(), view.forward(), hit))
      isLookingAtObject = targetObject && hit.transform() == targetObject.get();
  }
  return isLookingAtObject;
}

void InteractiveObject::OnUpdate() {
  if (!playerInRange || hasWon) return;
  items::FollowPrompt(*lookingAtText, *interactionButton, CheckIfLookingAtObject(), lookingAtMessage);
}

void InteractiveObject::OnButtonClick() {
  // Range and win are tested again, but the view is not: the button is only shown by OnUpdate
  // while the target is looked at.
  if (!playerInRange || hasWon) return;
  // A refusal leaves the row and hasWon untouched, so the player can return with the item.
  // Clicking again while the line is still showing does not restart it.
  if (!items::Holds(inventorySlots, requiredTexture)) {
    StartSequence(items::ShowFeedback(feedbackText, feedbackMessage, feedbackDuration));
    return;
  }
  // Ends the prompt updates, which would otherwise activate the label again after it is hidden
  // below.
  hasWon = true;
  items::Consume(inventorySlots, requiredTexture);
  lookingAtText->text.clear();
  lookingAtText->object().SetActive(false);
  interactionButton->object().SetActive(false);
  // Both objects are optional, and one without an Animator is passed over without holding up the
  // other or the removal below.
  for (const Ref<SceneObject>& o : {objectToAnimate1, objectToAnimate2})
    if (o)
      if (Animator* animator = o->Get<Animator>()) animator->SetTrigger("open");
  if (audioSourceToDelete) Destroy(audioSourceToDelete.get());
  Destroy(&object());
}
