// Field values as dumps write them: every field of every component in the shipped scenes reads
// back into the field and is written the same again, and a colour inside a record stays a list.
#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "content/codecs.h"
#include "content/schema.h"
#include "support/test_world.h"

namespace {
namespace fs = std::filesystem;
using namespace engine;

std::vector<std::string> ShippedScenes() {
  const YAML::Node build = YAML::LoadFile(std::string(GLOAM_SOURCE_DIR) + "/content/build.yaml");
  std::vector<std::string> names;
  for (const YAML::Node& s : build["scenes"]) names.push_back(s["name"].as<std::string>());
  for (const auto& e : fs::directory_iterator(fs::path(GLOAM_SOURCE_DIR) / "content/scenes/samples"))
    if (e.path().extension() == ".yaml") names.push_back(e.path().stem().string());
  return names;
}

TEST(FieldValues, EveryFieldOfTheShippedScenesSurvivesDumpReadDump) {
  std::set<std::string> kinds;
  size_t fields = 0;
  for (const std::string& name : ShippedScenes()) {
    SCOPED_TRACE(name);
    test::TestWorld w;
    ASSERT_TRUE(w.LoadScene(name)) << w.engine().scenes().lastError();
    // As loaded: after a frame, game code has made run-time copies of some assets (a material
    // "(Instance)"), which no content names.
    for (const auto& object : w.scene().objects()) {
      for (const auto& c : object->components()) {
        kinds.insert(c->kind().name);
        for (const FieldDesc& f : SchemaOf(c->kind()).fields) {
          if (!f.value || !f.read) continue;
          const std::string where = object->path() + " " + c->kind().name + "." + f.name;
          const std::string first = FieldYaml(f.value(c.get()));
          Node n;
          ContentError parseError;
          ASSERT_TRUE(ParseYaml(first, "dump", n, parseError)) << where << ": " << first;
          LoadContext ctx;
          ctx.file = "dump";
          ctx.scene = &w.scene();
          ctx.object = object.get();
          f.read(c.get(), n, ctx);
          ctx.RunDeferred();
          for (const ContentError& e : ctx.errors) ADD_FAILURE() << where << ": " << first << ": " << e.message;
          EXPECT_EQ(FieldYaml(f.value(c.get())), first) << where;
          ++fields;
        }
      }
    }
  }
  EXPECT_GT(fields, 0u);
  std::printf("round trip: %zu fields of %zu kinds\n", fields, kinds.size());
}

TEST(FieldValues, AColourInsideARecordIsWrittenAsAList) {
  test::TestWorld w;
  ASSERT_TRUE(w.LoadScene("1_MainGame"));
  Component* volume = nullptr;
  for (const auto& object : w.scene().objects())
    for (const auto& c : object->components())
      if (std::string(c->kind().name) == "PostProcessVolume") volume = c.get();
  ASSERT_NE(volume, nullptr);
  const FieldDesc* profile = SchemaOf(volume->kind()).FindField("profile");
  ASSERT_NE(profile, nullptr);
  const YAML::Node read = YAML::Load(FieldYaml(profile->value(volume)));
  const YAML::Node filter = read["colorGrading"]["colorFilter"];
  ASSERT_TRUE(filter.IsSequence()) << FieldYaml(profile->value(volume));
  ASSERT_EQ(filter.size(), 4u);
  EXPECT_EQ(filter[3].as<float>(), 1.0f);
}

}  // namespace
