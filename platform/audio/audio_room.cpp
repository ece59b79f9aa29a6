// Audio rooms and the doors between them.
#include "audio/audio_room.h"

#include <cmath>

#include "content/schema.h"

namespace engine {

// Describes rooms and doors to the schema and answers two questions for the audio world: whether a
// point lies in a room, and whether a door is shut now. The world combines the answers on each
// sync and writes doorsToListener back into the rooms.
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
  s.field("size", &AudioRoom::size).doc("the room's extent, centred on the object and along the world's axes").unit("world units");
  s.field("reverb", &AudioRoom::reverb).doc("how the room rings");
  s.field("openTo", &AudioRoom::openTo).doc("rooms this one opens onto through gaps with no door (either side may list the other)");
  s.state("doorsToListener", &AudioRoom::doorsToListener)
      .doc("shut doors between this room and the listener's at the last audio sync (-1: no way, or no listener's room)");
}

// Compares with half the size on each axis, faces included, and ignores the object's rotation. At
// the default size a point 2 units away along x is inside and one 2.1 away is not.
bool AudioRoom::Contains(const Vec3& p) const {
  const Vec3 d = p - transform().position();
  return std::abs(d.x) <= size.x * 0.5f && std::abs(d.y) <= size.y * 0.5f && std::abs(d.z) <= size.z * 0.5f;
}

void AudioDoor::Describe(Schema<AudioDoor>& s) {
  s.field("roomA", &AudioDoor::roomA).doc("the room on one side");
  s.field("roomB", &AudioDoor::roomB).doc("the room on the other side");
  s.field("closedBy", &AudioDoor::closedBy)
      .doc("the door is shut while this object is present and active (a lock, boards); once it has gone the door is open");
  s.field("shut", &AudioDoor::shut).doc("shut, for a door that nothing closes by its presence");
}

// Const, yet it records that the closer was seen, and only when called. A closer that is merely
// inactive opens the door until it is active again.
bool AudioDoor::isShut() const {
  // Once the closing object has been seen, its going (a lock used up, boards prised off) opens
  // the door for good.
  if (closedBy) return sawCloser_ = true, closedBy->activeInHierarchy();
  return sawCloser_ ? false : shut;
}

}  // namespace engine
