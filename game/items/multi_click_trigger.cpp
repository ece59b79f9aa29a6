// MultiClickTrigger: a press that comes within the cooldown is ignored entirely. With no free
// slot the completing press is refused with "Inventory full!" and the button stays, so the item
// can never be destroyed along with its only source.
#include "game/items/multi_click_trigger.h"

#include "audio/audio_source.h"
#include "core/engine.h"
#include "core/log.h"
#include "core/time.h"
#include "game/items/inventory_slots.h"
#include "physics/collider.h"
#include "ui/button.h"

using namespace engine;

// Counts presses of an on-screen button while the player stands in the trigger volume; the press
// that reaches requiredClicks destroys one object and puts a picture into the inventory row.
// OnStart hides the button and wires it to OnButtonClick, and the trigger events set playerInside
// and show or hide it. The count survives leaving the volume, and once interactionDone is set
// nothing here clears it.
void MultiClickTrigger::Describe(Schema<MultiClickTrigger>& s) {
  s.group("Button Logic");
  s.field("interactionButton", &MultiClickTrigger::interactionButton);
  s.field("audioSource", &MultiClickTrigger::audioSource);
  s.field("clickSound", &MultiClickTrigger::clickSound);
  s.field("successSound", &MultiClickTrigger::successSound);
  s.field("objectToDestroy", &MultiClickTrigger::objectToDestroy);
  s.group("Interaction Settings");
  s.field("clickCooldown", &MultiClickTrigger::clickCooldown).min(0).unit("s");
  s.field("requiredClicks", &MultiClickTrigger::requiredClicks).min(0);
  s.group("Inventory Settings");
  s.field("inventoryGrid", &MultiClickTrigger::inventoryGrid).required();
  s.field("newIconTexture", &MultiClickTrigger::newIconTexture).required();
  s.state("clickCount", &MultiClickTrigger::clickCount);
  s.state("lastClickTime", &MultiClickTrigger::lastClickTime);
  s.state("playerInside", &MultiClickTrigger::playerInside);
  s.state("interactionDone", &MultiClickTrigger::interactionDone);
}
GLOAM_REGISTER(MultiClickTrigger)

void MultiClickTrigger::OnStart() {
  if (!interactionButton) return;
  interactionButton->object().SetActive(false);
  // Captured as a Ref because the button may outlive this component; a click then finds it absent
  // and does nothing.
  Ref<MultiClickTrigger> self = this;
  interactionButton->onClick.AddListener([self] {
    if (self) self->OnButtonClick();
  });
}

void MultiClickTrigger::OnTriggerEnter(Collider& other) {
  if (!other.object().CompareTag("Player") || interactionDone) return;
  playerInside = true;
  if (interactionButton) interactionButton->object().SetActive(true);
}

void MultiClickTrigger::OnTriggerExit(Collider& other) {
  if (!other.object().CompareTag("Player")) return;
  playerInside = false;
  if (interactionButton) interactionButton->object().SetActive(false);
}

RawImage* MultiClickTrigger::FreeIcon() const {
  if (!inventoryGrid) return nullptr;
  // Free means an icon without a picture here, whatever its active flag. Slots are tried in child
  // order.
  for (Transform* slot : inventoryGrid->children())
    if (RawImage* icon = inventory::IconOf(slot->object()); icon && !icon->texture) return icon;
  return nullptr;
}

void MultiClickTrigger::OnButtonClick() {
  if (!playerInside || interactionDone) return;
  const float now = Time::time();
  // The initial -999 lets the first press through: at time 0 with a cooldown of 1, 0 + 999 is not
  // below 1.
  if (now - lastClickTime < clickCooldown) return;
  RawImage* icon = nullptr;
  // The slot is looked up before anything is counted. With requiredClicks 3, presses 1 and 2 skip
  // the search and press 3 needs a free icon; a refusal leaves the count at 2 and starts no
  // cooldown, so the player can retry at once.
  if (clickCount + 1 >= requiredClicks && !(icon = FreeIcon())) {
    Log::Info("Inventory full!");
    return;
  }
  lastClickTime = now;
  ++clickCount;
  if (audioSource && clickSound) audioSource->PlayOneShot(clickSound, 1);
  if (clickCount < requiredClicks) return;
  interactionDone = true;
  if (interactionButton) interactionButton->object().SetActive(false);
  if (objectToDestroy) Destroy(objectToDestroy.get());
  if (audioSource && successSound) audioSource->PlayOneShot(successSound, 1);
  // icon cannot be null here: passing the count check means the search above ran and found one.
  AssignInventorySlot(*icon);
}

void MultiClickTrigger::AssignInventorySlot(RawImage& icon) { inventory::Place(icon, newIconTexture); }
