// JumpscareCube: one second after the player walks into its volume, drops a figure from above in
// front of the view with a scare sound; the figure is removed shortly after.
#pragma once
#include "audio/audio_clip.h"
#include "content/loader.h"
#include "content/schema.h"

class JumpscareCube : public engine::Component {
  GLOAM_COMPONENT(JumpscareCube, engine::Component)
 public:
  /// the figure that drops (harmless: no "Enemy" tag, no damage)
  engine::Asset<engine::ObjectTemplate> enemyTemplate;
  /// played once at the camera
  engine::Asset<engine::AudioClip> scareSound;
  /// horizontal distance ahead of the camera [world units]
  float spawnDistance = 2.0f;
  /// height above the camera [world units]
  float spawnHeight = 3.0f;
  /// initial downward speed [units/s, >= 0]
  float fallSpeed = 20.0f;
  /// time until the dropped figure is removed [s, >= 0]
  float destroyDelay = 1.5f;

  static constexpr float kTriggerDelay = 1.0f;

  static void Describe(engine::Schema<JumpscareCube>& s);
  void OnTriggerEnter(engine::Collider& other) override;
  void TriggerJumpscare();

  bool fired() const { return triggered; }

 private:
  /// the scare has fired (it fires once)
  bool triggered = false;
};
