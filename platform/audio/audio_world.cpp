// AudioWorld: real-time playback positions, temporary emitters and the device mirror.
#include "audio/audio_world.h"

#include <algorithm>
#include <cmath>

#include "audio/audio_device.h"
#include "audio/audio_listener.h"
#include "audio/audio_room.h"
#include "audio/audio_source.h"
#include "core/log.h"
#include "core/time.h"

namespace engine {

// Keeps the playback clock of the registered sources and mirrors it onto an output device. Sources
// add themselves and hold a pointer back, which is cleared when either side goes. OnFrameAdvance
// moves positions on and retires finished voices; OnAudioSync works out rooms and doors, then
// starts or updates device voices. The model alone decides when a sound is over and reads no
// playback state back, so it runs the same on the null device. Each voice stores its device
// handle, with -1 for none.
void RegisterAudioWorld() {
  // Syncs with every source's state of the frame, so after what moves them.
  RegisterSubsystem({"audio", 800, [](Engine& e) -> std::unique_ptr<Subsystem> {
                       return std::make_unique<AudioWorld>(e);
                     }});
}

AudioWorld::AudioWorld(Engine& engine) : engine_(engine) {
  AudioListener::pause = false;  // a new engine starts with sound on, like a new run of the game
  AudioListener::ResetVolumes();
  sources_.reserve(256);
  if (!engine.options().headless) {
    std::string error;
    device_ = CreateOpenAlDevice(error);
    if (!device_) Log::Warning("Audio: no output device (" + error + "); the game runs without sound");
  }
  // Headless runs and a failed open both end here, so device_ is never null and the other methods
  // use it unchecked.
  if (!device_) device_ = CreateNullAudioDevice();
}

AudioWorld::~AudioWorld() {
  for (AudioSource* s : sources_) {
    ReleaseVoice(s->main_.deviceVoice);
    for (auto& v : s->shots_) ReleaseVoice(v.deviceVoice);
    // A source that outlives the world must not reach it from Stop; with a null pointer it can
    // also register with a later world.
    s->world_ = nullptr;
  }
}

AudioWorld* AudioWorld::Get() {
  return Engine::HasCurrent() ? Engine::Current().GetSubsystem<AudioWorld>() : nullptr;
}

const char* AudioWorld::backendName() const { return device_->name(); }

void AudioWorld::UseDevice(std::unique_ptr<AudioDevice> device) {
  if (!device) return;
  // Handles belong to the old device, so they are returned before it is replaced. The restart flag
  // makes the next sync acquire new ones and start from the current position.
  for (AudioSource* s : sources_) {
    ReleaseVoice(s->main_.deviceVoice);
    s->main_.restart = s->main_.playing;
    for (auto& v : s->shots_) ReleaseVoice(v.deviceVoice), v.restart = true;
  }
  device_ = std::move(device);
  // The new device has not been told of any pause; the next sync sends it if one holds.
  devicePaused_ = false;
}

void AudioWorld::Add(AudioSource* s) { sources_.push_back(s); }

// Takes the handle by reference and sets it to -1, so a second call does nothing and the count
// drops once for each acquired voice.
void AudioWorld::ReleaseVoice(int& deviceVoice) {
  if (deviceVoice < 0) return;
  device_->ReleaseVoice(deviceVoice);
  deviceVoice = -1;
  --deviceVoices_;
}

void AudioWorld::OnComponentDestroyed(Component& c) {
  if (!c.kind().IsA(AudioSource::StaticKind())) return;
  auto* s = static_cast<AudioSource*>(&c);
  if (s->world_ != this) return;
  ReleaseVoice(s->main_.deviceVoice);
  for (auto& v : s->shots_) ReleaseVoice(v.deviceVoice);
  s->world_ = nullptr;
  auto it = std::find(sources_.begin(), sources_.end(), s);
  if (it != sources_.end()) {
    *it = sources_.back();
    sources_.pop_back();
  }
}

// Frame step 8, also in headless runs: playback follows real time, so the scaled `dt` is unused.
void AudioWorld::OnFrameAdvance(float) {
  // Positions stand still while held, so no voice ends and no temporary object is removed.
  if (AudioListener::pause || suspended_) return;
  const double dt = Time::unscaledDelta();
  const uint64_t frame = Time::frameCount();
  for (AudioSource* s : sources_) {
    // Code may write any pitch; the clock and the device both hold it to the schema's range.
    const double rate = std::clamp(s->pitch, AudioSource::kMinPitch, AudioSource::kMaxPitch);
    auto advance = [&](AudioSource::Voice& v, bool loop) {
      if (v.startFrame == frame) return true;  // started during this frame: sounds from its end
      // A missing or empty clip has length 0 and ends at once, even when looping, which also keeps
      // fmod from dividing by zero.
      const double len = v.clip ? v.clip->length() : 0;
      v.position += dt * rate;
      if (v.position < len) return true;
      if (loop && len > 0) {
        // Keeps the overshoot: in a 2 s clip, 1.95 plus a step of 0.1 wraps to 0.05. A step longer
        // than the clip wraps correctly too.
        v.position = std::fmod(v.position, len);
        return true;
      }
      return false;
    };
    if (s->main_.playing && !advance(s->main_, s->loop)) {
      s->main_.playing = false;
      s->main_.position = 0;
      s->main_.clip.reset();
      ReleaseVoice(s->main_.deviceVoice);
    }
    for (size_t i = 0; i < s->shots_.size();) {
      if (advance(s->shots_[i], false)) {
        ++i;
        continue;
      }
      ReleaseVoice(s->shots_[i].deviceVoice);
      // The last voice fills the gap and i stays put, so the moved voice is advanced in this pass
      // as well.
      s->shots_[i] = std::move(s->shots_.back());
      s->shots_.pop_back();
    }
    if (s->temporary_ && !s->isPlaying() && !s->object().destroyRequested()) engine_.Destroy(&s->object());
  }
}

AudioListener* AudioWorld::CurrentListener() const {
  for (Component* c : engine_.AllOfKind(AudioListener::StaticKind()))
    if (c && !c->destroyRequested() && c->isActiveAndEnabled()) return static_cast<AudioListener*>(c);
  return nullptr;
}

AudioRoom* AudioWorld::RoomAt(const Vec3& p) const {
  AudioRoom* best = nullptr;
  for (Component* c : engine_.AllOfKind(AudioRoom::StaticKind())) {
    auto* r = static_cast<AudioRoom*>(c);
    if (!r || r->destroyRequested() || !r->isActiveAndEnabled() || !r->Contains(p)) continue;
    // A 2x3x2 room (12) inside an 8x3x8 one (192) wins; between equal volumes the first found
    // stays.
    if (!best || r->volume() < best->volume()) best = r;
  }
  return best;
}

// Shut doors from the listener's room to every other: a few rooms and doors, so the costs settle
// by relaxing every link until nothing improves (no allocation).
void AudioWorld::UpdateRooms(const Vec3& ears) {
  listenerRoom_ = RoomAt(ears);
  const auto& rooms = engine_.AllOfKind(AudioRoom::StaticKind());
  for (Component* c : rooms)
    if (c) static_cast<AudioRoom*>(c)->doorsToListener = -1;
  if (listenerRoom_) listenerRoom_->doorsToListener = 0;
  // Tries the link in both directions, which is why it is enough for one room to list the other.
  // With a at 0, b at -1 and cost 1, b becomes 1; a later route through open gaps can still lower
  // it to 0.
  auto relax = [](AudioRoom* a, AudioRoom* b, int cost) {
    bool changed = false;
    if (a->doorsToListener >= 0 && (b->doorsToListener < 0 || a->doorsToListener + cost < b->doorsToListener))
      b->doorsToListener = a->doorsToListener + cost, changed = true;
    if (b->doorsToListener >= 0 && (a->doorsToListener < 0 || b->doorsToListener + cost < a->doorsToListener))
      a->doorsToListener = b->doorsToListener + cost, changed = true;
    return changed;
  };
  // Ends because a room's count is set once from -1 and after that only falls, never below 0.
  // Without a listener's room there is nothing to spread.
  for (bool changed = listenerRoom_ != nullptr; changed;) {
    changed = false;
    for (Component* c : rooms) {
      auto* r = static_cast<AudioRoom*>(c);
      if (!r || r->destroyRequested()) continue;
      for (const Ref<AudioRoom>& o : r->openTo)
        if (o) changed |= relax(r, o.get(), 0);
    }
    for (Component* c : engine_.AllOfKind(AudioDoor::StaticKind())) {
      auto* d = static_cast<AudioDoor*>(c);
      if (!d || d->destroyRequested() || !d->isActiveAndEnabled() || !d->roomA || !d->roomB) continue;
      // The |= always evaluates relax, where a short-circuiting || would skip links after the
      // first change. isShut also makes the door remember its closer.
      changed |= relax(d->roomA.get(), d->roomB.get(), d->isShut() ? 1 : 0);
    }
  }
  const AudioReverb wanted = listenerRoom_ ? listenerRoom_->reverb : AudioReverb::None;
  // reverb_ starts as None, so the flag is needed to get the first choice to the device even when
  // that is None.
  if (wanted != reverb_ || !reverbSent_) {
    reverb_ = wanted;
    reverbSent_ = true;
    device_->SetReverb(reverb_);
  }
}

bool AudioWorld::LatestCaption(Caption& out, float minVolume) const {
  const AudioSource* best = nullptr;
  const AudioSource::Voice* bestVoice = nullptr;
  for (const AudioSource* s : sources_) {
    auto consider = [&](const AudioSource::Voice& v, const std::string& words) {
      if (!v.playing || words.empty() || s->volume * v.volumeScale < minVolume) return;
      // Strictly later wins, so among sounds started in the same frame the first one visited
      // stays, and a source's clip is visited before its one-shots.
      if (!bestVoice || v.startFrame > bestVoice->startFrame) best = s, bestVoice = &v;
    };
    consider(s->main_, s->caption);
    for (const auto& v : s->shots_) consider(v, v.caption.empty() ? s->caption : v.caption);
  }
  if (!best) return false;
  // A view into the source's or the voice's own string, not a copy.
  out.text = bestVoice->caption.empty() ? std::string_view(best->caption) : std::string_view(bestVoice->caption);
  out.positional = best->spatialBlend >= 0.5f;
  // Stays zero when there is no listener, though positional may still be true.
  out.fromListener = {0, 0, 0};
  if (const AudioListener* l = CurrentListener())
    out.fromListener = glm::inverse(l->transform().rotation()) * (best->transform().position() - l->transform().position());
  return true;
}

// Frame step 10: the device follows the model (voices started, parameters, the pause).
void AudioWorld::SetSuspended(bool suspended) {
  suspended_ = suspended;
  // Tells the device here without waiting for a sync. Comparing the combined state means
  // suspending during a listener pause sends nothing, and coming back does not lift that pause.
  if ((AudioListener::pause || suspended_) != devicePaused_) {
    devicePaused_ = AudioListener::pause || suspended_;
    device_->SetPaused(devicePaused_);
  }
}

void AudioWorld::OnAudioSync() {
  if ((AudioListener::pause || suspended_) != devicePaused_) {
    devicePaused_ = AudioListener::pause || suspended_;
    device_->SetPaused(devicePaused_);
  }
  // Without a listener the ears are at the world's origin, unrotated.
  Vec3 ears{0, 0, 0};
  Quat toListener = kIdentity;
  if (AudioListener* l = CurrentListener()) {
    ears = l->transform().position();
    toListener = glm::inverse(l->transform().rotation());
  }
  // Must run before the loop, which reads listenerRoom_ and each room's doorsToListener.
  UpdateRooms(ears);
  for (AudioSource* s : sources_) {
    if (!s->isPlaying()) continue;
    VoiceParams p;
    // Heard through the shut doors between its room and the listener's.
    float through = 1;
    // Two shut doors leave 0.45 x 0.45 = 0.2025 of the loudness. A count of 0 or -1 runs no step
    // and leaves the sound as it is.
    if (listenerRoom_ && s->spatialBlend > 0)
      if (const AudioRoom* room = RoomAt(s->transform().position()))
        for (int i = 0; i < room->doorsToListener; ++i) through *= kDoorGain, p.highs *= kDoorHighs;
    s->heardThroughDoors_ = through;
    p.pitch = std::clamp(s->pitch, AudioSource::kMinPitch, AudioSource::kMaxPitch);
    p.spatialBlend = Clamp01(s->spatialBlend);
    // Flat sounds sit on the listener; the blend pulls positional ones part of the way there.
    p.position = p.spatialBlend > 0 ? toListener * (s->transform().position() - ears) * p.spatialBlend : Vec3{0, 0, 0};
    auto sync = [&](AudioSource::Voice& v, float gain, bool loop) {
      // The clip's voice can be idle while one-shots keep the source playing.
      if (!v.playing && &v == &s->main_) return;
      p.gain = gain * through;  // the player's volumes are in `gain` already
      p.loop = loop;
      if (v.restart) {
        v.restart = false;
        // A restarted clip still has its handle and reuses it. If the device has no voice left,
        // the sound stays silent there while its position runs on to the end.
        if (v.deviceVoice < 0 && (v.deviceVoice = device_->AcquireVoice()) >= 0) ++deviceVoices_;
        if (v.deviceVoice >= 0) {
          // Parameters go first so that the sound does not begin with those of the voice's
          // previous user.
          device_->UpdateVoice(v.deviceVoice, p);
          device_->StartVoice(v.deviceVoice, v.clip, static_cast<float>(v.position));
        }
        return;
      }
      if (v.deviceVoice >= 0) device_->UpdateVoice(v.deviceVoice, p);
    };
    sync(s->main_, s->EffectiveGain(), s->loop);
    for (auto& v : s->shots_) sync(v, s->EffectiveGain(v.volumeScale), false);
  }
}

}  // namespace engine
