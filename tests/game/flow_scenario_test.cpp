// The whole menu round driven by clicks on the real pointer path, then a fresh engine over the
// same settings folder: what the player chose is still there.
#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

#include "flow_support.h"
#include "game/display/fps_counter.h"
#include "game/flow/start_of_game.h"
#include "render/quality_settings.h"
#include "storage/prefs.h"
#include "ui/dropdown.h"
#include "ui/text.h"
#include "ui/toggle.h"

namespace {
using namespace engine;

// Opens the dropdown with a click, then clicks entry `index` of its list (laid out below it).
void PickFromDropdown(test::TestWorld& w, const std::string& path, int index) {
  // A failed ASSERT in a helper leaves only the helper, so the calling test carries on and its own
  // checks have to notice that nothing was picked.
  ASSERT_TRUE(flowtest::Click(w, path));
  w.Step(1);
  auto* rt = w.Get<RectTransform>(path);
  ASSERT_TRUE(w.Get<Dropdown>(path)->expanded());
  const Rect r = rt->rect();
  // Entries are taken to be as tall as the dropdown itself and stacked down from its lower edge.
  // With a height of 40, the middle of entry 1 is 1.5 * 40 = 60 below that edge.
  const Vec2 p = Apply(rt->localToScreen(), {r.center().x, r.min.y - (index + 0.5f) * r.size().y});
  // The events are injected by hand because flowtest::Click can only aim at the centre of an
  // object found by its path.
  Input::InjectPointerDown(kMousePointerId, p);
  Input::InjectPointerUp(kMousePointerId, p);
  w.Step(1);
}

TEST(FlowScenario, MenuLevelPauseSettingsAndBackWithTheChoicesKeptAcrossARestart) {
  // The process id keeps test processes that run side by side out of each other's folder.
  const std::string dir = std::filesystem::temp_directory_path() / ("gloam-flow-scenario-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // A static flag, so an earlier test in the same process may have left it set.
  StartOfGame::hasPlayed = false;
  {
    EngineOptions o;
    o.prefsDir = dir;
    test::TestWorld w(o);
    ASSERT_TRUE(flowtest::LoadMenu(w));
    w.Step(2);
    ASSERT_TRUE(flowtest::Click(w, "/Menu/Buttons/Play"));
    ASSERT_TRUE(flowtest::StepUntilScene(w, "GameScene"));
    ASSERT_TRUE(flowtest::StepUntilScene(w, "1_MainGame", 3000));
    w.StepSeconds(1);
    ASSERT_TRUE(flowtest::Click(w, "/PauseHUD/PauseButton"));
    w.Step(1);
    ASSERT_EQ(Time::timeScale(), 0);
    ASSERT_TRUE(flowtest::Click(w, "/PauseCanvas/Panel/Menu"));
    // Waiting works while the game is paused because StepUntilScene counts frames, not scaled
    // time.
    ASSERT_TRUE(flowtest::StepUntilScene(w, "Start"));
    EXPECT_EQ(Time::timeScale(), 1);
    w.Step(1);
    ASSERT_TRUE(flowtest::Click(w, "/Menu/Buttons/Settings"));
    ASSERT_TRUE(flowtest::StepUntilScene(w, "SettingsScene"));
    w.Step(1);
    PickFromDropdown(w, "/Canvas/Panel/Quality/Dropdown", 1);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
    ASSERT_TRUE(flowtest::Click(w, "/Canvas/Panel/Fps/Toggle"));
    w.Step(1);
    EXPECT_FALSE(FPSCounter::Instance->active());
    ASSERT_TRUE(flowtest::Click(w, "/Canvas/Back"));
    ASSERT_TRUE(flowtest::StepUntilScene(w, "Start"));
    w.Step(1);
    ASSERT_TRUE(flowtest::Click(w, "/Menu/Buttons/Play"));
    ASSERT_TRUE(flowtest::StepUntilScene(w, "GameScene"));
    EXPECT_FALSE(FPSCounter::Instance->fpsText->object().activeSelf()) << "the counter stays hidden";
  }
  // A new run: the store is read from disk again.
  Prefs::SetDirectory(dir + "/elsewhere");
  // The level is static too and would still read 1 from the first run. Setting it to 5 makes sure
  // that the 1 expected below comes from the stored settings.
  QualitySettings::SetQualityLevel(5);
  {
    EngineOptions o;
    o.prefsDir = dir;
    test::TestWorld w(o);
    ASSERT_TRUE(flowtest::LoadMenu(w));
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
    ASSERT_TRUE(FPSCounter::Instance);
    EXPECT_FALSE(FPSCounter::Instance->fpsText->object().activeSelf());
    // The settings screen has to show the stored choices in its controls as well, not just have
    // them in effect.
    w.engine().scenes().Load("SettingsScene");
    w.Step(2);
    EXPECT_EQ(w.Get<Dropdown>("/Canvas/Panel/Quality/Dropdown")->value(), 1);
    EXPECT_FALSE(w.Get<Toggle>("/Canvas/Panel/Fps/Toggle")->isOn());
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
