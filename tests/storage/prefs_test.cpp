// The settings store: exact round trips, defaults, broken files kept aside, crash-safe saves.
#include "storage/prefs.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>

#include "core/engine.h"
#include "core/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Exercises the Prefs store through its file: setters change values in memory, Save writes them
// out, Reload drops memory and reads the file again, and the getters show what survived. The store
// is process-wide state, so the fixture points it at a fresh temporary folder for each test. Tests
// of hand-written or damaged input write the file directly before a Reload, and some also check
// the captured log. The last test forks a child that saves without pause and kills it at varying
// moments.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}
// The temporary stream closes at the end of the statement, so the text is written out before the
// caller goes on. Binary mode keeps line endings and zero bytes as given.
void WriteFile(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so this must be a writable array and not a pointer to a
    // literal.
    char tmpl[] = "/tmp/gloam_prefs_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    Prefs::SetDirectory(dir.string());
    file = dir / "prefs.txt";
  }
  void TearDown() override {
    // The store is pointed elsewhere before the folder goes, so it is not left aimed at a deleted
    // path.
    Prefs::SetDirectory("");
    fs::remove_all(dir);
  }
  fs::path dir, file;
};

TEST_F(PrefsTest, ValuesRoundTripExactlyThroughTheFile) {
  const int ints[] = {0, 1, -1, 42, INT_MAX, INT_MIN};
  // 16777217 is 2^24 + 1, which a float cannot hold, so that entry is stored and compared as
  // 16777216.
  const float floats[] = {0.0f, -0.0f, 0.1f, 1.0f / 3.0f, 3.14159274f, 16777217.0f, -2.5e-30f,
                          std::numeric_limits<float>::max(), std::numeric_limits<float>::min(),
                          std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity()};
  const char* strings[] = {"", "plain", "two words", "line\nbreak\ttab", "100%", "#not a comment", "ünïcødé"};
  const char* awkwardKeys[] = {"", "with space", "#hash", "pct%20", "new\nline"};

  for (size_t i = 0; i < std::size(ints); ++i) Prefs::SetInt("i" + std::to_string(i), ints[i]);
  for (size_t i = 0; i < std::size(floats); ++i) Prefs::SetFloat("f" + std::to_string(i), floats[i]);
  for (size_t i = 0; i < std::size(strings); ++i) Prefs::SetString("s" + std::to_string(i), strings[i]);
  for (size_t i = 0; i < std::size(awkwardKeys); ++i) Prefs::SetInt(awkwardKeys[i], int(i) + 100);
  // Kept out of the array because NaN is checked with isnan below, not by its exact bits.
  Prefs::SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
  ASSERT_TRUE(Prefs::Save());
  EXPECT_FALSE(fs::exists(dir / "prefs.txt.tmp"));

  CaptureSink logs;
  Prefs::Reload();
  // The fallbacks 7 and "?" match none of the stored values, so a key lost on the way cannot pass
  // for a correct read.
  for (size_t i = 0; i < std::size(ints); ++i) EXPECT_EQ(Prefs::GetInt("i" + std::to_string(i), 7), ints[i]);
  // Compares bit patterns, since 0.0f == -0.0f would hide a lost sign.
  for (size_t i = 0; i < std::size(floats); ++i)
    EXPECT_EQ(std::bit_cast<uint32_t>(Prefs::GetFloat("f" + std::to_string(i), 7)), std::bit_cast<uint32_t>(floats[i]))
        << floats[i];
  for (size_t i = 0; i < std::size(strings); ++i) EXPECT_EQ(Prefs::GetString("s" + std::to_string(i), "?"), strings[i]);
  for (size_t i = 0; i < std::size(awkwardKeys); ++i) EXPECT_EQ(Prefs::GetInt(awkwardKeys[i]), int(i) + 100);
  EXPECT_TRUE(std::isnan(Prefs::GetFloat("nan")));
  EXPECT_TRUE(logs.lines.empty());
}

TEST_F(PrefsTest, AbsentKeysWrongTypesAndDeletesYieldTheDefault) {
  EXPECT_FALSE(Prefs::HasKey("GraphicsQuality"));
  EXPECT_EQ(Prefs::GetInt("GraphicsQuality", 2), 2);
  EXPECT_EQ(Prefs::GetInt("GraphicsQuality"), 0);
  EXPECT_EQ(Prefs::GetFloat("MouseSensitivity", 1.5f), 1.5f);
  EXPECT_EQ(Prefs::GetString("Name", "anon"), "anon");

  Prefs::SetFloat("MouseSensitivity", 0.25f);
  Prefs::SetInt("ShowFPS", 1);
  Prefs::SetInt("Keep", 9);
  EXPECT_EQ(Prefs::GetInt("MouseSensitivity", 5), 5);  // stored as float
  EXPECT_EQ(Prefs::GetFloat("ShowFPS", 5), 5);         // stored as int
  Prefs::SetInt("MouseSensitivity", 3);                // a set replaces the type
  EXPECT_EQ(Prefs::GetInt("MouseSensitivity"), 3);

  Prefs::DeleteKey("ShowFPS");
  Prefs::DeleteKey("never there");
  ASSERT_TRUE(Prefs::Save());
  Prefs::Reload();
  EXPECT_FALSE(Prefs::HasKey("ShowFPS"));
  EXPECT_EQ(Prefs::GetInt("ShowFPS", 1), 1);
  EXPECT_EQ(Prefs::GetInt("Keep"), 9);

  // Clears memory only. The file from the Save above still holds Keep = 9, so the Reload brings
  // Keep back and drops Unsaved.
  Prefs::DeleteAll();
  Prefs::SetInt("Unsaved", 1);
  Prefs::Reload();  // nothing reaches the file without Save
  EXPECT_EQ(Prefs::GetInt("Keep"), 9);
  EXPECT_FALSE(Prefs::HasKey("Unsaved"));
  Prefs::DeleteAll();
  ASSERT_TRUE(Prefs::Save());
  Prefs::Reload();
  EXPECT_FALSE(Prefs::HasKey("Keep"));
}

TEST_F(PrefsTest, HandEditedFileIsReadAndNotClobberedByASaveBeforeAnyRead) {
  // Mixes both line endings, a comment, blank lines and a repeated key, all of which must load
  // without the file being set aside.
  WriteFile(file, "# edited by hand\r\n\nGraphicsQuality int 4\r\n  \nMouseSensitivity float 0.5\nGraphicsQuality int 5\n");
  Prefs::SetDirectory((dir / "elsewhere").string());
  Prefs::SetDirectory(dir.string());  // nothing read yet
  // A Save that simply wrote out the still unread store would erase the settings, and the reads
  // below would then give 0.
  ASSERT_TRUE(Prefs::Save());
  Prefs::Reload();
  EXPECT_EQ(Prefs::GetInt("GraphicsQuality"), 5);  // the later line wins
  EXPECT_EQ(Prefs::GetFloat("MouseSensitivity"), 0.5f);
  EXPECT_FALSE(fs::exists(dir / "prefs.txt.broken"));
}

TEST_F(PrefsTest, BrokenFileIsKeptAsideWithAWarningAndReadsAsEmpty) {
  const char* cases[] = {
      "k int 12x\n",         "k int\n",           "k int \n",         "k long 5\n",
      "k int 99999999999\n", "k float abc\n",     "k float 1.5 2\n",  "garbage\n",
      "k string two words\n", "k%zz int 1\n",     "k%4 int 1\n",      "ok int 1\nk int 1\x01\n",
      "ok int 1\nk int 1",   "\xff\xfe\x00\x01",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::string(text)));
    // The oldest name stays taken while the numbered ones are cleared, so each case must land in
    // prefs.txt.broken.1 whatever the case before it left.
    for (const char* old : {"prefs.txt.broken.1", "prefs.txt.broken.2"}) fs::remove(dir / old);
    WriteFile(dir / "prefs.txt.broken", "older broken file");
    // The view's size stops at the first zero byte, so the last case measures 2. Adding 2 takes in
    // the zero byte and the one after it, 4 bytes in all.
    std::string content(text, std::string_view(text).size() + (text[0] == '\xff' ? 2 : 0));
    WriteFile(file, content);
    CaptureSink logs;
    Prefs::Reload();
    if (content == "ok int 1\nk int 1") {  // a last line without newline is fine
      EXPECT_TRUE(logs.lines.empty());
      continue;
    }
    EXPECT_FALSE(Prefs::HasKey("k"));
    // One bad line rejects the whole file: in the case that starts with a valid "ok int 1", that
    // line is not kept either.
    EXPECT_FALSE(Prefs::HasKey("ok"));
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(ReadFile(dir / "prefs.txt.broken"), "older broken file");  // the first one kept stays
    EXPECT_EQ(ReadFile(dir / "prefs.txt.broken.1"), content);
    // Fatal on a mismatch because the next lines index the first entry.
    ASSERT_EQ(logs.lines.size(), 1u);
    EXPECT_EQ(logs.lines[0].level, LogLevel::Warning);
    EXPECT_NE(logs.lines[0].text.find(file.string()), std::string::npos) << logs.lines[0].text;

    Prefs::SetInt("k", 3);  // the store carries on and writes a clean file
    ASSERT_TRUE(Prefs::Save());
    Prefs::Reload();
    EXPECT_EQ(Prefs::GetInt("k"), 3);
  }
}

// Each Reload moves the bad file away, so the next write starts a new one. The kept copies take
// the first free name: no suffix, then .1, then .2.
TEST_F(PrefsTest, ASecondBrokenFileIsKeptBesideTheFirst) {
  for (const char* text : {"first\n", "second\n", "third\n"}) {
    WriteFile(file, text);
    Prefs::Reload();
  }
  EXPECT_EQ(ReadFile(dir / "prefs.txt.broken"), "first\n");
  EXPECT_EQ(ReadFile(dir / "prefs.txt.broken.1"), "second\n");
  EXPECT_EQ(ReadFile(dir / "prefs.txt.broken.2"), "third\n");
}

// Running out of file handles says nothing about the file: it stays, untouched, and is not saved
// over; once handles are free again it reads as before.
TEST_F(PrefsTest, AFileThatCannotBeOpenedForAPassingReasonIsKept) {
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizer runtime checks each virtual call's object through a pipe; with no handles left
  // that check fails and reports every call as one on a broken object.
  GTEST_SKIP() << "needs free file handles under the sanitizers";
#endif
  const std::string good = "GraphicsQuality int 4\n";
  WriteFile(file, good);
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  std::vector<int> fds;
  CaptureSink logs;
  {
    rlimit low = saved;
    // Only the soft limit drops, so the process may raise it again afterwards. A low limit also
    // keeps the loop that uses up the handles short.
    low.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    for (int fd; (fd = ::open("/dev/null", O_RDONLY)) >= 0;) fds.push_back(fd);
    Prefs::Reload();
    EXPECT_EQ(Prefs::GetInt("GraphicsQuality", 2), 2);  // defaults for this run
    Prefs::SetInt("GraphicsQuality", 1);
    EXPECT_FALSE(Prefs::Save());
    // Handles must be free again before the checks below, which open the file themselves.
    for (int fd : fds) ::close(fd);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
  }
  EXPECT_EQ(ReadFile(file), good);
  EXPECT_FALSE(fs::exists(dir / "prefs.txt.broken"));
  EXPECT_TRUE(logs.ContainsSubstring("could not read"));
  EXPECT_TRUE(logs.ContainsSubstring("not saving over"));
  // Discards the unsaved 1 set during the shortage, so the 4 can only come from the file.
  Prefs::Reload();
  EXPECT_EQ(Prefs::GetInt("GraphicsQuality", 2), 4);
}

TEST_F(PrefsTest, FailedSaveIsReportedAndKeepsTheValues) {
  WriteFile(dir / "blocker", "a file where the folder should be");
  // A path that runs through a regular file cannot be created, even by root, whereas removing
  // write permission would not stop root.
  Prefs::SetDirectory((dir / "blocker" / "sub").string());
  Prefs::SetInt("k", 1);
  CaptureSink logs;
  EXPECT_FALSE(Prefs::Save());
  EXPECT_TRUE(logs.ContainsSubstring("could not save"));
  EXPECT_EQ(Prefs::GetInt("k"), 1);
}

TEST_F(PrefsTest, EngineOptionPointsTheStoreAtItsFolder) {
  fs::path other = dir / "from_option";
  {
    EngineOptions o;
    o.prefsDir = other.string();
    Engine e(o);
  }
  // Checked after the engine is gone: the folder it set outlives it.
  EXPECT_EQ(fs::path(Prefs::FilePath()), other / "prefs.txt");
  { Engine e; }  // no option: left where it was
  EXPECT_EQ(fs::path(Prefs::FilePath()), other / "prefs.txt");
}

// A process killed in the middle of saving leaves a file that reads back as one whole save.
TEST_F(PrefsTest, SaveKilledMidWayLeavesTheOldOrTheNewFile) {
  constexpr int kFiller = 300;  // makes each save long enough to be caught half-written
  for (int i = 0; i < kFiller; ++i) Prefs::SetString("filler" + std::to_string(i), std::string(40, 'a' + i % 26));
  // Starts the pairing checked in each round: an even n goes with k = 2, an odd n with k = 1.
  Prefs::SetInt("n", 0);
  Prefs::SetInt("k", 2);
  ASSERT_TRUE(Prefs::Save());

  std::mt19937 rng(1234);
  int lastN = 0, progressed = 0;
  for (int round = 0; round < 12; ++round) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      Prefs::Reload();
      // Carries on from the n on file, so n grows across rounds. The loop has no exit, which keeps
      // the child from running the parent's checks; only the kill ends it.
      for (int n = Prefs::GetInt("n") + 1;; ++n) {
        Prefs::SetInt("n", n);
        Prefs::SetInt("k", n % 2 ? 1 : 2);  // alternates with every save
        Prefs::Save();
      }
    }
    // Waits 2 to 30 ms. The fixed seed repeats the same delays, though where in a save the kill
    // lands still varies.
    usleep(std::uniform_int_distribution<int>(2000, 30000)(rng));
    ASSERT_EQ(kill(pid, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // Confirms that a signal ended the child and that it did not exit by itself.
    ASSERT_TRUE(WIFSIGNALED(status));

    CaptureSink logs;
    Prefs::Reload();
    ASSERT_FALSE(fs::exists(dir / "prefs.txt.broken")) << "round " << round;
    EXPECT_TRUE(logs.lines.empty());
    int n = Prefs::GetInt("n", -1), k = Prefs::GetInt("k", -1);
    // A finished save may not be lost, so n never goes back. An absent n reads as -1 and fails
    // here too.
    EXPECT_GE(n, lastN);
    EXPECT_EQ(k, n % 2 ? 1 : 2) << "n and k come from different saves";
    // The last filler is number 299, and 299 % 26 = 13, so it must read as forty times 'n'.
    EXPECT_EQ(Prefs::GetString("filler" + std::to_string(kFiller - 1)), std::string(40, 'a' + (kFiller - 1) % 26));
    progressed += n > lastN;
    lastN = n;
  }
  // Without this, a child killed before completing any save in all 12 rounds would satisfy every
  // check above.
  EXPECT_GT(progressed, 0) << "the child never finished a save";
}

}  // namespace
}  // namespace engine
