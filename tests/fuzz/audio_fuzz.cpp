// WAV and OGG Vorbis clips.
#include "audio/audio_clip.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  engine::AudioClip::Decode(data, size, "fuzz", error);
  return 0;
}
