// Tag list validation, loading and the reserved-name warning.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "core/log.h"
#include "lights/light_tags.h"
#include "lights/quorvel_console.h"

using Quorvel::LightTagsContainer;
using Tags = std::vector<std::string>;

namespace {

// In these cases a repeat gets a number appended: one more than the number the name ends in, or
// counting from 2 when it has none. So the second Hall1 becomes Hall12, the second Lamp9 becomes
// Lamp910, and the later Lamps become Lamp2 and Lamp3.
TEST(TagValidation, Examples) {
  struct Case {
    Tags in, out;
    // Counts entries, not distinct names, and the match is case-sensitive: ALL twice gives 2,
    // while All and all give 0.
    int reserved;
  } cases[] = {
      {{"Lamp", "Lamp", "Lamp"}, {"Lamp", "Lamp2", "Lamp3"}, 0},
      {{"Hall1", "Hall1"}, {"Hall1", "Hall12"}, 0},
      {{"Lamp9", "Lamp9"}, {"Lamp9", "Lamp910"}, 0},
      {{"", ""}, {"Default", "Default2"}, 0},
      {{"A", "A2", "A"}, {"A", "A2", "A23"}, 0},
      {{"ALL"}, {"all"}, 1},
      {{"ALL", "x", "ALL"}, {"all", "x", "all2"}, 2},
      {{"All", "all", "Kitchen"}, {"All", "all", "Kitchen"}, 0},
      {{}, {"Default"}, 0},
      {{"Default", ""}, {"Default", "Default2"}, 0},
      // One pass would leave A2 twice (the new A2 lands behind the index that catches it).
      {{"A2", "A", "A"}, {"A2", "A", "A23"}, 0},
  };
  for (auto& c : cases) {
    Tags t = c.in;
    EXPECT_EQ(Quorvel::ValidateTagList(t), c.reserved);
    EXPECT_EQ(t, c.out);
    Tags again = t;  // validated lists are stable
    Quorvel::ValidateTagList(again);
    EXPECT_EQ(again, t);
  }
}

TEST(TagValidation, ContainerWarnsOncePerReservedEntry) {
  engine::Log::SetTerminalEnabled(false);
  engine::CaptureSink log;
  Quorvel::LightConsoleVariables v;
  v.showWarning = true;
  v.SetColorsToString();
  // The console is handed the address of a local, so it is reset to null before v goes out of
  // scope.
  Quorvel::QuorvelConsole::SetupConsole(&v);
  LightTagsContainer c;
  c.Tags = {"ALL", "Hall", "ALL"};
  c.OnValidate();
  Quorvel::QuorvelConsole::SetupConsole(nullptr);
  engine::Log::SetTerminalEnabled(true);
  // Both ALL entries warn under the name they came in with, although the second ends up as all2.
  EXPECT_EQ(log.Count("<color=#FFFFFF>Tag \"ALL\" is unavaible</color>"), 2);
  EXPECT_EQ(c.Tags, (Tags{"all", "Hall", "all2"}));
}

// Scalars are kept as text, so an unquoted 1 is the tag 1. A bare key parses to an empty list;
// adding Default is left to loading.
TEST(TagListFile, ParsesNamesAndRejectsOtherShapes) {
  struct Case {
    const char* text;
    bool ok;
    Tags tags;
  } cases[] = {
      {"Tags: [Kitchen, Hall, \"yes\", 1]", true, {"Kitchen", "Hall", "yes", "1"}},
      {"# comment\nTags:\n  - Kitchen\n  -\n  - ''\n", true, {"Kitchen", "", ""}},
      {"", true, {}},
      {"Tags:", true, {}},
      {"Tags: Kitchen", false, {}},
      {"Tags: [[a]]", false, {}},
      {"Tag: [a]", false, {}},
      {"- a\n- b", false, {}},
      {"Tags: [a", false, {}},
      {"Tags: [a]\nTags: [b]", false, {}},  // one list would be dropped without a word
  };
  for (auto& c : cases) {
    Tags t;
    // Fresh for each case, so a message left by an earlier one cannot satisfy the check on a
    // refusal.
    std::string error;
    EXPECT_EQ(LightTagsContainer::Parse(c.text, t, error), c.ok) << c.text;
    if (c.ok) EXPECT_EQ(t, c.tags) << c.text;
    else EXPECT_FALSE(error.empty()) << c.text;
  }
}

TEST(TagListFile, LoadingAnEmptyListAddsDefault) {
  const auto dir = std::filesystem::temp_directory_path() / ("gloam-lights-tags-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto file = dir / "empty.yaml";
  // The temporary stream closes at the end of this statement, so the text is written out before
  // LoadAsset reads it.
  std::ofstream(file) << "Tags: []\n";
  std::string error;
  auto asset = LightTagsContainer::LoadAsset(file.string(), "lights/empty.yaml", error);
  ASSERT_TRUE(asset) << error;
  EXPECT_EQ(asset->Tags, Tags{"Default"});
  EXPECT_FALSE(LightTagsContainer::LoadAsset((dir / "missing.yaml").string(), "lights/missing.yaml", error));
  // The error names the asset by the second argument; the path on disk does not contain this text.
  EXPECT_NE(error.find("lights/missing.yaml"), std::string::npos);
  std::filesystem::remove_all(dir);
}

TEST(ListPopup, NamesTheManagersTagList) {
  Quorvel::ListPopupAttribute a("LightManager", "Tags");
  EXPECT_EQ(a.MyType, "LightManager");
  EXPECT_EQ(a.PropertyName, "Tags");
  EXPECT_EQ(a.ChoiceList(), "LightManager::Tags");
}

}  // namespace
