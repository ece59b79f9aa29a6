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

// Spends a required item on a target, triggers up to two animations and then destroys its own
// object. While playerInRange holds, OnUpdate runs the look test and hands the result to the
// shared prompt code. OnButtonClick starts the feedback sequence when the item is missing;
// otherwise it sets hasWon, consumes the item, clears the prompt and finishes with the animations
// and destruction.
void InteractiveObject::Describe(Schema<InteractiveObject>& s) {
  s.group("UI Elements");
  s.field("interactionButton", &InteractiveObject::interactionButton).required();
  s.field("requiredTexture", &InteractiveObject::requiredTexture).required();
  s.field("inventorySlots", &InteractiveObject::inventorySlots).required();
  s.field("feedbackText", &InteractiveObject::feedbackText).required();
  s.field("lookingAtText", &InteractiveObject::lookingAtText).required();
  s.field("feedbackMessage", &InteractiveObject::feedbackMessage);
  s.field("lookingAtMessage", &InteractiveObject::lookingAtMessage);
  s.field("feedbackDuration", &InteractiveObject::feedbackDuration).min(0).unit("s");
  s.field("targetObject", &InteractiveObject::targetObject).required();
  s.group("Animation Triggers");
  s.field("objectToAnimate1", &InteractiveObject::objectToAnimate1);
  s.field("objectToAnimate2", &InteractiveObject::objectToAnimate2);
  s.group("Audio Source to Delete");
  s.field("audioSourceToDelete", &InteractiveObject::audioSourceToDelete);
  s.state("playerInRange", &InteractiveObject::playerInRange);
  s.state("isLookingAtObject", &InteractiveObject::isLookingAtObject);
  s.state("hasWon", &InteractiveObject::hasWon);
}
GLOAM_REGISTER(InteractiveObject)

void InteractiveObject::OnStart() {
  interactionButton->object().SetActive(false);
  feedbackText->object().SetActive(false);
  // This object is destroyed on success while the listener remains on the button, so the lambda
  // holds a Ref and tests it before calling.
  Ref<InteractiveObject> self = this;
  interactionButton->onClick.AddListener([self] {
    if (self) self->OnButtonClick();
  });
}

void InteractiveObject::OnTriggerEnter(Collider& other) {
  if (other.object().CompareTag("Player") && !hasWon) playerInRange = true;
}

void InteractiveObject::OnTriggerExit(Collider& other) {
  if (!other.object().CompareTag("Player")) return;
  playerInRange = false;
  // OnUpdate stops following the view once the player is out of range, so whatever it last showed
  // must be cleared here.
  interactionButton->object().SetActive(false);
  lookingAtText->text.clear();
}

bool InteractiveObject::CheckIfLookingAtObject() {
  // Cleared first, so a missing camera or a ray that hits nothing reads as not looking.
  isLookingAtObject = false;
  if (Camera* cam = Camera::main()) {
    const Transform& view = cam->transform();
    RaycastHit hit;
    // No length is passed, so the reach is Raycast's own default. The hit transform must equal the
    // target: a hit reported on a child of it gives false, as does an unset target.
    if (Physics::Raycast(view.position(), view.forward(), hit))
      isLookingAtObject = targetObject && hit.transform() == targetObject.get();
  }
  return isLookingAtObject;
}

void InteractiveObject::OnUpdate() {
  if (!playerInRange || hasWon) return;
  item_prompt::Follow(*lookingAtText, *interactionButton, CheckIfLookingAtObject(), lookingAtMessage);
}

void InteractiveObject::OnButtonClick() {
  if (!playerInRange || hasWon) return;
  if (!inventory::Holds(inventorySlots, requiredTexture)) {
    StartSequence(item_prompt::ShowFeedback(feedbackText, feedbackMessage, feedbackDuration));
    return;
  }
  // Destruction lands at the end of the frame, not at the call below, so this flag is what refuses
  // another click or update until then.
  hasWon = true;
  inventory::Consume(inventorySlots, requiredTexture);
  // The prompt and button are taken down before the object goes, because OnUpdate does nothing
  // after hasWon and would not hide them.
  lookingAtText->text.clear();
  lookingAtText->object().SetActive(false);
  interactionButton->object().SetActive(false);
  // The two targets are independent: an unset one, or one without an Animator, is skipped and the
  // other still gets its trigger.
  for (const Ref<SceneObject>& o : {objectToAnimate1, objectToAnimate2})
    if (o)
      if (Animator* animator = o->Get<Animator>()) animator->SetTrigger("open");
  if (audioSourceToDelete) Destroy(audioSourceToDelete.get());
  Destroy(&object());
}
