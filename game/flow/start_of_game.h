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
  engine::Ref<engine::CanvasGroup> panelGroup;
  engine::Ref<engine::CanvasGroup> contentGroup;
  float fadeInSpeed = 1;
  float waitTimeAfterFadeIn = 2;
  float fadeOutSpeed = 1;

  // Set once the opening has begun; kept for the life of the process.
  static inline bool hasPlayed = false;

  static void Describe(engine::Schema<StartOfGame>& s);
  void OnStart() override;
  void OnUpdate() override;

 private:
  bool fadingIn = true;
  bool waiting = false;
  bool fadingOut = false;
  float waitTimer = 0;
};
