// AudioTrigger: each entry plays on its own temporary emitter, so entries overlap.
#include "game/presentation/audio_trigger.h"

#include "audio/audio_source.h"
#include "physics/collider.h"

using namespace engine;

// When an object tagged Player enters the trigger, the sound starts at this object's position with
// the configured volume and caption.
void AudioTrigger::Describe(Schema<AudioTrigger>& s) {
  s.group("Audio Settings");
  s.field("soundToPlay", &AudioTrigger::soundToPlay).doc("the sound (optional)");
  s.field("volume", &AudioTrigger::volume).doc("playback volume").min(0).max(1);
  s.field("caption", &AudioTrigger::caption)
      .doc("shown while the sound plays, when the player has captions on (empty: none)");
  s.state("plays", &AudioTrigger::plays_).doc("times the sound was started");
}
GLOAM_REGISTER(AudioTrigger)

void AudioTrigger::OnTriggerEnter(Collider& other) {
  // An entry without a sound assigned stops here too, so plays_ counts playbacks requested rather
  // than entries into the volume.
  if (!other.object().CompareTag("Player") || !soundToPlay) return;
  AudioSource::PlayClipAtPoint(soundToPlay, transform().position(), volume, caption);
  ++plays_;
}
