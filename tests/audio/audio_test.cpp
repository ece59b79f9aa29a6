// Audio model tests on the null back end: playing flag over real time, one-shots, the listener
// pause, temporary emitters, clip decoding and broken files, and the generated sounds.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "audio/audio_clip.h"
#include "audio/audio_listener.h"
#include "audio/audio_source.h"
#include "audio/audio_world.h"
#include "core/time.h"
#include "support/test_world.h"

namespace engine {
namespace {

Asset<AudioClip> Clip(float seconds, const std::string& name = "clip") {
  return Asset<AudioClip>(AudioClip::Silence(seconds, 8000, name), name);
}

// A source that only plays when told to.
AudioSource* Speaker(test::TestWorld& w, const Asset<AudioClip>& clip = {}) {
  auto* s = w.Make<AudioSource>("Speaker");
  // Off before the first step, so that the sounds in a test come from its own calls; with no clip
  // given, the source can still carry one-shots.
  s->playOnAwake = false;
  s->clip = clip;
  return s;
}

TEST(AudioSource, PlayingFlagFollowsClipLengthLoopAndStop) {
  struct Case {
    const char* what;
    bool loop;
    float stopAt;  // < 0: never stopped
    float checkAt;
    bool playing;
  };
  // The last row is checked at 0.9 s, inside the clip's 1.0 s, so its false flag can come from
  // Stop and not from the clip's end.
  const Case cases[] = {
      {"plays through its length", false, -1, 0.9f, true},
      {"ends at its length", false, -1, 1.1f, false},
      {"a loop keeps playing", true, -1, 3.5f, true},
      {"stop ends a loop", true, 0.5f, 0.6f, false},
      {"stop ends a clip for good", false, 0.3f, 0.9f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TestWorld w;
    AudioSource* s = Speaker(w, Clip(1.0f));
    s->loop = c.loop;
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    const float dt = 0.05f;
    // Adding 0.05 again and again drifts a little; without the 1e-4 of slack the step at checkAt
    // could be lost. For checkAt 0.9 the loop makes 18 steps.
    for (float t = dt; t <= c.checkAt + 1e-4f; t += dt) {
      w.Step(1, dt);
      // Half a step either way picks out one step in spite of the rounding: for stopAt 0.5 the
      // window is 0.475 to 0.525, which holds 0.5 but not 0.45 or 0.55.
      if (c.stopAt >= 0 && std::abs(t - c.stopAt) < dt / 2) s->Stop();
    }
    EXPECT_EQ(s->isPlaying(), c.playing);
  }
}

TEST(AudioSource, LoopWrapsAndPlayRestarts) {
  test::TestWorld w;
  AudioSource* s = Speaker(w, Clip(1.0f));
  s->loop = true;
  s->Play();
  // The position wraps at the clip's length: 2.5 s into a 1.0 s loop has gone round twice and
  // stands at 0.5.
  w.Step(25, 0.1f);  // 2.5 s
  EXPECT_NEAR(s->time(), 0.5f, 1e-3f);
  s->loop = false;
  // Play on a source that is already playing sets the position back at once, before a step is
  // made. With the loop flag cleared, 0.9 s is still inside the clip and 1.1 s is past it.
  s->Play();  // from the beginning again
  EXPECT_FLOAT_EQ(s->time(), 0.0f);
  w.Step(9, 0.1f);
  EXPECT_TRUE(s->isPlaying());
  w.Step(2, 0.1f);
  EXPECT_FALSE(s->isPlaying());
}

TEST(AudioSource, OneShotsOverlapAndKeepTheSourcePlayingUntilTheLastEnds) {
  test::TestWorld w;
  AudioSource* s = Speaker(w);
  s->PlayOneShot(Clip(0.5f), 0.5f);
  w.Step(2, 0.1f);
  s->PlayOneShot(Clip(1.0f), 1.0f);
  EXPECT_EQ(s->oneShotCount(), 2);
  w.Step(4, 0.1f);  // 0.6 s: the first has ended
  EXPECT_EQ(s->oneShotCount(), 1);
  EXPECT_TRUE(s->isPlaying());
  w.Step(5, 0.1f);  // 1.1 s: the second is 0.9 s in
  EXPECT_TRUE(s->isPlaying());
  w.Step(2, 0.1f);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(w.engine().GetSubsystem<AudioWorld>()->deviceVoices(), 0);
}

TEST(AudioSource, OneShotLeavesTheClipAloneAndStopSilencesBoth) {
  test::TestWorld w;
  AudioSource* s = Speaker(w, Clip(1.0f));
  s->loop = true;
  s->Play();
  s->PlayOneShot(Clip(0.2f));
  w.Step(5, 0.1f);
  EXPECT_EQ(s->oneShotCount(), 0);
  EXPECT_TRUE(s->isPlaying());  // the loop goes on
  EXPECT_EQ(s->clip.get()->length(), 1.0f);
  s->PlayOneShot(Clip(0.2f));
  s->Stop();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(s->oneShotCount(), 0);
}

TEST(AudioSource, DisablingOrDeactivatingStopsAndPlayIsRefusedMeanwhile) {
  test::TestWorld w;
  AudioSource* s = Speaker(w, Clip(1.0f));
  s->Play();
  s->PlayOneShot(Clip(1.0f));
  s->SetEnabled(false);
  EXPECT_FALSE(s->isPlaying());
  s->Play();
  s->PlayOneShot(Clip(1.0f));
  EXPECT_FALSE(s->isPlaying());
  s->SetEnabled(true);
  // Started again so that the deactivated object has a sound to stop; otherwise the last check
  // would pass without it.
  s->Play();
  s->object().SetActive(false);
  EXPECT_FALSE(s->isPlaying());
}

TEST(AudioSource, PlayOnAwakeFromContentAndPitchSetsTheRate) {
  test::TestWorld w;
  // Fast leaves out playOnAwake and is still expected to play, so the test also pins the default
  // to on. Sounds set to play on awake are running as soon as the load returns, with no step made.
  ASSERT_TRUE(w.LoadYaml(R"(
objects:
  - name: Wind
    components:
      AudioSource: {clip: sounds/wind_loop.wav, loop: true, volume: 0.4, playOnAwake: true}
  - name: Fast
    components:
      AudioSource: {clip: sounds/heartbeat.wav, pitch: 2}
  - name: Quiet
    components:
      AudioSource: {clip: sounds/heartbeat.wav, playOnAwake: false}
)")) << w.ErrorText();
  auto* wind = w.Get<AudioSource>("Wind");
  auto* fast = w.Get<AudioSource>("Fast");
  EXPECT_TRUE(wind->isPlaying());
  EXPECT_FLOAT_EQ(wind->volume, 0.4f);
  EXPECT_FALSE(w.Get<AudioSource>("Quiet")->isPlaying());
  const float half = fast->clip->length() / 2;  // twice as fast: over in half the clip's length
  // Stops 0.05 s short of the expected end, then goes 0.05 s past it, so that rounding over the
  // many 0.01 s steps can't tip either check.
  w.StepSeconds(half - 0.05f, 0.01f);
  EXPECT_TRUE(fast->isPlaying());
  w.StepSeconds(0.1f, 0.01f);
  EXPECT_FALSE(fast->isPlaying());
  EXPECT_TRUE(wind->isPlaying());
}

TEST(AudioListener, PauseHoldsEveryPositionAndResumes) {
  test::TestWorld w;
  AudioSource* s = Speaker(w, Clip(1.0f));
  s->Play();
  s->PlayOneShot(Clip(0.5f));
  w.Step(4, 0.1f);
  // Both sounds stand at 0.4 s here. The ten seconds of paused steps are far longer than either,
  // so a position that crept on would end them.
  const float held = s->time();
  AudioListener::pause = true;
  w.Step(100, 0.1f);
  EXPECT_FLOAT_EQ(s->time(), held);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(s->oneShotCount(), 1);
  AudioListener::pause = false;
  w.Step(2, 0.1f);
  EXPECT_NEAR(s->time(), held + 0.2f, 1e-4f);
  EXPECT_EQ(s->oneShotCount(), 0);  // 0.4 + 0.2 > 0.5
  w.Step(5, 0.1f);
  EXPECT_FALSE(s->isPlaying());
}

TEST(AudioListener, TimeScaleZeroLeavesSoundRunning) {
  test::TestWorld w;
  // Scaled time stands still from here, and the last check confirms it: the 0.6 s the sound moves
  // on comes from the unscaled step length.
  Time::SetTimeScale(0);
  AudioSource* s = Speaker(w, Clip(1.0f));
  s->Play();
  w.Step(6, 0.1f);
  EXPECT_NEAR(s->time(), 0.6f, 1e-4f);
  w.Step(5, 0.1f);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(Time::time(), 0.0f);
}

TEST(AudioSource, PlayClipAtPointEmitterGoesWhenItsClipEnds) {
  test::TestWorld w;
  EXPECT_EQ(AudioSource::PlayClipAtPoint({}, Vec3{1, 2, 3}), nullptr);
  AudioSource* s = AudioSource::PlayClipAtPoint(Clip(0.5f), Vec3{3, 0, 4}, 0.7f);
  ASSERT_NE(s, nullptr);
  // A Ref can still be asked after the object is gone, whereas s must not be used once the emitter
  // has been destroyed.
  Ref<SceneObject> emitter = &s->object();
  EXPECT_EQ(w.Find("One shot audio"), emitter.get());
  EXPECT_EQ(s->transform().position(), (Vec3{3, 0, 4}));
  EXPECT_FLOAT_EQ(s->volume, 0.7f);
  EXPECT_FLOAT_EQ(s->spatialBlend, 1.0f);
  EXPECT_TRUE(s->isPlaying());
  AudioListener::pause = true;  // a held emitter stays
  // Two seconds of pause on a 0.5 s clip: the emitter goes by the sound's position, not by the
  // time since it was made. Afterwards 0.4 s leaves it there and 0.6 s removes it.
  w.Step(20, 0.1f);
  EXPECT_TRUE(emitter.present());
  AudioListener::pause = false;
  w.Step(4, 0.1f);
  EXPECT_TRUE(emitter.present());
  w.Step(2, 0.1f);
  EXPECT_FALSE(emitter.present());
  EXPECT_EQ(w.Find("One shot audio"), nullptr);
  EXPECT_EQ(w.engine().GetSubsystem<AudioWorld>()->deviceVoices(), 0);
}

TEST(AudioWorld, HeadlessUsesTheNullBackEndAndDestroyedSourcesFreeTheirVoices) {
  test::TestWorld w;
  auto* world = w.engine().GetSubsystem<AudioWorld>();
  ASSERT_NE(world, nullptr);
  EXPECT_STREQ(world->backendName(), "null");
  AudioSource* s = Speaker(w, Clip(5.0f));
  s->Play();
  s->PlayOneShot(Clip(5.0f));
  w.Step();
  EXPECT_EQ(world->deviceVoices(), 2);
  Destroy(&s->object());
  w.Step();
  EXPECT_EQ(world->deviceVoices(), 0);
}

// ---- clips ----

void Put16(std::string& s, uint16_t v) { s += char(v & 0xFF), s += char(v >> 8); }
// The low half goes first, giving the little-endian order RIFF uses: 8000 is 0x1F40 and comes out
// as 40 1F 00 00.
void Put32(std::string& s, uint32_t v) { Put16(s, v & 0xFFFF), Put16(s, v >> 16); }

std::string Wav(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits, const std::string& pcm,
                int32_t dataSizeDelta = 0) {
  std::string s = "RIFF";
  // The RIFF size counts what follows it: 4 bytes of WAVE, 24 of the fmt chunk and 8 of the data
  // chunk's header make 36, plus the samples.
  Put32(s, static_cast<uint32_t>(36 + pcm.size()));
  s += "WAVEfmt ";
  Put32(s, 16);
  Put16(s, format);
  Put16(s, channels);
  Put32(s, rate);
  // Bytes per second, then bytes per frame: 16-bit stereo at 4000 Hz gives 16000 and 4.
  Put32(s, rate * channels * bits / 8);
  Put16(s, channels * bits / 8);
  Put16(s, bits);
  s += "data";
  Put32(s, static_cast<uint32_t>(pcm.size() + dataSizeDelta));
  return s + pcm;
}

std::shared_ptr<AudioClip> DecodeText(const std::string& bytes, std::string& error) {
  return AudioClip::Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), "x", error);
}

TEST(AudioClip, DecodesWavEncodingsToSixteenBit) {
  std::string pcm16;
  for (int16_t v : {0, 16384, -32768, 32767}) Put16(pcm16, static_cast<uint16_t>(v));
  // 8-bit WAV samples are unsigned with 128 as zero: 192 is half scale, 0 the minimum and 255 the
  // maximum, the same four levels as the 16-bit set.
  std::string pcm8 = {char(128), char(192), char(0), char(255)};
  std::string pcm24;
  // Full scale is 2^23 = 8388608, so 4194304 is half; the three bytes go out lowest first.
  for (int32_t v : {0, 4194304, -8388608, 8388607}) pcm24 += char(v & 0xFF), pcm24 += char((v >> 8) & 0xFF), pcm24 += char((v >> 16) & 0xFF);
  std::string pcmF;
  for (float v : {0.0f, 0.5f, -1.0f, 1.0f}) {
    char b[4];
    // memcpy keeps the host's byte order, which is the file's order on a little-endian machine.
    std::memcpy(b, &v, 4);
    pcmF.append(b, 4);
  }
  struct Case {
    const char* what;
    std::string file;
    int channels;
  };
  const Case cases[] = {
      {"16-bit mono", Wav(1, 1, 8000, 16, pcm16), 1},
      {"8-bit mono", Wav(1, 1, 8000, 8, pcm8), 1},
      {"24-bit mono", Wav(1, 1, 8000, 24, pcm24), 1},
      {"float mono", Wav(3, 1, 8000, 32, pcmF), 1},
      {"16-bit stereo", Wav(1, 2, 4000, 16, pcm16), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    auto clip = DecodeText(c.file, error);
    ASSERT_NE(clip, nullptr) << error;
    EXPECT_EQ(clip->channels(), c.channels);
    // Four samples make four mono frames or two stereo ones: 4/8000 and 2/4000 are both 0.0005 s.
    EXPECT_FLOAT_EQ(clip->length(), 4.0f / c.channels / clip->frequency());
    const auto& s = clip->samples();
    ASSERT_EQ(s.size(), 4u);
    EXPECT_EQ(s[0], 0);
    EXPECT_NEAR(s[1], 16384, 2);
    // Leaves room for a decoder that scales full range by 32767 or by 32768.
    EXPECT_LE(s[2], -32767);
    EXPECT_GE(s[3], 32511);  // 8-bit tops out at 127/128
  }
}

TEST(AudioClip, DecodesOggVorbis) {
  std::ifstream in(std::string(GLOAM_SOURCE_DIR) + "/tests/audio/data/tone.ogg", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(bytes.empty());
  std::string error;
  auto clip = DecodeText(bytes, error);
  ASSERT_NE(clip, nullptr) << error;
  EXPECT_EQ(clip->frequency(), 22050);
  EXPECT_NEAR(clip->length(), 0.25f, 0.01f);
  int16_t peak = 0;
  for (int16_t v : clip->samples()) peak = std::max<int16_t>(peak, static_cast<int16_t>(std::abs(v)));
  // Vorbis is lossy, so the peak comes back near the written level and not exactly at it.
  EXPECT_NEAR(peak, 16384, 1200);  // the tone was written at half scale
}

// Broken files, each a scene load error that names the file and says what is wrong.
class BrokenClips : public ::testing::Test {
 protected:
  void SetUp() override {
    // The content directory is process-wide state that the world made in the test changes, so it
    // is kept here and put back in TearDown; otherwise later tests would look for their sounds in
    // a deleted folder.
    previous_ = ContentDir();
    dir_ = std::filesystem::temp_directory_path() / ("gloam-audio-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_ / "sounds");
  }
  void TearDown() override {
    SetContentDir(previous_);
    std::filesystem::remove_all(dir_);
  }
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / "sounds" / name, std::ios::binary) << bytes;
  }
  std::filesystem::path dir_;
  std::string previous_;
};

TEST_F(BrokenClips, AreContentLoadErrorsNamingTheFile) {
  std::string pcm(400, '\0');
  const std::string good = Wav(1, 1, 8000, 16, pcm);
  struct Case {
    const char* file;
    std::string bytes;
    const char* reason;
  };
  // The truncated file still declares 400 data bytes but carries 300. The fake OGG has the right
  // first four bytes, so it is taken for an OGG file and fails on the page they open.
  const Case cases[] = {
      {"text_broken.wav", "this is not a sound", "not a WAV or OGG file"},
      {"truncated_broken.wav", good.substr(0, good.size() - 100), "runs past the end of the file"},
      {"adpcm_broken.wav", Wav(2, 1, 8000, 4, std::string(100, '\x11')), "unsupported WAV encoding 2"},
      {"empty_broken.wav", Wav(1, 1, 8000, 16, ""), "no samples"},
      {"fake_broken.ogg", "OggS" + std::string(200, 'x'), "damaged OGG page"},
  };
  for (const Case& c : cases) Write(c.file, c.bytes);
  EngineOptions options;
  options.contentDir = dir_.string();
  test::TestWorld w(options);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string rel = std::string("sounds/") + c.file;
    EXPECT_FALSE(w.LoadYaml("objects:\n  - name: Speaker\n    components:\n      AudioSource: {clip: " + rel + "}\n",
                            "scenes/broken.yaml"));
    const std::string text = w.ErrorText();
    // The AudioSource entry is on the fourth line of the YAML, and the error has to point there.
    EXPECT_NE(text.find("scenes/broken.yaml:4:"), std::string::npos) << text;
    EXPECT_NE(text.find(rel), std::string::npos) << text;
    EXPECT_NE(text.find(c.reason), std::string::npos) << text;
    std::string error;
    // Loading the file directly must fail as well, with the path in the message, even after the
    // scene's attempt.
    EXPECT_FALSE(LoadAsset<AudioClip>(rel, error));
    EXPECT_NE(error.find(rel), std::string::npos) << error;
  }
}

// The generator runs in the build: every sound is there, decodes, and is short; loops are
// named so and loop without a click (their last sample runs on into their first).
TEST(GeneratedSounds, AreAllInTheBuildsContentAndWellFormed) {
  const char* names[] = {"breathing_loop", "heartbeat", "hurt_grunt", "heal_chime", "item_pickup",
                         "button_click", "success_sting", "battery_beep", "flashlight_click", "door_creak",
                         "closet", "jumpscare_sting", "vanish_whoosh", "drone_near_loop", "drone_chase_loop",
                         "wind_loop", "footstep_wood_1", "footstep_wood_2", "footstep_wood_3",
                         "footstep_tile_1", "footstep_tile_2", "footstep_tile_3", "footstep_concrete_1",
                         "footstep_concrete_2", "footstep_concrete_3"};
  for (const char* n : names) {
    SCOPED_TRACE(n);
    std::string error;
    const std::string rel = std::string("sounds/") + n + ".wav";
    Asset<AudioClip> clip = LoadAsset<AudioClip>(rel, error);
    ASSERT_TRUE(clip) << error;
    EXPECT_GE(clip->length(), 0.2f);
    EXPECT_LE(clip->length(), 4.0f);
    const auto& s = clip->samples();
    int peak = 0;
    for (int16_t v : s) peak = std::max(peak, std::abs(int(v)));
    EXPECT_GT(peak, 8000);  // clearly audible, not silence
    if (std::string(n).ends_with("_loop")) {
      // The largest jump between neighbouring samples sets the bound: a seam from last to first
      // that is no larger than jumps already in the sound adds no click.
      long step = 0;
      for (size_t i = 1; i < s.size(); ++i) step = std::max<long>(step, std::abs(s[i] - s[i - 1]));
      EXPECT_LE(std::abs(s.front() - s.back()), step);
    } else {
      EXPECT_LT(std::abs(int(s.front())), 2000);  // one-shots start and end quietly
      EXPECT_LT(std::abs(int(s.back())), 2000);
    }
  }
}

}  // namespace
}  // namespace engine
