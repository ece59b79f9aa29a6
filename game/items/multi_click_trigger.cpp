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

// Counts spaced-out button presses while the player is in a zone and gives an item when the count
// is reached. Entering shows the button and leaving hides it; each click goes through
// OnButtonClick, which applies the cooldown, then looks for a free slot if this press would
// complete the count. Only after that does it change any state, so a refused press leaves no
// trace. interactionDone ends the whole exchange.
void MultiClickTrigger::Describe(Schema<MultiClickTrigger>& s) {
  s.group("Button Logic");
  s.field("interactionButton", &MultiClickTrigger::interactionButton)
      .doc("the on-screen button that is pressed");
  s.field("audioSource", &MultiClickTrigger::audioSource)
      .doc("plays the click and success sounds (optional)");
  s.field("clickSound", &MultiClickTrigger::clickSound).doc("played on every accepted press (optional)");
  s.field("successSound", &MultiClickTrigger::successSound)
      .doc("played when the count is reached (optional)");
  s.field("objectToDestroy", &MultiClickTrigger::objectToDestroy)
      .doc("destroyed when the count is reached (optional)");
  s.group("Interaction Settings");
  s.field("clickCooldown", &MultiClickTrigger::clickCooldown)
      .doc("least time between two accepted presses")
      .min(0)
      .unit("s");
  s.field("requiredClicks", &MultiClickTrigger::requiredClicks).doc("accepted presses needed").min(0);
  s.group("Inventory Settings");
  s.field("inventoryGrid", &MultiClickTrigger::inventoryGrid)
      .doc("the inventory row container; its children are the slot frames")
      .required();
  s.field("newIconTexture", &MultiClickTrigger::newIconTexture)
      .doc("the picture of the item given")
      .required();
  s.state("clickCount", &MultiClickTrigger::clickCount).doc("presses counted towards the goal");
  s.state("lastClickTime", &MultiClickTrigger::lastClickTime).doc("time of the last counted press").unit("s");
  s.state("playerInside", &MultiClickTrigger::playerInside).doc("the player is in the zone");
  s.state("interactionDone", &MultiClickTrigger::interactionDone).doc("the goal was reached (it acts once)");
}
GLOAM_REGISTER(MultiClickTrigger)

void MultiClickTrigger::OnStart() {
  // The button is optional here, and without one no click listener is attached.
  if (!interactionButton) return;
  interactionButton->object().SetActive(false);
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
  // clickCount is kept on leaving, so a player with two of three presses needs just one more after
  // coming back.
  playerInside = false;
  if (interactionButton) interactionButton->object().SetActive(false);
}

RawImage* MultiClickTrigger::FreeIcon() const {
  if (!inventoryGrid) return nullptr;
  // Tests for a missing picture instead of the active flag. The two agree as long as the row is
  // changed through Place and Clear.
  for (Transform* slot : inventoryGrid->children())
    if (RawImage* icon = items::IconOf(slot->object()); icon && !icon->texture) return icon;
  return nullptr;
}

void MultiClickTrigger::OnButtonClick() {
  if (!playerInside || interactionDone) return;
  const float now = Time::time();
  // With a cooldown of 1, presses at 10, 10.5 and 11 s count at 10 and 11: the early one does not
  // move lastClickTime, and a gap of exactly the cooldown is accepted. The starting value of -999
  // lets the first press through.
  if (now - lastClickTime < clickCooldown) return;
  RawImage* icon = nullptr;
  // The slot is looked up only for the completing press, the third when requiredClicks is 3. On
  // refusal clickCount stays at 2 and the time is unchanged, so the player can free a slot and
  // press again at once.
  if (clickCount + 1 >= requiredClicks && !(icon = FreeIcon())) {
    Log::Info("Inventory full!");
    return;
  }
  lastClickTime = now;
  ++clickCount;
  if (audioSource && clickSound) audioSource->PlayOneShot(clickSound, 1);
  // Past this line the test above has also held, so icon is not null. A requiredClicks of 0
  // behaves like 1, since the count is already 1 here.
  if (clickCount < requiredClicks) return;
  interactionDone = true;
  if (interactionButton) interactionButton->object().SetActive(false);
  if (objectToDestroy) Destroy(objectToDestroy.get());
  if (audioSource && successSound) audioSource->PlayOneShot(successSound, 1);
  AssignInventorySlot(*icon);
}

void MultiClickTrigger::AssignInventorySlot(RawImage& icon) { items::Place(icon, newIconTexture); }
