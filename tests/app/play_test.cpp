// The gloam executable's dumps, playthrough runner and monkey, run as CI runs them.
#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <iterator>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

#include "support/run_gloam.h"

namespace {
namespace fs = std::filesystem;

using engine::test::Result;
using engine::test::RunGloam;

// One scratch folder per test process, gone when it ends, so parallel runs and clones never meet.
struct ScratchDir {
  // The process id makes the name unique among running processes. The member only holds the path;
  // TempFile creates the folder on first use.
  fs::path path = fs::temp_directory_path() / ("gloam-play-test-" + std::to_string(::getpid()));
  // The error_code overload reports failure without throwing, which matters because an exception
  // leaving a destructor ends the process. A folder that was never created is no error here.
  ~ScratchDir() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
};

// The local static is built on the first call and destroyed at normal process exit, so the tests
// of one process share one folder and must pick file names that do not clash.
const fs::path& Scratch() {
  static ScratchDir dir;
  return dir.path;
}

// With empty text no file is written and the caller gets just a path for the program to write to.
// With text, the temporary stream closes at the end of its statement, so the content is on disk
// before a child process opens it.
fs::path TempFile(const std::string& name, const std::string& text = "") {
  const fs::path& dir = Scratch();
  fs::create_directories(dir);
  const fs::path p = dir / name;
  if (!text.empty()) std::ofstream(p) << text;
  return p;
}

// Frames 0 and 3 are both ends of a three-frame run, so the dump has to hold exactly two entries,
// in the order listed.
TEST(Dump, WritesEveryObjectWithSchemaFieldsAndStateAtTheListedFrames) {
  const fs::path out = TempFile("dump.yaml");
  const Result r = RunGloam("--headless --scene 1_MainGame --frames 3 --dump 0,3 --dump-out " + out.string());
  ASSERT_EQ(r.code, 0) << r.out;
  const YAML::Node dump = YAML::LoadFile(out.string());
  ASSERT_EQ(dump.size(), 2u);
  EXPECT_EQ(dump[0]["frame"].as<int>(), 0);
  EXPECT_EQ(dump[1]["frame"].as<int>(), 3);
  EXPECT_EQ(dump[1]["scene"].as<std::string>(), "1_MainGame");
  EXPECT_TRUE(dump[1]["render"]["fogDensity"].IsScalar());
  // The checks below sit inside conditions and would pass unnoticed if no object matched. These
  // flags prove that the player's HealthBar and an EnemyChase were really met.
  bool sawPlayer = false, sawCreatureState = false;
  for (const YAML::Node& o : dump[1]["objects"]) {
    // The dump is const, so looking up a missing key gives an undefined node that tests false and
    // adds nothing to the tree.
    for (const char* key : {"path", "active", "activeSelf", "tag", "layer", "position", "rotation", "scale"})
      ASSERT_TRUE(o[key]) << key;
    for (const YAML::Node& c : o["components"]) {
      const std::string kind = c["kind"].as<std::string>();
      if (o["path"].as<std::string>() == "/Player" && kind == "HealthBar") {
        sawPlayer = true;
        EXPECT_EQ(c["fields"]["currentHealth"].as<float>(), 100.0f);
        EXPECT_EQ(c["fields"]["healthSlider"].as<std::string>(), "/HUD/Health");
        EXPECT_EQ(c["units"]["splatterFadeDuration"].as<std::string>(), "s");
      }
      // One EnemyChase with a scalar isChasing is enough; the "or" keeps a later component from
      // clearing the flag.
      if (kind == "EnemyChase") sawCreatureState = sawCreatureState || c["fields"]["isChasing"].IsScalar();
    }
  }
  EXPECT_TRUE(sawPlayer);
  EXPECT_TRUE(sawCreatureState);
  // A list with a non-number and a --dump without --dump-out must both fail; the exact code is
  // left open here.
  EXPECT_NE(RunGloam("--headless --frames 1 --dump 1,x --dump-out " + out.string()).code, 0);
  EXPECT_NE(RunGloam("--headless --frames 1 --dump 1").code, 0);
}

TEST(Playthrough, StepsPassOrFailWithTheirLineAndWhatTheyAwaited) {
  struct Case {
    const char* script;
    int code;
    const char* says;
  } cases[] = {
      {"start: 1_MainGame\nsteps:\n  - scene: 1_MainGame\n  - expect: {object: /Player, field: HealthBar.currentHealth, equals: 100}\n"
       "  - walk: [-6.3, -4]\n    timeout: 20\n  - look: /LivingBulb\n  - key: E\n  - wait: 0.2\n",
       0, "passed: 6 steps"},
      {"start: 1_MainGame\nsteps:\n  - wait: 0.1\n  - tap: /HUD/Nope\n    timeout: 0.5\n", 1,
       ":4: step timed out after 0.5 s waiting for tap /HUD/Nope"},
      {"start: 1_MainGame\nsteps:\n  - expect: {object: /Player, field: HealthBar.currentHealth, max: 50}\n", 1,
       ":3: step timed out after 0 s waiting for expect /Player HealthBar.currentHealth (read 100)"},
      {"start: 1_MainGame\nsteps:\n  - log: never said\n    timeout: 0.3\n", 1, "waiting for log \"never said\""},
      {"steps:\n  - fly: 3\n", 2, ":2:5: script.steps: unknown field 'fly'"},
      {"steps:\n  - key: NotAKey\n", 2, "unknown key 'NotAKey'"},
      {"steps:\n  - expect: {object: /Player, field: HealthBar.maxHealth, equal: 100}\n", 2,
       ":2:59: script.steps.expect: unknown field 'equal'"},
      {"start: 1_MainGame\nsteps:\n  - expect: {object: /Player, field: HealthBar.healthSlider, equals: /HUD/Health}\n", 0,
       "passed: 1 steps"},
  };
  // The counter gives each script its own file, case0.yaml, case1.yaml and so on, so a later case
  // does not overwrite an earlier one.
  int i = 0;
  for (const Case& c : cases) {
    const fs::path p = TempFile("case" + std::to_string(i++) + ".yaml", c.script);
    const Result r = RunGloam("--play " + p.string() + " --headless");
    EXPECT_EQ(r.code, c.code) << c.script << r.out;
    // A substring is enough, so the file path before the position and the log around the message
    // do not matter.
    EXPECT_NE(r.out.find(c.says), std::string::npos) << c.script << r.out;
  }
}

// Scripts that could never end, or that name a file outside the screenshot folder, are refused
// when read, at the value's line and column.
TEST(Playthrough, LimitsAreCheckedWhenTheScriptIsRead) {
  // Columns point at the value: in "  - wait: -1" ten characters come before it, hence 2:11. The
  // frame limit adds up over the steps: at dt 0.001 one wait of 600 s is 600000 frames and
  // allowed, two make 1200000, so the error stands at the second wait, 4:5, although each wait is
  // below 3600 s.
  struct Case {
    const char* script;
    const char* says;
  } cases[] = {
      {"dt: 1e-30\nsteps:\n  - wait: 1\n", ":1:5: script: dt must be from 0.0001 to 0.333333 seconds"},
      {"dt: 1\nsteps:\n  - wait: 1\n", ":1:5: script: dt must be from 0.0001"},  // the engine would run 1/3
      {"steps:\n  - wait: -1\n", ":2:11: script.steps: wait must be from 0 to 3600 seconds"},
      {"steps:\n  - wait: 1e7\n", ":2:11: script.steps: wait must be from 0 to 3600 seconds"},
      {"steps:\n  - log: never\n    timeout: 1e9\n", ":3:14: script.steps: timeout must be from 0 to 3600"},
      {"steps:\n  - expect: {object: /Menu, field: active, equals: true, timeout: 5000}\n",
       ":2:67: script.steps: timeout must be from 0 to 3600"},
      {"dt: 0.001\nsteps:\n  - wait: 600\n  - wait: 600\n", ":4:5: the script could run for more than 1000000 frames"},
      {"steps:\n  - wait: 0.1\n    screenshot: ../x\n", ":3:17: script.steps: screenshot needs a plain file name"},
      {"steps:\n  - wait: 0.1\n    screenshot: /tmp/x\n", "screenshot needs a plain file name"},
      {"steps:\n  - dump: \"\"\n", ":2:11: script.steps: dump needs a file path"},
  };
  int i = 0;
  for (const Case& c : cases) {
    const fs::path p = TempFile("limit" + std::to_string(i++) + ".yaml", c.script);
    const Result r = RunGloam("--play " + p.string() + " --headless --prefs-dir " + Scratch().string());
    EXPECT_EQ(r.code, 2) << c.script << r.out;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << c.script << r.out;
  }
  // This script is valid, so the refusal below can only come from the command line, where --dt has
  // the same lower limit as dt in a script.
  const fs::path ok = TempFile("limit_ok.yaml", "steps:\n  - wait: 0.1\n");
  const Result tiny = RunGloam("--play " + ok.string() + " --headless --dt 1e-30 --prefs-dir " + Scratch().string());
  EXPECT_EQ(tiny.code, 2) << tiny.out;
  EXPECT_NE(tiny.out.find("--dt needs seconds from 0.0001"), std::string::npos) << tiny.out;
}

// A dump that was asked for and not written fails the run; nothing half-written is left behind.
TEST(Playthrough, FailedWritesFailTheRunAndLeaveNoPartialFile) {
  // The leading space lets this be appended straight to any argument string.
  const std::string prefs = " --prefs-dir " + Scratch().string();
  // At 1/60 s a frame, 0.03 s takes two frames (0.0167, then 0.0333). The cases below depend on
  // that count: frame 2 is reached and frame 50 is not.
  const fs::path script = TempFile("two_frames.yaml", "steps:\n  - wait: 0.03\n");
  const fs::path stepDump = TempFile("step_dump.yaml", "steps:\n  - dump: /nonexistent-gloam/dir/state.yaml\n");
  // A dump that cannot be delivered gives 1, even though the steps themselves passed; options that
  // do not fit together give 2. The "never reached" case names only frame 50, because frame 1 did
  // occur.
  struct Case {
    std::string args;
    int code;
    const char* says;
  } cases[] = {
      {"--play " + stepDump.string() + " --headless", 1, ":2: dump failed: cannot write '/nonexistent-gloam/dir/state.yaml'"},
      {"--play " + script.string() + " --headless --dump-out /nonexistent-gloam/x.yaml", 1, "cannot write the dump"},
      {"--play " + script.string() + " --headless --dump-out /dev/full", 1, "'/dev/full' is not a regular file"},
      {"--play " + script.string() + " --headless --dump 0", 2, "--dump and --dump-out go together"},
      {"--play " + script.string() + " --headless --dump 1,50 --dump-out " + TempFile("never.yaml").string(), 1,
       "--dump frames 50 were never reached (the run ended after 2)"},
      {"--headless --scene Start --frames 2 --dump 2 --dump-out /dev/full", 1, "is not a regular file"},
  };
  for (const Case& c : cases) {
    const Result r = RunGloam(c.args + prefs);
    EXPECT_EQ(r.code, c.code) << c.args << r.out;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << r.out;
  }
  // Moving a finished temporary file over the target would turn the device into a plain file for a
  // user with the rights to do so. It must still be a character device after the runs above.
  struct stat st {};
  ASSERT_EQ(::stat("/dev/full", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode)) << "the device was replaced";

  // --dump works with --play: the listed frames of the playthrough.
  const fs::path frames = TempFile("play_frames.yaml");
  // Frame 2 is the last one of this script, so this also covers a dump taken right at the end of
  // the playthrough.
  const Result listed = RunGloam("--play " + script.string() + " --headless --dump 0,2 --dump-out " + frames.string() + prefs);
  ASSERT_EQ(listed.code, 0) << listed.out;
  const YAML::Node dump = YAML::LoadFile(frames.string());
  ASSERT_EQ(dump.size(), 2u);
  EXPECT_EQ(dump[1]["frame"].as<int>(), 2);

  // A disk that fills up mid-write (a file size limit here): the old file stays as it was.
  const fs::path kept = TempFile("kept.yaml", "old\n");
  // Going over the file size limit normally kills a process with SIGXFSZ. The ignored signal is
  // inherited by the program, so its write fails with "File too large" instead and its own error
  // path runs. The limit holds only if set in the same shell command, and the dump must be larger
  // than those 4 blocks. Standard error is joined in so the message is captured.
  const Result full = engine::test::RunShell("trap '' XFSZ; ulimit -f 4; " GLOAM_EXE " --headless --scene Start --frames 1 "
                                             "--dump 1 --dump-out " + kept.string() + prefs + " 2>&1");
  EXPECT_EQ(full.code, 1) << full.out;
  EXPECT_NE(full.out.find("File too large"), std::string::npos) << full.out;
  std::ifstream in(kept);
  // The whole content is compared, so a truncated, extended or replaced file fails as well.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old\n");
  // This looks at the top level of the scratch folder, where kept.yaml and never.yaml live, so it
  // covers the earlier failed runs too.
  for (const auto& e : fs::directory_iterator(Scratch()))
    EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
}

// The player's settings outlive the process: one run changes them through the settings screen,
// a second process (same pref folder) finds them there.
TEST(Playthrough, SettingsChangedInOneRunAreThereInTheNext) {
  // The folder must start empty: the first script expects the toggle to be on before it taps, and
  // a stored "off" from before would fail it.
  const fs::path prefs = Scratch() / "prefs";
  fs::remove_all(prefs);
  fs::create_directories(prefs);
  // Both scripts begin with this route. It ends in a newline after the scene step's timeout, so
  // whatever is appended must start with a new step at the same two-space indent.
  const std::string toSettings =
      "start: Start\nsteps:\n  - scene: Start\n  - tap: /Menu/Buttons/Settings\n  - scene: SettingsScene\n"
      "    timeout: 10\n";
  // The toggle is checked before and after the tap, so the run proves a real change from on to
  // off. It then goes back and waits for the Start scene before it ends.
  const fs::path change = TempFile("settings_change.yaml",
                                   toSettings + "  - expect: {object: /Canvas/Panel/Fps/Toggle, field: Toggle.isOn, equals: true}\n"
                                                "  - tap: /Canvas/Panel/Fps/Toggle\n"
                                                "  - expect: {object: /Canvas/Panel/Fps/Toggle, field: Toggle.isOn, equals: false, timeout: 1}\n"
                                                "  - tap: /Canvas/Back\n  - scene: Start\n    timeout: 10\n");
  // This script only looks and taps no toggle, so "off" can only come from what the first process
  // stored.
  const fs::path kept = TempFile("settings_kept.yaml",
                                 toSettings + "  - expect: {object: /Canvas/Panel/Fps/Toggle, field: Toggle.isOn, equals: false, timeout: 1}\n");
  const Result first = RunGloam("--play " + change.string() + " --headless --prefs-dir " + prefs.string());
  EXPECT_EQ(first.code, 0) << first.out;
  const Result second = RunGloam("--play " + kept.string() + " --headless --prefs-dir " + prefs.string());
  EXPECT_EQ(second.code, 0) << second.out;
  fs::remove_all(prefs);
}

// The shipped settings script changes every newer setting through its control; a second process on
// the same pref folder finds each of them, and the brightness calibration done.
TEST(Playthrough, EveryNewSettingChangedInOneRunIsThereInTheNext) {
  // A folder of its own keeps these settings apart from those of the test above, which share the
  // scratch folder.
  const fs::path prefs = Scratch() / "prefs_new";
  fs::remove_all(prefs);
  fs::create_directories(prefs);
  // The values expected below are the ones this shipped script sets, so a change to its steps has
  // to be matched in the second script and in the stored lines.
  const fs::path change = fs::path(GLOAM_SOURCE_DIR) / "content" / "playthroughs" / "options.yaml";
  // Even with firstRun: true the calibration panel has to be inactive, as the first run completed
  // it. Brightness is set on a slider, so it is compared with a tolerance: 0.78 to 0.82 passes.
  // The volumes are read from their labels as whole percentages.
  const fs::path kept = TempFile("settings_new_kept.yaml",
                                 "start: Start\nfirstRun: true\nsteps:\n  - scene: Start\n"
                                 "  - expect: {object: /Calibration/Panel, field: activeSelf, equals: false}\n"
                                 "  - tap: /Menu/Buttons/Settings\n  - scene: SettingsScene\n    timeout: 10\n"
                                 "  - expect: {object: /Canvas/Panel/Brightness/Slider, field: Slider.value, near: 0.8, tolerance: 0.02, timeout: 1}\n"
                                 "  - expect: {object: /Canvas/Panel/Master/Value, field: Text.text, equals: \"50 %\"}\n"
                                 "  - expect: {object: /Canvas/Panel/Effects/Value, field: Text.text, equals: \"25 %\"}\n"
                                 "  - expect: {object: /Canvas/Panel/Ambience/Value, field: Text.text, equals: \"75 %\"}\n"
                                 "  - expect: {object: /Canvas/Panel/Captions/Toggle, field: Toggle.isOn, equals: true}\n"
                                 "  - expect: {object: /Canvas/Panel/InvertLook/Toggle, field: Toggle.isOn, equals: true}\n"
                                 "  - expect: {object: /Canvas/Panel/Fps/Toggle, field: Toggle.isOn, equals: true}\n");
  const Result first = RunGloam("--play " + change.string() + " --headless --prefs-dir " + prefs.string());
  EXPECT_EQ(first.code, 0) << first.out;
  const Result second = RunGloam("--play " + kept.string() + " --headless --prefs-dir " + prefs.string());
  EXPECT_EQ(second.code, 0) << second.out;
  std::ifstream file(prefs / "prefs.txt");
  // The added newline lets the first line of the file match too, since each pattern below starts
  // with one. A file that cannot be opened leaves just that newline, and every pattern then fails.
  const std::string stored = "\n" + std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // The newline in front ties each name to the start of a line, so it cannot match the tail of a
  // longer name. Floats are matched up to "0." only, as their exact digits depend on the slider;
  // the order of the lines is free.
  for (const char* line : {"\nBrightness float 0.", "\nMasterVolume float 0.", "\nEffectsVolume float 0.",
                           "\nAmbienceVolume float 0.", "\nCaptions int 1", "\nInvertLook int 1", "\nBrightnessCalibrated int 1"})
    EXPECT_NE(stored.find(line), std::string::npos) << line << " in\n" << stored;
  fs::remove_all(prefs);
}

// Every script in content/playthroughs plays from the menu to its ending.
TEST(Playthrough, ShippedScriptsPass) {
  const fs::path dir = fs::path(GLOAM_SOURCE_DIR) / "content" / "playthroughs";
  // Iterating over a missing folder would throw; this gives a plain failure instead.
  ASSERT_TRUE(fs::is_directory(dir));
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.path().extension() != ".yaml") continue;
    const Result r = RunGloam("--play " + e.path().string() + " --headless");
    EXPECT_EQ(r.code, 0) << r.out;
    // Step lines (standard output) and the game's log (standard error) share the pipe: each line
    // whole, and the log's line before the step it ended.
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
      // The prefix may stand at the start of a line or be absent. Anywhere else, as in "Won
      // Gagloam: play", one stream was written into the middle of the other's line.
      const size_t ours = line.find("gloam: ");
      EXPECT_TRUE(ours == 0 || ours == std::string::npos) << "spliced: " << line;
    }
    if (e.path().filename() == "exit_door.yaml") {
      const size_t won = r.out.find("\nWon Game!\n");
      EXPECT_NE(won, std::string::npos) << r.out;
      // The search starts at the win message, so the walk step must be reported after it. If the
      // message is missing, the start is npos and this check fails too.
      EXPECT_NE(r.out.find("(walk to (-21.2, 0, 0)) done", won), std::string::npos) << r.out;
    }
    // Only the last summary is printed to keep the test log short; without one, the whole output
    // is shown. It goes through "%s" so that percent signs in it are not read as formats.
    const size_t at = r.out.rfind("gloam: play ");
    std::printf("%s", at == std::string::npos ? r.out.c_str() : r.out.substr(at).c_str());
  }
}

TEST(Monkey, RandomInputNeverCrashesAnyScene) {
  const YAML::Node build = YAML::LoadFile(std::string(GLOAM_SOURCE_DIR) + "/content/build.yaml");
  std::vector<std::string> names;
  for (const YAML::Node& s : build["scenes"]) names.push_back(s["name"].as<std::string>());
  for (const auto& e : fs::directory_iterator(fs::path(GLOAM_SOURCE_DIR) / "content/scenes/samples"))
    if (e.path().extension() == ".yaml") names.push_back(e.path().stem().string());
  for (const std::string& name : names) {
    // The fixed seed makes a failure repeatable. The exit code alone would not show a run that
    // stopped early, so the summary must also name all 3000 frames.
    const Result r = RunGloam("--headless --scene " + name + " --monkey 3000 --seed 7");
    EXPECT_EQ(r.code, 0) << name << r.out;
    EXPECT_NE(r.out.find("gloam: monkey 3000 frames"), std::string::npos) << name << r.out;
  }
  // This seed taps Quit on the menu within a few hundred frames: the menu starts again and the
  // run plays every frame it was asked for.
  const Result quit = RunGloam("--headless --scene Start --monkey 2000 --seed 2");
  EXPECT_EQ(quit.code, 0) << quit.out;
  double simulated = 0;
  int quits = 0;
  const size_t at = quit.out.find("gloam: monkey 2000 frames");
  ASSERT_NE(at, std::string::npos) << quit.out;
  // Parsing starts at the summary, not at the start of the output. "%*d" skips the scene changes
  // without being counted, so two conversions mean that both quits and seconds were read.
  ASSERT_EQ(std::sscanf(quit.out.c_str() + at, "gloam: monkey 2000 frames, %*d scene changes, %d quits, %lf s", &quits,
                        &simulated), 2)
      << quit.out;
  // This guards the seed itself: if a change to the menu or the input makes it miss Quit, the test
  // no longer covers the restart and another seed is needed.
  EXPECT_GT(quits, 0);
  // 2000 frames of 1/60 s are about 33.3 s; the bound of 25 leaves room for some shorter frames
  // but not for a run cut off at the quit.
  EXPECT_GT(simulated, 25) << "2000 frames, mostly of 1/60 s";
}

TEST(Quality, AnyRunTakesALevelInRangeAndRefusesOthers) {
  // 0 and 5 are the two ends of the range, 6 and -1 lie just outside it, and "high" is no number
  // at all. Refusals use code 2, as for other bad arguments.
  struct Case {
    const char* value;
    int code;
  } cases[] = {{"0", 0}, {"5", 0}, {"6", 2}, {"-1", 2}, {"high", 2}};
  // The path is only named here; as it lies inside the scratch folder, anything written there goes
  // when the process ends.
  const fs::path prefs = Scratch() / "quality-prefs";
  for (const Case& c : cases) {
    const Result r = RunGloam("--headless --scene Start --frames 2 --prefs-dir " + prefs.string() + " --quality " + c.value);
    EXPECT_EQ(r.code, c.code) << c.value << r.out;
    if (c.code) EXPECT_NE(r.out.find("--quality needs a level from 0 to 5"), std::string::npos) << r.out;
  }
}

}  // namespace
