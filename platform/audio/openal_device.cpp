// The OpenAL Soft back end: one AL source per voice, one AL buffer per clip (uploaded on first
// play). Every source is listener-relative: the model hands positions already in the listener's
// frame, which also sidesteps OpenAL's right-handed axes (our z forward is its -z). Where the
// device has the effects extension, positional voices feed one reverb slot set to the listener's
// room and each voice has a low-pass filter for the doors between it and the listener.
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/efx-presets.h>
#include <AL/efx.h>

#include <algorithm>
#include <cstdlib>
#include <type_traits>
#include <unordered_map>
#include <vector>

#if defined(__linux__) && !defined(__ANDROID__)
#include <dlfcn.h>
#endif

#include "audio/audio_device.h"

namespace engine {

namespace {

#if defined(__linux__) && !defined(__ANDROID__)
// Plays the model's voices through OpenAL. Open creates a fixed pool of sources and, where it can,
// one reverb slot and a filter for each source; voice numbers are indices into that pool, handed
// out from a free list. StartVoice attaches a clip's cached buffer and UpdateVoice sets the
// parameters, while a pause is remembered so that voices started during it are held too. A voice
// shares ownership of its clip and the buffer cache does not, so a buffer can be dropped only
// after no voice uses it. This handler takes ALSA's messages and discards them.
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
  // The handle is deliberately left open: closing it could unload the library and the handler
  // setting with it. Where the library or the function is not found, nothing changes.
  if (void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL)) {
    if (auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler")))
      set(&IgnoreAlsaMessage);
  }
#endif
}

}  // namespace
namespace {

// The effects extension's entry points, looked up at run time (the extension is optional).
struct Efx {
  LPALGENEFFECTS GenEffects = nullptr;
  LPALDELETEEFFECTS DeleteEffects = nullptr;
  LPALEFFECTI Effecti = nullptr;
  LPALEFFECTF Effectf = nullptr;
  LPALEFFECTFV Effectfv = nullptr;
  LPALGENAUXILIARYEFFECTSLOTS GenSlots = nullptr;
  LPALDELETEAUXILIARYEFFECTSLOTS DeleteSlots = nullptr;
  LPALAUXILIARYEFFECTSLOTI Sloti = nullptr;
  LPALGENFILTERS GenFilters = nullptr;
  LPALDELETEFILTERS DeleteFilters = nullptr;
  LPALFILTERI Filteri = nullptr;
  LPALFILTERF Filterf = nullptr;

  bool Load(ALCdevice* device) {
    // Asked of the device before any lookup, since the functions mean nothing without the
    // extension.
    if (!alcIsExtensionPresent(device, "ALC_EXT_EFX")) return false;
    auto get = [](auto& fn, const char* name) {
      // fn is a reference to one of the pointers above, so the reference is stripped to get the
      // type to cast to.
      fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(alGetProcAddress(name));
      return fn != nullptr;
    };
    // Stops at the first missing entry and returns false; the pointers found so far then go unused
    // because effects_ stays false.
    return get(GenEffects, "alGenEffects") && get(DeleteEffects, "alDeleteEffects") && get(Effecti, "alEffecti") &&
           get(Effectf, "alEffectf") && get(Effectfv, "alEffectfv") && get(GenSlots, "alGenAuxiliaryEffectSlots") &&
           get(DeleteSlots, "alDeleteAuxiliaryEffectSlots") && get(Sloti, "alAuxiliaryEffectSloti") &&
           get(GenFilters, "alGenFilters") && get(DeleteFilters, "alDeleteFilters") && get(Filteri, "alFilteri") &&
           get(Filterf, "alFilterf");
  }
};

// Room shares the fallback at the end. SetReverb handles None itself and does not ask for a
// preset.
EFXEAXREVERBPROPERTIES PresetFor(AudioReverb r) {
  switch (r) {
    case AudioReverb::LivingRoom: return EFX_REVERB_PRESET_LIVINGROOM;
    case AudioReverb::Bathroom: return EFX_REVERB_PRESET_BATHROOM;
    case AudioReverb::Hallway: return EFX_REVERB_PRESET_HALLWAY;
    case AudioReverb::Hall: return EFX_REVERB_PRESET_STONEROOM;
    case AudioReverb::Garage: return EFX_REVERB_PRESET_FACTORY_SMALLROOM;
    case AudioReverb::Room:
    case AudioReverb::None: break;
  }
  return EFX_REVERB_PRESET_ROOM;
}

class OpenAlDevice final : public AudioDevice {
 public:
  // May return false with the device or context already open; the destructor checks each and
  // closes what there is.
  bool Open(std::string& error) {
    // Has to come before the device is opened, which is when the libraries would print.
    QuietenSoundLibraries();
    device_ = alcOpenDevice(nullptr);
    if (!device_) return error = "no OpenAL output device opened", false;
    context_ = alcCreateContext(device_, nullptr);
    if (!context_ || !alcMakeContextCurrent(context_)) return error = "no OpenAL context", false;
    // With reference distance 1 and rolloff 1 the gain is 1 / distance: 0.25 at 4 units, full
    // within 1 unit, and no further drop beyond the maximum of 500.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    for (int i = 0; i < kMaxVoices; ++i) {
      ALuint s = 0;
      // Clears any older error so that the check below speaks for this source alone. Sources are
      // made one at a time, so a device that allows fewer than kMaxVoices still gives a smaller
      // pool.
      alGetError();
      alGenSources(1, &s);
      if (alGetError() != AL_NO_ERROR) break;
      alSourcef(s, AL_REFERENCE_DISTANCE, 1.0f);
      alSourcef(s, AL_MAX_DISTANCE, 500.0f);
      alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
      voices_.push_back({s, nullptr});
    }
    if (voices_.empty()) return error = "no OpenAL sources", false;
    // Needs the finished pool, as it makes one filter for each voice. Its failure does not fail
    // Open.
    OpenEffects();
    // Filled from the top so that voice 0 is at the back and is handed out first.
    for (int i = static_cast<int>(voices_.size()) - 1; i >= 0; --i) free_.push_back(i);
    return true;
  }

  ~OpenAlDevice() override {
    // AL calls need the context, so the AL objects go first, then the context, then the device.
    if (context_) {
      for (auto& v : voices_) {
        alSourceStop(v.source);
        alSourcei(v.source, AL_BUFFER, 0);
        if (effects_) {
          // Filters and the slot are detached before they are deleted, because OpenAL refuses to
          // delete a slot that a source still feeds.
          alSourcei(v.source, AL_DIRECT_FILTER, AL_FILTER_NULL);
          alSource3i(v.source, AL_AUXILIARY_SEND_FILTER, AL_EFFECTSLOT_NULL, 0, AL_FILTER_NULL);
          efx_.DeleteFilters(1, &v.filter);
        }
        alDeleteSources(1, &v.source);
      }
      if (effects_) {
        efx_.Sloti(slot_, AL_EFFECTSLOT_EFFECT, AL_EFFECT_NULL);
        efx_.DeleteSlots(1, &slot_);
        efx_.DeleteEffects(1, &effect_);
      }
      for (auto& [clip, b] : buffers_) alDeleteBuffers(1, &b.buffer);
      alcMakeContextCurrent(nullptr);
      alcDestroyContext(context_);
    }
    if (device_) alcCloseDevice(device_);
  }

  const char* name() const override { return "openal"; }

  int AcquireVoice() override {
    // A full pool takes no voice from another sound; the caller gets -1 and goes without.
    if (free_.empty()) return -1;
    const int v = free_.back();
    free_.pop_back();
    return v;
  }

  void ReleaseVoice(int voice) override {
    // Checks the range only. Releasing a voice twice would list it twice and give it to two
    // sounds, so the caller must forget its number, as AudioWorld does by setting it to -1.
    if (voice < 0 || voice >= static_cast<int>(voices_.size())) return;
    alSourceStop(voices_[voice].source);
    // Detaches the buffer before the clip is let go, so that BufferFor may delete it once the clip
    // has expired.
    alSourcei(voices_[voice].source, AL_BUFFER, 0);
    voices_[voice].clip.reset();
    free_.push_back(voice);
  }

  void StartVoice(int voice, const std::shared_ptr<AudioClip>& clip, float offset) override {
    if (voice < 0 || voice >= static_cast<int>(voices_.size()) || !clip) return;
    // Runs while the voice still holds its previous clip, so the clean-up inside cannot pick the
    // buffer that is still attached.
    const ALuint buffer = BufferFor(clip);
    const ALuint s = voices_[voice].source;
    // OpenAL does not accept a new buffer on a source that is playing or paused.
    alSourceStop(s);
    alSourcei(s, AL_BUFFER, static_cast<ALint>(buffer));
    voices_[voice].clip = clip;
    // The upload failed: the source is left without a buffer and stays silent, but the voice
    // remains taken until it is released.
    if (!buffer) return;
    // Set before playing, so playback begins at the offset; a sound carried over from another
    // device goes on from its position.
    alSourcef(s, AL_SEC_OFFSET, offset);
    alSourcePlay(s);
    // A voice started during a pause is held at once, and SetPaused(false) then resumes it with
    // the others.
    if (paused_) alSourcePause(s);
  }

  void UpdateVoice(int voice, const VoiceParams& p) override {
    if (voice < 0 || voice >= static_cast<int>(voices_.size())) return;
    const ALuint s = voices_[voice].source;
    alSourcef(s, AL_GAIN, p.gain);
    alSourcef(s, AL_PITCH, p.pitch);
    alSourcei(s, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
    // A rolloff of 0 switches distance loss off for flat sounds; any blend above 0 gets the full
    // curve at its shortened distance.
    alSourcef(s, AL_ROLLOFF_FACTOR, p.spatialBlend > 0 ? 1.0f : 0.0f);
    alSource3f(s, AL_POSITION, p.position.x, p.position.y, -p.position.z);
    if (effects_) {
      const ALuint f = voices_[voice].filter;
      efx_.Filterf(f, AL_LOWPASS_GAIN, 1.0f);
      efx_.Filterf(f, AL_LOWPASS_GAINHF, std::clamp(p.highs, 0.0f, 1.0f));
      // Attaching copies the filter's settings into the source, so it must be attached again after
      // each change.
      alSourcei(s, AL_DIRECT_FILTER, static_cast<ALint>(f));
      // Flat sounds (the interface, the player's own) stay dry; positional ones ring in the room.
      alSource3i(s, AL_AUXILIARY_SEND_FILTER, p.spatialBlend > 0 ? static_cast<ALint>(slot_) : AL_EFFECTSLOT_NULL, 0,
                 AL_FILTER_NULL);
    }
  }

  void SetReverb(AudioReverb r) override {
    if (!effects_) return;
    if (r == AudioReverb::None) {
      // Empties the slot but keeps effect_, which the next real reverb fills and attaches again.
      efx_.Sloti(slot_, AL_EFFECTSLOT_EFFECT, AL_EFFECT_NULL);
      return;
    }
    const EFXEAXREVERBPROPERTIES p = PresetFor(r);
    if (eax_) {
      efx_.Effectf(effect_, AL_EAXREVERB_DENSITY, p.flDensity);
      efx_.Effectf(effect_, AL_EAXREVERB_DIFFUSION, p.flDiffusion);
      efx_.Effectf(effect_, AL_EAXREVERB_GAIN, p.flGain);
      efx_.Effectf(effect_, AL_EAXREVERB_GAINHF, p.flGainHF);
      efx_.Effectf(effect_, AL_EAXREVERB_GAINLF, p.flGainLF);
      efx_.Effectf(effect_, AL_EAXREVERB_DECAY_TIME, p.flDecayTime);
      efx_.Effectf(effect_, AL_EAXREVERB_DECAY_HFRATIO, p.flDecayHFRatio);
      efx_.Effectf(effect_, AL_EAXREVERB_DECAY_LFRATIO, p.flDecayLFRatio);
      efx_.Effectf(effect_, AL_EAXREVERB_REFLECTIONS_GAIN, p.flReflectionsGain);
      efx_.Effectf(effect_, AL_EAXREVERB_REFLECTIONS_DELAY, p.flReflectionsDelay);
      efx_.Effectfv(effect_, AL_EAXREVERB_REFLECTIONS_PAN, p.flReflectionsPan);
      efx_.Effectf(effect_, AL_EAXREVERB_LATE_REVERB_GAIN, p.flLateReverbGain);
      efx_.Effectf(effect_, AL_EAXREVERB_LATE_REVERB_DELAY, p.flLateReverbDelay);
      efx_.Effectfv(effect_, AL_EAXREVERB_LATE_REVERB_PAN, p.flLateReverbPan);
      efx_.Effectf(effect_, AL_EAXREVERB_ECHO_TIME, p.flEchoTime);
      efx_.Effectf(effect_, AL_EAXREVERB_ECHO_DEPTH, p.flEchoDepth);
      efx_.Effectf(effect_, AL_EAXREVERB_MODULATION_TIME, p.flModulationTime);
      efx_.Effectf(effect_, AL_EAXREVERB_MODULATION_DEPTH, p.flModulationDepth);
      efx_.Effectf(effect_, AL_EAXREVERB_AIR_ABSORPTION_GAINHF, p.flAirAbsorptionGainHF);
      efx_.Effectf(effect_, AL_EAXREVERB_HFREFERENCE, p.flHFReference);
      efx_.Effectf(effect_, AL_EAXREVERB_LFREFERENCE, p.flLFReference);
      efx_.Effectf(effect_, AL_EAXREVERB_ROOM_ROLLOFF_FACTOR, p.flRoomRolloffFactor);
      efx_.Effecti(effect_, AL_EAXREVERB_DECAY_HFLIMIT, p.iDecayHFLimit);
    } else {
      // The standard reverb has no low-frequency, panning, echo or modulation settings, so only
      // the shared part of the preset is sent.
      efx_.Effectf(effect_, AL_REVERB_DENSITY, p.flDensity);
      efx_.Effectf(effect_, AL_REVERB_DIFFUSION, p.flDiffusion);
      efx_.Effectf(effect_, AL_REVERB_GAIN, p.flGain);
      efx_.Effectf(effect_, AL_REVERB_GAINHF, p.flGainHF);
      efx_.Effectf(effect_, AL_REVERB_DECAY_TIME, p.flDecayTime);
      efx_.Effectf(effect_, AL_REVERB_DECAY_HFRATIO, p.flDecayHFRatio);
      efx_.Effectf(effect_, AL_REVERB_REFLECTIONS_GAIN, p.flReflectionsGain);
      efx_.Effectf(effect_, AL_REVERB_REFLECTIONS_DELAY, p.flReflectionsDelay);
      efx_.Effectf(effect_, AL_REVERB_LATE_REVERB_GAIN, p.flLateReverbGain);
      efx_.Effectf(effect_, AL_REVERB_LATE_REVERB_DELAY, p.flLateReverbDelay);
      efx_.Effectf(effect_, AL_REVERB_AIR_ABSORPTION_GAINHF, p.flAirAbsorptionGainHF);
      efx_.Effectf(effect_, AL_REVERB_ROOM_ROLLOFF_FACTOR, p.flRoomRolloffFactor);
      efx_.Effecti(effect_, AL_REVERB_DECAY_HFLIMIT, p.iDecayHFLimit);
    }
    // A slot takes the effect's settings when the effect is (re)attached.
    efx_.Sloti(slot_, AL_EFFECTSLOT_EFFECT, static_cast<ALint>(effect_));
  }

  void SetPaused(bool paused) override {
    // Kept for StartVoice, which must know of the pause later.
    paused_ = paused;
    for (auto& v : voices_) {
      if (!v.clip) continue;
      ALint state = 0;
      // The state decides, because playing a source that has already run out would start it again
      // from the beginning.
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
    ALuint filter = 0;                // its low-pass (effects extension only)
  };

  // The reverb slot and a low-pass per voice; without the extension (or when any of it fails)
  // the device plays dry, and shut doors only lower the gain.
  void OpenEffects() {
    if (!efx_.Load(device_)) return;
    // Drops older errors so that the next check covers just the effect and the slot.
    alGetError();
    efx_.GenEffects(1, &effect_);
    efx_.GenSlots(1, &slot_);
    if (alGetError() != AL_NO_ERROR) return;
    efx_.Effecti(effect_, AL_EFFECT_TYPE, AL_EFFECT_EAXREVERB);
    // The type is refused where the device lacks EAX reverb; reading the error also clears it, so
    // the check after the filters starts fresh.
    eax_ = alGetError() == AL_NO_ERROR;
    if (!eax_) efx_.Effecti(effect_, AL_EFFECT_TYPE, AL_EFFECT_REVERB);
    for (auto& v : voices_) {
      efx_.GenFilters(1, &v.filter);
      efx_.Filteri(v.filter, AL_FILTER_TYPE, AL_FILTER_LOWPASS);
    }
    // OpenAL keeps the first error until it is read, so one check covers the fallback type and
    // every filter.
    if (alGetError() != AL_NO_ERROR) {
      for (auto& v : voices_)
        if (v.filter) efx_.DeleteFilters(1, &v.filter), v.filter = 0;
      efx_.DeleteSlots(1, &slot_);
      efx_.DeleteEffects(1, &effect_);
      return;
    }
    // Set last: the other methods test this flag before touching the slot, the effect or a filter,
    // so a partial setup is never used.
    effects_ = true;
  }
  struct Buffer {
    // Weak, so the cache does not keep a clip in memory.
    std::weak_ptr<AudioClip> clip;
    ALuint buffer = 0;
  };

  // Uploads a clip once; buffers of clips nobody holds any more are dropped on the way.
  ALuint BufferFor(const std::shared_ptr<AudioClip>& clip) {
    auto it = buffers_.find(clip.get());
    // The key is a bare address that a new clip may get after an old one is freed; the expiry test
    // keeps it from being given the old clip's buffer.
    if (it != buffers_.end() && !it->second.clip.expired()) return it->second.buffer;
    // The sweep happens only when a clip has to be uploaded, so buffers of dropped clips can
    // linger until then.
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
    // Failures are not cached, so the next start of the clip tries the upload again.
    if (alGetError() != AL_NO_ERROR) return 0;
    const auto& pcm = clip->samples();
    // OpenAL copies the samples. The size is in bytes: 44100 mono samples make 88200. Any channel
    // count other than 2 is sent as mono.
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
  Efx efx_;
  // eax_ picks the property set in SetReverb and counts only while effects_ is true.
  bool effects_ = false, eax_ = false;
  ALuint effect_ = 0, slot_ = 0;
};

}  // namespace

std::unique_ptr<AudioDevice> CreateOpenAlDevice(std::string& error) {
  auto d = std::make_unique<OpenAlDevice>();
  // On failure d is destroyed here, which closes whatever Open had opened; error already holds the
  // reason.
  if (!d->Open(error)) return nullptr;
  return d;
}

}  // namespace engine
