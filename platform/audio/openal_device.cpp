// The OpenAL Soft back end: one AL source per voice, one AL buffer per clip (uploaded on first
// play). Every source is listener-relative: the model hands positions already in the listener's
// frame, which also sidesteps OpenAL's right-handed axes (our z forward is its -z).
#include <AL/al.h>
#include <AL/alc.h>

#include <cstdlib>
#include <unordered_map>
#include <vector>

#if defined(__linux__) && !defined(__ANDROID__)
#include <dlfcn.h>
#endif

#include "audio/audio_device.h"

namespace engine {

namespace {

#if defined(__linux__) && !defined(__ANDROID__)
extern "C" void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}
#endif

// Without a sound card the sound library and the system's ALSA layer each print a screenful of
// their own diagnostics; the game prints its one clear warning instead. A user's own log level
// for the sound library still wins.
void QuietenSoundLibraries() {
  setenv("ALSOFT_LOGLEVEL", "0", /*overwrite=*/0);
#if defined(__linux__) && !defined(__ANDROID__)
  // ALSA keeps one error handler per process; the sound library loads the same copy later.
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  if (void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL)) {
    if (auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler")))
      set(&IgnoreAlsaMessage);
  }
#endif
}

}  // namespace
namespace {

class OpenAlDevice final : public AudioDevice {
 public:
  bool Open(std::string& error) {
    QuietenSoundLibraries();
    device_ = alcOpenDevice(nullptr);
    if (!device_) return error = "no OpenAL output device opened", false;
    context_ = alcCreateContext(device_, nullptr);
    if (!context_ || !alcMakeContextCurrent(context_)) return error = "no OpenAL context", false;
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    for (int i = 0; i < kMaxVoices; ++i) {
      ALuint s = 0;
      alGetError();
      alGenSources(1, &s);
      if (alGetError() != AL_NO_ERROR) break;
      alSourcef(s, AL_REFERENCE_DISTANCE, 1.0f);
      alSourcef(s, AL_MAX_DISTANCE, 500.0f);
      alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
      voices_.push_back({s, nullptr});
    }
    if (voices_.empty()) return error = "no OpenAL sources", false;
    for (int i = static_cast<int>(voices_.size()) - 1; i >= 0; --i) free_.push_back(i);
    return true;
  }

  ~OpenAlDevice() override {
    if (context_) {
      for (auto& v : voices_) {
        alSourceStop(v.source);
        alSourcei(v.source, AL_BUFFER, 0);
        alDeleteSources(1, &v.source);
      }
      for (auto& [clip, b] : buffers_) alDeleteBuffers(1, &b.buffer);
      alcMakeContextCurrent(nullptr);
      alcDestroyContext(context_);
    }
    if (device_) alcCloseDevice(device_);
  }

  const char* name() const override { return "openal"; }

  int AcquireVoice() override {
    if (free_.empty()) return -1;
    const int v = free_.back();
    free_.pop_back();
    return v;
  }

  void ReleaseVoice(int voice) override {
    if (voice < 0 || voice >= static_cast<int>(voices_.size())) return;
    alSourceStop(voices_[voice].source);
    alSourcei(voices_[voice].source, AL_BUFFER, 0);
    voices_[voice].clip.reset();
    free_.push_back(voice);
  }

  void StartVoice(int voice, const std::shared_ptr<AudioClip>& clip, float offset) override {
    if (voice < 0 || voice >= static_cast<int>(voices_.size()) || !clip) return;
    const ALuint buffer = BufferFor(clip);
    const ALuint s = voices_[voice].source;
    alSourceStop(s);
    alSourcei(s, AL_BUFFER, static_cast<ALint>(buffer));
    voices_[voice].clip = clip;
    if (!buffer) return;
    alSourcef(s, AL_SEC_OFFSET, offset);
    alSourcePlay(s);
    if (paused_) alSourcePause(s);
  }

  void UpdateVoice(int voice, const VoiceParams& p) override {
    if (voice < 0 || voice >= static_cast<int>(voices_.size())) return;
    const ALuint s = voices_[voice].source;
    alSourcef(s, AL_GAIN, p.gain);
    alSourcef(s, AL_PITCH, p.pitch);
    alSourcei(s, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
    alSourcef(s, AL_ROLLOFF_FACTOR, p.spatialBlend > 0 ? 1.0f : 0.0f);
    alSource3f(s, AL_POSITION, p.position.x, p.position.y, -p.position.z);
  }

  void SetPaused(bool paused) override {
    paused_ = paused;
    for (auto& v : voices_) {
      if (!v.clip) continue;
      ALint state = 0;
      alGetSourcei(v.source, AL_SOURCE_STATE, &state);
      if (paused && state == AL_PLAYING) alSourcePause(v.source);
      else if (!paused && state == AL_PAUSED) alSourcePlay(v.source);
    }
  }

 private:
  static constexpr int kMaxVoices = 64;
  struct Voice {
    ALuint source;
    std::shared_ptr<AudioClip> clip;  // keeps the buffer's clip alive while it plays
  };
  struct Buffer {
    std::weak_ptr<AudioClip> clip;
    ALuint buffer = 0;
  };

  // Uploads a clip once; buffers of clips nobody holds any more are dropped on the way.
  ALuint BufferFor(const std::shared_ptr<AudioClip>& clip) {
    auto it = buffers_.find(clip.get());
    if (it != buffers_.end() && !it->second.clip.expired()) return it->second.buffer;
    for (auto i = buffers_.begin(); i != buffers_.end();) {
      if (i->second.clip.expired()) {
        alDeleteBuffers(1, &i->second.buffer);
        i = buffers_.erase(i);
      } else {
        ++i;
      }
    }
    ALuint b = 0;
    alGetError();
    alGenBuffers(1, &b);
    if (alGetError() != AL_NO_ERROR) return 0;
    const auto& pcm = clip->samples();
    alBufferData(b, clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
                 static_cast<ALsizei>(pcm.size() * sizeof(int16_t)), clip->frequency());
    if (alGetError() != AL_NO_ERROR) {
      alDeleteBuffers(1, &b);
      return 0;
    }
    buffers_[clip.get()] = {clip, b};
    return b;
  }

  ALCdevice* device_ = nullptr;
  ALCcontext* context_ = nullptr;
  std::vector<Voice> voices_;
  std::vector<int> free_;
  std::unordered_map<const AudioClip*, Buffer> buffers_;
  bool paused_ = false;
};

}  // namespace

std::unique_ptr<AudioDevice> CreateOpenAlDevice(std::string& error) {
  auto d = std::make_unique<OpenAlDevice>();
  if (!d->Open(error)) return nullptr;
  return d;
}

}  // namespace engine
