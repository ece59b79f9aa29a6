// Audio rooms and the doors between them.
#include "audio/audio_room.h"

#include <cmath>

#include "content/schema.h"

namespace engine {

GLOAM_REGISTER(AudioRoom)
GLOAM_REGISTER(AudioDoor)

const std::vector<std::pair<const char*, AudioReverb>>& EnumNames<AudioReverb>::values() {
  static const std::vector<std::pair<const char*, AudioReverb>> v{
      {"None", AudioReverb::None},         {"Room", AudioReverb::Room}, {"LivingRoom", AudioReverb::LivingRoom},
      {"Bathroom", AudioReverb::Bathroom}, {"Hallway", AudioReverb::Hallway}, {"Hall", AudioReverb::Hall},
      {"Garage", AudioReverb::Garage}};
  return v;
}

void AudioRoom::Describe(Schema<AudioRoom>& s) {
  s.field("size", &AudioRoom::size);
  s.field("reverb", &AudioRoom::reverb);
  s.field("openTo", &AudioRoom::openTo);
  s.state("doorsToListener", &AudioRoom::doorsToListener);
}

bool AudioRoom::Contains(const Vec3& p) const {
  const Vec3 d = p - transform().position();
  return std::abs(d.x) <= size.x * 0.5f && std::abs(d.y) <= size.y * 0.5f && std::abs(d.z) <= size.z * 0.5f;
}

void AudioDoor::Describe(Schema<AudioDoor>& s) {
  s.field("roomA", &AudioDoor::roomA);
  s.field("roomB", &AudioDoor::roomB);
  s.field("closedBy", &AudioDoor::closedBy);
  s.field("shut", &AudioDoor::shut);
}

bool AudioDoor::isShut() const {
  // Once the closing object has been seen, its going (a lock used up, boards prised off) opens
  // the door for good.
  if (closedBy) return sawCloser_ = true, closedBy->activeInHierarchy();
  return sawCloser_ ? false : shut;
}

}  // namespace engine
