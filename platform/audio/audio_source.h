// AudioSource: plays a clip (looped or not) and any number of overlapping one-shots from its
// object's position. Playback runs on real time, so a time scale of 0 does not stop it; only the
// listener pause does.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "audio/audio_clip.h"
#include "audio/audio_listener.h"
#include "content/codecs.h"
#include "core/object.h"

namespace engine {

template <class T>
class Schema;

class AudioSource : public Component {
  GLOAM_COMPONENT(AudioSource, Component)
 public:
  Asset<AudioClip> clip;
  float volume = 1;
  float pitch = 1;
  bool loop = false;
  float spatialBlend = 0;
  bool playOnAwake = true;
  // The pitch range content may write (the schema's) and code is held to: the device's.
  static constexpr float kMinPitch = 0.01f, kMaxPitch = 4;
  AudioGroup group = AudioGroup::Effects;
  std::string caption;

  static void Describe(Schema<AudioSource>& s);

  // Starts `clip` from its beginning (restarting it when it already plays). Does nothing
  // without a clip or while the source is disabled or its object inactive.
  void Play();
  // Silences the clip and every one-shot.
  void Stop();
  // Plays `shot` once at volume × `volumeScale`, overlapping whatever already plays; neither
  // `clip` nor `loop` is touched.
  void PlayOneShot(const Asset<AudioClip>& shot, float volumeScale = 1);
  // The same with its own caption in place of the source's.
  void PlayOneShot(const Asset<AudioClip>& shot, float volumeScale, std::string_view shotCaption);
  // The gain a sound of this source at `volumeScale` reaches the device with: its own volume,
  // then the master and its group's volume.
  float EffectiveGain(float volumeScale = 1) const;
  // True while the clip or any one-shot still sounds (also while held by the listener pause).
  bool isPlaying() const { return main_.playing || !shots_.empty(); }
  // Seconds into the current clip (0 when it is not playing).
  float time() const { return main_.playing ? static_cast<float>(main_.position) : 0.0f; }
  int oneShotCount() const { return static_cast<int>(shots_.size()); }
  // What the shut doors between this source's room and the listener's leave of its loudness at
  // the last audio sync (1: nothing in the way).
  float heardThroughDoors() const { return heardThroughDoors_; }

  // Plays `clip` once at a world position on a temporary object ("One shot audio", fully
  // positional) that the audio facility removes when the clip ends. Null without a clip.
  static AudioSource* PlayClipAtPoint(const Asset<AudioClip>& clip, const Vec3& position, float volume = 1,
                                      std::string_view caption = {});
  bool temporary() const { return temporary_; }

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AudioWorld;
  struct Voice {
    std::shared_ptr<AudioClip> clip;
    double position = 0;     // seconds into the clip
    float volumeScale = 1;
    bool playing = false;
    bool restart = false;    // the device must (re)start this voice
    uint64_t startFrame = 0; // a voice starts sounding after the frame that started it
    int deviceVoice = -1;
    std::string caption;     // a one-shot's own; empty: the source's
  };
  void Register();
  Voice NewVoice(const std::shared_ptr<AudioClip>& c, float volumeScale) const;

  Voice main_;
  std::vector<Voice> shots_;
  class AudioWorld* world_ = nullptr;
  bool temporary_ = false;
  float heardThroughDoors_ = 1;
};

}  // namespace engine
