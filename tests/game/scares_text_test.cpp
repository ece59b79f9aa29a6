// Timed text: typing timing, restarts, pause, whole characters; random tips; view-activated
// world text.
#include <gtest/gtest.h>

#include "core/time.h"
#include "game/presentation/random_text_changer.h"
#include "game/presentation/text_rotate.h"
#include "game/presentation/typewriter_effect.h"
#include "render/text_mesh.h"
#include "support/test_world.h"
#include "ui/text.h"

namespace {
using namespace engine;

// Runs the text components headless in small YAML worlds, stepping game time by hand and reading
// the label or mesh after each stretch. The typing tests share TypingWorld, which loads a HUD
// label with a TypewriterEffect, runs one frame so that typing begins, and keeps that moment in
// started; StepUntil measures from it. A test that calls StartTyping again therefore has to take a
// new time origin itself. The other tests build their worlds directly and must step once after
// loading before the result can be read.
struct TypingWorld {
  test::TestWorld w;
  Text* label = nullptr;
  TypewriterEffect* typer = nullptr;
  float started = 0;
  // The fields are spliced into the TypewriterEffect flow map after textComponent, so they must be
  // comma-separated YAML pairs. EXPECT is used because gtest's ASSERT macros return from the
  // function and cannot stand in a constructor.
  explicit TypingWorld(const std::string& fields) {
    EXPECT_TRUE(w.LoadYaml(R"(
objects:
  - name: HUD
    components: {Canvas: {}, RectTransform: {}}
    children:
      - name: Label
        components:
          RectTransform: {}
          Text: {text: "was here"}
          TypewriterEffect: {textComponent: ., )" + fields + R"(}
)")) << w.ErrorText();
    label = w.Get<Text>("/HUD/Label");
    typer = w.Get<TypewriterEffect>("/HUD/Label");
    w.Step(1, 0.01f);  // the first frame starts the typing
    started = Time::time();
  }
  // The argument is a point in time counted from started, not a duration: after StepUntil(0.99f),
  // StepUntil(1.93f) runs about 0.94 s more. The small tolerance absorbs the rounding of many
  // added 0.01 s steps, which could otherwise cost one extra frame.
  void StepUntil(float sinceStart) {
    while (Time::time() < started + sinceStart - 1e-4f) w.Step(1, 0.01f);
  }
};

// With the default speed a character comes every 0.05 s, the first at 0, so the 40th comes at 39 *
// 0.05 = 1.95 s. The last character has its wait too, which ends typing at 2 s, and the default
// delay of 3 s then clears the label at 5 s.
TEST(Typewriter, FortyCharactersCompleteAt1_95AndClearAt5) {
  const std::string forty = "The door was locked from the inside.....";
  ASSERT_EQ(forty.size(), 40u);
  TypingWorld t("fullText: \"" + forty + "\", autoDelete: true");
  EXPECT_EQ(t.label->text, "T") << "the first character at once, the old text gone";
  // Probes fall between two characters so that a frame of jitter cannot change the count: at 0.99
  // s, 19 waits have passed and 20 characters show.
  t.StepUntil(0.99f);
  EXPECT_EQ(t.label->text.size(), 20u);
  t.StepUntil(1.93f);
  EXPECT_EQ(t.label->text.size(), 39u);
  t.StepUntil(1.97f);
  EXPECT_EQ(t.label->text, forty);
  t.StepUntil(4.98f);
  EXPECT_EQ(t.label->text, forty);
  t.StepUntil(5.02f);
  EXPECT_EQ(t.label->text, "");
}

TEST(Typewriter, ARestartMidTypingStartsOverAndTheOldTypingNeverTouchesTheLabel) {
  TypingWorld t("fullText: \"abcdefghij\", typingSpeed: 0.1, autoDelete: true, deleteAfterSeconds: 0.5");
  t.StepUntil(0.45f);
  EXPECT_EQ(t.label->text, "abcde");
  // The restart shows its first character within the call, before another frame runs.
  t.typer->StartTyping();
  EXPECT_EQ(t.label->text, "a");
  const float restarted = Time::time();
  // The first typing would have cleared at 1.5 s; the restart's clearing comes at restart + 1.5.
  while (Time::time() < restarted + 1.45f) {
    // Checking every frame matters here: the loop crosses the moment, about 1.05 s after the
    // restart, when the first typing would have cleared the label, and a final check alone could
    // miss a brief blank.
    t.w.Step(1, 0.01f);
    ASSERT_FALSE(t.label->text.empty()) << "cleared at " << Time::time() - t.started;
    ASSERT_EQ(t.label->text, std::string("abcdefghij").substr(0, t.label->text.size()));
  }
  EXPECT_EQ(t.label->text, "abcdefghij");
  t.w.StepSeconds(0.1f, 0.01f);
  EXPECT_EQ(t.label->text, "");
}

// Unpaused, six characters take 0.6 s and the clearing follows at 0.8 s. The 2 s spent at time
// scale 0 would cover all of that if the pause were ignored. After resuming, 0.25 + 0.5 = 0.75 s
// of game time falls between the last character and the clearing.
TEST(Typewriter, PauseHaltsTypingAndClearing) {
  TypingWorld t("fullText: \"abcdef\", typingSpeed: 0.1, autoDelete: true, deleteAfterSeconds: 0.2");
  t.StepUntil(0.25f);
  EXPECT_EQ(t.label->text, "abc");
  Time::SetTimeScale(0);
  t.w.StepSeconds(2, 0.01f);
  EXPECT_EQ(t.label->text, "abc");
  Time::SetTimeScale(1);
  t.w.StepSeconds(0.5f, 0.01f);
  EXPECT_EQ(t.label->text, "abcdef");
  t.w.StepSeconds(0.3f, 0.01f);
  EXPECT_EQ(t.label->text, "");
}

TEST(Typewriter, TypesWholeCharactersAndEmptyTextClears) {
  struct Case {
    const char* fullText;
    std::vector<std::string> shown;  // the label after each character's wait
  };
  const Case cases[] = {
      {"\xCE\xA9\xC3\xA9\xE2\x80\xA6!", {"\xCE\xA9", "\xCE\xA9\xC3\xA9", "\xCE\xA9\xC3\xA9\xE2\x80\xA6", "\xCE\xA9\xC3\xA9\xE2\x80\xA6!"}},
      {"<color=#FF0000>", {"<", "<c", "<co"}},
      {"", {""}},
      // A broken sequence (a lead byte without its continuation) types byte by byte.
      {"\xE2" "a", {"\xE2", "\xE2" "a"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fullText);
    // The text is set from code and not through YAML, so the raw bytes, broken sequence included,
    // reach the typer unchanged.
    TypingWorld t("typingSpeed: 0.1, autoDelete: true, deleteAfterSeconds: 0.5");
    t.typer->fullText = c.fullText;
    t.typer->StartTyping();
    // StartTyping began a new run, so the origin StepUntil uses has to move with it.
    t.started = Time::time();
    for (size_t k = 0; k < c.shown.size(); ++k) {
      // Reads in the middle of each wait: k = 2 reads at 0.25 s, when three characters are out.
      // The empty text is read at 0.05 s, long before the 0.5 s delay, so it is the typing itself
      // that emptied the label.
      t.StepUntil(0.1f * k + 0.05f);
      EXPECT_EQ(t.label->text, c.shown[k]) << "after character " << k;
    }
  }
}

TEST(RandomTextChanger, ShowsOneEntryOfItsList) {
  const std::vector<std::string> tips = {
      "Night crawlers hate bright lights", "They can't climb vertical surfaces", "Listen for their breathing sounds",
      "They're attracted to loud noises", "Fire temporarily repels them"};
  struct Case {
    const char* fields;
    std::vector<std::string> allowed;  // empty: the label keeps "Loading"
  };
  const Case cases[] = {
      {"", tips},
      {"textOptions: [\"Only this\"]", {"Only this"}},
      {"textOptions: []", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    test::TestWorld w;
    ASSERT_TRUE(w.LoadYaml(std::string(R"(
objects:
  - name: Tip
    components: {RectTransform: {}, Text: {text: "Loading"}, RandomTextChanger: {)") + c.fields + "}}\n"))
        << w.ErrorText();
    // A case without fields keeps the five built-in tips; a list given in the file replaces them,
    // even when it has no entries.
    EXPECT_EQ(w.Get<RandomTextChanger>("/Tip")->textOptions.size(), c.fields[0] ? c.allowed.size() : 5u);
    w.Step(1);
    const std::string& shown = w.Get<Text>("/Tip")->text;
    const int index = w.Get<RandomTextChanger>("/Tip")->shownIndex();
    if (c.allowed.empty()) {
      EXPECT_EQ(shown, "Loading");
      EXPECT_EQ(index, -1);
    } else {
      ASSERT_GE(index, 0);
      EXPECT_EQ(shown, c.allowed[index]);
    }
  }
  // Every entry of the built-in list comes up under some seed.
  std::vector<bool> seen(tips.size());
  // The seeds are fixed, so the outcome repeats from run to run. If the five tips are equally
  // likely, 40 draws miss a given one with a chance of 0.8^40, about 1 in 7500.
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    EngineOptions o;
    o.seed = seed, o.seedSet = true;
    test::TestWorld w(o);
    ASSERT_TRUE(w.LoadYaml("objects:\n  - name: Tip\n    components: {RectTransform: {}, Text: {}, RandomTextChanger: {}}\n"));
    w.Step(1);
    const std::string& shown = w.Get<Text>("/Tip")->text;
    for (size_t i = 0; i < tips.size(); ++i) seen[i] = seen[i] || shown == tips[i];
  }
  EXPECT_EQ(seen, std::vector<bool>(tips.size(), true));
}

TEST(RandomTextChanger, TheLoadingScreenShowsATip) {
  test::TestWorld w;
  ASSERT_TRUE(w.LoadScene("GameScene")) << w.engine().scenes().lastError();
  auto* tips = FindFirst<RandomTextChanger>();
  ASSERT_NE(tips, nullptr);
  w.Step(1);
  // An index of -1 means nothing was shown, so this must hold before the index is used on the
  // list.
  ASSERT_GE(tips->shownIndex(), 0);
  EXPECT_EQ(tips->Get<Text>()->text, tips->textOptions[tips->shownIndex()]);
  EXPECT_EQ(tips->object().name(), "Tip");
}

TEST(TextRotate, ShowsOnlyWhenItsOwnVolumeIsTheFirstHitWithinReach) {
  struct Case {
    const char* what;
    Vec3 eye;
    Vec3 lookAt;
    bool blocker;
    bool shown;
  };
  // Must match the position of Words in the YAML below. With maxDistance 10, an eye at z = -5.1 is
  // 10.1 away and one at -4.9 is 9.9 away, which brackets the limit.
  const Vec3 text{0, 1.7f, 5};
  const Case cases[] = {
      {"straight on", {0, 1.7f, 0}, text, false, true},
      {"from the side and above", {3, 3, 1}, text, false, true},
      {"looking past it", {0, 1.7f, 0}, {3, 1.7f, 5}, false, false},
      {"a wall in between", {0, 1.7f, 0}, text, true, false},
      {"just beyond reach", {0, 1.7f, -5.1f}, text, false, false},
      {"just within reach", {0, 1.7f, -4.9f}, text, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TestWorld w;
    ASSERT_TRUE(w.LoadYaml(std::string(R"(
objects:
  - name: Eye
    components: {Camera: {}}
  - name: Words
    position: [0, 1.7, 5]
    components:
      TextMesh: {text: "GET OUT"}
      BoxCollider: {size: [1.5, 0.4, 0.05]}
      TextRotate: {playerCamera: /Eye, maxDistance: 10}
)") + (c.blocker ? "  - name: Wall\n    position: [0, 1.7, 3]\n    components: {BoxCollider: {size: [4, 4, 0.2]}}\n" : "")))
        << w.ErrorText();
    Transform& eye = w.Find("/Eye")->transform();
    // The eye is posed before the first step because visibility is worked out during the step.
    eye.SetPosition(c.eye);
    eye.SetRotation(LookRotation(c.lookAt - c.eye, kUp));
    auto* mesh = w.Get<TextMesh>("/Words");
    w.Step(1);
    EXPECT_EQ(mesh->visible, c.shown);
    if (c.shown) {
      // The text's forward points away from the eye, flattened to the horizontal. For the eye at
      // (3, 3, 1) the offset (-3, -1.3, 4) becomes (-0.6, 0, 0.8). A dot product above 0.9999
      // allows less than one degree of error.
      Vec3 away = text - c.eye;
      away.y = 0;
      const Vec3 forward = w.Find("/Words")->transform().forward();
      EXPECT_NEAR(forward.y, 0, 1e-5f) << "turns about the vertical only";
      EXPECT_GT(glm::dot(forward, Normalize(away)), 0.9999f);
    }
    // Looking away again hides it.
    eye.SetRotation(LookRotation(Vec3{0, 0, -1}, kUp));
    w.Step(1);
    EXPECT_FALSE(mesh->visible);
  }
}

}  // namespace
