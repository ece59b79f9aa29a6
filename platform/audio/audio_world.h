// The audio facility's per-engine world: advances every source on real time, removes finished
// temporary emitters and mirrors the model onto the output device (OpenAL, or null).
#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "audio/audio_room.h"
#include "core/engine.h"
#include "core/math.h"

namespace engine {

class AudioSource;
class AudioListener;
class AudioDevice;

class AudioWorld : public Subsystem {
 public:
  explicit AudioWorld(Engine& engine);
  ~AudioWorld() override;
  static AudioWorld* Get();  // of the current engine; null when there is none

  // "null" or "openal".
  const char* backendName() const;
  // Device voices in use (sounds the device is playing or holding).
  int deviceVoices() const { return deviceVoices_; }
  // Replaces the output device (tests hand in one that records what it is told). Sounds that
  // are playing carry on on the new device from where they are.
  void UseDevice(std::unique_ptr<AudioDevice> device);

  // The app is away (in the background): the device holds every sound at once, whatever the
  // listener pause, until it is back.
  void SetSuspended(bool suspended);
  bool suspended() const { return suspended_; }
  // The room the listener stood in at the last audio sync (null: none) and the reverb it chose.
  const AudioRoom* listenerRoom() const { return listenerRoom_; }
  AudioReverb reverb() const { return reverb_; }
  // The room containing `p` (the smallest, where rooms overlap); null outside every room.
  AudioRoom* RoomAt(const Vec3& p) const;

  // What a caption line shows: the words of the sound started last among those playing with a
  // caption and loud enough by their own volume (the player's volumes do not count: captions are
  // for those who hear little or nothing), and where it comes from in the listener's frame (x
  // right, y up, z forward; positional when its spatial blend is at least a half). False when no
  // captioned sound plays. The text stays valid until the sound's source changes or goes.
  struct Caption {
    std::string_view text;
    Vec3 fromListener{0, 0, 0};
    bool positional = false;
  };
  bool LatestCaption(Caption& out, float minVolume = 0.02f) const;

  void OnFrameAdvance(float dt) override;
  void OnAudioSync() override;
  void OnComponentDestroyed(Component& c) override;

 private:
  friend class AudioSource;
  void Add(AudioSource* s);
  void ReleaseVoice(int& deviceVoice);
  AudioListener* CurrentListener() const;
  void UpdateRooms(const Vec3& ears);

  Engine& engine_;
  std::unique_ptr<AudioDevice> device_;
  std::vector<AudioSource*> sources_;
  int deviceVoices_ = 0;
  bool devicePaused_ = false;
  bool suspended_ = false;
  AudioRoom* listenerRoom_ = nullptr;
  AudioReverb reverb_ = AudioReverb::None;
  bool reverbSent_ = false;
};

}  // namespace engine
