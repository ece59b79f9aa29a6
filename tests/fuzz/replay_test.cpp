// Every fuzz target's seeds (from content/) and every input that once broke a reader, replayed
// through the same entry points the fuzzer drives: none may crash, hang or throw.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "content/codecs.h"

// Declares one target's entry point under a name of its own, so scene becomes FuzzOne_scene. The
// fuzz sources share the name LLVMFuzzerTestOneInput, which a single program could not tell apart.
#define GLOAM_FUZZ_TARGET(name) extern "C" int FuzzOne_##name(const uint8_t* data, size_t size);
GLOAM_FUZZ_TARGET(scene)
GLOAM_FUZZ_TARGET(template)
GLOAM_FUZZ_TARGET(material)
GLOAM_FUZZ_TARGET(clip)
GLOAM_FUZZ_TARGET(controller)
GLOAM_FUZZ_TARGET(taglist)
GLOAM_FUZZ_TARGET(audio)
GLOAM_FUZZ_TARGET(image)
GLOAM_FUZZ_TARGET(obj)
GLOAM_FUZZ_TARGET(prefs)

namespace {

namespace fs = std::filesystem;
using Target = int (*)(const uint8_t*, size_t);

// The keys must match the first words in seeds.txt: the test compares the two sizes and then looks
// up each name.
const std::map<std::string, Target> kTargets = {
    {"scene", FuzzOne_scene}, {"template", FuzzOne_template}, {"material", FuzzOne_material},
    {"clip", FuzzOne_clip},   {"controller", FuzzOne_controller}, {"taglist", FuzzOne_taglist},
    {"audio", FuzzOne_audio}, {"image", FuzzOne_image},       {"obj", FuzzOne_obj},
    {"prefs", FuzzOne_prefs},
};

// Target name -> its seed folders, as scripts/fuzz reads them from seeds.txt.
std::map<std::string, std::vector<fs::path>> SeedFolders() {
  const fs::path source = GLOAM_SOURCE_DIR;
  // If the file cannot be opened, the loop reads nothing and the empty map fails the size check in
  // the test.
  std::ifstream in(source / "tests/fuzz/seeds.txt");
  std::map<std::string, std::vector<fs::path>> out;
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string name, folder;
    // Skips blank lines and comments. A successful >> gives at least one character, so name[0]
    // exists.
    if (!(words >> name) || name[0] == '#') continue;
    // A "build:" prefix, six characters long, points into the built content: build:scenes becomes
    // ContentDir()/scenes. Other folders are relative to the source tree.
    while (words >> folder)
      out[name].push_back(folder.rfind("build:", 0) == 0 ? fs::path(engine::ContentDir()) / folder.substr(6)
                                                          : source / folder);
    out[name].push_back(source / "tests/fuzz/crashes" / name);
  }
  return out;
}

TEST(FuzzReplay, EveryTargetTakesItsSeedsAndPastCrashes) {
  const auto folders = SeedFolders();
  ASSERT_EQ(folders.size(), kTargets.size()) << "seeds.txt and the targets disagree";
  for (const auto& [name, target] : kTargets) {
    ASSERT_TRUE(folders.count(name)) << name;
    int inputs = 0;
    for (const fs::path& folder : folders.at(name)) {
      // A target may have no crashes folder, and the recursive iterator would throw on a missing
      // one.
      if (!fs::is_directory(folder)) continue;
      for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        SCOPED_TRACE(name + ": " + entry.path().string());
        std::ifstream file(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << file.rdbuf();
        const std::string data = bytes.str();
        EXPECT_NO_THROW(target(reinterpret_cast<const uint8_t*>(data.data()), data.size()));
        ++inputs;
      }
    }
    // Without this, a target whose folders are all missing or empty would pass untested.
    EXPECT_GT(inputs, 0) << name << " has nothing to replay";
  }
}

}  // namespace
