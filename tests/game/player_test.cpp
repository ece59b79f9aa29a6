// The touch controller: look smoothing and clamps, drag deltas, walking order, sensitivity store.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "fixtures.h"
#include "game/player/mobile_fps_controller.h"
#include "game/player/sensitivity_slider.h"
#include "game/player/settings_manager.h"
#include "input/input.h"
#include "physics/character_controller.h"
#include "storage/prefs.h"
#include "support/test_world.h"
#include "ui/slider.h"

namespace {
using namespace engine;

// LookWorld gives the screen this density, so a drag of kDpi pixels is one inch whatever the
// resolution.
constexpr float kDpi = 160;
constexpr float kDt = 1.0f / 60;

// The player scene on a screen of known density, already one frame old, so that the tests feed
// their input to a running controller.
struct LookWorld {
  test::TestWorld w;
  MobileFPSController* fps = nullptr;
  LookWorld() {
    Screen::Set(1920, 1080, kDpi);
    EXPECT_TRUE(w.LoadYaml(gametest::PlayerScene())) << w.ErrorText();
    fps = w.Get<MobileFPSController>("/Player");
    w.Step(1, kDt);
  }
};

TEST(TouchLook, OneInchAtSensitivity500TurnsAboutEightDegreesAndSmooths) {
  LookWorld l;
  l.fps->OnLookStart({1000, 500});
  l.fps->OnLookDrag({1000 + kDpi, 500});
  l.w.Step(1, kDt);
  // The target turns by inches * sensitivity * frame time: 160 px / 160 dpi = 1 inch, and 1 * 500
  // / 60 = 8.33 degrees.
  EXPECT_NEAR(l.fps->targetYaw(), 500 * kDt, 1e-4);
  EXPECT_GT(l.fps->yaw(), 0);
  EXPECT_LT(l.fps->yaw(), l.fps->targetYaw()) << "smoothed, not snapped";
  l.w.Step(60, kDt);  // still looking: the smoothing converges on the target
  EXPECT_NEAR(l.fps->yaw(), l.fps->targetYaw(), 1e-3);
  // The body itself carries the yaw; the pitch is checked on the camera in the next test.
  EXPECT_NEAR(l.w.Find("/Player")->transform().eulerAngles().y, l.fps->targetYaw(), 1e-2);
}

TEST(TouchLook, PitchStopsAtExactlyEightyBothWays) {
  for (const float dir : {1.0f, -1.0f}) {
    LookWorld l;
    l.fps->OnLookStart({1000, 500});
    float y = 500;
    // Each frame asks for another 8.33 degrees, 333 in all, so the limit is reached at about the
    // tenth frame and must hold for the other thirty.
    for (int i = 0; i < 40; ++i) {
      y += dir * kDpi;
      l.fps->OnLookDrag({1000, y});
      l.w.Step(1, kDt);
      EXPECT_LE(std::fabs(l.fps->pitch()), 80.0f);
    }
    // Dragging up (positive y) looks up: negative pitch.
    EXPECT_EQ(l.fps->targetPitch(), dir > 0 ? -80.0f : 80.0f);
    const Vec3 camEuler = l.w.Find("/Player/Camera")->transform().localEulerAngles();
    // Euler angles may come back as 0 to 360, so this folds them to -180 to 180: 280 becomes 460,
    // then 100, then -80.
    EXPECT_NEAR(std::fmod(camEuler.x + 180, 360) - 180, l.fps->pitch(), 1e-2);
  }
}

TEST(TouchLook, YawKeepsTurningPastWholeTurnsWithoutJumps) {
  LookWorld l;
  l.fps->OnLookStart({0, 500});
  float x = 0, last = 0;
  // Half an inch a frame is 4.17 degrees, so 600 frames make about 2500 degrees, nearly seven
  // whole turns.
  for (int i = 0; i < 600; ++i) {
    x += kDpi * 0.5f;
    l.fps->OnLookDrag({x, 500});
    l.w.Step(1, kDt);
    // A yaw wrapped at a whole turn would jump by about 360 degrees in one frame, far over this
    // limit.
    EXPECT_LT(std::fabs(l.fps->yaw() - last), 10.0f) << "frame " << i;
    last = l.fps->yaw();
  }
  EXPECT_GT(l.fps->targetYaw(), 720.0f);
  EXPECT_GT(l.fps->yaw(), 700.0f) << "never wrapped";
}

TEST(TouchLook, OnlyTheLastDragOfAFrameCountsAndLiftingFreezes) {
  LookWorld l;
  l.fps->OnLookStart({0, 0});
  l.fps->OnLookDrag({kDpi, 0});
  l.fps->OnLookDrag({kDpi * 1.5f, 0});
  l.w.Step(1, kDt);
  // Each drag event is measured from the one before it and replaces its movement. The last one
  // went from 1 to 1.5 inches, which gives 4.17 degrees; adding both up would give 12.5.
  EXPECT_NEAR(l.fps->targetYaw(), 0.5f * 500 * kDt, 1e-4);
  // An event without movement must clear the stored one; if that were applied again the target
  // would reach 8.33.
  l.fps->OnLookDrag({kDpi * 1.5f, 0});  // no movement since the last event
  l.w.Step(1, kDt);
  EXPECT_NEAR(l.fps->targetYaw(), 0.5f * 500 * kDt, 1e-4);
  l.fps->OnLookEnd();
  const float frozen = l.fps->yaw();
  l.w.Step(10, kDt);
  // Exact equality on purpose: once the look has ended, not even a remainder of the smoothing may
  // turn the view.
  EXPECT_EQ(l.fps->yaw(), frozen);
}

TEST(TouchLook, WalkingUsesThePreviousFramesHeading) {
  LookWorld l;
  // Thumb on the joystick, pushed fully up; the other finger turns hard right in the same frame.
  Input::InjectPointerDown(1, {200, 200});
  Input::InjectPointerMove(1, {200, 300});
  l.fps->OnLookStart({1000, 500});
  // Ten inches ask for 83 degrees in one frame, so even the smoothed yaw turns far enough to tell
  // the old heading from the new one.
  l.fps->OnLookDrag({1000 + 10 * kDpi, 500});
  l.w.Step(1, kDt);
  auto* body = l.w.Get<CharacterController>("/Player");
  EXPECT_GT(l.fps->yaw(), 5.0f);
  EXPECT_NEAR(body->velocity().x, 0, 1e-3) << "this frame walked along the old heading";
  // Walking is worked out before the turn is applied, so the full speed of 4 still goes along +z
  // in this frame.
  EXPECT_NEAR(body->velocity().z, 4, 0.05);
  l.fps->OnLookEnd();
  l.w.Step(1, kDt);
  EXPECT_GT(body->velocity().x, 0.1f) << "the next frame walks the new heading";
}

TEST(DesktopControls, KeysWalkWhileTheStickIsIdle) {
  struct Case {
    std::vector<Key> keys;
    Vec3 direction;  // the body faces +z
  } cases[] = {
      {{Key::W}, {0, 0, 1}},          {{Key::UpArrow}, {0, 0, 1}},   {{Key::S}, {0, 0, -1}},
      {{Key::A}, {-1, 0, 0}},         {{Key::RightArrow}, {1, 0, 0}}, {{Key::W, Key::D}, {0.7071f, 0, 0.7071f}},
      {{Key::W, Key::S}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    LookWorld l;
    for (Key k : c.keys) Input::InjectKey(k, true);
    const Vec3 start = l.w.Find("/Player")->transform().position();
    l.w.Step(30, kDt);
    Vec3 moved = l.w.Find("/Player")->transform().position() - start;
    // Only the ground distance counts; settling onto the floor must not add to the speed.
    moved.y = 0;
    const float speed = glm::length(moved) / (30 * kDt);
    // Opposite keys cancel out. This case leaves the loop early because a zero movement has no
    // direction to normalize.
    if (glm::length(c.direction) == 0) {
      EXPECT_LT(glm::length(moved), 1e-3f);
      continue;
    }
    // The dot product of two unit vectors is 1 when they point the same way; this tolerance allows
    // about 2.5 degrees.
    EXPECT_NEAR(glm::dot(Normalize(moved), c.direction), 1.0f, 1e-3f) << static_cast<int>(c.keys[0]);
    // W and D together without normalizing would walk 1.41 times too fast.
    EXPECT_NEAR(speed, l.fps->moveSpeed, 0.1f) << "diagonals walk no faster";
  }
}

TEST(DesktopControls, TabCapturesTheMouseToLookAndEscapeLetsGo) {
  LookWorld l;
  // This movement must also not be saved up: the check after Tab expects one inch of turning, not
  // two.
  Input::InjectMouseDelta({kDpi, 0});  // not captured: the mouse alone does not look
  l.w.Step(1, kDt);
  EXPECT_EQ(l.fps->targetYaw(), 0.0f);
  Input::InjectKey(Key::Tab, true);
  l.w.Step(1, kDt);
  EXPECT_TRUE(Input::pointerLocked());
  Input::InjectMouseDelta({kDpi, 0});  // one inch to the right
  l.w.Step(1, kDt);
  EXPECT_NEAR(l.fps->targetYaw(), 500 * kDt, 1e-3);
  Input::InjectKey(Key::Escape, true);
  l.w.Step(1, kDt);
  EXPECT_FALSE(Input::pointerLocked());
  const float yaw = l.fps->targetYaw();
  Input::InjectMouseDelta({kDpi, 0});
  l.w.Step(1, kDt);
  EXPECT_EQ(l.fps->targetYaw(), yaw);
}

TEST(Sensitivity, StoredValueShowsOnTheSliderWithoutWritingAndChangesAreStored) {
  test::TestWorld w;
  Prefs::SetFloat(SettingsManager::SensitivityKey, 1200);
  // Written out now so that the file exists and the comparison below has a real starting point.
  Prefs::Save();
  // Reads the file itself and not the values Prefs holds in memory, so a write on opening would
  // show.
  auto readFile = [] {
    std::ifstream in(Prefs::FilePath());
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  };
  const std::string before = readFile();
  ASSERT_TRUE(w.LoadYaml(R"(
objects:
  - name: Settings
    components: {SettingsManager: {}}
  - name: UI
    components: {Canvas: {}, RectTransform: {}}
    children:
      - name: Sensitivity
        components:
          RectTransform: {sizeDelta: [400, 40]}
          Slider: {minValue: 100, maxValue: 1500}
          SensitivitySlider: {}
)")) << w.ErrorText();
  w.Step(2);
  auto* slider = w.Get<Slider>("/UI/Sensitivity");
  EXPECT_FLOAT_EQ(slider->value(), 1200);
  EXPECT_FLOAT_EQ(SettingsManager::Instance->lookSensitivity, 1200);
  EXPECT_EQ(readFile(), before) << "opening the screen writes nothing";
  slider->SetValue(800);
  EXPECT_FLOAT_EQ(SettingsManager::Instance->lookSensitivity, 800);
  // The test does not call Save after the change, so the value read back here proves that the
  // slider's change reached the file by itself.
  Prefs::Reload();
  EXPECT_FLOAT_EQ(Prefs::GetFloat(SettingsManager::SensitivityKey), 800);
}

// A stored value that is no number must not reach the look: one drag with a NaN sensitivity
// makes the body's rotation, and from it every step it walks, NaN.
TEST(Sensitivity, NonFiniteStoredValuesGiveTheDefaultAndTheViewStaysFinite) {
  struct Case {
    const char* stored;
    float expected;
  } cases[] = {{"nan", 500}, {"-nan", 500}, {"inf", 500}, {"-inf", 500}, {"3.4e38", 3.4e38f}};
  // The last value is just under the largest float, about 3.4028e38. It is finite and therefore
  // kept, which makes it the hardest case for the arithmetic behind the view.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    test::TestWorld w;
    // Has to be written before the scene loads its settings. The temporary stream closes at the
    // end of this statement, so the file is complete by then.
    std::ofstream(std::filesystem::path(w.prefsDir()) / "prefs.txt") << "MouseSensitivity float " << c.stored << "\n";
    Screen::Set(1920, 1080, kDpi);
    ASSERT_TRUE(w.LoadYaml(gametest::PlayerScene())) << w.ErrorText();
    EXPECT_FLOAT_EQ(SettingsManager::Instance->lookSensitivity, c.expected);
    // The message must appear exactly when the default replaced the stored value, and not for the
    // huge but finite one.
    EXPECT_EQ(w.logs.ContainsSubstring("not a finite number"), c.expected == 500);
    auto* fps = w.Get<MobileFPSController>("/Player");
    fps->OnLookStart({1000, 500});
    for (int i = 1; i <= 30; ++i) {
      // The finger swings from side to side, wider each time: x goes 1800, -600, 3400, so the
      // moves are 5, 15 and 25 inches. Large deltas of both signs would turn an overflow into
      // infinity or NaN.
      fps->OnLookDrag({1000.0f + 5 * kDpi * float(i % 2 ? 1 : -1) * i, 500.0f + kDpi * i});
      w.Step(1, kDt);
    }
    const Transform& t = w.Find("/Player")->transform();
    for (int k = 0; k < 3; ++k) {
      EXPECT_TRUE(std::isfinite(t.position()[k])) << k;
      EXPECT_TRUE(std::isfinite(t.eulerAngles()[k])) << k;
    }
    EXPECT_TRUE(std::isfinite(fps->yaw()) && std::isfinite(fps->pitch()));
  }
}

// No scene is loaded, so no SettingsManager is there to ask. The second call must also see the new
// value, so the first answer may not be remembered.
TEST(Sensitivity, WithoutAHolderTheStoredOrDefaultValueIsUsed) {
  test::TestWorld w;
  EXPECT_FLOAT_EQ(SettingsManager::CurrentSensitivity(), 500);
  Prefs::SetFloat(SettingsManager::SensitivityKey, 900);
  EXPECT_FLOAT_EQ(SettingsManager::CurrentSensitivity(), 900);
}

}  // namespace
