// AudioTrigger: plays a sound where it stands each time the player walks into its volume.
#pragma once
#include "audio/audio_clip.h"
#include "content/schema.h"

class AudioTrigger : public engine::Component {
  GLOAM_COMPONENT(AudioTrigger, engine::Component)
 public:
  engine::Asset<engine::AudioClip> soundToPlay;
  float volume = 1.0f;
  std::string caption;

  static void Describe(engine::Schema<AudioTrigger>& s);
  void OnTriggerEnter(engine::Collider& other) override;
  int plays() const { return plays_; }

 private:
  int plays_ = 0;
};
