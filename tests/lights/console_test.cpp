// The toolkit console: colour mark-up, decoration, level filtering and the no-record case.
#include <gtest/gtest.h>

#include "core/log.h"
#include "lights/quorvel_console.h"

using Quorvel::LightConsoleVariables;
using Quorvel::QuorvelConsole;

namespace {

// Checks how console messages become coloured log lines under the settings of an installed record.
// The switches and texts are read at each send, but colours are used in their converted form, so
// SetColorsToString must run after a colour edit. The installed record is shared by the whole
// console, so TearDown uninstalls it before the next test. Lines are gathered by the capture sink
// while terminal output is off.
class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Log::SetTerminalEnabled(false); }
  void TearDown() override {
    QuorvelConsole::SetupConsole(nullptr);
    engine::Log::SetTerminalEnabled(true);
  }
  // Converts the colours first, then installs v itself, not a copy. v must outlive its use by the
  // console or be handed to Release.
  void Install(LightConsoleVariables& v) {
    v.SetColorsToString();
    QuorvelConsole::SetupConsole(&v);
  }
  engine::CaptureSink log;
};

TEST(ConsoleColor, HexDigitsPerChannel) {
  struct Case {
    engine::Color color;
    const char* hex;
  } cases[] = {
      {{1, 1, 1, 1}, "FFFFFF"},
      {{1, 0.5f, 0, 1}, "FF8000"},
      {{0, 0, 0, 0}, "000000"},
      {{2, -1, 0.2f, 0.3f}, "FF0033"},  // clamped; alpha never written
      {{0.1f, 0.9f, 0.5f, 1}, "1AE680"},
  };
  // Channels are scaled by 255 and rounded: 0.5 gives 127.5, written as 80 (128), and 0.2 gives
  // 51, written as 33.
  for (const auto& c : cases) EXPECT_EQ(Quorvel::ColorToHex(c.color), c.hex) << c.hex;
}

TEST_F(ConsoleTest, DefaultColoursWrapTheMessageInWhite) {
  LightConsoleVariables v;
  v.showWarning = true;
  Install(v);
  QuorvelConsole::SendWarning("Sorry, Tag: Cellar doesn't exist!");
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0].level, engine::LogLevel::Warning);
  EXPECT_EQ(log.lines[0].text, "<color=#FFFFFF>Sorry, Tag: Cellar doesn't exist!</color>");
}

TEST_F(ConsoleTest, PrefixSpanStandsInFrontEvenWhenEmpty) {
  LightConsoleVariables v;
  v.showLog = true;
  v.showPrefix = true;
  v.textColor = {1, 0.5f, 0, 1};
  Install(v);
  QuorvelConsole::SendMessage("Tag: ALL toggled!");
  v.prefixText = "[Lights] ";
  v.prefixColor = {1, 0, 0, 1};
  // Needed again because prefixColor changed; without it the prefix would still be written in
  // FFFFFF. The record is already installed, so SetupConsole is not repeated.
  v.SetColorsToString();
  QuorvelConsole::SendMessage("x");
  ASSERT_EQ(log.lines.size(), 2u);
  EXPECT_EQ(log.lines[0].text, "<color=#FFFFFF></color><color=#FF8000>Tag: ALL toggled!</color>");
  EXPECT_EQ(log.lines[1].text, "<color=#FF0000>[Lights] </color><color=#FF8000>x</color>");
  EXPECT_EQ(log.lines[0].level, engine::LogLevel::Info);
}

TEST_F(ConsoleTest, EachLevelHasItsOwnSwitch) {
  LightConsoleVariables v;
  v.showWarning = true;  // showLog and showError stay off
  Install(v);
  QuorvelConsole::SendMessage("info");
  QuorvelConsole::SendWarning("warn");
  QuorvelConsole::SendError("error");
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0].text, "<color=#FFFFFF>warn</color>");

  v.showWarning = false;  // the record is installed by reference: edits take effect at once
  v.showError = true;
  QuorvelConsole::SendWarning("warn");
  QuorvelConsole::SendError("error");
  ASSERT_EQ(log.lines.size(), 2u);
  EXPECT_EQ(log.lines[1].level, engine::LogLevel::Error);
}

TEST_F(ConsoleTest, ColourEditsShowOnlyAfterConversion) {
  LightConsoleVariables v;
  v.showWarning = v.showPrefix = true;
  v.prefixText = "P";
  Install(v);
  v.prefixColor = {0, 0, 1, 1};
  // Sent between the edit and the conversion, so the prefix still has its old white.
  QuorvelConsole::SendWarning("m");
  v.SetColorsToString();
  QuorvelConsole::SendWarning("m");
  ASSERT_EQ(log.lines.size(), 2u);
  EXPECT_EQ(log.lines[0].text, "<color=#FFFFFF>P</color><color=#FFFFFF>m</color>");
  EXPECT_EQ(log.lines[1].text, "<color=#0000FF>P</color><color=#FFFFFF>m</color>");
}

TEST_F(ConsoleTest, NothingPassesBeforeARecordIsInstalled) {
  // Sets the starting state explicitly, so the test does not depend on which tests ran before.
  QuorvelConsole::SetupConsole(nullptr);
  QuorvelConsole::SendMessage("a");
  QuorvelConsole::SendWarning("b");
  QuorvelConsole::SendError("c");
  EXPECT_TRUE(log.lines.empty());
}

TEST_F(ConsoleTest, ReleasedRecordKeepsWorkingAfterItsOwnerIsGone) {
  {
    auto owner = std::make_unique<LightConsoleVariables>();
    owner->showWarning = true;
    owner->textColor = {1, 0.5f, 0, 1};
    Install(*owner);
    // Called while the owner is still alive, so its settings can be kept. The line sent later
    // needs both showWarning and the converted text colour.
    QuorvelConsole::Release(owner.get());
  }  // the owner's memory is gone; the console must not read it
  QuorvelConsole::SendWarning("still here");
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0].text, "<color=#FF8000>still here</color>");

  LightConsoleVariables other;  // releasing a record that is not installed changes nothing
  QuorvelConsole::Release(&other);
  QuorvelConsole::SendWarning("again");
  EXPECT_EQ(log.lines.size(), 2u);
}

}  // namespace
