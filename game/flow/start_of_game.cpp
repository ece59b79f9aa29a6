// StartOfGame: the three phases run in order within one frame, so a phase that ends lets the next
// begin at once.
#include "game/flow/start_of_game.h"

#include "core/time.h"
#include "ui/canvas_group.h"

// Plays the opening panel once: its content fades in, is held, and then the whole panel fades out
// and the object goes inactive. OnStart sets the starting opacities, or hides the object at once
// if hasPlayed is already set. OnUpdate then moves through the phases, each clearing its own flag
// and setting the next one's.
void StartOfGame::Describe(engine::Schema<StartOfGame>& s) {
  s.group("References");
  s.field("panelGroup", &StartOfGame::panelGroup).doc("the whole opening panel (optional)");
  s.field("contentGroup", &StartOfGame::contentGroup).doc("the panel's texts and pictures (optional)");
  s.group("Timings");
  s.field("fadeInSpeed", &StartOfGame::fadeInSpeed)
      .doc("rise of the content's opacity")
      .positive()
      .unit("alpha/s");
  s.field("waitTimeAfterFadeIn", &StartOfGame::waitTimeAfterFadeIn)
      .doc("time the content stays fully shown")
      .unit("s");
  s.field("fadeOutSpeed", &StartOfGame::fadeOutSpeed)
      .doc("fall of the panel's opacity")
      .positive()
      .unit("alpha/s");
  s.state("fadingIn", &StartOfGame::fadingIn).doc("the content is fading in");
  s.state("waiting", &StartOfGame::waiting).doc("the content is held fully shown");
  s.state("fadingOut", &StartOfGame::fadingOut).doc("the panel is fading out");
  s.state("waitTimer", &StartOfGame::waitTimer).doc("time held so far").unit("s");
}
GLOAM_REGISTER(StartOfGame)

void StartOfGame::OnStart() {
  if (hasPlayed) {
    object().SetActive(false);
    return;
  }
  hasPlayed = true;
  if (contentGroup) contentGroup->alpha = 0;
  if (panelGroup) panelGroup->alpha = 1;
}

void StartOfGame::OnUpdate() {
  if (fadingIn && contentGroup) {
    // Opacity grows by speed times frame time, so a speed of 0.5 takes about two seconds from 0 to
    // 1.
    contentGroup->alpha += engine::Time::delta() * fadeInSpeed;
    if (contentGroup->alpha >= 1) {
      contentGroup->alpha = 1;
      fadingIn = false;
      waiting = true;
      waitTimer = 0;
    }
  }
  if (waiting) {
    // The frame that completes the fade-in already counts here: with a frame of 0.02 s and a wait
    // of 0, the hold ends and the fade-out begins in that same frame.
    waitTimer += engine::Time::delta();
    if (waitTimer >= waitTimeAfterFadeIn) {
      waiting = false;
      fadingOut = true;
    }
  }
  if (fadingOut && panelGroup) {
    panelGroup->alpha -= engine::Time::delta() * fadeOutSpeed;
    if (panelGroup->alpha <= 0) {
      // The last step usually overshoots, say from 0.01 to -0.01, so the opacity is set to exactly
      // 0.
      panelGroup->alpha = 0;
      fadingOut = false;
      object().SetActive(false);
    }
  }
}
