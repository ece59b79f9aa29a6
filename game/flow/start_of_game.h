// StartOfGame: the level's opening panel, once per run of the application: the content fades in,
// holds, and the whole panel fades out; then its object goes inactive.
#pragma once
#include "content/schema.h"

namespace engine {
class CanvasGroup;
}

class StartOfGame : public engine::Component {
  GLOAM_COMPONENT(StartOfGame, engine::Component)
 public:
  /// the whole opening panel (optional)
  engine::Ref<engine::CanvasGroup> panelGroup;
  /// the panel's texts and pictures (optional)
  engine::Ref<engine::CanvasGroup> contentGroup;
  /// rise of the content's opacity [alpha/s, > 0]
  float fadeInSpeed = 1;
  /// time the content stays fully shown [s]
  float waitTimeAfterFadeIn = 2;
  /// fall of the panel's opacity [alpha/s, > 0]
  float fadeOutSpeed = 1;

  // Set once the opening has begun; kept for the life of the process.
  static inline bool hasPlayed = false;

  static void Describe(engine::Schema<StartOfGame>& s);
  void OnStart() override;
  void OnUpdate() override;

 private:
  /// the content is fading in
  bool fadingIn = true;
  /// the content is held fully shown
  bool waiting = false;
  /// the panel is fading out
  bool fadingOut = false;
  /// time held so far [s]
  float waitTimer = 0;
};
