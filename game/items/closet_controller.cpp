// ClosetController: the state flips on the call, not when the animation ends. The lock is a
// sequence, which deactivation ends; re-enabling lifts a lock that was cut short so the closet
// cannot stay locked for good.
#include "game/items/closet_controller.h"

#include "animation/animator.h"
#include "lights/light_action.h"

using namespace engine;

void ClosetController::Describe(Schema<ClosetController>& s) {
  s.field("_onInteractAction", &ClosetController::_onInteractAction)
      .doc("the light action performed on every open and close")
      .required();
  s.state("_isOpen", &ClosetController::_isOpen).doc("the doors stand open");
  s.state("_canInteract", &ClosetController::_canInteract).doc("not moving: a press is taken");
}
GLOAM_REGISTER(ClosetController)

void ClosetController::OnStart() { closetAnimation = Get<Animator>(); }

void ClosetController::OnEnable() { _canInteract = true; }

void ClosetController::InteractWithCloset() {
  if (!_canInteract) return;
  if (!closetAnimation) closetAnimation = Get<Animator>();
  if (closetAnimation) closetAnimation->SetTrigger(_isOpen ? "CloseCloset" : "OpenCloset");
  _isOpen = !_isOpen;
  _onInteractAction->PerformAction();
  StartSequence(Lock());
}

Sequence ClosetController::Lock() {
  _canInteract = false;
  co_await Seconds{kLockSeconds};
  _canInteract = true;
}
