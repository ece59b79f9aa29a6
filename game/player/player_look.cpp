// PlayerLook: moving the mouse forward looks up.
#include "game/player/player_look.h"

#include "core/time.h"
#include "game/display/player_options.h"
#include "input/input.h"

using namespace engine;

// Mouse movement becomes two rotations: yaw is a relative turn of Player, while pitch accumulates
// in xRot and is written as an absolute angle to this object and PlayerGlasses.
void PlayerLook::Describe(Schema<PlayerLook>& s) {
  s.field("Sensitivity", &PlayerLook::Sensitivity)
      .doc("degrees per unit of mouse axis per second of frame time");
  s.field("Player", &PlayerLook::Player).doc("the player's body, turned about its up axis").required();
  s.field("PlayerGlasses", &PlayerLook::PlayerGlasses)
      .doc("a second head-mounted object that follows the pitch")
      .required();
  s.state("xRot", &PlayerLook::xRot).doc("the camera's pitch").unit("degrees");
  s.state("Active", &PlayerLook::Active).doc("looking follows the drags");
}
GLOAM_REGISTER(PlayerLook)

void PlayerLook::OnStart() { Input::SetPointerLocked(true); }

void PlayerLook::OnUpdate() {
  if (Input::GetKeyDown(Key::Escape)) Active = !Active;
  if (!Active) return;
  const float mx = Input::GetAxis("Mouse X") * Sensitivity * Time::delta();
  const float my = Input::GetAxis("Mouse Y") * Sensitivity * Time::delta() *
                   (PlayerOptions::Get(PlayerSwitch::InvertLook) ? -1.0f : 1.0f);
  // Subtracted because a smaller pitch looks up: an axis value of 1.5 at Sensitivity 100 and a
  // 0.02 s frame gives my = 3, taking xRot from 0 to -3. Clamping the stored value means movement
  // past the limit does not pile up.
  xRot = Clamp(xRot - my, -90.0f, 90.0f);
  transform().SetLocalEulerAngles({xRot, 0, 0});
  Player->Rotate({0, mx, 0});
  PlayerGlasses->SetLocalEulerAngles({xRot, 0, 0});
}
