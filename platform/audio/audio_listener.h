// AudioListener: the ears, usually on the main camera; positional sound is heard from here. It
// also holds the player's volumes: a master and one per group of sources.
#pragma once
#include "content/codecs.h"
#include "core/object.h"

namespace engine {

template <class T>
class Schema;

// The volume slider a source follows besides the master.
enum class AudioGroup { Effects, Ambience };
template <>
struct EnumNames<AudioGroup> {
  static const std::vector<std::pair<const char*, AudioGroup>>& values();
};

class AudioListener : public Component {
  GLOAM_COMPONENT(AudioListener, Component)
 public:
  // Global listener pause: while true every source holds its playback position (and keeps its
  // playing flag); clearing it resumes them where they were. Reset when an engine starts.
  static inline bool pause = false;

  // The player's volumes, 0..1 (values outside are clamped, a value that is not a number counts as
  // 1), applied at once to every playing sound on top of its own volume; the pause holds sound
  // whatever they are. All 1 when an engine starts.
  static float volume() { return volume_; }
  static void SetVolume(float v);
  static float GroupVolume(AudioGroup g) { return groupVolumes_[static_cast<int>(g)]; }
  static void SetGroupVolume(AudioGroup g, float v);
  // What the player's volumes make of a source's own gain in `group`.
  static float Mix(AudioGroup g) { return volume_ * GroupVolume(g); }
  static void ResetVolumes();

  static void Describe(Schema<AudioListener>& s);

 private:
  static inline float volume_ = 1;
  static inline float groupVolumes_[2] = {1, 1};
};

}  // namespace engine
