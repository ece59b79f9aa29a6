// AudioListener registration; the world reads its transform when it mirrors positions.
#include "audio/audio_listener.h"

#include <cmath>

#include "content/schema.h"

namespace engine {

// Volumes are static, so they belong to the program and not to one listener object: the setters
// store them limited to 0..1, and sources multiply them in through Mix.
GLOAM_REGISTER(AudioListener)

const std::vector<std::pair<const char*, AudioGroup>>& EnumNames<AudioGroup>::values() {
  static const std::vector<std::pair<const char*, AudioGroup>> v{{"Effects", AudioGroup::Effects},
                                                                 {"Ambience", AudioGroup::Ambience}};
  return v;
}

namespace {
// The finite test comes first, so infinities give 1 just as NaN does; -0.5 gives 0 and 1.7 gives
// 1.
float Volume01(float v) { return std::isfinite(v) ? std::fmin(std::fmax(v, 0.0f), 1.0f) : 1.0f; }
}  // namespace

void AudioListener::SetVolume(float v) { volume_ = Volume01(v); }
void AudioListener::SetGroupVolume(AudioGroup g, float v) { groupVolumes_[static_cast<int>(g)] = Volume01(v); }
void AudioListener::ResetVolumes() {
  volume_ = 1;
  for (float& g : groupVolumes_) g = 1;
}

void AudioListener::Describe(Schema<AudioListener>&) {}

}  // namespace engine
