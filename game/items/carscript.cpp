// carscript: every click without the item starts its own message sequence; the first to end
// hides the label.
#include "game/items/carscript.h"

#include "core/engine.h"
#include "core/log.h"
#include "game/items/inventory_slots.h"
#include "physics/collider.h"
#include "ui/button.h"
#include "ui/text.h"

using namespace engine;

// Shows an interaction button while the player is in the zone and answers its click. The trigger
// callbacks keep playerInRange and the button's visibility in step. OnButtonClick looks for the
// required picture in the row and either logs the win or starts ShowFeedback, which shows the
// label, waits and hides it. A win changes no state, so the row is checked anew at each click.
void carscript::Describe(Schema<carscript>& s) {
  s.group("UI Elements");
  s.field("interactionButton", &carscript::interactionButton)
      .doc("the on-screen interaction button")
      .required();
  s.field("requiredTexture", &carscript::requiredTexture)
      .doc("picture of the required item; required, so an empty slot can never match")
      .required();
  s.field("inventorySlots", &carscript::inventorySlots).doc("the icons of the inventory row").required();
  s.field("feedbackText", &carscript::feedbackText).doc("label for the missing-item message").required();
  s.field("feedbackDuration", &carscript::feedbackDuration).doc("time the message stays").min(0).unit("s");
  s.field("missingItemMessage", &carscript::missingItemMessage)
      .doc("shown when the required item is missing");
  s.state("playerInRange", &carscript::playerInRange).doc("the player is in the zone");
}
GLOAM_REGISTER(carscript)

void carscript::OnStart() {
  // Both start hidden however the scene was set up; an entry shows the button and a failed click
  // the label.
  interactionButton->object().SetActive(false);
  feedbackText->object().SetActive(false);
  // The listener is held by the button, so it reaches this component through a Ref and does
  // nothing once the component is gone.
  Ref<carscript> self = this;
  interactionButton->onClick.AddListener([self] {
    if (self) self->OnButtonClick();
  });
}

void carscript::OnTriggerEnter(Collider& other) {
  if (!other.object().CompareTag("Player")) return;
  playerInRange = true;
  interactionButton->object().SetActive(true);
}

void carscript::OnTriggerExit(Collider& other) {
  if (!other.object().CompareTag("Player")) return;
  playerInRange = false;
  interactionButton->object().SetActive(false);
}

void carscript::OnButtonClick() {
  // The range is checked here too, so a call from elsewhere cannot win or show the message outside
  // the zone.
  if (!playerInRange) return;
  if (items::Holds(inventorySlots, requiredTexture)) {
    Log::Info("Won the game!");
    return;
  }
  StartSequence(ShowFeedback(missingItemMessage));
}

Sequence carscript::ShowFeedback(std::string message) {
  feedbackText->text = message;
  feedbackText->object().SetActive(true);
  co_await Seconds{feedbackDuration};
  feedbackText->object().SetActive(false);
}
