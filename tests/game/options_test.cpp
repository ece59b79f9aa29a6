// The player's options in play: captions with the direction of their sound, invert look, E for the
// interaction button shown, the first run's brightness calibration, the settings screen at touch
// size, and the level's bottom texts stacking instead of drawing over each other.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/audio_listener.h"
#include "audio/audio_source.h"
#include "fixtures.h"
#include "flow_support.h"
#include "game/display/player_options.h"
#include "game/player/mobile_fps_controller.h"
#include "input/input.h"
#include "storage/prefs.h"
#include "support/test_world.h"
#include "ui/selectable.h"
#include "ui/slider.h"
#include "ui/text.h"
#include "ui/toggle.h"
#include "ui/ui_world.h"

namespace {
using namespace engine;

Asset<AudioClip> Clip(float seconds, const std::string& name) {
  return Asset<AudioClip>(AudioClip::Silence(seconds, 8000, name), name);
}

// The listener at the origin facing +z; one captioned source.
const char* kHeard = R"(
objects:
  - name: Ears
    components: {AudioListener: {}}
  - name: HUD
    components: {RectTransform: {}, Canvas: {}}
    children:
      - name: Caption
        components: {RectTransform: {}, Text: {}, CaptionLine: {}}
  - name: Breath
    components: {AudioSource: {loop: true, spatialBlend: 1, playOnAwake: false, caption: breathing}}
)";

TEST(Captions, ShownWithTheirSoundAndWhereItComesFromOnlyWhileOn) {
  test::TestWorld w;
  ASSERT_TRUE(w.LoadYaml(kHeard)) << w.ErrorText();
  auto* breath = w.Get<AudioSource>("/Breath");
  const Text* line = w.Get<Text>("/HUD/Caption");
  breath->clip = Clip(2, "breath");
  breath->transform().SetPosition({-3, 0, 0});
  breath->Play();
  PlayerOptions::Set(PlayerSwitch::Captions, false);
  w.Step();
  EXPECT_EQ(line->text, "") << "captions are off by default";
  PlayerOptions::Set(PlayerSwitch::Captions, true);
  w.Step();
  EXPECT_EQ(line->text, "[breathing, left]");

  struct Case {
    Vec3 at;
    float blend;
    const char* shown;
  } cases[] = {
      {{4, 1, 1}, 1, "[breathing, right]"},
      {{0.5f, 0, -3}, 1, "[breathing behind you]"},
      {{-1, 0, 5}, 1, "[breathing ahead]"},
      {{0.3f, 0, 0.2f}, 1, "[breathing]"},  // all around the player
      {{-3, 0, 0}, 0, "[breathing]"},       // not positional
  };
  for (const Case& c : cases) {
    breath->transform().SetPosition(c.at);
    breath->spatialBlend = c.blend;
    w.Step();
    EXPECT_EQ(line->text, c.shown) << c.at.x << "," << c.at.z << " blend " << c.blend;
  }
  breath->spatialBlend = 1;
  breath->transform().SetPosition({-3, 0, 0});

  // Captions are for those who hear little: the player's volumes do not hide them, the sound's
  // own loudness does (a creature's breath fades to nothing with distance).
  PlayerOptions::Set(PlayerOption::MasterVolume, 0);
  w.Step();
  EXPECT_EQ(line->text, "[breathing, left]");
  breath->volume = 0;
  w.Step();
  EXPECT_EQ(line->text, "");
  breath->volume = 1;

  // A newer sound takes the line while it plays, then gives it back.
  breath->PlayOneShot(Clip(0.2f, "sting"), 1, "scream");
  w.Step();
  EXPECT_EQ(line->text, "[scream, left]");
  w.Step(20);
  EXPECT_EQ(line->text, "[breathing, left]");
  breath->Stop();
  w.Step();
  EXPECT_EQ(line->text, "") << "gone with its sound";
}

// E stands for the interaction button shown when the ray has nothing of its own to use.
TEST(DesktopInteract, EPressesTheFirstInteractionButtonShown) {
  test::TestWorld w;
  ASSERT_TRUE(w.LoadYaml(R"(
objects:
  - name: Camera
    components: {PlayerInteract: {CursorText: /HUD/Cursor, maxInteractDistance: 2, interactionButtons: [/HUD/PickUp, /HUD/Use, /HUD/Read]}}
  - name: HUD
    components: {RectTransform: {}, Canvas: {}}
    children:
      - name: Cursor
        components: {RectTransform: {}, Text: {text: "+"}}
      - name: PickUp
        active: false
        components: {RectTransform: {}, Image: {}, Button: {onClick: [{target: /Picked, call: SceneObject.SetActive, arg: false}]}}
      - name: Use
        components: {RectTransform: {}, Image: {}, Button: {onClick: [{target: /Used, call: SceneObject.SetActive, arg: false}]}}
      - name: Read
        components: {RectTransform: {}, Image: {}, Button: {onClick: [{target: /Read, call: SceneObject.SetActive, arg: false}]}}
  - name: Picked
  - name: Used
  - name: Read
)")) << w.ErrorText();
  w.Step();
  EXPECT_TRUE(w.Find("/Used")->activeSelf()) << "nothing without E";
  Input::InjectKey(Key::E, true);
  w.Step();
  Input::InjectKey(Key::E, false);
  EXPECT_TRUE(w.Find("/Picked")->activeSelf()) << "a hidden button is not pressed";
  EXPECT_FALSE(w.Find("/Used")->activeSelf()) << "the first one shown is";
  EXPECT_TRUE(w.Find("/Read")->activeSelf()) << "and only that one";
  w.Find("/HUD/Use")->SetActive(false);
  w.Find("/HUD/Read")->SetActive(false);
  Input::InjectKey(Key::E, true);
  w.Step();
  Input::InjectKey(Key::E, false);
  EXPECT_TRUE(w.Find("/Read")->activeSelf()) << "nothing shown: E does nothing";
}

TEST(InvertLook, TurnsTheVerticalSenseRoundForDragsAndTheMouse) {
  for (bool invert : {false, true}) {
    SCOPED_TRACE(invert ? "inverted" : "plain");
    test::TestWorld w;
    Screen::Set(1920, 1080, 160);
    ASSERT_TRUE(w.LoadYaml(gametest::PlayerScene())) << w.ErrorText();
    PlayerOptions::Set(PlayerSwitch::InvertLook, invert);
    auto* fps = w.Get<MobileFPSController>("/Player");
    w.Step();
    fps->OnLookStart({1000, 500});
    fps->OnLookDrag({1000, 500 + 160});  // an inch upwards: looks up unless inverted
    w.Step();
    fps->OnLookEnd();
    const float afterDrag = fps->targetPitch();
    EXPECT_NEAR(afterDrag, (invert ? 1 : -1) * 500.0f / 60, 1e-3);
    Input::InjectKey(Key::Tab, true);
    w.Step();
    Input::InjectKey(Key::Tab, false);
    Input::InjectMouseDelta({0, 160});  // the mouse pushed forward an inch
    w.Step();
    EXPECT_NEAR(fps->targetPitch() - afterDrag, (invert ? 1 : -1) * 500.0f / 60, 1e-3);
    EXPECT_NEAR(fps->targetYaw(), 0, 1e-4) << "only the vertical sense turns round";
  }
  PlayerOptions::Set(PlayerSwitch::InvertLook, false);
}

// On the first run the calibration covers the menu until Continue; then never again by itself.
TEST(BrightnessCalibration, FirstRunCoversTheMenuUntilContinueAndStoresTheBrightness) {
  test::TestWorld w;
  ASSERT_TRUE(w.LoadScene("Start"));
  w.Step();
  ASSERT_TRUE(w.Find("/Calibration/Panel")->activeInHierarchy());
  ASSERT_TRUE(flowtest::Click(w, "/Menu/Buttons/Play"));
  w.Step(2);
  EXPECT_FALSE(w.Find("/Menu/LoadingPanel")->activeSelf()) << "the menu took a press under the panel";
  EXPECT_FALSE(Prefs::HasKey("Brightness")) << "opening it stores nothing";
  auto* slider = w.Get<Slider>("/Calibration/Panel/Slider");
  EXPECT_FLOAT_EQ(slider->value(), 1);
  EXPECT_EQ(w.Get<Text>("/Calibration/Panel/Value")->text, "1.00");
  slider->SetValue(1.4f);
  EXPECT_FLOAT_EQ(Screen::brightness(), 1.4f) << "applied at once";
  EXPECT_FLOAT_EQ(Prefs::GetFloat("Brightness", 0), 1.4f);
  EXPECT_EQ(w.Get<Text>("/Calibration/Panel/Value")->text, "1.40");
  ASSERT_TRUE(flowtest::Click(w, "/Calibration/Panel/Continue"));
  w.Step();
  EXPECT_FALSE(w.Find("/Calibration/Panel")->activeInHierarchy());
  EXPECT_TRUE(PlayerOptions::Calibrated());
  Prefs::Reload();
  EXPECT_EQ(Prefs::GetInt(PlayerOptions::CalibratedKey, 0), 1) << "saved at once";

  Screen::SetBrightness(1);
  ASSERT_TRUE(w.LoadScene("Start"));
  w.Step();
  EXPECT_FALSE(w.Find("/Calibration/Panel")->activeInHierarchy()) << "shown once per install";
  EXPECT_FLOAT_EQ(Screen::brightness(), 1.4f) << "the stored brightness applied as the menu starts";
  ASSERT_TRUE(flowtest::Click(w, "/Menu/Buttons/Play"));
  w.Step();
  EXPECT_TRUE(w.Find("/Menu/LoadingPanel")->activeSelf());
}

// Stored values show on the settings screen without being written again; a change applies at
// once and is stored; values outside a slider's range are brought into it.
TEST(SettingsScreen, ShowsStoredOptionsWithoutWritingAndAppliesChangesAtOnce) {
  test::TestWorld w;
  Prefs::SetFloat("Brightness", 1.25f);
  Prefs::SetFloat("MasterVolume", 0.4f);
  Prefs::SetFloat("AmbienceVolume", 7);  // out of range: full volume
  Prefs::SetInt("Captions", 1);
  ASSERT_TRUE(w.LoadScene("SettingsScene"));
  w.Step(2);
  EXPECT_FLOAT_EQ(w.Get<Slider>("/Canvas/Panel/Brightness/Slider")->value(), 1.25f);
  EXPECT_EQ(w.Get<Text>("/Canvas/Panel/Master/Value")->text, "40 %");
  EXPECT_EQ(w.Get<Text>("/Canvas/Panel/Effects/Value")->text, "100 %");
  EXPECT_EQ(w.Get<Text>("/Canvas/Panel/Ambience/Value")->text, "100 %");
  EXPECT_EQ(w.Get<Text>("/Canvas/Panel/Sensitivity/Value")->text, "500");
  EXPECT_TRUE(w.Get<Toggle>("/Canvas/Panel/Captions/Toggle")->isOn());
  EXPECT_FALSE(w.Get<Toggle>("/Canvas/Panel/InvertLook/Toggle")->isOn());
  EXPECT_FLOAT_EQ(Prefs::GetFloat("AmbienceVolume", 0), 7) << "opening the screen writes nothing";
  EXPECT_FLOAT_EQ(AudioListener::volume(), 0.4f);
  EXPECT_FLOAT_EQ(AudioListener::GroupVolume(AudioGroup::Ambience), 1);

  w.Get<Slider>("/Canvas/Panel/Effects/Slider")->SetValue(0.3f);
  EXPECT_FLOAT_EQ(AudioListener::GroupVolume(AudioGroup::Effects), 0.3f);
  EXPECT_EQ(w.Get<Text>("/Canvas/Panel/Effects/Value")->text, "30 %");
  ASSERT_TRUE(flowtest::Click(w, "/Canvas/Panel/InvertLook/Toggle"));
  w.Step();
  EXPECT_TRUE(PlayerOptions::Get(PlayerSwitch::InvertLook));
  Prefs::Reload();
  EXPECT_FLOAT_EQ(Prefs::GetFloat("EffectsVolume", 0), 0.3f);
  EXPECT_EQ(Prefs::GetInt("InvertLook", 0), 1);
  PlayerOptions::Set(PlayerSwitch::InvertLook, false);
}

// Every control of the settings screen (and of its calibration panel) is at least 48 dp tall,
// inside the screen and clear of the others, on a 2400x1080 phone and a 1280x720 window.
TEST(SettingsScreen, EveryControlIsTouchSizedOnScreenAndClearOfTheOthers) {
  struct Case {
    int w, h;
    float dpi;
  } cases[] = {{2400, 1080, 405}, {1280, 720, 160}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    test::TestWorld w;
    Screen::Set(c.w, c.h, c.dpi);
    ASSERT_TRUE(w.LoadScene("SettingsScene"));
    w.Step(2);
    const float minHeight = 48 * c.dpi / 160;
    for (bool calibration : {false, true}) {
      w.Find("/Calibration/Panel")->SetActive(calibration);
      UiWorld::Get()->Layout();
      std::vector<std::pair<std::string, Rect>> controls;
      for (Component* k : w.engine().AllOfKind(Selectable::StaticKind())) {
        if (!k->isActiveAndEnabled()) continue;
        if ((k->object().path().rfind("/Calibration", 0) == 0) != calibration) continue;
        Vec2 q[4];
        k->Get<RectTransform>()->GetScreenCorners(q);
        Rect r{q[0], q[0]};
        for (const Vec2& p : q) r.min = glm::min(r.min, p), r.max = glm::max(r.max, p);
        const std::string name = k->object().path();
        EXPECT_GE(r.size().y, minHeight - 0.5f) << name;
        EXPECT_GE(r.min.x, -0.5f) << name;
        EXPECT_GE(r.min.y, -0.5f) << name;
        EXPECT_LE(r.max.x, c.w + 0.5f) << name;
        EXPECT_LE(r.max.y, c.h + 0.5f) << name;
        for (const auto& [other, o] : controls)
          EXPECT_FALSE(r.min.x < o.max.x && o.min.x < r.max.x && r.min.y < o.max.y && o.min.y < r.max.y)
              << name << " overlaps " << other;
        controls.push_back({name, r});
      }
      EXPECT_GE(controls.size(), calibration ? 2u : 10u);
    }
  }
}

// The level's bottom texts: the pickup prompt, the two thoughts and the caption stack upwards from
// above the inventory row, never over each other, and close up when one is empty; the row keeps
// clear of the banner along the bottom edge.
TEST(LevelTexts, BottomTextsStackAboveTheRowAndNeverOverlap) {
  test::TestWorld w;
  Screen::Set(1280, 720, 160);
  ASSERT_TRUE(w.LoadScene("1_MainGame"));
  w.StepSeconds(8);  // the opening's typed lines are gone
  PlayerOptions::Set(PlayerSwitch::Captions, true);
  auto* growl = w.Make<AudioSource>("Growl");
  growl->clip = Clip(30, "growl");
  growl->caption = "a low growl nearby";
  growl->Play();
  const char* stack[] = {"/ItemHUD/Prompt", "/ScareHUD/Message2", "/ScareHUD/Message1", "/ScareHUD/Caption"};
  for (const char* path : stack) w.Find(path)->SetActive(true);  // the thoughts show as the gasp zone shows them
  w.Get<Text>(stack[0])->text = "Press [E] to pick up";
  w.Get<Text>(stack[1])->text = "Something is standing at the end of the hall…";
  w.Get<Text>(stack[2])->text = "What was that?!";
  w.Step();
  ASSERT_EQ(w.Get<Text>(stack[3])->text, "[a low growl nearby]");
  auto screenRect = [&](const char* path) {
    Vec2 q[4];
    w.Get<RectTransform>(path)->GetScreenCorners(q);
    return Rect{q[0], q[2]};
  };
  UiWorld::Get()->Layout();
  const Rect row = screenRect("/ItemHUD/Row");
  const float scale = 720.0f / 1080;
  EXPECT_GE(row.min.y, 40 * scale) << "the banner's 40 units along the bottom";
  float below = row.max.y;
  for (const char* path : stack) {
    const Rect r = screenRect(path);
    EXPECT_GE(r.min.y, below) << path << " overlaps the text below it";
    below = r.max.y;
  }
  w.Get<Text>(stack[1])->text = "";
  UiWorld::Get()->Layout();
  EXPECT_NEAR(screenRect(stack[2]).min.y - screenRect(stack[0]).max.y, 4 * scale, 0.5f) << "no gap left";
  PlayerOptions::Set(PlayerSwitch::Captions, false);
}

}  // namespace
