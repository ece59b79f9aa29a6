// BackKey: a desktop's Escape first lets a captured mouse go (the controller does that in the same
// frame), so the capture is judged as it stood before this frame's updates, whatever their order.
#include "game/flow/back_key.h"

#include "input/input.h"
#include "ui/button.h"

void BackKey::Describe(engine::Schema<BackKey>& s) {
  s.field("back", &BackKey::back).doc("buttons Back stands for, first showing one wins");
  s.field("background", &BackKey::background).doc("buttons going to the background stands for, first showing one wins");
}
GLOAM_REGISTER(BackKey)

bool BackKey::Press(const std::vector<engine::Ref<engine::Button>>& buttons) {
  for (const auto& b : buttons) {
    if (!b || !b->isActiveAndEnabled() || !b->IsInteractable()) continue;
    b->onClick.Invoke();
    return true;
  }
  return false;
}

void BackKey::OnUpdate() {
  if (engine::Input::GetAppEvent(engine::AppEvent::Background)) Press(background);
  if (engine::Input::GetKeyDown(engine::Key::Escape) && !capturedBefore) Press(back);
  capturedBefore = engine::Input::pointerLocked();
}
