/*
 * Parses the input as an animation clip and, if accepted, goes on to collect its events and sample
 * its tracks.
 */
#include "animation/animation_clip.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace engine;
  fuzz::Setup();
  std::vector<ContentError> errors;
  if (auto clip = AnimationClip::Parse(fuzz::Text(data, size), "fuzz.yaml", errors)) {
    // Sampling and event windows read what the parse accepted.
    std::vector<const ClipEvent*> events;
    // The added 1 keeps the window from being empty when length is 0.
    clip->CollectEvents(0, clip->length * 3 + 1, true, true, events);
    for (auto& t : clip->tracks) t.Sample(clip->LocalTime(0.5, true));
  }
  return 0;
}
