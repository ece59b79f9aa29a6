// Rooms that sound like rooms. An AudioRoom is a box (centred on its object, axis-aligned) with a
// reverb; the room the listener stands in picks the reverb the device applies (OpenAL Soft's
// effects extension where the device has it, none where it has not). Rooms join through open
// gaps (`openTo`) and through AudioDoors; a source in another room is heard through the fewest
// shut doors between the two, each one lowering its gain and its highs. Sources and listeners
// outside every room are heard as they are. The model does the same with the null device.
#pragma once
#include <vector>

#include "content/codecs.h"
#include "core/object.h"
#include "core/ref.h"

namespace engine {

template <class T>
class Schema;

enum class AudioReverb : uint8_t { None, Room, LivingRoom, Bathroom, Hallway, Hall, Garage };
template <>
struct EnumNames<AudioReverb> {
  static const std::vector<std::pair<const char*, AudioReverb>>& values();
};

class AudioRoom : public Component {
  GLOAM_COMPONENT(AudioRoom, Component)
 public:
  Vec3 size{4, 3, 4};
  AudioReverb reverb = AudioReverb::Room;
  std::vector<Ref<AudioRoom>> openTo;

  static void Describe(Schema<AudioRoom>& s);
  bool Contains(const Vec3& p) const;
  float volume() const { return size.x * size.y * size.z; }

  // Shut doors between this room and the listener's, worked out each audio sync (-1: no path,
  // or the listener in no room).
  int doorsToListener = -1;
};

class AudioDoor : public Component {
  GLOAM_COMPONENT(AudioDoor, Component)
 public:
  Ref<AudioRoom> roomA, roomB;
  Ref<SceneObject> closedBy;
  bool shut = true;

  static void Describe(Schema<AudioDoor>& s);
  bool isShut() const;

 private:
  mutable bool sawCloser_ = false;
};

// What each shut door between a source and the listener leaves of the sound.
constexpr float kDoorGain = 0.45f;    // of the loudness
constexpr float kDoorHighs = 0.2f;    // of the high frequencies, where the device can filter

}  // namespace engine
