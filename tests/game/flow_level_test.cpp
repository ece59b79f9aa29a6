// The level's opening, fade, wake-up and pause: once per run, replayed on Retry, frozen by the
// pause, and the pause never outliving the level.
#include <gtest/gtest.h>

#include "animation/animator.h"
#include "audio/audio_listener.h"
#include "audio/audio_source.h"
#include "core/time.h"
#include "flow_support.h"
#include "game/flow/scene_loader.h"
#include "game/flow/settings_menu.h"
#include "game/flow/start_of_game.h"
#include "game/player/health_bar.h"
#include "ui/canvas_group.h"
#include "ui/image.h"
#include "ui/text.h"

namespace {
using namespace engine;

// Everything the pause must hold still, side by side.
const char* kPausable = R"(
objects:
  - name: PauseMenu
    components: {SettingsMenu: {settingsPanel: /Canvas/Panel}}
  - name: Fader
    components: {SceneFader: {fadePanel: /Canvas/Black}}
  - name: Opening
    components:
      RectTransform: {}
      Canvas: {}
      CanvasGroup: {}
      StartOfGame: {panelGroup: /Opening, contentGroup: /Opening/Content}
    children:
      - name: Content
        components: {RectTransform: {}, CanvasGroup: {}}
  - name: Canvas
    components:
      RectTransform: {}
      Canvas: {}
      SceneLoader: {countdownText: Count, targetScene: GameOverScene}
    children:
      - name: Black
        components: {RectTransform: {}, Image: {color: [1, 0, 0, 1]}}
      - name: Count
        components: {RectTransform: {}, Text: {}}
      - name: Panel
        active: false
        components: {RectTransform: {}, Image: {}}
  - name: Wake
    components:
      Animator: {controller: animations/wake.controller.yaml}
      TempWakeAnimation: {}
  - name: Hum
    components: {AudioSource: {clip: sounds/wind_loop.wav, loop: true, playOnAwake: true}}
)";

TEST(FlowLevel, OpeningFadesInHoldsAndFadesOutOnceAndALargeStepClampsEachPhase) {
  // This flag is static and outlives each world, so a test that depends on the opening sets it
  // before loading: false lets it play, true skips it.
  StartOfGame::hasPlayed = false;
  test::TestWorld w;
  ASSERT_TRUE(w.LoadYaml(kPausable)) << w.ErrorText();
  auto* panel = w.Get<CanvasGroup>("/Opening");
  auto* content = w.Get<CanvasGroup>("/Opening/Content");
  // Quarter-second steps through one second of fade-in, two of hold and one of fade-out. Those
  // phases are 4 + 8 + 4 = 16 steps long, but frame 4 serves both fade-in and hold and frame 11
  // both hold and fade-out, so the whole opening takes 14 frames.
  w.Step(1, 0.25f);
  EXPECT_FLOAT_EQ(content->alpha, 0.25f);
  EXPECT_FLOAT_EQ(panel->alpha, 1);
  w.Step(3, 0.25f);  // the fade-in completes at exactly 1 and the hold takes this frame's time too
  EXPECT_EQ(content->alpha, 1);
  w.Step(7, 0.25f);  // two seconds of holding end, and the fade-out takes its first step at once
  EXPECT_FLOAT_EQ(panel->alpha, 0.75f);
  EXPECT_TRUE(w.Find("/Opening")->activeSelf());
  w.Step(3, 0.25f);
  EXPECT_EQ(panel->alpha, 0);
  // The object is switched off in the same frame that brings its alpha to 0.
  EXPECT_FALSE(w.Find("/Opening")->activeSelf());
  EXPECT_TRUE(StartOfGame::hasPlayed);

  // The same level started again in this run shows no opening.
  ASSERT_TRUE(w.LoadYaml(kPausable)) << w.ErrorText();
  // One frame is enough: with the flag set, the opening is switched off without fading.
  w.Step(1);
  EXPECT_FALSE(w.Find("/Opening")->activeSelf());
}

TEST(FlowLevel, FadeGoesFromOpaqueBlackToClearAndHidesTheFrameAfter) {
  test::TestWorld w;
  ASSERT_TRUE(w.LoadYaml(kPausable)) << w.ErrorText();
  auto* black = w.Get<Image>("/Canvas/Black");
  w.Step(1);
  // The scene gives the panel as opaque red, so this also shows that the fader replaces the colour
  // and does not just lower the alpha.
  EXPECT_EQ(black->color, (Color{0, 0, 0, 1 - 1.0f / 60}));
  int frames = 1;
  while (w.Find("/Canvas/Black")->activeSelf() && frames < 200) w.Step(1), ++frames;
  // Sixty steps of 1/60 bring the alpha to 0 and the panel is hidden one frame later, hence 61.
  // The tolerance absorbs float rounding, and the cap of 200 ends the loop if the panel never
  // hides.
  EXPECT_NEAR(frames, 61, 1) << "fade speed 1 at 60 frames a second";
}

TEST(FlowLevel, PauseFreezesFadesCountdownWakeAndSoundAndResumeRestoresThem) {
  StartOfGame::hasPlayed = false;
  test::TestWorld w;
  ASSERT_TRUE(w.LoadYaml(kPausable)) << w.ErrorText();
  // Half a second in, the opening's fade-in and the black panel's fade are both about half way, so
  // a value that kept moving during the pause would show.
  w.Step(30);
  auto* menu = w.Get<SettingsMenu>("/PauseMenu");
  auto* black = w.Get<Image>("/Canvas/Black");
  auto* content = w.Get<CanvasGroup>("/Opening/Content");
  auto* count = w.Get<Text>("/Canvas/Count");
  auto* hum = w.Get<AudioSource>("/Hum");
  auto* wake = w.Get<Animator>("/Wake");
  menu->OpenSettings();
  EXPECT_TRUE(w.Find("/Canvas/Panel")->activeSelf());
  EXPECT_EQ(Time::timeScale(), 0);
  EXPECT_TRUE(AudioListener::pause);
  // The values are sampled after one paused frame, so they describe the frozen state and not the
  // last moving frame.
  w.Step(1);
  const float fade = black->color.a, opening = content->alpha, heard = hum->time();
  const Vec3 pose = w.Find("/Wake")->transform().localPosition();
  const std::string shown = count->text;
  // Longer than the five-second countdown and than either fade, so anything still running on real
  // time would have finished by now.
  w.Step(600);  // ten real seconds
  EXPECT_EQ(black->color.a, fade);
  EXPECT_EQ(content->alpha, opening);
  EXPECT_EQ(count->text, shown);
  EXPECT_EQ(hum->time(), heard);
  // The pause holds the playback position but does not stop the source, which is why it can carry
  // on from the same place.
  EXPECT_TRUE(hum->isPlaying());
  EXPECT_EQ(w.Find("/Wake")->transform().localPosition(), pose);
  EXPECT_TRUE(wake->hasController());
  EXPECT_NE(w.engine().scenes().activeName(), "GameOverScene") << "the countdown did not run out";

  menu->CloseSettings();
  EXPECT_FALSE(w.Find("/Canvas/Panel")->activeSelf());
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_FALSE(AudioListener::pause);
  w.Step(5);
  EXPECT_LT(black->color.a, fade);
  EXPECT_GT(content->alpha, opening);
  EXPECT_GT(hum->time(), heard);
  // With the 30 and 5 frames before, this makes 275 frames or about 4.6 s of game time. That is
  // past the wake-up's 3.5 s but short of the five-second countdown, so this scene is still loaded
  // and the pointers taken above remain valid.
  w.Step(240);
  EXPECT_FALSE(wake->hasController()) << "the wake-up ended after its 3.5 s and let go of the object";
}

TEST(FlowLevel, CloseWithoutOpenOnlyResumesSound) {
  test::TestWorld w;
  ASSERT_TRUE(w.LoadYaml(kPausable)) << w.ErrorText();
  w.Step(1);
  // The panel starts inactive and time already runs at 1, so closing must leave both as they are.
  w.Get<SettingsMenu>("/PauseMenu")->CloseSettings();
  EXPECT_FALSE(w.Find("/Canvas/Panel")->activeSelf());
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_FALSE(AudioListener::pause);
}

// Every way out of the level while paused leaves time running and sound on.
TEST(FlowLevel, LeavingThePausedLevelByAnyRouteRestoresTimeAndSound) {
  // The lambdas capture nothing, so they convert to plain function pointers, and each receives the
  // fresh world built for its row. A failed ASSERT inside one returns from the lambda only; the
  // checks after the call still run.
  struct Route {
    const char* name;
    void (*leave)(test::TestWorld&);
    const char* arrives;
  };
  const Route routes[] = {
      {"resume", [](test::TestWorld& w) { ASSERT_TRUE(flowtest::Click(w, "/PauseCanvas/Panel/Resume")); }, "1_MainGame"},
      {"retry", [](test::TestWorld& w) { ASSERT_TRUE(flowtest::Click(w, "/PauseCanvas/Panel/Retry")); }, "1_MainGame"},
      {"menu", [](test::TestWorld& w) { ASSERT_TRUE(flowtest::Click(w, "/PauseCanvas/Panel/Menu")); }, "Start"},
      {"death", [](test::TestWorld& w) { w.Get<HealthBar>("/Player")->TakeDamage(1000); }, "GameOverScene"},
  };
  for (const Route& r : routes) {
    SCOPED_TRACE(r.name);
    // Skips the opening, so the routes are tried without it on screen.
    StartOfGame::hasPlayed = true;
    test::TestWorld w;
    ASSERT_TRUE(w.LoadScene("1_MainGame"));
    w.Step(2);
    ASSERT_TRUE(flowtest::Click(w, "/PauseHUD/PauseButton"));
    w.Step(1);
    // These are ASSERTs because a level that was never paused would pass the checks at the end
    // without testing anything.
    ASSERT_EQ(Time::timeScale(), 0);
    ASSERT_TRUE(AudioListener::pause);
    ASSERT_TRUE(w.Find("/PauseCanvas/Panel")->activeInHierarchy());
    r.leave(w);
    // The first frame handles the click or the death, and the second starts by replacing the
    // scene. Resume and retry both end in the same scene, so the name alone does not tell them
    // apart.
    w.Step(2);
    EXPECT_EQ(w.engine().scenes().activeName(), r.arrives);
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_FALSE(AudioListener::pause);
  }
}

TEST(FlowLevel, RetryReplaysTheFadeAndTheWakeUpButNotTheOpening) {
  StartOfGame::hasPlayed = false;
  test::TestWorld w;
  ASSERT_TRUE(w.LoadScene("1_MainGame"));
  w.Step(1);
  EXPECT_TRUE(w.Find("/Opening")->activeSelf()) << "first start of the run";
  // Long enough for the four-second opening and the one-second fade to end, so that what is
  // visible after the retry must have been started again.
  w.StepSeconds(6);
  EXPECT_FALSE(w.Find("/Opening")->activeSelf());
  EXPECT_FALSE(w.Find("/Fade/Black")->activeSelf());
  w.Get<SettingsMenu>("/PauseMenu")->RetryLevel();
  w.Step(2);
  ASSERT_EQ(w.engine().scenes().activeName(), "1_MainGame");
  // From here on each object is looked up anew, since the retry has replaced the whole level.
  EXPECT_FALSE(w.Find("/Opening")->activeSelf()) << "the opening is shown once per run";
  EXPECT_TRUE(w.Find("/Fade/Black")->activeSelf());
  // An alpha below 1 shows that the fade is running again and the panel is not merely visible.
  EXPECT_LT(w.Get<Image>("/Fade/Black")->color.a, 1);
  EXPECT_TRUE(w.Get<Animator>("/Player/Camera")->hasController());
  EXPECT_EQ(w.Get<Animator>("/Player/Camera")->currentStateName(), "WakeUp");
}

}  // namespace
