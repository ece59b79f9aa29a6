// Records and crash reports, run as a user runs them: a recorded run replays to the same state,
// and a run that fails on purpose leaves a report whose record does the same again.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_gloam.h"

namespace {
namespace fs = std::filesystem;
using engine::test::Result;
using engine::test::RunGloam;

struct Scratch {
  fs::path path;
  explicit Scratch(const std::string& name)
      : path(fs::temp_directory_path() / ("gloam-record-test-" + name + "-" + std::to_string(::getpid()))) {
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~Scratch() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
};

std::string Text(const fs::path& p) {
  std::ostringstream s;
  s << std::ifstream(p).rdbuf();
  return s.str();
}

std::vector<fs::path> Reports(const fs::path& prefs) {
  std::vector<fs::path> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(prefs / "reports", ec))
    if (e.is_directory()) out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

// The loading scene's countdown and the level it loads: the record keeps the frame the level came.
TEST(Record, ARecordedRunReplaysToAByteIdenticalDump) {
  Scratch s("replay");
  const fs::path rec = s.path / "run.yaml", first = s.path / "first.yaml", again = s.path / "again.yaml";
  const Result r = RunGloam("--headless --scene GameScene --frames 400 --dt 0.015625 --record " + rec.string() +
                            " --dump-out " + first.string());
  ASSERT_EQ(r.code, 0) << r.out;
  ASSERT_NE(r.out.find("record of 400 frames written"), std::string::npos) << r.out;
  const Result p = RunGloam("--play " + rec.string() + " --headless --dump-out " + again.string());
  ASSERT_EQ(p.code, 0) << p.out;
  EXPECT_NE(p.out.find("replayed 400 of 400 recorded frames"), std::string::npos) << p.out;
  EXPECT_NE(Text(first).find("scene: 1_MainGame"), std::string::npos);
  EXPECT_EQ(Text(first), Text(again));
}

TEST(Reports, AFailedRunLeavesAReportThatReplaysTheFailure) {
  struct Case {
    const char* kind;
    int code;          // of the run and of its replay
    bool dump;         // a state dump can be made safely
    const char* why;   // reason.txt begins with it
  } cases[] = {
      {"error", 0, true, "error logged: debug failure at frame 150"},
      {"throw", 128 + 6, true, "uncaught exception: debug failure at frame 150"},
      {"crash", 128 + 11, false, "fatal signal SIGSEGV"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    Scratch s(c.kind);
    const fs::path prefs = s.path / "prefs";
    fs::create_directories(prefs);
    const Result r = RunGloam("--headless --scene GameScene --frames 400 --dt 0.015625 --prefs-dir " + prefs.string() +
                              " --debug-fail-at 150:" + c.kind);
    EXPECT_EQ(r.code, c.code) << r.out;
    const auto reports = Reports(prefs);
    ASSERT_EQ(reports.size(), 1u) << r.out;
    const fs::path report = reports[0];
    EXPECT_EQ(Text(report / "reason.txt").rfind(c.why, 0), 0u) << Text(report / "reason.txt");
    EXPECT_NE(Text(report / "log.txt").find("debug failure at frame 150"), std::string::npos) << Text(report / "log.txt");
    EXPECT_EQ(fs::exists(report / "dump.yaml"), c.dump);
    const fs::path again = s.path / "again.yaml";
    const Result p = RunGloam("--play " + (report / "record.yaml").string() + " --headless --dump-out " + again.string());
    EXPECT_EQ(p.code, c.code) << p.out;
    EXPECT_NE(p.out.find("debug failure at frame 150"), std::string::npos) << p.out;
    // A replay that survives the failure writes its state at the end: the reported one.
    if (c.code == 0) EXPECT_EQ(Text(again), Text(report / "dump.yaml")) << "the replay reaches the reported state";
  }
}

TEST(Reports, OnlyTheNewestFewAreKept) {
  Scratch s("keep");
  std::vector<std::string> made;
  for (int i = 0; i < 7; ++i) {
    const Result r = RunGloam("--headless --scene Start --frames 3 --prefs-dir " + s.path.string() +
                              " --debug-fail-at 1:error");
    ASSERT_EQ(r.code, 0) << r.out;
    const auto reports = Reports(s.path);
    ASSERT_FALSE(reports.empty());
    made.push_back(reports.back().filename().string());
  }
  const auto kept = Reports(s.path);
  ASSERT_EQ(kept.size(), 5u);
  for (size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(kept[i].filename().string(), made[i + 2]);
}

}  // namespace
