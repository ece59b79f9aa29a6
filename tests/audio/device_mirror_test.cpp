// What the audio world tells a device: voices started at the model's position, parameters in
// the listener's frame, gains, the pause, and every voice handed back when its sound ends.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "audio/audio_device.h"
#include "audio/audio_listener.h"
#include "audio/audio_room.h"
#include "audio/audio_source.h"
#include "audio/audio_world.h"
#include "support/test_world.h"

namespace engine {
namespace {

// Lives apart from the device, which the audio world owns: the test holds the log through its own
// pointer and can read it after the device has been replaced.
struct DeviceLog {
  // Used as a stack from the back, so voices go out as 0, 1, 2, 3 and one just released is the
  // next to go out.
  std::vector<int> free{3, 2, 1, 0};
  struct Start {
    int voice;
    std::string clip;
    float offset;
  };
  std::vector<Start> starts;
  // The latest parameters of each voice in use; release erases the entry, so at() on a voice
  // already handed back throws and fails the test.
  std::map<int, VoiceParams> params;
  int released = 0, pauses = 0, resumes = 0;
  bool paused = false;
  std::vector<AudioReverb> reverbs;  // every change the world sent
};

class RecordingDevice final : public AudioDevice {
 public:
  explicit RecordingDevice(std::shared_ptr<DeviceLog> log) : log_(std::move(log)) {}
  const char* name() const override { return "recording"; }
  int AcquireVoice() override {
    // An empty pool answers -1, and a test can force this by clearing the list.
    if (log_->free.empty()) return -1;
    const int v = log_->free.back();
    log_->free.pop_back();
    return v;
  }
  void ReleaseVoice(int v) override {
    log_->free.push_back(v);
    log_->params.erase(v);
    ++log_->released;
  }
  void StartVoice(int v, const std::shared_ptr<AudioClip>& clip, float offset) override {
    log_->starts.push_back({v, clip->name(), offset});
  }
  void UpdateVoice(int v, const VoiceParams& p) override { log_->params[v] = p; }
  // Counts calls, not states, so that a pause sent twice shows up as a count of 2.
  void SetPaused(bool p) override { (p ? log_->pauses : log_->resumes) += 1, log_->paused = p; }
  void SetReverb(AudioReverb r) override { log_->reverbs.push_back(r); }

 private:
  std::shared_ptr<DeviceLog> log_;
};

Asset<AudioClip> Clip(float seconds, const std::string& name) {
  return Asset<AudioClip>(AudioClip::Silence(seconds, 8000, name), name);
}

struct Rig {
  test::TestWorld w;
  std::shared_ptr<DeviceLog> log = std::make_shared<DeviceLog>();
  // The recording device goes in before a source exists, so that it sees every start. The device
  // shares ownership of the log, which keeps it there while the world is torn down after the rig's
  // own pointer is gone.
  Rig() { w.engine().GetSubsystem<AudioWorld>()->UseDevice(std::make_unique<RecordingDevice>(log)); }
  AudioSource* Source(const std::string& name, const Vec3& at, float blend) {
    auto* s = w.Make<AudioSource>(name);
    s->playOnAwake = false;
    s->transform().SetPosition(at);
    s->spatialBlend = blend;
    return s;
  }
};

TEST(AudioDeviceMirror, PositionsAreInTheListenersFrameScaledByTheBlend) {
  Rig r;
  auto* ears = r.w.Make<AudioListener>("Ears");
  ears->transform().SetPosition({1, 0, 0});
  ears->transform().SetEulerAngles({0, 90, 0});  // facing +x: world +z is on its left
  struct Case {
    Vec3 at;
    float blend;
    Vec3 heard;
  };
  // Each row is the offset from the listener at x = 1, turned into its frame and multiplied by the
  // blend: the second is 4 along world +z, which is 4 to the left, and 0.5 makes that -2 on x.
  const Case cases[] = {
      {{6, 0, 0}, 1, {0, 0, 5}},     // ahead
      {{1, 0, 4}, 0.5f, {-2, 0, 0}}, // left, pulled halfway in
      {{1, 3, 0}, 0, {0, 0, 0}},     // flat: on the listener
  };
  std::vector<AudioSource*> sources;
  for (const Case& c : cases) {
    sources.push_back(r.Source("S", c.at, c.blend));
    sources.back()->clip = Clip(2, "tone");
    sources.back()->Play();
  }
  r.w.Step();
  // Starts come in the order of the Play calls, which lets index i stand for both a case and its
  // voice.
  ASSERT_EQ(r.log->starts.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    const VoiceParams& p = r.log->params.at(r.log->starts[i].voice);
    EXPECT_NEAR(p.position.x, cases[i].heard.x, 1e-4f) << i;
    EXPECT_NEAR(p.position.y, cases[i].heard.y, 1e-4f) << i;
    EXPECT_NEAR(p.position.z, cases[i].heard.z, 1e-4f) << i;
    EXPECT_FLOAT_EQ(p.spatialBlend, cases[i].blend);
  }
  sources[0]->transform().SetPosition({1, 0, -2});  // moves to the listener's right
  r.w.Step();
  // Read through the voice of the first start: a moving source goes on with the voice it has.
  EXPECT_NEAR(r.log->params.at(r.log->starts[0].voice).position.x, 2, 1e-4f);
}

TEST(AudioDeviceMirror, GainsPitchLoopRestartsAndReleases) {
  Rig r;
  auto* s = r.Source("S", {0, 0, 0}, 0);
  s->clip = Clip(1, "loop");
  s->loop = true;
  s->volume = 0.8f;
  s->pitch = 1.5f;
  s->Play();
  s->PlayOneShot(Clip(0.2f, "shot"), 0.5f);
  r.w.Step(1, 0.1f);
  ASSERT_EQ(r.log->starts.size(), 2u);
  // The clip's voice is started before the one-shot's, and the checks below rest on that order.
  const int mainVoice = r.log->starts[0].voice, shotVoice = r.log->starts[1].voice;
  EXPECT_EQ(r.log->starts[0].clip, "loop");
  EXPECT_FLOAT_EQ(r.log->params[mainVoice].gain, 0.8f);
  EXPECT_FLOAT_EQ(r.log->params[mainVoice].pitch, 1.5f);
  EXPECT_TRUE(r.log->params[mainVoice].loop);
  EXPECT_FLOAT_EQ(r.log->params[shotVoice].gain, 0.4f);
  EXPECT_FALSE(r.log->params[shotVoice].loop);
  s->volume = 3;  // out of range: the device never gets more than full gain
  r.w.Step(1, 0.1f);
  EXPECT_FLOAT_EQ(r.log->params[mainVoice].gain, 1.0f);
  EXPECT_EQ(r.log->released, 1);  // the one-shot: 0.2 s at pitch 1.5 is over after 0.2 s
  r.w.Step(2, 0.1f);
  s->Play();  // a restart reuses the voice, from the top (plus the frame it waited for)
  r.w.Step(1, 0.1f);
  ASSERT_EQ(r.log->starts.size(), 3u);
  EXPECT_EQ(r.log->starts[2].voice, mainVoice);
  // Offsets are in clip time: one 0.1 s step at pitch 1.5 plays 0.15 s. Going on from the old
  // position would have given 0.75.
  EXPECT_NEAR(r.log->starts[2].offset, 0.15f, 1e-4f);
  s->Stop();
  r.w.Step();
  EXPECT_EQ(r.log->released, 2);
  EXPECT_EQ(r.w.engine().GetSubsystem<AudioWorld>()->deviceVoices(), 0);
}

TEST(AudioDeviceMirror, PauseReachesTheDeviceOnceEachWayAndNewDevicesResumeWhereTheModelIs) {
  Rig r;
  auto* s = r.Source("S", {0, 0, 0}, 0);
  s->clip = Clip(2, "long");
  s->Play();
  r.w.Step(5, 0.1f);
  AudioListener::pause = true;
  // Ten paused steps send one call to the device and leave the model's position at 0.5 s.
  r.w.Step(10, 0.1f);
  AudioListener::pause = false;
  r.w.Step(3, 0.1f);
  EXPECT_EQ(r.log->pauses, 1);
  EXPECT_EQ(r.log->resumes, 1);
  auto second = std::make_shared<DeviceLog>();
  r.w.engine().GetSubsystem<AudioWorld>()->UseDevice(std::make_unique<RecordingDevice>(second));
  r.w.Step(1, 0.1f);
  ASSERT_EQ(second->starts.size(), 1u);
  EXPECT_NEAR(second->starts[0].offset, 0.9f, 1e-4f);  // 0.5 + 0.3 before the swap, 0.1 after
  // Read from the first log: the device being replaced gets its voice back before it goes.
  EXPECT_EQ(r.log->released, 1);
}

TEST(AudioDeviceMirror, AVoiceTheDeviceCannotGiveIsStillPlayedByTheModel) {
  Rig r;
  // With no voice to give, the device hears of no start, while the model still ends the 0.5 s clip
  // between 0.3 and 0.6 s.
  r.log->free.clear();
  auto* s = r.Source("S", {0, 0, 0}, 0);
  s->clip = Clip(0.5f, "unheard");
  s->Play();
  r.w.Step(3, 0.1f);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_TRUE(r.log->starts.empty());
  r.w.Step(3, 0.1f);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(r.w.engine().GetSubsystem<AudioWorld>()->deviceVoices(), 0);
}

// Two rooms side by side along x (the bathroom at x < 0, the hall at x > 0) joined by a door,
// and a third, the garage, open onto the hall.
struct House {
  Rig r;
  AudioRoom* bath;
  AudioRoom* hall;
  AudioRoom* garage;
  AudioDoor* door;
  AudioListener* ears;
  SceneObject* lock;
  House() {
    // Each room is 4 wide about its centre, so bath, hall and garage span -4 to 0, 0 to 4 and 4 to
    // 8 on x; they meet without overlapping.
    auto room = [&](const char* name, float x, AudioReverb reverb) {
      auto* a = r.w.Make<AudioRoom>(name);
      a->transform().SetPosition({x, 1.5f, 0});
      a->size = {4, 3, 4};
      a->reverb = reverb;
      return a;
    };
    bath = room("Bath", -2, AudioReverb::Bathroom);
    hall = room("Hall", 2, AudioReverb::Hall);
    garage = room("Garage", 6, AudioReverb::Garage);
    // Named on the hall's side: a sound in the garage reaches the bathroom by way of the hall,
    // crossing the one door.
    hall->openTo.push_back(garage);
    door = r.w.Make<AudioDoor>("Door");
    door->roomA = bath;
    door->roomB = hall;
    lock = r.w.engine().CreateObject("Lock", nullptr);  // any object will do as what keeps it shut
    ears = r.w.Make<AudioListener>("Ears");
    ears->transform().SetPosition({-2, 1.5f, 0});  // in the bathroom
  }
};

TEST(AudioRooms, AShutDoorLowersTheGainAndTheHighsOfASourceBehindIt) {
  // The order matters: the three lock states come last, so that door >= LockHeld picks them out.
  enum Door { Shut, Open, LockHeld, LockDeactivated, LockDestroyed };
  struct Case {
    const char* what;
    Vec3 source;
    Door door;
    float gain, highs;
  } cases[] = {
      {"behind the shut door", {2, 1, 0}, Shut, kDoorGain, kDoorHighs},
      {"behind the open door", {2, 1, 0}, Open, 1, 1},
      {"two rooms on, one shut door", {6, 1, 0}, Shut, kDoorGain, kDoorHighs},
      {"in the listener's own room", {-1, 1, 1}, Shut, 1, 1},
      {"outside every room", {20, 1, 0}, Shut, 1, 1},
      {"held shut by its lock", {2, 1, 0}, LockHeld, kDoorGain, kDoorHighs},
      {"its lock put away", {2, 1, 0}, LockDeactivated, 1, 1},
      {"its lock used up", {2, 1, 0}, LockDestroyed, 1, 1},
  };
  for (const Case& c : cases) {
    House h;
    // The door stays marked shut in the lock cases too, so a gain of 1 in the last two shows that
    // losing its lock opens it in spite of that flag.
    h.door->shut = c.door != Open;
    if (c.door >= LockHeld) h.door->closedBy = h.lock;
    h.r.w.Step();
    if (c.door == LockDeactivated) h.lock->SetActive(false);
    if (c.door == LockDestroyed) h.r.w.engine().Destroy(h.lock);
    auto* s = h.r.Source("S", c.source, 1);
    s->clip = Clip(2, "breath");
    s->loop = true;
    s->Play();
    h.r.w.Step(2, 0.05f);
    ASSERT_EQ(h.r.log->starts.size(), 1u) << c.what;
    const VoiceParams& p = h.r.log->params.at(h.r.log->starts[0].voice);
    EXPECT_FLOAT_EQ(p.gain, c.gain) << c.what;
    EXPECT_FLOAT_EQ(p.highs, c.highs) << c.what;
    // The source's volume is left alone, so the door factor and the device's gain are the same
    // number.
    EXPECT_FLOAT_EQ(s->heardThroughDoors(), c.gain) << c.what;
  }
  // A flat source is heard as it is, wherever it stands.
  House h;
  auto* flat = h.r.Source("UI", {2, 1, 0}, 0);
  flat->clip = Clip(2, "click");
  flat->Play();
  h.r.w.Step(2, 0.05f);
  EXPECT_FLOAT_EQ(h.r.log->params.at(h.r.log->starts[0].voice).gain, 1.0f);
}

TEST(AudioRooms, TheReverbIsTheListenersRoomsAndNoneOutsideEveryRoom) {
  House h;
  AudioWorld* world = h.r.w.engine().GetSubsystem<AudioWorld>();
  struct Case {
    Vec3 ears;
    AudioReverb reverb;
  } cases[] = {{{-2, 1.5f, 0}, AudioReverb::Bathroom}, {{2, 1.5f, 1}, AudioReverb::Hall},
               {{6, 1.5f, 0}, AudioReverb::Garage},    {{30, 1.5f, 0}, AudioReverb::None},
               {{-2, 1.5f, 0}, AudioReverb::Bathroom}};
  // The bathroom comes round again at the end to show that a reverb returns after none.
  for (const Case& c : cases) {
    h.ears->transform().SetPosition(c.ears);
    h.r.w.Step();
    EXPECT_EQ(world->reverb(), c.reverb);
    ASSERT_FALSE(h.r.log->reverbs.empty());
    EXPECT_EQ(h.r.log->reverbs.back(), c.reverb);
  }
  // Each change goes to the device once, not every frame.
  const size_t sent = h.r.log->reverbs.size();
  h.r.w.Step(5);
  EXPECT_EQ(h.r.log->reverbs.size(), sent);
  // Where rooms overlap the smaller one wins: a cupboard inside the hall.
  auto* cupboard = h.r.w.Make<AudioRoom>("Cupboard");
  // The cupboard spans x 2 to 3, y 0 to 2 and z 0.5 to 1.5, wholly inside the hall, so the
  // listener at its centre is in both rooms: 2 cubic units against 48.
  cupboard->transform().SetPosition({2.5f, 1, 1});
  cupboard->size = {1, 2, 1};
  cupboard->reverb = AudioReverb::Room;
  h.ears->transform().SetPosition({2.5f, 1, 1});
  h.r.w.Step();
  EXPECT_EQ(world->reverb(), AudioReverb::Room);
}

// The player's volumes multiply every playing sound's own gain at once: master x its group's,
// for clips and one-shots alike; the listener pause still holds sound on top of them.
TEST(AudioDeviceMirror, PlayingSoundsFollowTheMasterAndTheirGroupsVolumeAtOnce) {
  Rig r;
  auto* fx = r.Source("Fx", {0, 0, 0}, 0);
  fx->clip = Clip(5, "fx");
  // No group is set on fx, and the table expects it to follow Effects.
  fx->volume = 0.8f;
  fx->Play();
  fx->PlayOneShot(Clip(5, "shot"), 0.5f);
  auto* amb = r.Source("Amb", {0, 0, 0}, 0);
  amb->clip = Clip(5, "wind");
  amb->group = AudioGroup::Ambience;
  amb->Play();
  r.w.Step(1, 0.1f);
  ASSERT_EQ(r.log->starts.size(), 3u);
  const int fxVoice = r.log->starts[0].voice, shotVoice = r.log->starts[1].voice, ambVoice = r.log->starts[2].voice;
  struct Case {
    float master, effects, ambience;
    float fx, shot, amb;  // gains the device gets
  } cases[] = {
      {1, 1, 1, 0.8f, 0.4f, 1},
      {0.5f, 1, 1, 0.4f, 0.2f, 0.5f},
      {1, 0.25f, 1, 0.2f, 0.1f, 1},
      {1, 1, 0, 0.8f, 0.4f, 0},
      {0.5f, 0.5f, 0.8f, 0.2f, 0.1f, 0.4f},
      {0, 1, 1, 0, 0, 0},
      {2, -1, NAN, 0, 0, 1},  // clamped to 0..1; not a number counts as full volume
  };
  // The fifth row shows the whole product: 0.5 master x 0.5 effects x 0.8 volume is 0.2 for the
  // clip, and half of that for the one-shot.
  for (const Case& c : cases) {
    AudioListener::SetVolume(c.master);
    AudioListener::SetGroupVolume(AudioGroup::Effects, c.effects);
    AudioListener::SetGroupVolume(AudioGroup::Ambience, c.ambience);
    r.w.Step(1, 0.1f);
    EXPECT_FLOAT_EQ(r.log->params.at(fxVoice).gain, c.fx) << c.master << " " << c.effects << " " << c.ambience;
    EXPECT_FLOAT_EQ(r.log->params.at(shotVoice).gain, c.shot) << c.master << " " << c.effects << " " << c.ambience;
    EXPECT_FLOAT_EQ(r.log->params.at(ambVoice).gain, c.amb) << c.master << " " << c.effects << " " << c.ambience;
    EXPECT_FLOAT_EQ(fx->EffectiveGain(), c.fx);
  }
  AudioListener::SetVolume(0.5f);
  AudioListener::SetGroupVolume(AudioGroup::Effects, 1);
  AudioListener::pause = true;
  r.w.Step(1, 0.1f);
  EXPECT_TRUE(r.log->paused);
  // Read after a step made under pause, so the position is already held when the three further
  // steps begin.
  const float held = fx->time();
  r.w.Step(3, 0.1f);
  EXPECT_FLOAT_EQ(fx->time(), held);
  AudioListener::pause = false;
  r.w.Step(1, 0.1f);
  EXPECT_FALSE(r.log->paused);
  EXPECT_EQ(r.log->resumes, 1);
  // 0.5 master x 1 effects x 0.8: the volumes hold across the pause.
  EXPECT_FLOAT_EQ(r.log->params.at(fxVoice).gain, 0.4f);
}

TEST(AudioDeviceMirror, ANewEngineStartsAtFullVolume) {
  {
    // The inner scope destroys the first engine before the second is made; the volumes are static,
    // so the new engine has to put them back to 1.
    Rig r;
    AudioListener::SetVolume(0.1f);
    AudioListener::SetGroupVolume(AudioGroup::Ambience, 0.2f);
  }
  Rig r;
  EXPECT_EQ(AudioListener::volume(), 1);
  EXPECT_EQ(AudioListener::GroupVolume(AudioGroup::Ambience), 1);
}

}  // namespace
}  // namespace engine
