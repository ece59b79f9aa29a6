// The settings reader: any bytes at prefs.txt load without a crash, and what the store then saves
// reads back as it was written: save, reload and save again give the same bytes, and the saved
// file is never taken aside as broken.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "fuzz_support.h"
#include "storage/prefs.h"

namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

size_t Entries(const fs::path& dir) {
  size_t n = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++n;
  return n;
}

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "prefs fuzz: %s\n", what);
  std::abort();
}

// A folder of this process's own, in memory where the machine has one: every save syncs.
const fs::path& Folder() {
  static const fs::path dir = [] {
    std::error_code ec;
    std::string base = fs::is_directory("/dev/shm", ec) ? "/dev/shm" : fs::temp_directory_path().string();
    std::string tmpl = base + "/gloam_prefs_fuzz_XXXXXX";
    if (!mkdtemp(tmpl.data())) Fail("no temporary folder");
    return fs::path(tmpl);
  }();
  // Registered after `dir` is made, so it runs before `dir` is destroyed.
  static const bool cleanup = (std::atexit([] {
                                 std::error_code ec;
                                 fs::remove_all(Folder(), ec);
                               }),
                               true);
  (void)cleanup;
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::fuzz::Setup();
  const fs::path dir = Folder() / "store", file = dir / "prefs.txt";
  const fs::path restore = fs::path(engine::Prefs::FilePath()).parent_path();
  fs::remove_all(dir);
  fs::create_directories(dir);
  { std::ofstream(file, std::ios::binary) << engine::fuzz::Text(data, size); }
  engine::Prefs::SetDirectory(dir.string());
  engine::Prefs::Reload();
  (void)engine::Prefs::GetInt("GraphicsQuality", 2);
  (void)engine::Prefs::GetFloat("MouseSensitivity", 500);
  if (engine::Prefs::Save()) {
    const std::string first = Slurp(file);
    const size_t entries = Entries(dir);
    engine::Prefs::Reload();
    if (Entries(dir) != entries) Fail("the file the store saved was kept aside when read back");
    if (!engine::Prefs::Save()) Fail("the saved file could not be saved again");
    if (Slurp(file) != first) Fail("save, reload, save gave different bytes");
  }
  engine::Prefs::SetDirectory(restore.string());
  return 0;
}
