// StartOfGame: the three phases run in order within one frame, so a phase that ends lets the next
// begin at once.
#include "game/flow/start_of_game.h"

#include "core/time.h"
#include "ui/canvas_group.h"

// Plays the opening as a small state machine: three flags pass control from fade-in to hold to
// fade-out, and OnUpdate advances whichever is set. OnStart prepares the opacities, or switches
// the object off if the opening has already begun in this process.
void StartOfGame::Describe(engine::Schema<StartOfGame>& s) {
  s.group("References");
  s.field("panelGroup", &StartOfGame::panelGroup);
  s.field("contentGroup", &StartOfGame::contentGroup);
  s.group("Timings");
  s.field("fadeInSpeed", &StartOfGame::fadeInSpeed).positive().unit("alpha/s");
  s.field("waitTimeAfterFadeIn", &StartOfGame::waitTimeAfterFadeIn).unit("s");
  s.field("fadeOutSpeed", &StartOfGame::fadeOutSpeed).positive().unit("alpha/s");
  s.state("fadingIn", &StartOfGame::fadingIn);
  s.state("waiting", &StartOfGame::waiting);
  s.state("fadingOut", &StartOfGame::fadingOut);
  s.state("waitTimer", &StartOfGame::waitTimer);
}
GLOAM_REGISTER(StartOfGame)

void StartOfGame::OnStart() {
  if (hasPlayed) {
    object().SetActive(false);
    return;
  }
  // Set at the beginning, not the end, so an opening cut short by a scene change does not play
  // again.
  hasPlayed = true;
  if (contentGroup) contentGroup->alpha = 0;
  if (panelGroup) panelGroup->alpha = 1;
}

void StartOfGame::OnUpdate() {
  if (fadingIn && contentGroup) {
    contentGroup->alpha += engine::Time::delta() * fadeInSpeed;
    if (contentGroup->alpha >= 1) {
      contentGroup->alpha = 1;
      fadingIn = false;
      waiting = true;
      waitTimer = 0;
    }
  }
  // A separate if, so the frame that ends the fade also counts towards the hold. With default
  // timings and 0.5 s frames, the content is full on frame 2, the hold reaches 2 s on frame 5, and
  // the panel is gone on frame 6.
  if (waiting) {
    waitTimer += engine::Time::delta();
    if (waitTimer >= waitTimeAfterFadeIn) {
      waiting = false;
      fadingOut = true;
    }
  }
  if (fadingOut && panelGroup) {
    panelGroup->alpha -= engine::Time::delta() * fadeOutSpeed;
    if (panelGroup->alpha <= 0) {
      panelGroup->alpha = 0;
      fadingOut = false;
      object().SetActive(false);
    }
  }
}
