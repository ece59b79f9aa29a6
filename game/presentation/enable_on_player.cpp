// EnableOnPlayer: later entries find the object already active and change nothing.
#include "game/presentation/enable_on_player.h"

#include "physics/collider.h"

using namespace engine;

void EnableOnPlayer::Describe(Schema<EnableOnPlayer>& s) {
  s.field("objectToEnable", &EnableOnPlayer::objectToEnable)
      .doc("the object activated (optional); nothing deactivates it again");
}
GLOAM_REGISTER(EnableOnPlayer)

void EnableOnPlayer::OnTriggerEnter(Collider& other) {
  if (other.object().CompareTag("Player") && objectToEnable) objectToEnable->SetActive(true);
}
