// Main menu and loading: the spinner load and its gate, the countdown, Play and the ad, quick
// presses, a scene button then Back, unknown scene names.
#include <gtest/gtest.h>

#include "ads/ads_world.h"
#include "core/time.h"
#include "flow_support.h"
#include "game/flow/main_menu.h"
#include "game/flow/two_button_scene_loader.h"
#include "ui/text.h"

namespace {
using namespace engine;

// Follows one gated load frame by frame. Of the three steps after the button call, the first
// finishes the loading, the second opens the gate and the third swaps the scene, so adding or
// dropping a step shifts every later check.
TEST(FlowMenu, SpinnerTurnsClockwiseAndOpensTheGateAtNinetyThenTheSceneReplacesTheMenu) {
  test::TestWorld w;
  ASSERT_TRUE(flowtest::LoadMenu(w));
  w.Step(1);
  auto* menu = w.Get<MainMenu>("/Menu");
  auto* spinner = w.Find("/Menu/LoadingPanel/Spinner");
  // Calls the handler directly instead of clicking, so the load is already running when the test
  // asks for the same scene and gets the same operation to watch.
  menu->OnSettingsButtonClicked();
  EXPECT_TRUE(w.Find("/Menu/LoadingPanel")->activeSelf());
  auto load = w.engine().scenes().LoadAsync("SettingsScene");  // joins the menu's load
  const float z0 = spinner->transform().localEulerAngles().z;
  w.Step(1, 0.1f);
  // Clockwise means z falls, and the angle wraps at 360. From z0 = 0 the new angle reads 340, and
  // 0 - 340 + 360 = 20, which is 200 degrees a second times 0.1 s. Without a wrap the sum is 380
  // and fmod brings it back to 20.
  EXPECT_NEAR(std::fmod(z0 - spinner->transform().localEulerAngles().z + 360.0f, 360.0f), 20.0f, 1e-3f)
      << "200 degrees a second, clockwise";
  // That frame's end finished the load: the next one sees 90 % and opens the gate.
  EXPECT_FALSE(load->allowSceneActivation);
  w.Step(1);
  EXPECT_TRUE(load->allowSceneActivation) << "the gate opens at the first frame that sees 90 %";
  EXPECT_FLOAT_EQ(load->progress(), 0.9f);
  EXPECT_EQ(w.engine().scenes().activeName(), "Start") << "replacement waits for the next frame start";
  w.Step(1);
  EXPECT_EQ(w.engine().scenes().activeName(), "SettingsScene");
  EXPECT_TRUE(load->isDone());
}

TEST(FlowMenu, CountdownShowsFiveToOneOverFiveScaledSecondsHoweverFastTheLevelLoads) {
  test::TestWorld w;
  ASSERT_TRUE(w.LoadYaml(R"(
objects:
  - name: Canvas
    components:
      RectTransform: {}
      Canvas: {}
      SceneLoader: {countdownText: Label, targetScene: GameOverScene}
    children:
      - name: Label
        components: {RectTransform: {}, Text: {}}
)")) << w.ErrorText();
  auto* label = w.Get<Text>("/Canvas/Label");
  std::string shown;
  float t = 0;
  const float dt = 0.25f;
  // The limit on t ends the loop if the scene never changes; the exact check on t at the end then
  // fails instead of the test hanging.
  while (w.engine().scenes().activeName() != "GameOverScene" && t < 60) {
    w.Step(1, dt);
    t += dt;
    // The step may just have replaced the scene, and the label belongs to the old one, so the name
    // is checked again before the label is read.
    if (w.engine().scenes().activeName() != "GameOverScene") {
      const std::string n = label->text.substr(label->text.size() - 1);
      // Adds a digit only when it differs from the last one, so the many frames that show 5 leave
      // a single 5 in the string.
      if (shown.empty() || shown.back() != n[0]) shown += n;
      EXPECT_EQ(label->text.rfind("Loading... ", 0), 0u);
    }
  }
  EXPECT_EQ(shown, "54321");
  // 5 s at 0.25 s a frame: the 21st frame opens the gate and the 22nd replaces the scene.
  EXPECT_FLOAT_EQ(t, 5.5f) << "the level waits for the whole countdown, and no longer";
}

TEST(FlowMenu, PlayAsksForTheAdAndTheLoadInOneFrameAndWithoutAnAdUnitJustLoads) {
  for (const bool withAds : {true, false}) {
    SCOPED_TRACE(withAds ? "ad unit present" : "no ad unit");
    test::TestWorld w;
    ASSERT_TRUE(flowtest::LoadMenu(w));
    // Removed at once and before the first frame, so the press on Play finds no ad object.
    if (!withAds) DestroyImmediate(w.Find("/AdsManager"));
    w.Step(1);
    ASSERT_TRUE(flowtest::Click(w, "/Menu/Buttons/Play"));
    w.Step(1);
    // Click only queues the pointer events and the step above handled them, so this is the frame
    // number the ad request has to carry.
    const uint64_t clickFrame = Time::frameCount();
    EXPECT_TRUE(w.Find("/Menu/LoadingPanel")->activeSelf());
    auto shows = AdsWorld::Get()->RequestsOf(AdRequestKind::Show);
    if (withAds) {
      ASSERT_EQ(shows.size(), 1u);
      EXPECT_EQ(shows[0].frame, clickFrame);
      EXPECT_EQ(shows[0].unitId, "Interstitial_Android");
    } else {
      EXPECT_TRUE(shows.empty());
    }
    EXPECT_TRUE(flowtest::StepUntilScene(w, "GameScene"));
    // Matches both "Error" and "error" in the log.
    EXPECT_FALSE(w.logs.ContainsSubstring("rror"));
  }
}

TEST(FlowMenu, AQuickSecondPressForAnotherSceneIsIgnoredAndLaterLoadsStillRun) {
  test::TestWorld w;
  ASSERT_TRUE(flowtest::LoadMenu(w));
  w.Step(1);
  // Both presses are queued before the step, so they arrive in the same frame. A true result from
  // Click only says that the button is there and active, not that the press had an effect.
  ASSERT_TRUE(flowtest::Click(w, "/Menu/Buttons/Play"));
  ASSERT_TRUE(flowtest::Click(w, "/Menu/Buttons/Settings"));
  w.Step(1);
  ASSERT_TRUE(flowtest::StepUntilScene(w, "GameScene"));
  // The loading scene's own background load is not held back by anything left over.
  ASSERT_TRUE(flowtest::StepUntilScene(w, "1_MainGame", 3000));
  EXPECT_EQ(w.Find("/Menu"), nullptr);
}

TEST(FlowMenu, ASceneButtonThenBackDropsTheHeldLoadSoTheMenuCanLoadAgain) {
  test::TestWorld w;
  ASSERT_TRUE(w.LoadScene("GameOverScene"));
  w.Step(1);
  auto* loader = w.Get<TwoButtonSceneLoader>("/Canvas");
  loader->LoadScene("SettingsScene");
  // The immediate load wins before the held one can open its gate.
  flowtest::AsAfterAnEarlierRun();
  w.engine().scenes().Load("Start");
  w.Step(1);
  ASSERT_EQ(w.engine().scenes().activeName(), "Start");
  w.Step(1);
  // Reaching GameScene from here shows that the held SettingsScene load no longer stands in the
  // way of a new one.
  ASSERT_TRUE(flowtest::Click(w, "/Menu/Buttons/Play"));
  EXPECT_TRUE(flowtest::StepUntilScene(w, "GameScene"));
}

TEST(FlowMenu, AnUnknownSceneNameHidesThePanelAgainAndLogsTheError) {
  test::TestWorld w;
  // One pair for each case: a scene that doesn't exist, an empty scene name, a pair without a
  // button, and a good pair. The incomplete pairs must not make the scene fail to load. The panel
  // is tiny and sits away from the three buttons, so it can't take their clicks while it is up.
  ASSERT_TRUE(w.LoadYaml(R"(
objects:
  - name: Canvas
    components:
      RectTransform: {}
      Canvas: {}
      TwoButtonSceneLoader:
        buttonBindings:
          - {button: Nowhere, sceneName: NoSuchScene}
          - {button: Empty, sceneName: ""}
          - {sceneName: Start}
          - {button: Menu, sceneName: Start}
        loadingPanel: Panel
        spinnerImage: Panel/Spinner
    children:
      - name: Nowhere
        components: {RectTransform: {anchorMin: [0, 0], anchorMax: [0, 0], anchoredPosition: [100, 100], sizeDelta: [100, 100]}, Image: {}, Button: {}}
      - name: Empty
        components: {RectTransform: {anchorMin: [0, 0], anchorMax: [0, 0], anchoredPosition: [300, 100], sizeDelta: [100, 100]}, Image: {}, Button: {}}
      - name: Menu
        components: {RectTransform: {anchorMin: [0, 0], anchorMax: [0, 0], anchoredPosition: [500, 100], sizeDelta: [100, 100]}, Image: {}, Button: {}}
      - name: Panel
        active: false
        components: {RectTransform: {anchorMin: [0, 0.5], anchorMax: [0, 0.5], anchoredPosition: [900, 0], sizeDelta: [10, 10]}, Image: {}}
        children:
          - name: Spinner
            components: {RectTransform: {}, Image: {}}
)")) << w.ErrorText();
  w.Step(1);
  ASSERT_TRUE(flowtest::Click(w, "/Canvas/Nowhere"));
  w.Step(1);
  EXPECT_FALSE(w.Find("/Canvas/Panel")->activeSelf()) << "the failed load must not leave the panel up";
  EXPECT_TRUE(w.logs.ContainsSubstring("'NoSuchScene' couldn't be loaded"));
  ASSERT_TRUE(flowtest::Click(w, "/Canvas/Empty"));
  w.Step(2);
  EXPECT_FALSE(w.Find("/Canvas/Panel")->activeSelf()) << "a pair with no scene has no listener";
  // The good pair comes last in the list and is pressed after the failed load, so it shows that
  // neither the bad pairs nor the failure stops later loads.
  ASSERT_TRUE(flowtest::Click(w, "/Canvas/Menu"));
  w.Step(1);
  EXPECT_TRUE(w.Find("/Canvas/Panel")->activeSelf());
  EXPECT_TRUE(flowtest::StepUntilScene(w, "Start"));
}

TEST(FlowMenu, BackButtonLoadsTheMenuAtTheNextFrame) {
  test::TestWorld w;
  ASSERT_TRUE(w.LoadScene("SettingsScene"));
  w.Step(1);
  ASSERT_TRUE(flowtest::Click(w, "/Canvas/Back"));
  // This step handles the click and asks for the scene; the swap comes at the start of the next
  // one. There is no gate to wait for, so two steps are enough.
  w.Step(1);
  EXPECT_EQ(w.engine().scenes().activeName(), "SettingsScene");
  w.Step(1);
  EXPECT_EQ(w.engine().scenes().activeName(), "Start");
}

}  // namespace
