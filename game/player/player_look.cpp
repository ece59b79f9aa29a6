// PlayerLook: moving the mouse forward looks up.
#include "game/player/player_look.h"

#include "core/time.h"
#include "input/input.h"

using namespace engine;

// Converts each frame's mouse axes to degrees, adding yaw to the body step by step but keeping
// pitch as a total in xRot. The clamped total is written to both the camera and the glasses, so
// they stay aligned. While Active is false xRot is kept, and looking resumes from the same pitch.
void PlayerLook::Describe(Schema<PlayerLook>& s) {
  s.field("Sensitivity", &PlayerLook::Sensitivity);
  s.field("Player", &PlayerLook::Player).required();
  s.field("PlayerGlasses", &PlayerLook::PlayerGlasses).required();
  s.state("xRot", &PlayerLook::xRot);
  s.state("Active", &PlayerLook::Active);
}
GLOAM_REGISTER(PlayerLook)

void PlayerLook::OnStart() { Input::SetPointerLocked(true); }

void PlayerLook::OnUpdate() {
  if (Input::GetKeyDown(Key::Escape)) Active = !Active;
  if (!Active) return;
  const float mx = Input::GetAxis("Mouse X") * Sensitivity * Time::delta();
  const float my = Input::GetAxis("Mouse Y") * Sensitivity * Time::delta();
  xRot = Clamp(xRot - my, -90.0f, 90.0f);
  transform().SetLocalEulerAngles({xRot, 0, 0});
  Player->Rotate({0, mx, 0});
  PlayerGlasses->SetLocalEulerAngles({xRot, 0, 0});
}
