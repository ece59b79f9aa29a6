// The audio back end behind the model: voices that play clips on a device. The model keeps time
// and decides what sounds; a device only mirrors it. Internal to the audio facility.
#pragma once
#include <memory>
#include <string>

#include "audio/audio_clip.h"
#include "audio/audio_room.h"
#include "core/math.h"

namespace engine {

// A voice's settings, in the listener's frame (x right, y up, z forward).
struct VoiceParams {
  float gain = 1;         // 0..1
  float pitch = 1;        // > 0
  float spatialBlend = 0; // 0 = flat, 1 = fully positional
  Vec3 position{0, 0, 0}; // relative to the listener, already scaled by the blend
  bool loop = false;
  float highs = 1;        // share of the high frequencies left (shut doors in between), 0..1
};

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  virtual const char* name() const = 0;
  // A voice handle (>= 0), or -1 when the device has none left (the sound is then not heard,
  // but the model still plays it).
  virtual int AcquireVoice() = 0;
  virtual void ReleaseVoice(int voice) = 0;
  // Starts `clip` from `offset` seconds. The clip stays alive while the voice holds it.
  virtual void StartVoice(int voice, const std::shared_ptr<AudioClip>& clip, float offset) = 0;
  virtual void UpdateVoice(int voice, const VoiceParams& params) = 0;
  // Holds or resumes every voice (the listener pause).
  virtual void SetPaused(bool paused) = 0;
  // The reverb of the room the listener is in, for positional voices; devices without effects
  // ignore it.
  virtual void SetReverb(AudioReverb) {}
};

// Discards everything: headless runs and machines without an output device.
std::unique_ptr<AudioDevice> CreateNullAudioDevice();
// Opens the default output device; null with `error` set when none opens.
std::unique_ptr<AudioDevice> CreateOpenAlDevice(std::string& error);

}  // namespace engine
