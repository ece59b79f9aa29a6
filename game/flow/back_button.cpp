// BackButton: immediate load; takes effect at the start of the next frame.
#include "game/flow/back_button.h"

#include "core/engine.h"
#include "core/log.h"
#include "core/scene.h"
#include "ui/button.h"

// Ties the Button found at start to a scene load. The schema offers the same method as an
// operation, which does not depend on that Button.
void BackButton::Describe(engine::Schema<BackButton>& s) { s.op("ReturnToMainMenu", &BackButton::ReturnToMainMenu); }
GLOAM_REGISTER(BackButton)

void BackButton::OnStart() {
  button = Get<engine::Button>();
  if (!button) {
    engine::Log::Error("BackButton on '" + object().path() + "' needs a Button on the same object");
    return;
  }
  // The listener tests a Ref at each click; a bare this would dangle if the component went before
  // the button.
  engine::Ref<BackButton> self = this;
  button->onClick.AddListener([self] {
    if (self) self->ReturnToMainMenu();
  });
}

void BackButton::ReturnToMainMenu() { engine::Engine::Current().scenes().Load("Start"); }
