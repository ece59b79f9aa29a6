// The run-time file reader: regular files only, a size cap, and no way out of the content folder
// through a symlink; none of the refusals may block (a FIFO with no writer would).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "content/codecs.h"
#include "content/files.h"
#include "render/material.h"

namespace {
using namespace engine;
namespace fs = std::filesystem;

// Gives each test two fresh temp folders, one set as the content folder and one outside it as a
// target for links that lead out. The content folder and the asset cache belong to the whole
// process, so SetUp saves the old folder and TearDown restores it and empties the cache. Tests add
// their own links and files, then read them through ReadFile, CanReadFile or LoadAsset.
class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the unique name over the Xs, so these must be writable arrays and not
    // pointers to literals.
    char a[] = "/tmp/gloam-files-XXXXXX";
    char b[] = "/tmp/gloam-outside-XXXXXX";
    dir_ = mkdtemp(a);
    outside_ = mkdtemp(b);
    saved_ = ContentDir();
    SetContentDir(dir_);
    fs::create_directories(dir_ + "/materials");
    Write(dir_ + "/materials/grey.yaml", "color: [0.5, 0.5, 0.5]\n");
    Write(outside_ + "/secret.yaml", "color: [1, 0, 0]\n");
  }
  void TearDown() override {
    SetContentDir(saved_);
    // Without this a later test could be given the material cached from this folder under the same
    // relative path.
    AssetCache::Clear();
    fs::remove_all(dir_);
    fs::remove_all(outside_);
  }
  // The temporary stream closes at the end of the statement, so the file is complete when this
  // returns.
  static void Write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

  std::string dir_, outside_, saved_;
};

TEST_F(FilesTest, ReadsRegularFilesAndRefusesEverythingElseWithAReason) {
  fs::create_symlink(outside_ + "/secret.yaml", dir_ + "/materials/evil.yaml");
  // A relative target is resolved from the link's own folder, here dir_, so this one stays inside.
  fs::create_symlink("materials/grey.yaml", dir_ + "/link_in.yaml");
  fs::create_symlink("/dev/zero", dir_ + "/zero.yaml");
  fs::create_directory_symlink(outside_, dir_ + "/outdir");
  ASSERT_EQ(mkfifo((dir_ + "/fifo.yaml").c_str(), 0600), 0);
  // A folder with a file's extension, to show that the name does not decide.
  fs::create_directories(dir_ + "/folder.png");
  fs::create_symlink("loop_b.yaml", dir_ + "/loop_a.yaml");
  fs::create_symlink("loop_a.yaml", dir_ + "/loop_b.yaml");

  struct Case {
    std::string path;
    bool ok;
    std::string why;
  } cases[] = {
      {"materials/grey.yaml", true, ""},
      {"link_in.yaml", true, ""},  // a symlink that stays inside is fine
      {"materials/evil.yaml", false, "outside the content folder"},
      {"outdir/secret.yaml", false, "outside the content folder"},
      {"zero.yaml", false, "outside the content folder"},
      {"fifo.yaml", false, "not a regular file"},
      {"folder.png", false, "folder"},
      {"missing.yaml", false, "not found"},
      {".", false, "is a folder, not a file"},  // the content folder itself, no symlink on the way
      {"loop_a.yaml", false, "Too many levels of symbolic links"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    std::string text, error;
    EXPECT_EQ(ReadFile(ContentPath(c.path), text, error), c.ok) << error;
    // The quick check has to agree with the real read in each case, refusals included.
    EXPECT_EQ(CanReadFile(ContentPath(c.path)), c.ok);
    if (c.ok) EXPECT_EQ(text, "color: [0.5, 0.5, 0.5]\n");
    else EXPECT_NE(error.find(c.why), std::string::npos) << error;
  }

  // Outside the content folder (tools, tests) devices are still refused rather than read forever.
  std::vector<uint8_t> bytes;
  std::string error;
  EXPECT_FALSE(ReadFile("/dev/zero", bytes, error));
  EXPECT_NE(error.find("not a regular file"), std::string::npos);
}

TEST_F(FilesTest, FilesOverTheCapAreRefusedBeforeReading) {
  Write(dir_ + "/big.yaml", std::string(5000, 'x'));
  std::string text, error;
  // 5000 bytes against a cap of 4096: refused, and text stays empty.
  EXPECT_FALSE(ReadFile(ContentPath("big.yaml"), text, error, 4096));
  EXPECT_NE(error.find("larger than"), std::string::npos) << error;
  EXPECT_TRUE(text.empty());
  // The cap is inclusive, so a file of exactly 5000 bytes is read whole.
  EXPECT_TRUE(ReadFile(ContentPath("big.yaml"), text, error, 5000));
  EXPECT_EQ(text.size(), 5000u);
}

TEST_F(FilesTest, AnAssetBehindASymlinkOutOfContentIsAContentError) {
  fs::create_symlink(outside_ + "/secret.yaml", dir_ + "/materials/evil.yaml");
  std::string error;
  EXPECT_FALSE(LoadAsset<Material>("materials/evil.yaml", error));
  EXPECT_NE(error.find("outside the content folder"), std::string::npos) << error;
  // The same folder still serves its own material after the refusal, so only the link was at
  // fault.
  EXPECT_TRUE(LoadAsset<Material>("materials/grey.yaml", error)) << error;
}

}  // namespace
