// The gloam executable's headless run and content checker, as a user runs them.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "support/run_gloam.h"

namespace {

using engine::test::Result;
using engine::test::RunGloam;

// Runs the gloam executable through RunGloam and checks its exit code and fragments of what it
// prints. Cases about bad content write a small content folder under the temp directory, pass it
// with --content and remove it afterwards; the process id in its name keeps concurrent runs apart.
// Refused arguments are expected to exit with 2, while an unknown scene, an unknown kind name or
// content that fails its check exits with 1 where the exact code is asserted. The fragments are
// searched anywhere in the output, so text around them may change freely.
TEST(App, HeadlessRunPrintsSummary) {
  const Result r = RunGloam("--headless --scene Start --frames 120 --dt 0.02");
  EXPECT_EQ(r.code, 0) << r.out;
  // 120 frames of 0.02 s make 2.40 s, so the line shows that both --frames and --dt reached the
  // run.
  EXPECT_NE(r.out.find("gloam: scene Start, 120 frames, 2.40 s simulated"), std::string::npos) << r.out;
}

// Only stderr is captured, so a message printed to stdout fails its row. Each row must give its
// own text, the right exit code and exactly one error.
TEST(App, UnknownSceneAndBadArgumentsFailWithOneClearError) {
  struct Case {
    const char* args;
    const char* stderrHas;
  } cases[] = {
      {"--headless --scene Nope --frames 1", "samples: "},  // the samples are named too
      {"--headless --frames x", "--frames needs a whole number"},
      {"--headless --frames 99999999999999999999", "--frames needs a whole number from 0 to"},
      {"--headless --frames 4294967296", "--frames needs a whole number from 0 to"},
      {"--headless --frames -1", "--frames needs a whole number from 0 to"},
      {"--headless --frames", "--frames needs a value"},
      {"--headless --dt inf", "--dt needs seconds from 0.0001 to"},
      {"--headless --dt 0.5", "--dt needs seconds from 0.0001 to"},
      {"--headless --dt 1e-30", "--dt needs seconds from 0.0001 to"},  // a second would be 1e30 frames
      {"--headless --content /nonexistent-gloam-content", "is not a folder (not found)"},
      {"check-content --content /etc/passwd", "--content '/etc/passwd' is not a folder"},
      {"--headless --frames 10 --dump 20 --dump-out x.yaml", "--dump frame 20 is past the run's last frame (10)"},
      {"--headless --dump 0", "--dump and --dump-out go together"},
      {"--headless --seed 99999999999999999999", "--seed needs a whole number"},
      {"--size 100000x10", "--size needs WIDTHxHEIGHT"},
      {"--headless --frames 1 --prefs-dir ''", "--prefs-dir needs a folder"},  // not the player's own
      {"--bogus", "usage: gloam"},  // an unknown flag shows the usage, on stderr
  };
  for (const Case& c : cases) {
    const Result r = RunGloam(c.args, /*stderrOnly=*/true);
    // The std::string makes this compare the text; two char pointers would compare addresses. The
    // unknown scene is well-formed on the command line and fails only when looked up, hence 1,
    // while the other rows are refused as arguments with 2.
    EXPECT_EQ(r.code, c.args == std::string("--headless --scene Nope --frames 1") ? 1 : 2) << c.args;
    EXPECT_NE(r.out.find(c.stderrHas), std::string::npos) << c.args << "\n" << r.out;
    size_t errors = 0;
    // Counts the "gloam: " prefixes. Each search starts one past the last match, so a match is
    // counted once and the loop ends at npos. A second error line would give 2 and a message
    // without the prefix 0, and both fail.
    for (size_t at = r.out.find("gloam: "); at != std::string::npos; at = r.out.find("gloam: ", at + 1)) ++errors;
    EXPECT_EQ(errors, 1u) << c.args << "\n" << r.out;
  }
}

// Bytes such as ESC in an argument or a content file would drive the terminal they are shown on.
TEST(App, ControlBytesInArgumentsAndContentAreShownEscaped) {
  namespace fs = std::filesystem;
  // A folder left by an earlier process with the same id is cleared before use.
  const fs::path dir = fs::temp_directory_path() / ("gloam-control-bytes-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "scenes");
  // The doubled backslashes leave \033 and \007 for the shell's printf, which turns them into real
  // ESC and BEL bytes, so the program receives the raw bytes and not their spelling.
  const Result arg = RunGloam("--headless --frames 1 --prefs-dir " + dir.string() + " --scene \"$(printf 'A\\033[2J\\007')\"",
                              /*stderrOnly=*/true);
  EXPECT_EQ(arg.code, 1) << arg.out;
  // Each control byte is expected as \x and two hex digits, ESC as \x1b and BEL as \x07, while the
  // printable [2J between them stays as it is.
  EXPECT_NE(arg.out.find("cannot start scene 'A\\x1b[2J\\x07'"), std::string::npos) << arg.out;
  std::ofstream(dir / "build.yaml") << "scenes:\n  - {name: Start, path: scenes/Start.yaml}\n";
  // The file holds the YAML escapes \e and \a, not the bytes themselves. They become ESC and BEL
  // when the quoted key is parsed, so this covers control bytes that plain-looking content
  // produces.
  std::ofstream(dir / "scenes/Start.yaml") << "objects:\n  - name: A\n    components:\n      \"\\e]0;x\\a\": {}\n";
  const Result content = RunGloam("check-content --content " + dir.string());
  EXPECT_EQ(content.code, 1) << content.out;
  EXPECT_NE(content.out.find("unknown component kind '\\x1b]0;x\\x07'"), std::string::npos) << content.out;
  // Scans the whole output of both runs, not just the expected message. The cast matters where
  // char is signed: UTF-8 bytes above 0x7f would be negative there and fail the comparison.
  for (const Result* r : {&arg, &content})
    for (const char c : r->out) EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << r->out;
  fs::remove_all(dir);
}

// Help that was asked for exits with 0, unlike the usage shown for an unknown flag, which exits
// with 2.
TEST(App, HelpListsScenesAndSamples) {
  const Result r = RunGloam("--help");
  EXPECT_EQ(r.code, 0);
  EXPECT_NE(r.out.find("1_MainGame"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("samples: "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("RenderTest"), std::string::npos) << r.out;
}

// One call asks for several kinds. Fragments that end in " - " pin the name, type, unit and limits
// but leave the wording of the description open; the fuller ones pin that too.
TEST(App, FieldsListDocsUnitsAndLimitsAsTheLoaderEnforcesThem) {
  const Result r = RunGloam("fields EnemyChase SceneFader NavMeshSettings Joystick AudioSource");
  EXPECT_EQ(r.code, 0) << r.out;
  for (const char* line : {"EnemyChase\n",
                           "  chaseRadius: float [units, >= 0] - distance within which the player can be noticed\n",
                           "  pathUpdateFrequency: float [s, > 0] - ", "  isChasing: bool (state) - ",
                           "  fadePanel: reference (required) - ", "  fadeSpeed: float [alpha/s, > 0]",
                           "NavMeshSettings\n", "  maxSlope: float [degrees, 0..89] - steepest walkable slope\n",
                           "  cellSize: float [units, 0 or 0.01..10] - ", "  tileSize: int [cells, 16..256] - ",
                           "  deadZone: float [0..1] - ", "  handleRange: float [> 0] - ",
                           "  pitch: float [0.01..4] - ", "  spatialBlend: float [0..1] - "})
    EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
  // A name that is neither a kind nor a record is reported on stderr and exits with 1.
  const Result unknown = RunGloam("fields Nope", /*stderrOnly=*/true);
  EXPECT_EQ(unknown.code, 1);
  EXPECT_NE(unknown.out.find("gloam: no component kind or record 'Nope'"), std::string::npos) << unknown.out;
}

// Three runs: the default content must pass, a folder with one unknown field must fail at the
// field's position, and the same folder with that scene rewritten must pass.
TEST(App, CheckContentPassesOnShippedContentAndReportsPositions) {
  const Result ok = RunGloam("check-content");
  EXPECT_EQ(ok.code, 0) << ok.out;
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("gloam-check-content-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "scenes");
  std::ofstream(dir / "build.yaml") << "scenes:\n  - {name: Start, path: scenes/Start.yaml}\n";
  std::ofstream(dir / "scenes/Start.yaml") << "objects:\n  - name: A\n    components:\n      Camera: {colour: 1}\n";
  const Result bad = RunGloam("check-content --content " + dir.string());
  EXPECT_NE(bad.code, 0);
  EXPECT_NE(bad.out.find("content/scenes/Start.yaml:4:16: Camera: unknown field 'colour'"), std::string::npos) << bad.out;
  // Content checked where it is written, before any build copies it; the generated sounds and
  // textures it uses come from the build.
  std::ofstream(dir / "scenes/Start.yaml") << "objects:\n  - name: A\n    components:\n"
                                              "      AudioSource: {clip: sounds/hurt_grunt.wav}\n";
  // Rewriting Start.yaml truncated it, so the unknown field is gone. The folder has no sounds of
  // its own, so a pass means the clip was accepted from elsewhere.
  const Result good = RunGloam("check-content --content " + dir.string());
  EXPECT_EQ(good.code, 0) << good.out;
  fs::remove_all(dir);
}

// The checker reads every file as the game would: what the game refuses is an error at its path,
// and a folder it cannot walk is reported without ending the check.
TEST(App, CheckContentReportsLinksAndFoldersItCannotReadAndGoesOn) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("gloam-check-links-" + std::to_string(::getpid()));
  // A sibling whose path begins with the same text as dir, so a check by string prefix alone would
  // take it for a folder inside.
  const fs::path outside = dir.string() + "-outside";
  fs::remove_all(dir);
  fs::remove_all(outside);
  fs::create_directories(dir / "scenes/locked");
  fs::create_directories(dir / "templates");
  fs::create_directories(outside);
  std::ofstream(dir / "build.yaml") << "scenes:\n  - {name: Start, path: scenes/Start.yaml}\n";
  std::ofstream(dir / "scenes/Start.yaml") << "objects: []\n";
  std::ofstream(dir / "scenes/locked/L.yaml") << "objects: []\n";
  std::ofstream(outside / "s.yaml") << "objects: []\n";
  // The two links name each other, relative to their own folder, so opening either one never
  // reaches a file.
  fs::create_symlink("Z2.yaml", dir / "templates/Z1.yaml");
  fs::create_symlink("Z1.yaml", dir / "templates/Z2.yaml");
  fs::create_symlink(outside / "s.yaml", dir / "scenes/Out.yaml");
  fs::create_symlink(dir / "scenes/nowhere.yaml", dir / "scenes/Dangling.yaml");
  fs::create_directory_symlink("..", dir / "scenes/up");  // not followed: the walk would never end
  const bool root = ::geteuid() == 0;                      // root reads any folder
  fs::permissions(dir / "scenes/locked", fs::perms::none);
  const Result r = RunGloam("check-content --content " + dir.string());
  // Permissions come back before the checks and the clean-up: remove_all could not list the locked
  // folder to empty it.
  fs::permissions(dir / "scenes/locked", fs::perms::owner_all);
  EXPECT_EQ(r.code, 1) << r.out;
  std::vector<std::string> says = {"content/templates/Z1.yaml:0:0: cannot be opened: Too many levels of symbolic links",
                                   "content/templates/Z2.yaml:0:0: cannot be opened: Too many levels of symbolic links",
                                   "content/scenes/Out.yaml:0:0: leads outside the content folder",
                                   "content/scenes/Dangling.yaml:0:0: not found"};
  // Only a user who is kept out of the locked folder gets this fifth error.
  if (!root) says.push_back("content/scenes/locked:0:0: folder cannot be read: Permission denied");
  for (const std::string& line : says) EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
  // Root walks into the locked folder, so it counts L.yaml as one more file and has no folder
  // error: 6 files and 4 errors instead of 5 and 5.
  EXPECT_NE(r.out.find(root ? "check-content: 6 files, 4 errors" : "check-content: 5 files, 5 errors"), std::string::npos)
      << r.out;
  fs::remove_all(dir);
  fs::remove_all(outside);
}

// Each position points at the narrowest thing at fault. A bad value is marked where it starts
// (2:21, after "path: "), an unknown key at the key (2:15), and a missing key at the start of the
// map that lacks it (2:5, or 1:1 for the whole file).
TEST(App, BuildListProblemsAreReportedWhereTheyAreWritten) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("gloam-check-build-list-" + std::to_string(::getpid()));
  struct Case {
    const char* text;
    const char* says;
  } cases[] = {
      {"scenes:\n  - {name: A, path: ../A.yaml}\n", "content/build.yaml:2:21: build list.scenes: scene path must stay inside content/"},
      {"scenes:\n  - {name: A, file: a.yaml}\n", "content/build.yaml:2:15: build list.scenes: unknown field 'file'"},
      {"scenes:\n  - {name: A}\n", "content/build.yaml:2:5: build list.scenes.path: 'path' must be given"},
      {"layers: {3: Low}\nscenes: []\n", "content/build.yaml:1:10: build list.layers: user layers are 8..31"},
      {"layers: [Low]\n", "content/build.yaml:1:1: build list.scenes: 'scenes' must be given"},
  };
  for (const Case& c : cases) {
    // Each case starts from a folder that holds nothing but its own build.yaml.
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "build.yaml") << c.text;
    const Result r = RunGloam("check-content --content " + dir.string());
    EXPECT_NE(r.code, 0) << c.text;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << c.text << r.out;
  }
  fs::remove_all(dir);
}

}  // namespace
