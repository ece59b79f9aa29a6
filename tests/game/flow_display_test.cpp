// Persistent quality and frame-rate counter settings, the counter's reading, and screen fit.
#include <gtest/gtest.h>

#include <cmath>

#include "flow_support.h"
#include "game/display/camera_scaler.h"
#include "game/display/fps_counter.h"
#include "render/camera.h"
#include "render/quality_settings.h"
#include "render/sprite.h"
#include "storage/prefs.h"
#include "ui/canvas_scaler.h"
#include "ui/dropdown.h"
#include "ui/image.h"
#include "ui/text.h"
#include "ui/toggle.h"

namespace {
using namespace engine;

TEST(FlowDisplay, QualityIsTwoOnAnEmptyStoreAndThreeOnceSettingsOpens) {
  test::TestWorld w;
  // Starts from a level that neither screen would choose, so the 2 read below must have been set
  // by the menu.
  QualitySettings::SetQualityLevel(5);
  ASSERT_TRUE(flowtest::LoadMenu(w));
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
  EXPECT_FALSE(Prefs::HasKey("GraphicsQuality")) << "nothing stored by the menu";
  w.engine().scenes().Load("SettingsScene");
  w.Step(2);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 3);
  EXPECT_EQ(w.Get<Dropdown>("/Canvas/Panel/Quality/Dropdown")->value(), 3);
  EXPECT_EQ(Prefs::GetInt("GraphicsQuality", -1), 3) << "the dropdown's own notification stores it";
  EXPECT_EQ(w.Get<Text>("/Canvas/Panel/Quality/Dropdown/Caption")->text, QualitySettings::names()[3]);
}

// The store says 4 and the run is held at 1, so the two sources can be told apart. Opening the
// settings shows 1 and leaves the 4 alone. Picking 3 applies it, stores it and ends the hold,
// after which a fresh load of Start takes its level from the store.
TEST(FlowDisplay, AHeldRunLevelBeatsTheStoreUntilThePlayerPicksOne) {
  test::TestWorld w;
  Prefs::SetInt("GraphicsQuality", 4);
  QualitySettings::HoldLevel(1);  // gloam --quality 1
  ASSERT_TRUE(w.LoadScene("Start"));
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
  w.engine().scenes().Load("SettingsScene");
  w.Step(2);
  auto* dropdown = w.Get<Dropdown>("/Canvas/Panel/Quality/Dropdown");
  ASSERT_TRUE(dropdown);
  EXPECT_EQ(dropdown->value(), 1) << "the screen shows the level in use";
  EXPECT_EQ(Prefs::GetInt("GraphicsQuality", -1), 4) << "opening the screen stores nothing";
  dropdown->SetValue(3);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 3);
  EXPECT_EQ(Prefs::GetInt("GraphicsQuality", -1), 3);
  EXPECT_FALSE(QualitySettings::held());
  ASSERT_TRUE(w.LoadScene("Start"));
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 3) << "the store applies again";
}

TEST(FlowDisplay, OnlyAStoredOneShowsTheCounterAndBothTogglesFollowTheStore) {
  struct Case {
    int stored;  // -1: no key
    bool shown;
  };
  // A missing key counts as shown, and of the stored values only 1 does: 2 hides the counter just
  // like 0.
  for (const Case c : {Case{-1, true}, Case{1, true}, Case{0, false}, Case{2, false}}) {
    SCOPED_TRACE(c.stored);
    test::TestWorld w;
    if (c.stored >= 0) Prefs::SetInt("ShowFPS", c.stored);
    ASSERT_TRUE(flowtest::LoadMenu(w));
    ASSERT_TRUE(FPSCounter::Instance);
    EXPECT_EQ(FPSCounter::Instance->active(), c.shown);
    EXPECT_EQ(FPSCounter::Instance->fpsText->object().activeSelf(), c.shown);
    w.engine().scenes().Load("SettingsScene");
    w.Step(2);
    EXPECT_EQ(w.Get<Toggle>("/Canvas/Panel/Fps/Toggle")->isOn(), c.shown);
    // The fallback of -1 equals the first case's marker, so the same line also checks that a
    // missing key is still missing.
    EXPECT_EQ(Prefs::GetInt("ShowFPS", -1), c.stored) << "opening the screen stores nothing";
  }
}

// Toggle A belongs to FPSSettingsController and B to FPSToggle. B has to be switched first, while
// the store is still empty, because A's write would hide whether B had stored anything.
TEST(FlowDisplay, TogglesStoreThroughTheCounterOrWithoutOneOnlyTheController) {
  test::TestWorld w;
  ASSERT_TRUE(w.LoadYaml(R"(
objects:
  - name: Canvas
    components:
      RectTransform: {}
      Canvas: {}
      FPSSettingsController: {fpsToggle: A}
      FPSToggle: {toggle: B}
    children:
      - name: A
        components: {RectTransform: {}, Image: {}, Toggle: {}}
      - name: B
        components: {RectTransform: {}, Image: {}, Toggle: {}}
)")) << w.ErrorText();
  w.Step(1);
  ASSERT_FALSE(FPSCounter::Instance) << "no counter in this scene";
  w.Get<Toggle>("/Canvas/B")->SetIsOn(false);
  EXPECT_FALSE(Prefs::HasKey("ShowFPS")) << "FPSToggle stores nothing without a counter";
  w.Get<Toggle>("/Canvas/A")->SetIsOn(false);
  EXPECT_EQ(Prefs::GetInt("ShowFPS", -1), 0);
  // Reads the settings back from storage, so the 0 survives only if the toggle had already saved
  // it.
  Prefs::Reload();
  EXPECT_EQ(Prefs::GetInt("ShowFPS", -1), 0) << "saved at once";
}

// A delta of 0.02 s is 1 / 0.02 = 50 frames a second. The first step gives a reading at once, and
// the 25 after it add up to 25 x 0.02 = 0.5 s, when the next reading is due.
TEST(FlowDisplay, CounterReadsFiftyAtASteadyFiftyAndSkipsPausedFrames) {
  test::TestWorld w;
  ASSERT_TRUE(flowtest::LoadMenu(w));
  auto* text = FPSCounter::Instance->fpsText.get();
  w.Step(1, 0.02f);
  EXPECT_EQ(text->text, "FPS: 50") << "the first reading is the first frame's rate";
  w.Step(24, 0.02f);
  // Clearing the text proves that the next step writes a new reading, since the old one would say
  // the same.
  text->text.clear();
  w.Step(1, 0.02f);  // half a second later
  EXPECT_EQ(text->text, "FPS: 50");
  Time::SetTimeScale(0);
  w.Step(30, 0.02f);
  Time::SetTimeScale(1);
  w.StepSeconds(1.0f, 0.02f);
  EXPECT_EQ(text->text, "FPS: 50") << "frames with no time do not enter the mean";
  FPSCounter::Instance->ToggleFPS(false);
  EXPECT_FALSE(text->object().activeSelf());
  EXPECT_EQ(Prefs::GetInt("ShowFPS", -1), 0);
}

// The second load of Start brings another counter with it. The pointer check shows which of the
// two survived, and the count shows that the other is gone.
TEST(FlowDisplay, ASecondCounterDestroysItselfAndTheFirstSurvivesLoads) {
  test::TestWorld w;
  ASSERT_TRUE(flowtest::LoadMenu(w));
  FPSCounter* first = FPSCounter::Instance.get();
  ASSERT_NE(first, nullptr);
  w.engine().scenes().Load("Start");
  w.Step(2);
  EXPECT_EQ(FPSCounter::Instance.get(), first);
  EXPECT_EQ(FindAll<FPSCounter>().size(), 1u);
}

TEST(FlowDisplay, CameraAndInterfaceFitTheScreenShape) {
  struct Case {
    int width, height;
    float fov, match;
  };
  // The base is 60 degrees at 16:9, and narrower screens widen it in proportion: 4:3 gives 60 x
  // (16/9) / (4/3) = 80. At 300 x 1080 the same sum is 384, which is held at 179. Screens at 16:9
  // or wider keep 60. The interface matches width (0) below 16:9 and height (1) from there on.
  const Case cases[] = {
      {2048, 1536, 80, 0},   // 4:3
      {1920, 1080, 60, 1},   // exactly 16:9
      {2400, 1200, 60, 1},   // 2:1
      {300, 1080, 179, 0},   // narrow enough to ask for 180 or more
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    test::TestWorld w;
    // The size is set before the scene loads, so the scalers find it when they start.
    Screen::Set(c.width, c.height, 160);
    ASSERT_TRUE(w.LoadYaml(R"(
objects:
  - name: Camera
    components: {Camera: {fieldOfView: 77}, CameraScaler: {}}
  - name: Canvas
    components:
      RectTransform: {}
      Canvas: {}
      CanvasScaler: {uiScaleMode: ScaleWithScreenSize, matchWidthOrHeight: 0.5}
      UIScaler: {}
)")) << w.ErrorText();
    w.Step(1);
    EXPECT_NEAR(w.Get<Camera>("/Camera")->fieldOfView, c.fov, 1e-3f);
    EXPECT_EQ(w.Get<CanvasScaler>("/Canvas")->matchWidthOrHeight, c.match);
  }
  // A size the platform cannot give (the input model keeps at least 1 x 1) still divides safely.
  EXPECT_EQ(CameraScaler::FieldOfViewFor(0, 1080, 16.0f / 9, 60), 60);
  // A zero width or height gives back the base angle, since no shape can be worked out from it.
  EXPECT_EQ(CameraScaler::FieldOfViewFor(1920, 0, 16.0f / 9, 60), 60);
}

// An orthographic size of 5 is half the height, so the view is 10 units high and 10 x 16/9 =
// 17.7778 wide. The 400 x 300 picture measures 4 x 3 units at 100 pixels per unit, which gives
// scales of about 4.444 and 3.333; z stays 1.
TEST(FlowDisplay, SpriteStretchesOverTheOrthographicView) {
  test::TestWorld w;
  Screen::Set(1920, 1080, 160);
  ASSERT_TRUE(w.LoadYaml(R"(
objects:
  - name: Camera
    tag: MainCamera
    components: {Camera: {orthographic: true, orthographicSize: 5}}
  - name: Back
    components: {SpriteRenderer: {}, ScaleToFitScreen: {}}
)")) << w.ErrorText();
  // The picture must be in place before the first step, because the stretch is worked out from its
  // size.
  w.Get<SpriteRenderer>("/Back")->sprite = Asset<Sprite>(Sprite::Create(std::make_shared<Texture>(400, 300)), "");
  w.Step(1);
  const Vec3 s = w.Find("/Back")->transform().localScale();
  EXPECT_NEAR(s.x, 17.7778f / 4, 1e-3f);
  EXPECT_NEAR(s.y, 10.0f / 3, 1e-3f);
  EXPECT_EQ(s.z, 1);
}

// Sharp is on the layer and must be treated, while Plain is on another layer and must be left as
// it was. Bare is on the layer without a sprite, and must not upset the pass. The component named
// Wrong asks for an unknown layer: it must report that and not claim success.
TEST(FlowDisplay, FullResolutionTreatsTheLayersImagesOrSaysTheLayerIsMissing) {
  test::TestWorld w;
  ASSERT_TRUE(w.LoadYaml(R"(
objects:
  - name: Fit
    components: {FullResForLayer: {}}
  - name: Wrong
    components: {FullResForLayer: {targetLayerName: NoSuchLayer}}
  - name: Canvas
    components: {RectTransform: {}, Canvas: {}}
    children:
      - name: Sharp
        layer: UI_FullRes
        components: {RectTransform: {}, Image: {sprite: textures/ui_pause.png}}
      - name: Plain
        components: {RectTransform: {}, Image: {sprite: textures/ui_circle.png}}
      - name: Bare
        layer: UI_FullRes
        components: {RectTransform: {}, Image: {}}
)")) << w.ErrorText();
  w.Step(1);
  // The two images use different picture files, so a filter set on one texture cannot show up on
  // the other.
  const Texture* sharp = w.Get<Image>("/Canvas/Sharp")->sprite.get();
  const Texture* plain = w.Get<Image>("/Canvas/Plain")->sprite.get();
  EXPECT_EQ(sharp->filterMode, FilterMode::Trilinear);
  EXPECT_EQ(sharp->anisoLevel, 16);
  EXPECT_FALSE(sharp->isReadable()) << "the copy in main memory is released (at once without a device)";
  EXPECT_NE(plain->filterMode, FilterMode::Trilinear);
  EXPECT_TRUE(w.logs.Contains("Full resolution applied to all UI textures in layer: UI_FullRes"));
  EXPECT_TRUE(w.logs.Contains("Layer not found: NoSuchLayer"));
  EXPECT_FALSE(w.logs.Contains("Full resolution applied to all UI textures in layer: NoSuchLayer"));
}

}  // namespace
