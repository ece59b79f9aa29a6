// Content files that once crashed, hung or swamped the game: each must be refused with an error
// that says where, and nothing may throw out of a reader.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "animation/animator_controller.h"
#include "content/codecs.h"
#include "content/loader.h"
#include "hostile_data.h"
#include "render/material.h"
#include "render/mesh.h"
#include "render/texture.h"
#include "support/test_world.h"

using namespace engine;

namespace {

// Hands malformed YAML, images, models and animation files to their readers and checks that each
// is refused with an error giving the place or the reason. Most tests walk a table that pairs a
// small input with the line or phrase its error must carry, and several also load a valid input,
// to show that the check is not simply too strict. Scene text goes through a TestWorld and its
// ErrorText, while other formats call their parser directly. HasPlace looks for file:line:column
// and uses the file name as a regular expression, so a dot in it matches any character.
bool HasPlace(const std::string& error, const std::string& file, int line) {
  return std::regex_search(error, std::regex(file + ":" + std::to_string(line) + ":[0-9]+: "));
}

TEST(ContentYaml, RepeatedKeysAnywhereAreErrorsAtTheSecondOne) {
  struct Case {
    const char* text;
    int line;
  } cases[] = {
      {"objects: []\nobjects:\n  - {name: A}\n", 2},
      {"objects:\n  - name: A\n    name: B\n", 3},
      {"objects:\n  - {name: A, components: {Light: {intensity: 1, intensity: 2}}}\n", 2},
      {"objects:\n  - name: A\n    components:\n      Light: {}\n      Light: {}\n", 5},
      {"color: [1, 0, 0]\nshader: Lit\ncolor: [0, 1, 0]\n", 3},
  };
  for (const Case& c : cases) {
    Node n;
    ContentError e;
    EXPECT_FALSE(ParseYaml(c.text, "f.yaml", n, e)) << c.text;
    EXPECT_EQ(e.line, c.line) << c.text << e.ToString();
    EXPECT_NE(e.message.find("twice"), std::string::npos) << e.ToString();
  }
  // The same key in sibling maps is fine.
  Node n;
  ContentError e;
  EXPECT_TRUE(ParseYaml("a: {x: 1}\nb: {x: 2}\nc: [{x: 1}, {x: 2}]\n", "f.yaml", n, e)) << e.ToString();
}

TEST(ContentYaml, AliasesThatStandForHugeTreesAreRefusedQuickly) {
  // The clock covers the whole test. The 20 s bound is loose enough for a slow machine, yet fails
  // if the aliases are expanded in full before being refused.
  const auto start = std::chrono::steady_clock::now();
  for (const char* file : {"alias_components.yaml", "alias_tree_navmesh.yaml"}) {
    test::TestWorld w;
    EXPECT_FALSE(w.LoadYaml(Fixture(file), file)) << file;
    EXPECT_TRUE(std::regex_search(w.ErrorText(), std::regex(std::string(file) + ":[1-9][0-9]*:[0-9]+: .*aliases")))
        << w.ErrorText();
  }
  Node n;
  ContentError e;
  // The list holds an alias to itself, so expanding it would never end.
  EXPECT_FALSE(ParseYaml("a: &x [1, *x]\n", "f.yaml", n, e));
  EXPECT_NE(e.message.find("contains it"), std::string::npos) << e.ToString();
  // Modest sharing stays allowed.
  EXPECT_TRUE(ParseYaml("a: &x {k: [1, 2, 3]}\nb: [*x, *x, *x]\n", "f.yaml", n, e)) << e.ToString();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

// Templates multiply components without a single alias: the build counts what it makes.
TEST(ContentLimits, ComponentsAreCountedAcrossTemplateCopies) {
  namespace fs = std::filesystem;
  // The process id keeps test processes running side by side out of each other's folder.
  const fs::path dir = fs::temp_directory_path() / ("gloam-limits-" + std::to_string(::getpid()));
  fs::create_directories(dir / "templates");
  // 21 objects and 105 components a copy; 4000 copies stay under the object limit only.
  std::string t = "name: Rack\ncomponents: {Light: {}, Camera: {}, AudioSource: {}, BoxCollider: {}, SphereCollider: {}}\nchildren:\n";
  // Twenty children and the root make the 21 objects, each with the same five components.
  for (int i = 0; i < 20; ++i)
    t += "  - {name: C" + std::to_string(i) +
         ", components: {Light: {}, Camera: {}, AudioSource: {}, BoxCollider: {}, SphereCollider: {}}}\n";
  std::ofstream(dir / "templates/rack.yaml") << t;
  std::string scene = "objects:\n";
  // 4000 * 105 = 420,000 components, over the limit of 400,000, while the objects come to just
  // 4000 * 21 = 84,000. The limit is crossed at copy 3810, so counting within one template would
  // not notice it.
  for (int i = 0; i < 4000; ++i) scene += "  - {template: templates/rack.yaml}\n";
  // Remembered before the world below brings in its own content folder. The inner braces end that
  // world before the folder is put back and deleted.
  const std::string previous = ContentDir();
  {
    EngineOptions options;
    options.contentDir = dir.string();
    test::TestWorld w(options);
    EXPECT_FALSE(w.LoadYaml(scene, "rack.yaml"));
    EXPECT_NE(w.ErrorText().find("more than 400000 components in one file"), std::string::npos)
        << w.ErrorText().substr(0, 300);
  }
  SetContentDir(previous);
  // Drops what was cached from the temporary folder, so later tests cannot be handed assets whose
  // files are gone.
  AssetCache::Clear();
  fs::remove_all(dir);
}

// Every missing or mistyped piece of a clip or controller is an error with its place.
TEST(AnimationFiles, MissingOrMistypedNodesAreErrorsNotExceptions) {
  // The first three cases leave out a required key: an event's time, a key's time, a key's value.
  // The others supply the wrong kind of node, such as a list where a number belongs or a map for
  // speed.
  const char* cases[] = {
      "states:\n  - name: a\n    clip: {length: 1, events: [{call: Light.Toggle}]}\n",
      "states:\n  - name: a\n    clip: {length: 1, tracks: [{path: ., property: localPosition, keys: [{value: [0, 0, 0]}]}]}\n",
      "states:\n  - name: a\n    clip: {length: 1, tracks: [{path: ., property: localPosition, keys: [{time: 0}]}]}\n",
      "states:\n  - name: a\n    clip: {tracks: [{property: localPosition, keys: [{time: [0], value: [0, 0, 0]}]}]}\n",
      "states:\n  - name: a\n    clip: {tracks: [{property: localPosition, keys: [{time: 0, value: {x: 1}}]}]}\n",
      "states:\n  - name: a\n    clip: {events: [{time: {t: 1}, call: Light.Toggle}]}\n",
      "states:\n  - name: a\n    clip: {events: [{time: 1, call: [Light, Toggle]}]}\n",
      "states:\n  - name: a\n    clip: {tracks: 3, events: {a: 1}}\n",
      "parameters: [{name: p, type: bool}]\nstates: [{name: a}, {name: b}]\n"
      "transitions: [{from: a, to: b, conditions: [{param: p, is: [1]}]}]\n",
      "states: [{name: a, loop: [1], speed: {}}]\ndefault: [a]\n",
  };
  // Fails for any file. The clips in the cases are written inline, so the errors expected come
  // from the text itself.
  const AnimatorController::ClipLoader noFiles = [](const std::string&, std::string& error) {
    error = "no files here";
    return std::shared_ptr<const AnimationClip>{};
  };
  for (const char* text : cases) {
    std::vector<ContentError> errors;
    std::shared_ptr<AnimatorController> c;
    EXPECT_NO_THROW(c = AnimatorController::Parse(text, "c.yaml", noFiles, errors)) << text;
    EXPECT_FALSE(c) << text;
    // Stops the test here when there is no error, since errors[0] is read next.
    ASSERT_FALSE(errors.empty()) << text;
    // Line and column must both be at least 1, so an error with an unset place does not pass.
    EXPECT_TRUE(std::regex_search(errors[0].ToString(), std::regex("^c\\.yaml:[1-9][0-9]*:[1-9][0-9]*: ")))
        << errors[0].ToString();
  }
}

TEST(Textures, DamagedOrOversizedImagesAreRefusedWithAReason) {
  struct Case {
    const char* file;
    const char* says;
  } cases[] = {
      {"noreason.png", "cannot decode"},    // the decoder gives no reason of its own
      {"tiny_bmp_huge.bmp", "at most"},     // 68 bytes claiming a vast picture
      {"tiny_tga_huge.tga", "at most"},
  };
  for (const Case& c : cases) {
    const std::string bytes = Fixture(c.file);
    // Fixture returns an empty string when the file cannot be opened, and that would be refused as
    // well, for the wrong reason.
    ASSERT_FALSE(bytes.empty()) << c.file;
    std::string error;
    EXPECT_FALSE(Texture::Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), error)) << c.file;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.file << ": " << error;
  }
  std::string error;
  // One byte over the limit: 32 * 1,048,576 + 1 = 33,554,433 bytes.
  const std::string huge((32 << 20) + 1, '\0');
  EXPECT_FALSE(Texture::Decode(reinterpret_cast<const uint8_t*>(huge.data()), huge.size(), error));
  EXPECT_NE(error.find("larger than 32 MB"), std::string::npos) << error;
  // A folder named as a texture.
  test::TestWorld w;
  EXPECT_FALSE(Material::Parse("texture: textures\n", "content/materials/m.yaml", error));
  EXPECT_TRUE(HasPlace(error, "content/materials/m.yaml", 1)) << error;
}

TEST(ObjFiles, BadNumbersAndIndicesAreErrorsWithTheirLine) {
  struct Case {
    const char* text;
    int line;
  } cases[] = {
      {"v a b c\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", 1},
      {"v 0 0 0\nv 1 0\nv 0 1 0\nf 1 2 3\n", 2},
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nf 1/-7 2 3\n", 5},
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 4\n", 4},
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 0 1 2\n", 4},
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1x 2 3\n", 4},
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1//1 2 3\n", 4},
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2\n", 4},
      {"v 0 0 0\nv 1 0 0\nv nan 1 0\nf 1 2 3\n", 3},
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0\nf 1 2 3\n", 4},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(Mesh::ParseObj(c.text, error)) << c.text;
    EXPECT_EQ(error.rfind("line " + std::to_string(c.line) + ":", 0), 0u) << c.text << " -> " << error;
  }
  std::string error;
  // Covers the accepted forms together: a fourth vertex coordinate, corners with and without
  // texture or normal, -1 for the latest vertex, and a trailing comment.
  EXPECT_TRUE(Mesh::ParseObj("v 0 0 0 1\nv 1 0 0\nv 0 1 0\nvt 0 0\nvn 0 0 1\nf 1/1/1 2//1 -1/1 # tri\n", error))
      << error;
}

}  // namespace
