// The OpenAL back end on OpenAL Soft's file-writing output: what the device mixes is read back
// from the file. Each case runs in a child process, as OpenAL reads its configuration once.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "audio/audio_device.h"
#include "audio/audio_world.h"
#include "content/loader.h"
#include "core/engine.h"
#include "core/log.h"

namespace engine {
namespace {

std::shared_ptr<AudioClip> Tone(float seconds, float hz) {
  const int rate = 22050;
  std::vector<int16_t> s(static_cast<size_t>(seconds * rate));
  for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<int16_t>(12000 * std::sin(2 * kPi * hz * i / rate));
  return AudioClip::FromSamples(std::move(s), 1, rate, "tone");
}

// Points OpenAL Soft at its file writer; returns the file the mix will be written to.
std::string UseWaveWriter(const std::string& dir) {
  std::filesystem::create_directories(dir);
  const std::string conf = dir + "/alsoft.conf", out = dir + "/out.wav";
  std::ofstream(conf) << "[general]\ndrivers = wave\nchannels = stereo\nsample-type = int16\nfrequency = 22050\n"
                         "hrtf = false\n[wave]\nfile = " << out << "\n";
  setenv("ALSOFT_CONF", conf.c_str(), 1);
  unsetenv("ALSOFT_DRIVERS");
  return out;
}

// The recorded 16-bit stereo samples.
bool ReadRecording(const std::string& path, std::vector<int16_t>& left, std::vector<int16_t>& right) {
  std::ifstream in(path, std::ios::binary);
  std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t data = b.find("data");
  if (data == std::string::npos) return false;
  for (size_t i = data + 8; i + 4 <= b.size(); i += 4) {
    int16_t l, r;
    std::memcpy(&l, b.data() + i, 2);
    std::memcpy(&r, b.data() + i + 2, 2);
    left.push_back(l), right.push_back(r);
  }
  return !left.empty();
}

double Energy(const std::vector<int16_t>& s) {
  double e = 0;
  for (int16_t v : s) e += double(v) * v;
  return e;
}

// Energy of one frequency (Goertzel), to tell one sound of a mix from the others.
double ToneEnergy(const std::vector<int16_t>& s, double hz, int rate) {
  const double k = 2 * std::cos(2 * kPi * hz / rate);
  double a = 0, b = 0;
  for (int16_t v : s) {
    const double c = v + k * a - b;
    b = a, a = c;
  }
  return a * a + b * b - k * a * b;
}

int RecordTone(const Vec3& position, double& left, double& right) {
  const std::string dir = std::filesystem::temp_directory_path() / ("gloam-al-" + std::to_string(::getpid()));
  const std::string out = UseWaveWriter(dir);
  {
    std::string error;
    auto device = CreateOpenAlDevice(error);
    if (!device) return 10;
    if (std::string(device->name()) != "openal") return 11;
    const int v = device->AcquireVoice();
    if (v < 0) return 12;
    VoiceParams p;
    p.spatialBlend = 1;
    p.position = position;
    device->UpdateVoice(v, p);
    device->StartVoice(v, Tone(0.3f, 440), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));  // the writer mixes in real time
  }
  std::vector<int16_t> l, r;
  const bool ok = ReadRecording(out, l, r);
  std::filesystem::remove_all(dir);
  left = Energy(l), right = Energy(r);
  return ok ? 0 : 13;
}

// Child-process bodies: the exit code tells the parent what went wrong (0 = as expected).
[[noreturn]] void PanCase(Vec3 position, int expected) {
  double l = 0, r = 0;
  const int rc = RecordTone(position, l, r);
  if (rc) std::_Exit(rc);
  if (l + r < 1e9) std::_Exit(20);  // silence
  const double balance = (r - l) / (r + l);
  const int louder = balance > 0.2 ? 1 : balance < -0.2 ? -1 : 0;
  std::_Exit(louder == expected ? 0 : 30 + louder);
}

[[noreturn]] void NoDeviceCase() {
  setenv("ALSOFT_DRIVERS", "no-such-output", 1);
  unsetenv("ALSOFT_CONF");
  std::string error;
  auto device = CreateOpenAlDevice(error);
  std::_Exit(!device && !error.empty() ? 0 : 1);
}

// A window run on a machine without sound: the world falls back to the null back end, says so
// once, and plays on silently.
[[noreturn]] void FallbackCase() {
  setenv("ALSOFT_DRIVERS", "no-such-output", 1);
  unsetenv("ALSOFT_CONF");
  Log::SetTerminalEnabled(false);
  CaptureSink logs;
  EngineOptions options;
  options.headless = false;
  Engine engine(options);
  auto* world = engine.GetSubsystem<AudioWorld>();
  if (!world || std::string(world->backendName()) != "null") std::_Exit(1);
  int warnings = 0;
  for (auto& l : logs.lines) warnings += l.level == LogLevel::Warning;
  std::_Exit(warnings == 1 && logs.ContainsSubstring("no output device") ? 0 : 2);
}

// The AudioTest sample through the engine and OpenAL, paced in real time: the warning beep
// placed on the right comes out on the right, the drone placed on the left on the left.
[[noreturn]] void SampleSceneCase() {
  const std::string dir = std::filesystem::temp_directory_path() / ("gloam-al-scene-" + std::to_string(::getpid()));
  const std::string out = UseWaveWriter(dir);
  Log::SetTerminalEnabled(false);
  {
    const std::string content = ContentDir();
    InstallContent(content);
    EngineOptions options;
    options.headless = false;
    options.contentDir = content;
    Engine engine(options);
    if (std::string(engine.GetSubsystem<AudioWorld>()->backendName()) != "openal") std::_Exit(1);
    if (!engine.scenes().LoadNow("AudioTest")) std::_Exit(2);
    for (int i = 0; i < 75; ++i) {
      engine.Frame(1.0f / 60);
      std::this_thread::sleep_for(std::chrono::microseconds(16667));
    }
    if (engine.GetSubsystem<AudioWorld>()->deviceVoices() != 5) std::_Exit(3);
  }
  std::vector<int16_t> l, r;
  if (!ReadRecording(out, l, r)) std::_Exit(4);
  std::filesystem::remove_all(dir);
  const double beepL = ToneEnergy(l, 1400, 22050), beepR = ToneEnergy(r, 1400, 22050);
  const double droneL = ToneEnergy(l, 55, 22050), droneR = ToneEnergy(r, 55, 22050);
  if (!(beepR > 2 * beepL)) std::_Exit(5);
  if (!(droneL > 1.3 * droneR)) std::_Exit(6);
  std::_Exit(0);
}

class OpenAl : public ::testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(OpenAl, PlaysAVoiceAndPansItByItsListenerRelativePosition) {
  struct Case {
    const char* what;
    Vec3 position;
    int louder;  // -1 left, 0 balanced, 1 right
  };
  const Case cases[] = {{"ahead", {0, 0, 2}, 0}, {"to the right", {2, 0, 0}, 1}, {"to the left", {-2, 0, 0}, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EXIT(PanCase(c.position, c.louder), ::testing::ExitedWithCode(0), "");
  }
}

TEST_F(OpenAl, NoDeviceIsAnErrorNotACrash) {
  EXPECT_EXIT(NoDeviceCase(), ::testing::ExitedWithCode(0), "");
}

TEST_F(OpenAl, SampleScenePlaysItsSoundsWhereTheyAre) {
  EXPECT_EXIT(SampleSceneCase(), ::testing::ExitedWithCode(0), "");
}

TEST_F(OpenAl, WindowRunWithoutADeviceFallsBackToNullWithOneWarning) {
  EXPECT_EXIT(FallbackCase(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace engine
