// JumpscareCube: one second after the player walks into its volume, drops a figure from above in
// front of the view with a scare sound; the figure is removed shortly after.
#pragma once
#include "audio/audio_clip.h"
#include "content/loader.h"
#include "content/schema.h"

class JumpscareCube : public engine::Component {
  GLOAM_COMPONENT(JumpscareCube, engine::Component)
 public:
  engine::Asset<engine::ObjectTemplate> enemyTemplate;
  engine::Asset<engine::AudioClip> scareSound;
  std::string scareCaption;
  float spawnDistance = 2.0f;
  float spawnHeight = 3.0f;
  float fallSpeed = 20.0f;
  float destroyDelay = 1.5f;

  static constexpr float kTriggerDelay = 1.0f;

  static void Describe(engine::Schema<JumpscareCube>& s);
  void OnTriggerEnter(engine::Collider& other) override;
  void TriggerJumpscare();

  bool fired() const { return triggered; }

 private:
  bool triggered = false;
};
