// The tag list fixer and the content checker's light warnings.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "lights/light_action.h"
#include "lights/light_tags_tools.h"
#include "lights/light_switch_controller.h"
#include "lights_fixture.h"

namespace lights_test {
namespace {

namespace fs = std::filesystem;

// Checks the tool that rewrites tag list files with valid names and the checker that collects
// warnings about light content. The fixer tests write a file to a temporary directory, run the
// tool, then compare the text or parse it again; the tool returns 0 on success and 1 on failure.
// The checker tests build a scene or swap the content directory, run the check with a fresh
// LoadContext and search its warnings.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class FixTagsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test runs going on at the same time out of each other's directory.
    dir = fs::temp_directory_path() / ("gloam-fix-tags-" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path Write(const std::string& name, const std::string& text) {
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before its path is handed out.
    std::ofstream(dir / name) << text;
    return dir / name;
  }
  fs::path dir;
};

TEST_F(FixTagsTest, RewritesWithValidatedNamesAndKeepsTheHeader) {
  const auto file = Write("tags.yaml", "# Level tags\n# second line\nTags: [Lamp, Lamp, ALL, '', Hall1, Hall1]\n");
  EXPECT_EQ(Quorvel::FixLightTagsFile(file.string()), 0);
  const std::string text = ReadAll(file);
  // Searching backwards from position 0 can only match at the start, so this is a prefix test.
  EXPECT_EQ(text.rfind("# Level tags\n# second line\n", 0), 0u);
  std::vector<std::string> tags;
  std::string error;
  ASSERT_TRUE(Quorvel::LightTagsContainer::Parse(text, tags, error)) << error;
  // A repeated name gets a 2 appended, even after a digit: the second Hall1 becomes Hall12, not
  // Hall2. The reserved ALL is turned to lower case.
  EXPECT_EQ(tags, (Tags{"Lamp", "Lamp2", "all", "Default", "Hall1", "Hall12"}));
  EXPECT_EQ(Quorvel::FixLightTagsFile(file.string()), 0);  // now valid: unchanged
  EXPECT_EQ(ReadAll(file), text);
}

TEST_F(FixTagsTest, NamesThatLookLikeOtherValuesSurviveTheRoundTrip) {
  // Unquoted, these could be read as a boolean, a null, a number, a map or a comment, so the tool
  // must quote them when writing. The second 'yes' is there to force a rewrite, as a valid list is
  // left unchanged.
  const auto file = Write("odd.yaml", "Tags: ['yes', 'null', '1', 'a: b', '#x', 'yes']\n");
  EXPECT_EQ(Quorvel::FixLightTagsFile(file.string()), 0);
  std::vector<std::string> tags;
  std::string error;
  ASSERT_TRUE(Quorvel::LightTagsContainer::Parse(ReadAll(file), tags, error)) << error;
  EXPECT_EQ(tags, (Tags{"yes", "null", "1", "a: b", "#x", "yes2"}));
}

TEST_F(FixTagsTest, UnreadableOrMalformedFilesAreLeftAlone) {
  EXPECT_EQ(Quorvel::FixLightTagsFile((dir / "missing.yaml").string()), 1);
  const std::string bad = "Tags: [Lamp, Lamp\n";
  const auto file = Write("bad.yaml", bad);
  EXPECT_EQ(Quorvel::FixLightTagsFile(file.string()), 1);
  EXPECT_EQ(ReadAll(file), bad);
  // A failed run must not leave a temporary file next to the original either.
  EXPECT_FALSE(fs::exists(dir / "bad.yaml.tmp"));
}

using CheckTest = LightsTest;

TEST_F(CheckTest, WarnsAboutUndeclaredTagsInvalidListsAndBadLevers) {
  Configured<Quorvel::LightManager>("Manager", [](Quorvel::LightManager& m) {
    m.TagContainers.push_back(TagList({"Zq-Attic", "Zq-Attic", "ALL"}, "lights/zq.yaml"));
  });
  Lamp("Declared", "Zq-Attic");
  // ALL is accepted as a lamp's tag, though not as an entry in a tag list, so this lamp adds no
  // warning.
  Lamp("Everything", "ALL");
  Lamp("Stray", "Zq-Nowhere");
  auto* byRef = w.Make<Quorvel::LightAction>("ByRef");
  byRef->ActionOn = Quorvel::LightAction::ActionsSelect::Reference;  // its Tag is unused
  w.Make<Quorvel::LightAction>("ByTag")->Tag = "Zq-Missing";
  auto* lamp = Lamp("Shared", "Zq-Attic")->light();
  Configured<Quorvel::LightGroupController>("Chandelier", [&](Quorvel::LightGroupController& g) {
    // This light already has its own LightController, so two controllers would drive it, which is
    // reported under /Chandelier.
    g.SetLight({lamp});
  });
  engine::LoadContext ctx;
  Quorvel::CheckLightContent(w.scene(), ctx);
  std::vector<std::string> found;
  for (const auto& warning : ctx.warnings) found.push_back(warning.message);
  // Counts the warnings that contain both fragments, so a check for 1 also rules out duplicates.
  auto has = [&](const std::string& a, const std::string& b) {
    return std::count_if(found.begin(), found.end(), [&](const std::string& m) {
      return m.find(a) != std::string::npos && m.find(b) != std::string::npos;
    });
  };
  // Three warnings concern the tag list, and one each /Stray, /ByTag and /Chandelier.
  EXPECT_EQ(found.size(), 6u) << ::testing::PrintToString(found);
  EXPECT_EQ(has("lights/zq.yaml", "Tag \"ALL\" is unavaible"), 1);
  EXPECT_EQ(has("lights/zq.yaml", "\"Zq-Attic\" becomes \"Zq-Attic2\""), 1);
  EXPECT_EQ(has("lights/zq.yaml", "gloam fix-light-tags content/lights/zq.yaml"), 3);
  EXPECT_EQ(has("/Stray", "\"Zq-Nowhere\" is not in any declared light tag list"), 1);
  EXPECT_EQ(has("/ByTag", "\"Zq-Missing\""), 1);
  EXPECT_EQ(has("/Chandelier", "Chandelier is used for Light Group Controller, and Light Controller!"), 1);

  Configured<Quorvel::LightManager>("Second", [](Quorvel::LightManager&) {});
  engine::LoadContext twice;
  Quorvel::CheckLightContent(w.scene(), twice);
  // The second manager adds one warning to the six above. A new context is used, so the earlier
  // ones are not counted again.
  ASSERT_EQ(twice.warnings.size(), 7u);
  EXPECT_EQ(std::count_if(twice.warnings.begin(), twice.warnings.end(), [](const engine::ContentError& e) {
              return e.message.find("/Second: a second LightManager") != std::string::npos;
            }),
            1);

  ASSERT_TRUE(w.LoadYaml(R"(
objects:
  - name: Switch
    components: {LightSwitchController: {_switchOffRotation: -45, _switchOnRotation: 90}}
)")) << w.ErrorText();
  engine::LoadContext switchCtx;
  Quorvel::CheckLightContent(w.scene(), switchCtx);
  // Only the off angle of -45 is reported; 90 passes. The same direction within 0 to 360 would be
  // 315.
  ASSERT_EQ(switchCtx.warnings.size(), 1u);
  EXPECT_NE(switchCtx.warnings[0].message.find("_switchOffRotation"), std::string::npos);
}

TEST_F(CheckTest, TagListFileWarningsPointAtTheirEntries) {
  const fs::path dir = fs::temp_directory_path() / ("gloam-tag-marks-" + std::to_string(::getpid()));
  fs::create_directories(dir / "lights");
  std::ofstream(dir / "lights/hall.yaml") << "# Hall lights.\nTags:\n  - Hall\n  - ALL\n  - Hall\n";
  std::ofstream(dir / "lights/broken.yaml") << "Tags: [Hall\n";
  const std::string saved = engine::ContentDir();
  engine::SetContentDir(dir.string());
  engine::LoadContext ctx;
  // No object in the scene names these files; the checker finds them in the lights folder of the
  // content directory.
  Quorvel::CheckLightContent(w.scene(), ctx);
  // The content directory is a global setting, so it is put back before any result is checked.
  engine::SetContentDir(saved);
  fs::remove_all(dir);
  std::vector<std::string> found;
  for (const auto& e : ctx.warnings) found.push_back(e.ToString());
  auto has = [&](const std::string& text) {
    return std::any_of(found.begin(), found.end(), [&](const std::string& m) { return m.find(text) != std::string::npos; });
  };
  EXPECT_TRUE(has("content/lights/hall.yaml:4:5: Tag \"ALL\" is unavaible")) << ::testing::PrintToString(found);
  EXPECT_TRUE(has("content/lights/hall.yaml:5:5: entry 3: \"Hall\" becomes \"Hall2\"")) << ::testing::PrintToString(found);
  EXPECT_TRUE(has("content/lights/broken.yaml:2:1: not a light tag list")) << ::testing::PrintToString(found);
}

}  // namespace
}  // namespace lights_test
