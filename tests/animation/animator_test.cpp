// The Animator on scene objects: poses written into transforms with scaled time, transitions
// through the component, clip events calling operations, state length, controller removal.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "animation/animator.h"
#include "core/sequence.h"
#include "support/test_world.h"

namespace engine {
namespace {

// Counts the operations clip events call on it.
class EventProbe : public Component {
  GLOAM_COMPONENT(EventProbe, Component)
 public:
  int hits = 0;
  int total = 0;
  // Runs inside the event call, after the hit is counted, which lets a test pull the controller or
  // the Animator away while events are still being delivered.
  std::function<void()> onHit;
  static void Describe(Schema<EventProbe>& s) {
    s.op("Hit", &EventProbe::Hit);
    s.op("Add", &EventProbe::Add);
  }
  void Hit() {
    ++hits;
    if (onHit) onHit();
  }
  void Add(int n) { total += n; }
};
// A clip's call such as EventProbe.Hit is resolved by kind name while the clip is parsed, and an
// unknown kind is a load error, so the probe has to be registered.
GLOAM_REGISTER(EventProbe)

// Plays a state on its first frame, waits its length and removes the controller.
class WakeProbe : public Component {
  GLOAM_COMPONENT(WakeProbe, Component)
 public:
  // Starts at -1 because 0 is a real answer: it is the length of a state without a clip and of an
  // Animator without a controller.
  float lengthSeen = -1;
  bool removed = false;
  static void Describe(Schema<WakeProbe>&) {}
  // Play switches state at once, so the length read on the next line already belongs to "wake" and
  // can serve as the wait before removal.
  void OnStart() override {
    auto* a = Get<Animator>();
    a->Play("wake");
    lengthSeen = a->GetCurrentStateLength();
    StartSequence(RemoveAfter(lengthSeen));
  }
  // The delay is taken by value so that the coroutine keeps its own copy while suspended. The flag
  // is set last, so a test that sees it knows RemoveController has returned.
  Sequence RemoveAfter(float seconds) {
    co_await Seconds{seconds};
    Get<Animator>()->RemoveController();
    removed = true;
  }
};
GLOAM_REGISTER(WakeProbe)

const char* kRig = R"(
objects:
  - name: Rig
    components:
      Animator: {controller: animations/tests/arm.controller.yaml}
    children:
      - name: Arm
        position: [0, 1, 0]
        children: [{name: Hand}]
)";

// Builds a controller from text alone. The clip loader refuses every path (the comma expression
// stores "none" and yields null), so the YAML must define its clips in place.
Asset<AnimatorController> Inline(const std::string& yaml) {
  std::vector<ContentError> errors;
  auto c = AnimatorController::Parse(
      yaml, "inline.controller.yaml",
      [](const std::string&, std::string& e) -> std::shared_ptr<const AnimationClip> { return e = "none", nullptr; },
      errors);
  // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
  // function that returns one.
  EXPECT_TRUE(c) << JoinErrors(errors);
  return Asset<AnimatorController>(c, "inline");
}

void ExpectVec(const Vec3& got, const Vec3& want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
  EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

// Follows one 2 s clip by adding up frame times: the hand rises to y 1 in the first second, then
// moves to x 1 in the next. Frames of 0.25 s stay under the 1/3 s frame cap, so none is shortened.
TEST(Animator, ClipMovesAChildAlongItsKeysWithScaledTime) {
  test::TestWorld w;
  ASSERT_TRUE(w.LoadYaml(kRig)) << w.ErrorText();
  auto* anim = w.Get<Animator>("/Rig");
  Transform& hand = w.Find("/Rig/Arm/Hand")->transform();
  Transform& rig = w.Find("/Rig")->transform();
  anim->Play("wake");
  EXPECT_EQ(anim->currentStateName(), "wake");
  w.Step(1, 0.25f);
  ExpectVec(hand.localPosition(), {0, 0.25f, 0}, "a quarter of the way to the second key");
  w.Step(3, 0.25f);
  ExpectVec(hand.localPosition(), {0, 1, 0}, "on the second key");
  w.Step(2, 0.25f);
  ExpectVec(hand.localPosition(), {0.5f, 1, 0}, "halfway to the last key");
  // At 1.5 s of 2 s the turn is three quarters done: 0.75 x 90 = 67.5.
  EXPECT_NEAR(rig.localEulerAngles().y, 67.5f, 1e-3f);
  EXPECT_EQ(w.Find("/Rig/Arm")->transform().localPosition(), (Vec3{0, 1, 0}));  // not animated

  Time::SetTimeScale(0.5f);  // half speed: 0.25 s of clip in 0.5 s
  w.Step(2, 0.25f);
  ExpectVec(hand.localPosition(), {0.75f, 1, 0}, "scaled time");
  Time::SetTimeScale(0);
  w.Step(5, 0.25f);
  ExpectVec(hand.localPosition(), {0.75f, 1, 0}, "time scale 0 holds the pose");
  // The scale is set through a static call and stays until changed; left at 0, the 20 steps below
  // would keep x at 0.75 and never reach the last key.
  Time::SetTimeScale(1);
  w.Step(20, 0.25f);
  ExpectVec(hand.localPosition(), {1, 1, 0}, "a one-shot clip holds its last key");
  EXPECT_NEAR(rig.localEulerAngles().y, 90.0f, 1e-3f);
  // The streamed message is evaluated only when the check fails, and then there is a first line to
  // index.
  EXPECT_EQ(w.logs.lines.size(), 0u) << w.logs.lines[0].text;
}

TEST(Animator, ParametersDriveTransitionsAndTriggersAreConsumed) {
  test::TestWorld w;
  ASSERT_TRUE(w.LoadYaml(kRig)) << w.ErrorText();
  auto* anim = w.Get<Animator>("/Rig");
  Transform& hand = w.Find("/Rig/Arm/Hand")->transform();
  // Read before anything is set, so 0.5 is the value the controller itself supplies.
  EXPECT_FLOAT_EQ(anim->GetFloat("reach"), 0.5f);
  w.Step(2);
  EXPECT_EQ(anim->currentStateName(), "rest");
  anim->SetBool("raised", true);
  EXPECT_TRUE(anim->GetBool("raised"));
  w.Step(1);
  EXPECT_EQ(anim->currentStateName(), "raise");
  anim->SetBool("raised", false);
  w.Step(1);
  EXPECT_EQ(anim->currentStateName(), "rest");

  // The wave trigger: one transition, then its 1 s clip at speed 2 ends after 0.5 s.
  anim->SetTrigger("wave");
  w.Step(1, 0.1f);
  EXPECT_EQ(anim->currentStateName(), "wave");
  // State length is clip length divided by speed: 1 / 2 = 0.5 s.
  EXPECT_FLOAT_EQ(anim->GetCurrentStateLength(), 0.5f);
  w.Step(1, 0.1f);
  ExpectVec(hand.localPosition(), {0, 2, 0}, "waving");
  // The step that entered "wave" left it at its start, so the one step after it plus these four
  // make 0.5 s, exactly its length.
  w.Step(4, 0.1f);
  EXPECT_EQ(anim->currentStateName(), "rest");
  w.Step(10, 0.1f);
  EXPECT_EQ(anim->currentStateName(), "rest");  // consumed: no second wave
  ExpectVec(hand.localPosition(), {0, 0, 0}, "back at rest");
}

TEST(Animator, EventCallsItsOperationOncePerPass) {
  test::TestWorld w;
  SceneObject* o = w.engine().CreateObject("Creature");
  auto* probe = o->Add<EventProbe>();
  auto* anim = o->Add<Animator>();
  // No default is named, so the first state listed, "loop", plays from the start.
  anim->SetController(Inline(R"(
states:
  - name: loop
    loop: true
    clip:
      length: 1
      events: [{time: 0.5, call: EventProbe.Hit}, {time: 0.75, call: EventProbe.Add, arg: 2}]
  - name: once
    clip: {length: 1, events: [{time: 0.5, call: EventProbe.Hit}]}
)"));
  w.Step(10, 0.3f);  // 3 s; every step jumps over an event time
  // Over 3 s Hit is due at 0.5, 1.5 and 2.5, and Add at 0.75, 1.75 and 2.75, each adding 2, hence
  // 3 hits and a total of 6.
  EXPECT_EQ(probe->hits, 3);
  EXPECT_EQ(probe->total, 6);
  // A long frame over several passes still calls once per pass (frames are capped at 1/3 s,
  // so step a whole pass with each of several frames).
  w.Step(3, 1.0f / 3.0f);  // 3.0 -> 4.0
  EXPECT_EQ(probe->hits, 4);

  anim->Play("once");
  w.Step(30, 0.1f);
  EXPECT_EQ(probe->hits, 5);  // a one-shot clip passes its event once
  anim->Play("once");
  w.Step(30, 0.1f);
  EXPECT_EQ(probe->hits, 6);  // and again when played again
  EXPECT_EQ(w.logs.lines.size(), 0u);
}

// An event's target may remove the controller or destroy the Animator from within the call.
// Delivery has to stop there, since collected events are pointers into the clip that is going
// away.
TEST(Animator, EventsSurviveTheirTargetRemovingControllerOrComponent) {
  test::TestWorld w;
  const char* twoEvents = R"(
states:
  - name: s
    loop: true
    clip: {length: 1, events: [{time: 0.1, call: EventProbe.Hit}, {time: 0.2, call: EventProbe.Hit}]}
)";
  SceneObject* o = w.engine().CreateObject("A");
  auto* probe = o->Add<EventProbe>();
  auto* anim = o->Add<Animator>();
  anim->SetController(Inline(twoEvents));
  probe->onHit = [anim] { anim->RemoveController(); };
  w.Step(1, 0.3f);  // both events are due; the first removes the controller and its clips
  EXPECT_EQ(probe->hits, 1);
  EXPECT_FALSE(anim->hasController());

  SceneObject* b = w.engine().CreateObject("B");
  auto* probeB = b->Add<EventProbe>();
  auto* animB = b->Add<Animator>();
  animB->SetController(Inline(twoEvents));
  // After this call animB points to a destroyed component, so the check below asks the object for
  // its Animator instead of using the pointer.
  probeB->onHit = [animB] { DestroyImmediate(animB); };
  w.Step(1, 0.3f);
  EXPECT_EQ(probeB->hits, 1);
  EXPECT_EQ(b->Get<Animator>(), nullptr);

  // An event whose component is missing on the object warns once.
  SceneObject* c = w.engine().CreateObject("C");
  c->Add<Animator>()->SetController(Inline(twoEvents));
  // 1.5 s makes four calls due (0.1, 0.2, 1.1, 1.2), yet each event warns only the first time. The
  // count below also shows that A and B logged nothing.
  w.Step(5, 0.3f);
  EXPECT_EQ(w.logs.lines.size(), 2u);  // one per event
  EXPECT_TRUE(w.logs.ContainsSubstring("Animator on '/C': the event EventProbe.Hit at inline.controller.yaml:5:"));
}

TEST(Animator, CurrentStateLengthAfterPlayAndRemovalAfterIt) {
  test::TestWorld w;
  ASSERT_TRUE(w.LoadYaml(R"(
objects:
  - name: Rig
    components:
      Animator: {controller: animations/tests/arm.controller.yaml}
      WakeProbe: {}
    children:
      - name: Arm
        children: [{name: Hand}]
)")) << w.ErrorText();
  auto* wake = w.Get<WakeProbe>("/Rig");
  auto* anim = w.Get<Animator>("/Rig");
  Transform& hand = w.Find("/Rig/Arm/Hand")->transform();
  w.Step(1, 0.1f);
  EXPECT_FLOAT_EQ(wake->lengthSeen, 2.0f);  // the length of "wake", read in the frame of the Play
  // 0.1 + 1.7 = 1.8 s is short of the 2 s wait and the next 0.4 s goes past it, so the test does
  // not depend on the exact frame of the removal.
  w.StepSeconds(1.7f, 0.1f);
  EXPECT_FALSE(wake->removed);
  w.StepSeconds(0.4f, 0.1f);
  ASSERT_TRUE(wake->removed);
  EXPECT_FALSE(anim->hasController());

  // Without a controller the object is no longer animated and parameters read as false / 0.
  const Vec3 held = hand.localPosition();
  EXPECT_NEAR(held.y, 1.0f, 1e-4f);
  EXPECT_GE(held.x, 0.85f);  // at or near the clip's end
  // A position the clip never produces: an Animator still writing poses would overwrite it during
  // the next ten steps.
  hand.SetLocalPosition({5, 5, 5});
  w.Step(10, 0.1f);
  EXPECT_EQ(hand.localPosition(), (Vec3{5, 5, 5}));
  // Without a controller the setter is silently ignored; the empty log at the end confirms that no
  // warning is given.
  anim->SetBool("raised", true);
  EXPECT_FALSE(anim->GetBool("raised"));
  EXPECT_FLOAT_EQ(anim->GetFloat("reach"), 0.0f);
  EXPECT_FLOAT_EQ(anim->GetCurrentStateLength(), 0.0f);
  EXPECT_EQ(anim->currentStateName(), "");
  EXPECT_EQ(w.logs.lines.size(), 0u);
}

TEST(Animator, UnknownNamesWarnOnceAndChangeNothing) {
  test::TestWorld w;
  ASSERT_TRUE(w.LoadYaml(R"(
objects:
  - name: Rig
    components:
      Animator: {controller: animations/tests/arm.controller.yaml}
)")) << w.ErrorText();  // no Arm/Hand below it
  auto* anim = w.Get<Animator>("/Rig");
  // Three rounds, so a warning repeated per call would be counted three times. Setting and reading
  // 'raisd' share a single warning.
  for (int i = 0; i < 3; ++i) {
    anim->SetBool("raisd", true);
    anim->SetFloat("raised", 1);
    anim->Play("dance");
    EXPECT_FALSE(anim->GetBool("raisd"));
    w.Step(1);
  }
  EXPECT_EQ(anim->currentStateName(), "rest");
  EXPECT_FALSE(anim->GetBool("raised"));
  const std::string file = "content/animations/tests/arm.controller.yaml";
  // The second entry is wrapped in std::string because the braced list needs one element type; the
  // others become strings through the + with file.
  for (const std::string& line :
       {"Animator on '/Rig': parameter 'raisd' does not exist in " + file,
        std::string("Animator on '/Rig': parameter 'raised' is a bool, not a float"),
        "Animator on '/Rig': no state 'dance' in " + file,
        "Animator on '/Rig': no descendant 'Arm/Hand' for the tracks of " + file})
    EXPECT_EQ(w.logs.Count(line), 1) << line;
  EXPECT_EQ(w.logs.lines.size(), 4u);
}

TEST(Animator, BrokenControllerIsAContentErrorNamingTheFile) {
  test::TestWorld w;
  const std::string saved = ContentDir();
  // The process id keeps test processes running at the same time out of each other's directory.
  const std::string dir = std::filesystem::temp_directory_path() / ("gloam-anim-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir + "/animations");
  // Each stream is a temporary, closed at the end of its statement, so the files are complete
  // before anything loads them.
  std::ofstream(dir + "/animations/bad.controller.yaml") << "states:\n  - {name: a, clip: animations/gone.clip.yaml}\n";
  std::ofstream(dir + "/animations/worse.controller.yaml") << "states: [\n";
  SetContentDir(dir);
  struct Case {
    const char* file;
    const char* error;
  } cases[] = {
      {"animations/bad.controller.yaml",
       "content/animations/bad.controller.yaml:2:21: clip 'animations/gone.clip.yaml': asset "
       "'animations/gone.clip.yaml' not found in content/"},
      {"animations/worse.controller.yaml", "content/animations/worse.controller.yaml:2:1: end of sequence flow not found"},
  };
  // Only EXPECT is used until the content directory is restored; an ASSERT would return early and
  // leave later tests in this process reading from the temporary one.
  for (const Case& c : cases) {
    EXPECT_FALSE(w.LoadYaml(std::string("objects:\n  - name: A\n    components: {Animator: {controller: ") + c.file + "}}\n"));
    EXPECT_NE(w.ErrorText().find(c.error), std::string::npos) << w.ErrorText();
  }
  SetContentDir(saved);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace engine
