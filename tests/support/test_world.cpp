// Test world set-up: content, temporary prefs folder, seeded random numbers.
#include "support/test_world.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine::test {

// Sets up an engine for tests, loads scene text into it, steps it frame by frame and takes it
// down. The constructor fills in only the options the caller left open, apart from headless, which
// it forces. Load errors gather in a list that the next load clears.
std::string ReadSample(const std::string& name) {
  std::ifstream in(std::string(GLOAM_SOURCE_DIR) + "/content/scenes/samples/" + name);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TestWorld::TestWorld(EngineOptions options) {
  Log::SetTerminalEnabled(std::getenv("GLOAM_TEST_LOG") != nullptr);
  options.headless = true;
  if (!options.seedSet) options.seed = 1, options.seedSet = true;
  if (options.prefsDir.empty()) {
    char tmpl[] = "/tmp/gloam-prefs-XXXXXX";
    if (char* d = mkdtemp(tmpl)) prefsDir_ = d;
    options.prefsDir = prefsDir_;
  }
  if (options.contentDir.empty()) options.contentDir = ContentDir();
  InstallContent(options.contentDir);
  engine_ = std::make_unique<Engine>(options);
}

TestWorld::~TestWorld() {
  // The engine goes first, while its prefs folder still exists. A folder chosen by the caller is
  // left alone, since prefsDir_ is then empty.
  engine_.reset();
  Time::SetTimeScale(1);
  if (!prefsDir_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(prefsDir_, ec);
  }
  Log::SetTerminalEnabled(true);
}

bool TestWorld::LoadYaml(const std::string& text, const std::string& fileName) {
  errors.clear();
  return LoadSceneFromText(text, fileName, errors);
}

std::string TestWorld::ErrorText() const {
  std::string s;
  for (auto& e : errors) s += e.ToString() + "\n";
  return s;
}

void TestWorld::Step(int frames, float dt) {
  for (int i = 0; i < frames; ++i) engine_->Frame(dt);
}

void TestWorld::StepSeconds(float seconds, float dt) {
  // Adding 0.5 rounds to the nearest frame: 0.02 s at 1/60 gives 1.2 + 0.5, cut to 1.
  const int frames = static_cast<int>(seconds / dt + 0.5f);
  Step(frames, dt);
}

}  // namespace engine::test
