// AudioSource: the model side of playback (what plays, from where); AudioWorld keeps its time.
#include "audio/audio_source.h"

#include "audio/audio_world.h"
#include "content/schema.h"
#include "core/engine.h"
#include "core/time.h"

namespace engine {

// Holds what a source plays as voices: one for the clip and a list for overlapping one-shots. Play
// and PlayOneShot only mark a voice as playing and due for a restart; the audio world later moves
// its position on, starts it on the device and drops it at its end. Stop gives device voices back
// directly, through the world the source registered with.
GLOAM_REGISTER(AudioSource)

void AudioSource::Describe(Schema<AudioSource>& s) {
  s.field("clip", &AudioSource::clip).doc("started by Play and on enable when playOnAwake");
  s.field("volume", &AudioSource::volume).doc("loudness").min(0).max(1);
  s.field("pitch", &AudioSource::pitch)
      .doc("playback rate, 1 = as recorded; also shifts the pitch")
      .min(kMinPitch)
      .max(kMaxPitch);
  s.field("loop", &AudioSource::loop).doc("the clip starts over at its end");
  s.field("spatialBlend", &AudioSource::spatialBlend)
      .doc("0 = heard flat wherever it is, 1 = fully positional")
      .min(0)
      .max(1);
  s.field("playOnAwake", &AudioSource::playOnAwake)
      .doc("plays `clip` whenever the source becomes enabled (on creation too)");
  s.field("group", &AudioSource::group).doc("the player's volume slider it follows besides the master");
  s.field("caption", &AudioSource::caption)
      .doc("words shown while its sounds play, when the player has captions on (\"breathing\"); a one-shot "
           "may bring its own; empty: none");
  s.op("Play", &AudioSource::Play);
  s.op("Stop", &AudioSource::Stop);
}

void AudioSource::Register() {
  // Adds the source once, however often it is called. Play and PlayOneShot call it again in case
  // there was no world yet at creation.
  if (!world_)
    if ((world_ = AudioWorld::Get())) world_->Add(this);
}

void AudioSource::OnCreate() {
  shots_.reserve(4);  // a few overlapping one-shots without touching the heap mid-game
  Register();
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

AudioSource::Voice AudioSource::NewVoice(const std::shared_ptr<AudioClip>& c, float volumeScale) const {
  Voice v;
  v.clip = c;
  v.volumeScale = volumeScale;
  v.playing = true;
  v.restart = true;
  v.startFrame = Time::frameCount();
  return v;
}

void AudioSource::Play() {
  if (!clip || !isActiveAndEnabled()) return;
  Register();
  // NewVoice returns a voice with no device handle, so without this copy the old handle would be
  // lost and never released.
  const int keep = main_.deviceVoice;  // a restart reuses the device voice
  main_ = NewVoice(clip.shared(), 1);
  main_.deviceVoice = keep;
}

void AudioSource::Stop() {
  main_.playing = false;
  main_.position = 0;
  main_.clip.reset();
  // Handles go back before the list is cleared, since the voices hold the only record of them.
  if (world_) {
    world_->ReleaseVoice(main_.deviceVoice);
    for (auto& v : shots_) world_->ReleaseVoice(v.deviceVoice);
  }
  shots_.clear();
}

void AudioSource::PlayOneShot(const Asset<AudioClip>& shot, float volumeScale) { PlayOneShot(shot, volumeScale, {}); }

void AudioSource::PlayOneShot(const Asset<AudioClip>& shot, float volumeScale, std::string_view shotCaption) {
  if (!shot || !isActiveAndEnabled()) return;
  Register();
  shots_.push_back(NewVoice(shot.shared(), volumeScale));
  shots_.back().caption = shotCaption;
}

float AudioSource::EffectiveGain(float volumeScale) const {
  // The clamp covers the source's own part alone: volume 0.8 at scale 2 becomes 1, and a master
  // and group of 0.5 each then bring it to 0.25.
  return Clamp01(volume * volumeScale) * AudioListener::Mix(group);
}

AudioSource* AudioSource::PlayClipAtPoint(const Asset<AudioClip>& clip, const Vec3& position, float volume,
                                          std::string_view caption) {
  if (!clip || !Engine::HasCurrent()) return nullptr;
  SceneObject* o = Engine::Current().CreateObject("One shot audio");
  o->transform().SetPosition(position);
  auto* s = o->Add<AudioSource>();
  // Keeps a later enable from playing the clip a second time.
  s->playOnAwake = false;
  // The world destroys the object once nothing on it plays.
  s->temporary_ = true;
  s->clip = clip;
  s->volume = volume;
  s->spatialBlend = 1;
  s->caption = caption;
  s->Play();
  return s;
}

}  // namespace engine
