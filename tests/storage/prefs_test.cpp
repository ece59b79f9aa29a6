// The settings store: exact round trips, defaults, broken files kept aside, crash-safe saves.
#include "storage/prefs.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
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
  const float floats[] = {0.0f, -0.0f, 0.1f, 1.0f / 3.0f, 3.14159274f, 16777217.0f, -2.5e-30f,
                          std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
                          std::numeric_limits<float>::min(), std::numeric_limits<float>::denorm_min()};
  const char* strings[] = {"", "plain", "two words", "line\nbreak\ttab", "100%", "#not a comment", "ünïcødé"};
  const char* awkwardKeys[] = {"", "with space", "#hash", "pct%20", "new\nline"};

  for (size_t i = 0; i < std::size(ints); ++i) Prefs::SetInt("i" + std::to_string(i), ints[i]);
  for (size_t i = 0; i < std::size(floats); ++i) Prefs::SetFloat("f" + std::to_string(i), floats[i]);
  for (size_t i = 0; i < std::size(strings); ++i) Prefs::SetString("s" + std::to_string(i), strings[i]);
  for (size_t i = 0; i < std::size(awkwardKeys); ++i) Prefs::SetInt(awkwardKeys[i], int(i) + 100);
  ASSERT_TRUE(Prefs::Save());
  for (const auto& entry : fs::directory_iterator(dir))
    EXPECT_NE(entry.path().extension(), ".tmp") << "left behind: " << entry.path();

  CaptureSink logs;
  Prefs::Reload();
  for (size_t i = 0; i < std::size(ints); ++i) EXPECT_EQ(Prefs::GetInt("i" + std::to_string(i), 7), ints[i]);
  for (size_t i = 0; i < std::size(floats); ++i)
    EXPECT_EQ(std::bit_cast<uint32_t>(Prefs::GetFloat("f" + std::to_string(i), 7)), std::bit_cast<uint32_t>(floats[i]))
        << floats[i];
  for (size_t i = 0; i < std::size(strings); ++i) EXPECT_EQ(Prefs::GetString("s" + std::to_string(i), "?"), strings[i]);
  for (size_t i = 0; i < std::size(awkwardKeys); ++i) EXPECT_EQ(Prefs::GetInt(awkwardKeys[i]), int(i) + 100);
  EXPECT_TRUE(logs.lines.empty());
}

// A value that is no number is never stored: read back it would take the whole file aside.
TEST_F(PrefsTest, NonFiniteFloatsAreRefusedWhenSet) {
  Prefs::SetFloat("MouseSensitivity", 700);
  CaptureSink logs;
  for (float f : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                  -std::numeric_limits<float>::infinity()})
    Prefs::SetFloat("MouseSensitivity", f);
  EXPECT_EQ(Prefs::GetFloat("MouseSensitivity"), 700);
  EXPECT_EQ(logs.lines.size(), 3u);
  EXPECT_TRUE(logs.ContainsSubstring("refused nan for MouseSensitivity: not a finite number"));
  ASSERT_TRUE(Prefs::Save());
  EXPECT_EQ(ReadFile(file), "# gloam settings: key type value\nMouseSensitivity float 700\n");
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

// A line that does not read is named at its line and column and left out; the lines around it
// stay, the original is kept aside, and a clean file with what was read takes its place at once.
TEST_F(PrefsTest, BrokenLinesAreNamedAndLeftOutAndTheRestIsKept) {
  struct Case {
    std::string bad;    // written as line 2, between two good lines
    const char* where;  // expected "line:column: why" in the warning
  } cases[] = {
      {"k int 12x", "2:9: not an int"},
      {"k int", "2:6: expected `key type value`"},
      {"k int ", "2:7: not an int"},
      {"k long 5", "2:3: unknown type 'long'"},
      {"k  int 5", "2:3: one space between"},
      {"k\tint\t5", "2:8: expected `key type value`"},
      {"k int 99999999999", "2:7: outside the range of an int"},
      {"k int 0x4", "2:8: not an int"},
      {"k int +4", "2:7: not an int"},
      {"k float abc", "2:9: not a float"},
      {"k float 1e40", "2:9: outside the range of a float"},
      {"k float 1.5 2", "2:12: one space between"},
      {"k string two words", "2:13: one space between"},
      {"k%zz int 1", "2:2: a key cannot hold this byte"},
      {"k%4 int 1", "2:2: a key cannot hold this byte"},
      {"k int 1\x01", "2:8: not an int"},
      {"k string a\x01", "2:11: a value cannot hold this byte"},
      {std::string("k int 1\0\0", 9), "2:8: not an int"},
      {"garbage", "2:8: expected `key type value`"},
      // A NaN or an infinity is no setting: the reader takes it as it would take "abc".
      {"MouseSensitivity float nan", "2:24: not a finite number"},
      {"MouseSensitivity float -nan", "2:24: not a finite number"},
      {"MouseSensitivity float inf", "2:24: not a finite number"},
      {"MouseSensitivity float -inf", "2:24: not a finite number"},
      {"MouseSensitivity float infinity", "2:24: not a finite number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.bad));
    for (const char* old : {"prefs.txt.broken.1", "prefs.txt.broken.2"}) fs::remove(dir / old);
    WriteFile(dir / "prefs.txt.broken", "older broken file");
    const std::string content = "before int 1\r\n" + c.bad + "\nafter float 2.5\n";
    WriteFile(file, content);
    CaptureSink logs;
    Prefs::Reload();
    EXPECT_EQ(Prefs::GetInt("before"), 1);
    EXPECT_EQ(Prefs::GetFloat("after"), 2.5f);
    EXPECT_FALSE(Prefs::HasKey("k"));
    EXPECT_EQ(Prefs::GetFloat("MouseSensitivity", 500), 500) << "the reader's own default";
    EXPECT_EQ(ReadFile(dir / "prefs.txt.broken"), "older broken file");  // the first one kept stays
    EXPECT_EQ(ReadFile(dir / "prefs.txt.broken.1"), content);
    EXPECT_EQ(ReadFile(file), "# gloam settings: key type value\nafter float 2.5\nbefore int 1\n")
        << "what was read is written back at once";
    ASSERT_EQ(logs.lines.size(), 1u);
    EXPECT_EQ(logs.lines[0].level, LogLevel::Warning);
    EXPECT_NE(logs.lines[0].text.find(file.string() + ":" + c.where), std::string::npos) << logs.lines[0].text;
    EXPECT_NE(logs.lines[0].text.find("kept the file as " + (dir / "prefs.txt.broken.1").string()), std::string::npos)
        << logs.lines[0].text;

    Prefs::SetInt("k", 3);  // the store carries on and writes a clean file
    ASSERT_TRUE(Prefs::Save());
    Prefs::Reload();
    EXPECT_EQ(Prefs::GetInt("k"), 3);
    EXPECT_EQ(Prefs::GetInt("before"), 1);
  }
}

TEST_F(PrefsTest, AcceptedShapesReadWithoutAWord) {
  const char* cases[] = {
      "k int 1",                      // a last line without newline
      "\xEF\xBB\xBFk int 1\n",          // a byte-order mark before the first key
      "\xEF\xBB\xBF# comment\r\nk int 1\r\n",
      "\n  \n\t\nk int 1\n#k int 2\n",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::string(text)));
    WriteFile(file, text);
    CaptureSink logs;
    Prefs::Reload();
    EXPECT_EQ(Prefs::GetInt("k"), 1);
    EXPECT_TRUE(logs.lines.empty());
    EXPECT_FALSE(fs::exists(dir / "prefs.txt.broken"));
    ASSERT_TRUE(Prefs::Save());
    EXPECT_EQ(ReadFile(file), "# gloam settings: key type value\nk int 1\n") << "no mark written back";
  }
}

TEST_F(PrefsTest, ManyBrokenLinesAreSummed) {
  std::string text;
  for (int i = 0; i < 10; ++i) text += "bad" + std::to_string(i) + "\n";
  WriteFile(file, text + "k int 4\n");
  CaptureSink logs;
  Prefs::Reload();
  EXPECT_EQ(Prefs::GetInt("k"), 4);
  ASSERT_EQ(logs.lines.size(), 1u);
  EXPECT_TRUE(logs.ContainsSubstring(":3:5: expected `key type value`; and 7 more lines;")) << logs.lines[0].text;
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
    low.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    for (int fd; (fd = ::open("/dev/null", O_RDONLY)) >= 0;) fds.push_back(fd);
    Prefs::Reload();
    EXPECT_EQ(Prefs::GetInt("GraphicsQuality", 2), 2);  // defaults for this run
    Prefs::SetInt("GraphicsQuality", 1);
    EXPECT_FALSE(Prefs::Save());
    for (int fd : fds) ::close(fd);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
  }
  EXPECT_EQ(ReadFile(file), good);
  EXPECT_FALSE(fs::exists(dir / "prefs.txt.broken"));
  EXPECT_TRUE(logs.ContainsSubstring("could not read"));
  EXPECT_TRUE(logs.ContainsSubstring("could not save"));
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
  Prefs::SetInt("n", 0);
  Prefs::SetInt("k", 2);
  ASSERT_TRUE(Prefs::Save());

  std::mt19937 rng(1234);
  int lastN = 0;
  for (int round = 0; round < 12; ++round) {
    int done[2];
    ASSERT_EQ(pipe(done), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(done[0]);
      Prefs::Reload();
      for (int n = Prefs::GetInt("n") + 1;; ++n) {
        Prefs::SetInt("n", n);
        Prefs::SetInt("k", n % 2 ? 1 : 2);  // alternates with every save
        Prefs::Save();
        if (write(done[1], "s", 1) != 1) _exit(1);  // a save ended; the next one starts at once
      }
    }
    close(done[1]);
    // Killed after a few whole saves, somewhere in the one that follows.
    char c;
    for (int saves = std::uniform_int_distribution<int>(1, 3)(rng); saves > 0; --saves) ASSERT_EQ(read(done[0], &c, 1), 1);
    ASSERT_EQ(kill(pid, SIGKILL), 0);
    close(done[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status));

    CaptureSink logs;
    Prefs::Reload();
    ASSERT_FALSE(fs::exists(dir / "prefs.txt.broken")) << "round " << round;
    EXPECT_TRUE(logs.lines.empty());
    int n = Prefs::GetInt("n", -1), k = Prefs::GetInt("k", -1);
    EXPECT_EQ(k, n % 2 ? 1 : 2) << "n and k come from different saves";
    EXPECT_EQ(Prefs::GetString("filler" + std::to_string(kFiller - 1)), std::string(40, 'a' + (kFiller - 1) % 26));
    EXPECT_GT(n, lastN) << "the saves it reported finished are in the file";
    lastN = n;
  }
}

// Whatever sits at prefs.txt, the game starts at once with the defaults: a FIFO would wait for a
// writer, /dev/zero never ends, a huge file takes the memory. Each is kept aside as it is.
TEST_F(PrefsTest, WhatIsNoRegularFileOfSettingsSizeIsKeptAsideUnread) {
  struct Case {
    const char* name;
    std::function<void()> make;
    const char* why;
    fs::file_type kept;
  } cases[] = {
      {"fifo", [&] { ASSERT_EQ(mkfifo(file.c_str(), 0644), 0); }, "is not a regular file", fs::file_type::fifo},
      {"link to /dev/zero", [&] { fs::create_symlink("/dev/zero", file); }, "is not a regular file",
       fs::file_type::symlink},
      {"folder", [&] { fs::create_directory(file); }, "is not a regular file", fs::file_type::directory},
      {"loop of links", [&] { fs::create_symlink(file, file); }, "is a loop of links", fs::file_type::symlink},
      {"64 KiB and a byte", [&] {
         WriteFile(file, "k int 1\n");
         fs::resize_file(file, 64 * 1024 + 1);
       }, "is larger than 64 KiB", fs::file_type::regular},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path(), ec);
    c.make();
    CaptureSink logs;
    Prefs::Reload();
    EXPECT_FALSE(Prefs::HasKey("k"));
    ASSERT_EQ(logs.lines.size(), 1u);
    EXPECT_TRUE(logs.ContainsSubstring(file.string() + " " + c.why + "; kept the file as")) << logs.lines[0].text;
    EXPECT_EQ(fs::symlink_status(dir / "prefs.txt.broken").type(), c.kept);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file))) << "a clean file took its place";
    Prefs::SetInt("k", 2);
    ASSERT_TRUE(Prefs::Save());
    Prefs::Reload();
    EXPECT_EQ(Prefs::GetInt("k"), 2);
  }
}

TEST_F(PrefsTest, AFileOfExactlyTheCapIsRead) {
  std::string text = "k int 5\n";
  text += std::string(64 * 1024 - text.size() - 1, '#') + "\n";
  WriteFile(file, text);
  CaptureSink logs;
  Prefs::Reload();
  EXPECT_EQ(Prefs::GetInt("k"), 5);
  EXPECT_TRUE(logs.lines.empty());

  // A store that would not read back is not written.
  Prefs::SetString("long", std::string(64 * 1024, 'x'));
  EXPECT_FALSE(Prefs::Save());
  EXPECT_TRUE(logs.ContainsSubstring("more than the 64 KiB a settings file may hold"));
  EXPECT_EQ(ReadFile(file), text);
}

// When the broken file cannot be given a name of its own, it stays where it is, and no save may
// write over it: its good lines would otherwise be in no file at all.
TEST_F(PrefsTest, ABrokenFileThatCannotBeKeptAsideIsNeverSavedOver) {
  struct Case {
    const char* name;
    std::function<void()> block, unblock;
    const char* kept;  // where the original ends up once unblocked
  } cases[] = {
      {"every name taken",
       [&] {
         WriteFile(dir / "prefs.txt.broken", "");
         for (int i = 1; i < 1000; ++i) WriteFile(dir / ("prefs.txt.broken." + std::to_string(i)), "");
       },
       [&] { fs::remove(dir / "prefs.txt.broken.500"); }, "prefs.txt.broken.500"},
      // Not even root can open a folder as the lock file: the store cannot lock the folder.
      {"no lock", [&] { fs::create_directory(dir / "prefs.txt.lock"); },
       [&] { fs::remove(dir / "prefs.txt.lock"); }, "prefs.txt.broken"},
  };
  const std::string original = "GraphicsQuality int 1\nMouseSensitivity float 250\nbad line\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path(), ec);
    WriteFile(file, original);
    c.block();
    CaptureSink logs;
    Prefs::Reload();
    EXPECT_EQ(Prefs::GetInt("GraphicsQuality"), 1) << "the lines that read are used for this run";
    EXPECT_EQ(Prefs::GetFloat("MouseSensitivity"), 250);
    EXPECT_TRUE(logs.ContainsSubstring(":3:9: expected `key type value`; it could not be kept")) << logs.lines[0].text;
    Prefs::SetInt("GraphicsQuality", 4);
    EXPECT_FALSE(Prefs::Save());
    EXPECT_EQ(ReadFile(file), original);

    c.unblock();  // then the next save goes through
    ASSERT_TRUE(Prefs::Save());
    EXPECT_EQ(ReadFile(dir / c.kept), original);
    Prefs::Reload();
    EXPECT_EQ(Prefs::GetInt("GraphicsQuality"), 4);
    EXPECT_EQ(Prefs::GetFloat("MouseSensitivity"), 250);
  }
}

// Another game sharing the folder saves between this one's read and its save: a save lays only
// its own changes over the file as it is then.
TEST_F(PrefsTest, ASaveKeepsWhatAnotherProcessWroteMeanwhile) {
  WriteFile(file, "mine int 1\ntheirs int 1\ngone int 1\nshared int 1\n");
  EXPECT_EQ(Prefs::GetInt("mine"), 1);
  WriteFile(file, "mine int 1\ntheirs int 2\ngone int 1\nshared int 2\nnew int 7\n");  // the other game
  Prefs::SetInt("mine", 5);
  Prefs::SetInt("shared", 3);  // both changed it: the later save wins
  Prefs::DeleteKey("gone");
  ASSERT_TRUE(Prefs::Save());
  EXPECT_EQ(ReadFile(file), "# gloam settings: key type value\nmine int 5\nnew int 7\nshared int 3\ntheirs int 2\n");
  EXPECT_EQ(Prefs::GetInt("new"), 7) << "the store now holds the merged file";

  WriteFile(file, "late int 1\n");
  Prefs::DeleteAll();
  Prefs::SetInt("after", 1);
  ASSERT_TRUE(Prefs::Save());
  EXPECT_EQ(ReadFile(file), "# gloam settings: key type value\nafter int 1\n") << "DeleteAll takes the file's keys too";
}

TEST_F(PrefsTest, ProcessesSavingAtOnceLoseNoKeyAndFailNoSave) {
  constexpr int kProcesses = 8, kSaves = 10;
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      int failed = 0;
      Prefs::Reload();
      for (int n = 1; n <= kSaves; ++n) {
        Prefs::SetInt("p" + std::to_string(p), n);
        failed += !Prefs::Save();
      }
      _exit(failed);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a child's saves failed: " << status;
  }
  CaptureSink logs;
  Prefs::Reload();
  for (int p = 0; p < kProcesses; ++p) EXPECT_EQ(Prefs::GetInt("p" + std::to_string(p)), kSaves) << p;
  EXPECT_TRUE(logs.lines.empty());
  for (const auto& entry : fs::directory_iterator(dir))
    EXPECT_TRUE(entry.path().filename() == "prefs.txt" || entry.path().filename() == "prefs.txt.lock") << entry.path();
}

}  // namespace
}  // namespace engine
