// Phone life: going away and back, Back on each kind of screen, the safe area, vibration.
#include <gtest/gtest.h>

#include <filesystem>

#include "audio/audio_listener.h"
#include "audio/audio_world.h"
#include "core/haptics.h"
#include "core/time.h"
#include "game/display/vibration.h"
#include "game/flow/settings_menu.h"
#include "host/phone_life.h"
#include "input/input.h"
#include "storage/prefs.h"
#include "support/test_world.h"
#include "ui/canvas_scaler.h"
#include "ui/safe_area.h"
#include "ui/canvas.h"
#include "ui/rect_transform.h"
#include "ui/ui_world.h"

namespace {
using namespace engine;

// The level's pause wiring as the level has it: Back stands for Resume, then the pause button;
// going away stands for the pause button.
const char* kLevel = R"(
objects:
  - name: PauseMenu
    components:
      SettingsMenu: {settingsPanel: /Canvas/Panel}
      BackKey: {back: [/Canvas/Panel/Resume, /Canvas/Pause], background: [/Canvas/Pause]}
  - name: Canvas
    components: {RectTransform: {}, Canvas: {}}
    children:
      - name: Pause
        components:
          RectTransform: {}
          Image: {}
          Button: {onClick: [{target: /PauseMenu, call: SettingsMenu.OpenSettings}]}
      - name: Panel
        active: false
        components: {RectTransform: {}, Image: {}}
        children:
          - name: Resume
            components:
              RectTransform: {}
              Image: {}
              Button: {onClick: [{target: /PauseMenu, call: SettingsMenu.CloseSettings}]}
)";

// Each call spans two frames, one with Escape down and one with it up, so the key is released
// again before the next call and every call counts as a fresh press.
void Back(test::TestWorld& w) {
  Input::InjectKey(Key::Escape, true);
  w.Step(1);
  Input::InjectKey(Key::Escape, false);
  w.Step(1);
}

// The same key has opposite effects because of the order of the back list in kLevel: Resume comes
// first but sits in an inactive panel while the game runs, so Back falls through to the Pause
// button; once the panel is open, Resume takes it.
TEST(PhoneLife, BackOpensThePausePanelClosesItAndWaitsForACapturedMouse) {
  test::TestWorld w;
  ASSERT_TRUE(w.LoadYaml(kLevel)) << w.ErrorText();
  w.Step(2);
  auto* menu = w.Get<SettingsMenu>("/PauseMenu");
  Back(w);
  EXPECT_TRUE(menu->paused());
  EXPECT_EQ(Time::timeScale(), 0);
  Back(w);
  EXPECT_FALSE(menu->paused());
  EXPECT_EQ(Time::timeScale(), 1);

  // A desktop's Escape with the mouse captured only lets the mouse go (the controller does that).
  Input::SetPointerLocked(true);
  // Runs one frame with the pointer captured, so the Escape that follows starts from a captured
  // state.
  w.Step(1);
  Input::InjectKey(Key::Escape, true);
  // The lock is already off when the next frame runs, so looking at its current state alone would
  // pause the game; the result expected here depends on the capture held in the frame before.
  Input::SetPointerLocked(false);
  w.Step(1);
  EXPECT_FALSE(menu->paused());
  Input::InjectKey(Key::Escape, false);
  w.Step(1);
  Back(w);
  EXPECT_TRUE(menu->paused()) << "the next Escape pauses";
}

TEST(PhoneLife, GoingAwayPausesTheLevelHoldsSoundSavesSettingsAndTheReturnIsOneCappedFrame) {
  test::TestWorld w;
  ASSERT_TRUE(w.LoadYaml(kLevel)) << w.ErrorText();
  w.Step(2);
  Prefs::SetInt("ShowFPS", 1);  // set, not yet written
  const std::string file = Prefs::FilePath();
  // With any earlier copy deleted, the file can exist below only if EnterBackground wrote it.
  std::filesystem::remove(file);
  host::PhoneLife life(w.engine());
  life.EnterBackground();
  EXPECT_TRUE(std::filesystem::exists(file)) << "written the moment the app went";
  EXPECT_TRUE(w.engine().GetSubsystem<AudioWorld>()->suspended());
  EXPECT_FALSE(life.framesStopped()) << "one frame still runs, to show the panel";
  // This is the one frame allowed after going away. It lets the background list press Pause, and
  // only after it does framesStopped turn true.
  w.Step(1, life.FrameDelta(1.0f / 60));
  EXPECT_TRUE(life.framesStopped());
  EXPECT_TRUE(w.Get<SettingsMenu>("/PauseMenu")->paused());
  EXPECT_TRUE(AudioListener::pause);

  life.EnterBackground();  // twice changes nothing
  life.EnterForeground();
  EXPECT_FALSE(w.engine().GetSubsystem<AudioWorld>()->suspended());
  // The hour is cut to maxDelta, while the ordinary 0.02 s step on the next line passes through
  // unchanged.
  EXPECT_FLOAT_EQ(life.FrameDelta(3600), Time::maxDelta()) << "an hour away is one capped frame";
  EXPECT_FLOAT_EQ(life.FrameDelta(0.02f), 0.02f);
  w.Step(1);
  EXPECT_TRUE(w.Find("/Canvas/Panel")->activeSelf()) << "the player comes back to the pause panel";
}

// No frame runs between the two calls, so the request to pause has to outlast EnterForeground and
// take effect in the step after it.
TEST(PhoneLife, AwayAndBackInOneFrameStillPauses) {
  // A hidden page gets no frames, so both events can reach the same one.
  test::TestWorld w;
  ASSERT_TRUE(w.LoadYaml(kLevel)) << w.ErrorText();
  w.Step(2);
  host::PhoneLife life(w.engine());
  life.EnterBackground();
  life.EnterForeground();
  w.Step(1);
  EXPECT_TRUE(w.Get<SettingsMenu>("/PauseMenu")->paused());
}

TEST(PhoneLife, SafeAreaMovesOnlyTheControlsThatAskForIt) {
  test::TestWorld w;
  ASSERT_TRUE(w.LoadYaml(R"(
objects:
  - name: Canvas
    components:
      RectTransform: {}
      Canvas: {}
      CanvasScaler: {uiScaleMode: ScaleWithScreenSize, referenceResolution: [1200, 540], matchWidthOrHeight: 1}
    children:
      - name: Stick
        components: {RectTransform: {anchorMin: [0, 0], anchorMax: [0, 0], pivot: [0, 0], sizeDelta: [100, 100]}, SafeArea: {}}
      - name: Overlay
        components: {RectTransform: {anchorMin: [0, 0], anchorMax: [1, 1], sizeDelta: [0, 0]}}
      - name: Pause
        components: {RectTransform: {anchorMin: [1, 1], anchorMax: [1, 1], pivot: [1, 1], sizeDelta: [50, 50]}, SafeArea: {}}
)")) << w.ErrorText();
  // Insets run left, top, right, bottom. In the third case the stick's lower left corner goes to
  // 90, 45 and the pause button's upper right corner to 2400 - 60 = 2340 and 1080 - 30 = 1050. The
  // canvas scale is 1080 / 540 = 2, so those 90 pixels are 45 canvas units.
  struct Case {
    SafeInsets insets;
    float stickX, stickY, pauseRight, pauseTop;  // screen pixels
  } cases[] = {
      {{0, 0, 0, 0}, 0, 0, 2400, 1080},
      {{90, 0, 0, 0}, 90, 0, 2400, 1080},
      {{90, 30, 60, 45}, 90, 45, 2340, 1050},
      {{-5, NAN, 0, 0}, 0, 0, 2400, 1080},      // nonsense reads as none
      {{3000, 0, 0, 0}, 2400, 0, 2400, 1080},   // never past the screen
  };
  // One world serves all the cases, so offsets must be worked out afresh and not added up: the
  // fourth case expects the stick back at 0, 0 after the third moved it.
  for (const Case& c : cases) {
    Screen::Set(2400, 1080, 480);
    Screen::SetSafeInsets(c.insets);
    UiWorld::Get()->Layout();
    Vec2 stick[4], pause[4], overlay[4];
    // Corner 0 is the lower left and corner 2 the upper right, with y growing upwards.
    w.Get<RectTransform>("/Canvas/Stick")->GetScreenCorners(stick);
    w.Get<RectTransform>("/Canvas/Pause")->GetScreenCorners(pause);
    w.Get<RectTransform>("/Canvas/Overlay")->GetScreenCorners(overlay);
    const std::string at = "insets " + std::to_string(c.insets.left) + "," + std::to_string(c.insets.top);
    EXPECT_NEAR(stick[0].x, c.stickX, 0.01) << at;
    EXPECT_NEAR(stick[0].y, c.stickY, 0.01) << at;
    EXPECT_NEAR(pause[2].x, c.pauseRight, 0.01) << at;
    EXPECT_NEAR(pause[2].y, c.pauseTop, 0.01) << at;
    EXPECT_NEAR(overlay[0].x, 0, 0.01) << "full-screen layers keep the whole screen";
    EXPECT_NEAR(overlay[2].x, 2400, 0.01);
  }
}

// Text is held to a stricter rule than Screen::SetSafeInsets: a negative or NaN count is refused
// outright here, where the layout reads it as zero. Fractions are accepted.
TEST(PhoneLife, SafeAreaArgumentTakesFourPixelCountsOnly) {
  struct Case {
    const char* text;
    bool ok;
  } cases[] = {{"90,0,0,0", true}, {"1.5,2,3,4", true}, {"1,2,3", false}, {"1,2,3,4,5", false},
               {"-1,0,0,0", false}, {"nan,0,0,0", false}, {"a,b,c,d", false}, {"", false}, {"1,,2,3", false}};
  for (const Case& c : cases) {
    SafeInsets in;
    EXPECT_EQ(host::ParseSafeInsets(c.text, in), c.ok) << c.text;
  }
  // Four different values show up any mix-up in the order of the sides.
  SafeInsets in;
  ASSERT_TRUE(host::ParseSafeInsets("90,10,20,30", in));
  EXPECT_EQ(in, (SafeInsets{90, 10, 20, 30}));
}

// The match follows the screen's shape against the 1920 by 1080 reference. 2400 by 1080 is wider,
// so height decides (1). 1600 by 1200 is narrower, so width decides (0): the scale is 1600 / 1920
// = 0.83, whereas fitting by height would need 1920 * 1.11 = 2133 pixels across.
TEST(PhoneLife, AResizeRefitsTheInterfaceInTheSameFrame) {
  test::TestWorld w;
  ASSERT_TRUE(w.LoadYaml(R"(
objects:
  - name: Canvas
    components:
      RectTransform: {}
      Canvas: {}
      CanvasScaler: {uiScaleMode: ScaleWithScreenSize, referenceResolution: [1920, 1080]}
      UIScaler: {}
)")) << w.ErrorText();
  Screen::Set(2400, 1080, 0);
  w.Step(1);
  auto* scaler = w.Get<CanvasScaler>("/Canvas");
  EXPECT_EQ(scaler->matchWidthOrHeight, 1);
  host::PhoneLife life(w.engine());
  // A single step separates the resize from the check, so a refit that came a frame late would
  // fail.
  life.Resize(1600, 1200, 0);
  w.Step(1);
  EXPECT_EQ(scaler->matchWidthOrHeight, 0) << "fitted in the first frame of the new size";
}

TEST(PhoneLife, VibrationFollowsTheStoredSettingOnByDefault) {
  test::TestWorld w;
  // The counter is shared and not reset here, so the checks compare against its starting value.
  const int before = Haptics::requests();
  Vibration::Pulse(0.25f, 1);
  EXPECT_EQ(Haptics::requests(), before + 1) << "on with nothing stored";
  Prefs::SetInt(Vibration::Key, 0);
  Vibration::Pulse(0.25f, 1);
  EXPECT_EQ(Haptics::requests(), before + 1);
  // With the setting on again, it cannot be the reason the count stays put; the calls below add
  // nothing because their duration is zero or not a number.
  Prefs::SetInt(Vibration::Key, 1);
  Haptics::Vibrate(0, 1);   // nothing to feel
  Haptics::Vibrate(NAN, 1);
  EXPECT_EQ(Haptics::requests(), before + 1);
}

}  // namespace
