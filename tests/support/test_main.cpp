// Every test program's main: the registration of what the program links, then the tests.
//
// The program runs with HOME pointed at a scratch folder of its own, so nothing the suite starts
// (the game, its window, its audio, the programs it runs) can reach the developer's own settings
// or caches; a test that falls back to the per-user pref folder instead of passing one of its own
// fails here, since that folder must not turn up even in the scratch home.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "support/register.h"

namespace {

class ScratchHome {
 public:
  ScratchHome() {
    char tmpl[] = "/tmp/gloam-test-home-XXXXXX";
    if (!mkdtemp(tmpl)) return;
    dir_ = tmpl;
    setenv("HOME", dir_.c_str(), 1);
    for (const char* v : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) unsetenv(v);
  }
  ~ScratchHome() {
    std::error_code ignored;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
  }
  // The per-user data folder the game's pref folder lives in, when anything made it.
  bool PrefFolderMade() const {
    std::error_code ignored;
    return !dir_.empty() && std::filesystem::exists(std::filesystem::path(dir_) / ".local/share/gloam", ignored);
  }

 private:
  std::string dir_;
};

}  // namespace

int main(int argc, char** argv) {
  const ScratchHome home;
  testing::InitGoogleTest(&argc, argv);
  engine::test::RegisterProgram();
  int code = RUN_ALL_TESTS();
  if (home.PrefFolderMade()) {
    std::fprintf(stderr,
                 "test_main: a test (or a program it ran) used the per-user pref folder; give it a folder of its "
                 "own (EngineOptions::prefsDir, --prefs-dir)\n");
    code = 1;
  }
  return code;
}
