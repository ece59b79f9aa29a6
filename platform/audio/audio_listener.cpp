// AudioListener registration; the world reads its transform when it mirrors positions.
#include "audio/audio_listener.h"

#include "content/schema.h"

namespace engine {

GLOAM_REGISTER(AudioListener)

void AudioListener::Describe(Schema<AudioListener>&) {}

}  // namespace engine
