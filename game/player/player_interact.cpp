// PlayerInteract: a switch that carries a light action is toggled, never also performed (the
// switch performs its own action); an object with both a light action and a closet is used twice.
#include "game/player/player_interact.h"

#include "game/items/closet_controller.h"
#include "input/input.h"
#include "lights/light_action.h"
#include "lights/light_switch_controller.h"
#include "physics/physics.h"
#include "ui/button.h"
#include "ui/text.h"

using namespace engine;

// Once per update a single ray from this object's position along its forward axis decides what E
// does. The object it hits is asked for a light action, a switch and a closet, and finding one
// sets interactableInRange. The rest of the same update reads that flag to keep E from also
// pressing a HUD button and to pick the cursor colour.
void PlayerInteract::Describe(Schema<PlayerInteract>& s) {
  s.field("CursorText", &PlayerInteract::CursorText)
      .doc("the cursor mark in the middle of the screen")
      .required();
  s.field("maxInteractDistance", &PlayerInteract::maxInteractDistance)
      .doc("reach of the interaction ray")
      .positive()
      .unit("units");
  s.field("interactionButtons", &PlayerInteract::interactionButtons)
      .doc("the HUD's interaction buttons E stands for; the first one shown and interactable is pressed");
  s.state("interactableInRange", &PlayerInteract::interactableInRange)
      .doc("something to interact with is in reach");
}
GLOAM_REGISTER(PlayerInteract)

void PlayerInteract::OnUpdate() {
  RaycastHit hit;
  if (Physics::Raycast(transform().position(), transform().forward(), hit, maxInteractDistance)) {
    SceneObject& target = *hit.object();
    const bool pressed = Input::GetKeyDown(Key::E);
    auto* action = target.Get<Quorvel::LightAction>();
    auto* lightSwitch = target.Get<Quorvel::LightSwitchController>();
    if (action && !lightSwitch) {
      interactableInRange = true;
      if (pressed) action->PerformAction();
    }
    if (lightSwitch) {
      interactableInRange = true;
      if (pressed) lightSwitch->ToggleSwitch();
    }
    if (auto* closet = target.Get<ClosetController>()) {
      interactableInRange = true;
      if (pressed) closet->InteractWithCloset();
    }
  }
  // Must follow the ray test, because the flag set there reserves the key press for the object
  // that was hit. The loop stops at the first usable button, so the order of interactionButtons is
  // their priority.
  if (!interactableInRange && Input::GetKeyDown(Key::E))
    for (auto& b : interactionButtons)
      if (b && b->object().activeInHierarchy() && b->isActiveAndEnabled() && b->IsInteractable()) {
        b->onClick.Invoke();
        break;
      }
  if (interactableInRange) {
    CursorText->color = kUsable;
    // Cleared after its last use so the next update starts from false; otherwise the cursor would
    // stay green and E would no longer reach the buttons.
    interactableInRange = false;
  } else {
    CursorText->color = kIdle;
  }
}
