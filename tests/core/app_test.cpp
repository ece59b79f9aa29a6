// The gloam executable's headless run and content checker, as a user runs them.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

struct Result {
  int code;
  std::string out;
};

Result RunGloam(const std::string& args) {
  const std::string cmd = std::string(GLOAM_EXE) + " " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  std::array<char, 512> buf;
  while (p && fgets(buf.data(), buf.size(), p)) out += buf.data();
  const int status = p ? pclose(p) : -1;
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

TEST(App, HeadlessRunPrintsSummary) {
  const Result r = RunGloam("--headless --scene Start --frames 120 --dt 0.02");
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("gloam: scene Start, 120 frames, 2.40 s simulated"), std::string::npos) << r.out;
}

TEST(App, UnknownSceneAndBadArgumentsFail) {
  for (const char* args : {"--headless --scene Nope --frames 1", "--headless --frames x", "--bogus"}) {
    const Result r = RunGloam(args);
    EXPECT_NE(r.code, 0) << args;
    EXPECT_FALSE(r.out.empty()) << args;
  }
}

TEST(App, CheckContentPassesOnShippedContentAndReportsPositions) {
  const Result ok = RunGloam("check-content");
  EXPECT_EQ(ok.code, 0) << ok.out;
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / "gloam-check-content";
  fs::remove_all(dir);
  fs::create_directories(dir / "scenes");
  std::ofstream(dir / "build.yaml") << "scenes:\n  - {name: Start, path: scenes/Start.yaml}\n";
  std::ofstream(dir / "scenes/Start.yaml") << "objects:\n  - name: A\n    components:\n      Camera: {colour: 1}\n";
  const Result bad = RunGloam("check-content --content " + dir.string());
  EXPECT_NE(bad.code, 0);
  EXPECT_NE(bad.out.find("content/scenes/Start.yaml:4:16: Camera: unknown field 'colour'"), std::string::npos) << bad.out;
  fs::remove_all(dir);
}

}  // namespace
