// State machines without objects: transitions, triggers, exit times, blends, and controller
// load errors.
#include <gtest/gtest.h>

#include "animation/state_machine.h"

namespace engine {
namespace {

std::shared_ptr<AnimatorController> Parse(const std::string& yaml, std::vector<ContentError>& errors) {
  // Clips by path: "N.clip" is a clip of N seconds with one root position track 0 -> N.
  const AnimatorController::ClipLoader loader = [](const std::string& rel,
                                                   std::string& err) -> std::shared_ptr<const AnimationClip> {
    // ".clip" has five characters, so a valid name needs at least six. Other names give "not
    // found", which the load error cases below rely on.
    if (rel.size() < 6 || rel.substr(rel.size() - 5) != ".clip") return err = "not found", nullptr;
    // stof reads the leading number and stops where it ends: "0.5.clip" gives 0.5 and "1.clip"
    // gives 1.
    const float len = std::stof(rel);
    auto c = std::make_shared<AnimationClip>();
    c->length = len;
    // The position runs from 0 to N in N seconds, so the sampled value equals the clip time in
    // seconds and tests can read the playhead from the pose.
    c->tracks.push_back({"", AnimProperty::LocalPosition, {{0, Vec3(0)}, {len, Vec3(len)}}});
    return c;
  };
  return AnimatorController::Parse(yaml, "test.controller.yaml", loader, errors);
}

std::shared_ptr<AnimatorController> Parse(const std::string& yaml) {
  std::vector<ContentError> errors;
  auto c = Parse(yaml, errors);
  EXPECT_TRUE(c) << JoinErrors(errors);
  return c;
}

// Drives a machine without scene objects. Events are cleared before each advance, so after several
// steps only those of the last one remain; a test that counts events must step one at a time.
struct Runner {
  explicit Runner(std::shared_ptr<AnimatorController> c) : m(std::move(c)) {}
  void Step(float dt, int n = 1) {
    for (int i = 0; i < n; ++i) {
      events.clear();
      m.Advance(dt, events);
    }
  }
  std::string state() const { return std::string(m.currentStateName()); }
  StateMachine m;
  std::vector<const ClipEvent*> events;
};

// Shared by several tests. The name attack is used for both a trigger and a state. The gap between
// greater: 1 and less: 0.2 means that the default speed of 0.5 starts no walk and ends none
// either.
const char* kCreature = R"(
parameters:
  - {name: isChasing, type: bool}
  - {name: speed, type: float, default: 0.5}
  - {name: hits, type: int}
  - {name: attack, type: trigger}
default: idle
states:
  - {name: idle, clip: 1.clip, loop: true}
  - {name: chase, clip: 2.clip, loop: true, speed: 2}
  - {name: walk, clip: 1.clip, loop: true}
  - {name: attack, clip: 0.5.clip}
  - {name: hurt}
transitions:
  - {from: any, to: attack, conditions: [{param: attack}]}
  - {from: any, to: hurt, conditions: [{param: hits, greater: 2}]}
  - {from: idle, to: chase, conditions: [{param: isChasing, is: true}]}
  - {from: chase, to: idle, conditions: [{param: isChasing, is: false}]}
  - {from: idle, to: walk, conditions: [{param: speed, greater: 1}]}
  - {from: walk, to: idle, conditions: [{param: speed, less: 0.2}]}
  - {from: attack, to: idle, exitTime: 1}
)";

TEST(StateMachine, TriggerTakesOneTransitionAndIsConsumed) {
  Runner r(Parse(kCreature));
  EXPECT_EQ(r.state(), "idle");
  r.Step(0.1f);
  EXPECT_EQ(r.state(), "idle");
  EXPECT_EQ(r.m.SetTrigger("attack"), AnimParamResult::Ok);
  r.Step(0.1f);
  EXPECT_EQ(r.state(), "attack");
  // Consumed: attack runs to its end (0.5 s) and returns to idle, and does not start again.
  r.Step(0.1f, 4);
  // Four steps bring attack to 0.4 s of 0.5 s; the fifth reaches exit time 1, which is the whole
  // clip.
  EXPECT_EQ(r.state(), "attack");
  r.Step(0.1f);
  EXPECT_EQ(r.state(), "idle");
  r.Step(0.1f, 10);
  EXPECT_EQ(r.state(), "idle");

  // A trigger set while its transition cannot fire (already attacking) stays set until it can.
  r.m.SetTrigger("attack");
  r.Step(0.1f);
  EXPECT_EQ(r.state(), "attack");
  // The any-state rule does not re-enter the state already playing, so this trigger is not
  // consumed yet. When attack ends, that step is used up by the move to idle, and the trigger
  // fires one step later.
  r.m.SetTrigger("attack");
  r.Step(0.1f, 5);  // attack runs out into idle...
  EXPECT_EQ(r.state(), "idle");
  r.Step(0.1f);     // ...where the waiting trigger fires
  EXPECT_EQ(r.state(), "attack");
  // ResetTrigger withdraws it.
  r.Step(0.1f, 6);
  EXPECT_EQ(r.state(), "idle");
  r.m.SetTrigger("attack");
  // Withdrawn before any step could consume it, so the three steps below find nothing to act on.
  r.m.ResetTrigger("attack");
  r.Step(0.1f, 3);
  EXPECT_EQ(r.state(), "idle");
}

TEST(StateMachine, ConditionsOnBoolFloatAndInt) {
  Runner r(Parse(kCreature));
  r.Step(0.1f);
  r.m.SetBool("isChasing", true);
  r.Step(0.1f);
  EXPECT_EQ(r.state(), "chase");
  r.Step(0.1f, 5);
  EXPECT_EQ(r.state(), "chase");  // a bool holds; it is not consumed
  r.m.SetBool("isChasing", false);
  r.Step(0.1f);
  EXPECT_EQ(r.state(), "idle");

  // The rule is greater: 1, so exactly 1.0 must not start the walk.
  r.m.SetFloat("speed", 1.0f);  // greater is strict
  r.Step(0.1f);
  EXPECT_EQ(r.state(), "idle");
  r.m.SetFloat("speed", 1.5f);
  r.Step(0.1f);
  EXPECT_EQ(r.state(), "walk");
  r.m.SetFloat("speed", 0.2f);  // less is strict
  r.Step(0.1f);
  EXPECT_EQ(r.state(), "walk");
  r.m.SetFloat("speed", 0.1f);
  r.Step(0.1f);
  EXPECT_EQ(r.state(), "idle");

  // 3 > 2 holds on every later step too, because an int is not consumed. That makes this the case
  // for checking that the rule does not restart "hurt" or begin a transition into it.
  r.m.SetInteger("hits", 3);
  r.Step(0.1f);
  EXPECT_EQ(r.state(), "hurt");
  r.Step(0.1f, 3);  // from any state, but never into the state already playing
  EXPECT_EQ(r.state(), "hurt");
  EXPECT_FALSE(r.m.inTransition());
}

// When the first any-state rule that holds points at the current state, it must end the search
// instead of being skipped. Otherwise the rule for B would fire from A, the rule for A from B, and
// the state would change every frame.
TEST(StateMachine, AnyStateRulesKeepTheirOrderWithoutFlipping) {
  Runner r(Parse(R"(
parameters: [{name: a, type: bool}, {name: b, type: bool}]
states: [{name: idle}, {name: A}, {name: B}]
transitions:
  - {from: any, to: A, conditions: [{param: a, is: true}]}
  - {from: any, to: B, conditions: [{param: b, is: true}]}
)"));
  r.m.SetBool("a", true);
  r.m.SetBool("b", true);
  for (int i = 0; i < 4; ++i) {
    r.Step(0.1f);
    EXPECT_EQ(r.state(), "A") << "frame " << i;  // both hold: the first rule keeps it, every frame
  }
  // With a false the first rule no longer holds and the second gets its turn; setting a again
  // gives the first rule back its priority, even out of B.
  r.m.SetBool("a", false);
  r.Step(0.1f);
  EXPECT_EQ(r.state(), "B");
  r.m.SetBool("a", true);
  r.Step(0.1f);
  EXPECT_EQ(r.state(), "A");
}

TEST(StateMachine, ParametersByNameAndType) {
  Runner r(Parse(kCreature));
  float f = -1;
  EXPECT_EQ(r.m.GetFloat("speed", f), AnimParamResult::Ok);
  EXPECT_FLOAT_EQ(f, 0.5f);  // the declared default
  // Starts as true, so the false below can only have been written by GetBool.
  bool b = true;
  EXPECT_EQ(r.m.GetBool("isChasing", b), AnimParamResult::Ok);
  EXPECT_FALSE(b);
  EXPECT_EQ(r.m.SetBool("isChasng", true), AnimParamResult::Unknown);
  EXPECT_EQ(r.m.SetBool("speed", true), AnimParamResult::WrongType);
  EXPECT_EQ(r.m.GetBool("speed", b), AnimParamResult::WrongType);
  EXPECT_FALSE(b);
  // A trigger call on a bool parameter is refused, and the read that follows shows it did not set
  // the value either.
  EXPECT_EQ(r.m.SetTrigger("isChasing"), AnimParamResult::WrongType);
  EXPECT_EQ(r.m.GetBool("isChasing", b), AnimParamResult::Ok);
  EXPECT_FALSE(b);
}

TEST(StateMachine, PlaySwitchesAtOnceAndReportsTheStateLength) {
  Runner r(Parse(kCreature));
  // The default state is current before any step, so its length can be read straight away.
  EXPECT_FLOAT_EQ(r.m.currentStateLength(), 1.0f);
  EXPECT_TRUE(r.m.Play("chase"));
  EXPECT_EQ(r.state(), "chase");
  EXPECT_FLOAT_EQ(r.m.currentStateLength(), 1.0f);  // a 2 s clip at speed 2
  EXPECT_TRUE(r.m.Play("attack"));
  EXPECT_FLOAT_EQ(r.m.currentStateLength(), 0.5f);
  EXPECT_TRUE(r.m.Play("hurt"));
  EXPECT_FLOAT_EQ(r.m.currentStateLength(), 0.0f);  // no clip
  // An unknown name is refused and leaves the current state playing.
  EXPECT_FALSE(r.m.Play("dance"));
  EXPECT_EQ(r.state(), "hurt");

  // Play restarts a state from its beginning.
  r.m.Play("idle");
  r.Step(0.25f, 3);
  std::vector<AnimChannelOut> pose;
  // All clips of this controller animate the same path and property, so they share one channel,
  // pose[0]. After 3 x 0.25 s its value is the clip time, 0.75.
  r.m.Evaluate(pose);
  EXPECT_NEAR(pose[0].value.x, 0.75f, 1e-5f);
  r.m.Play("idle");
  // No step lies between Play and this call: the pose is back at 0 at once, not on the next
  // advance.
  r.m.Evaluate(pose);
  EXPECT_NEAR(pose[0].value.x, 0.0f, 1e-5f);
}

// A walk cycle keeps pace with its speed parameter: the clip advances by dt x speed x parameter,
// stands still at 0 and does not run backwards on a negative value.
TEST(StateMachine, SpeedParameterScalesTheStatesRate) {
  Runner r(Parse(R"(
parameters: [{name: pace, type: float, default: 2}]
states:
  - {name: walk, clip: 4.clip, loop: true, speed: 0.5, speedParameter: pace}
)"));
  std::vector<AnimChannelOut> pose;
  struct Step {
    float pace, dt, x;  // x: the clip's time (its track runs 0 -> 4 over 4 s) after the step
  } steps[] = {{2, 1, 1}, {3, 1, 2.5f}, {0, 1, 2.5f}, {-1, 1, 2.5f}, {1, 1, 3}};
  for (const Step& s : steps) {
    r.m.SetFloat("pace", s.pace);
    r.Step(s.dt);
    r.m.Evaluate(pose);
    EXPECT_NEAR(pose[0].value.x, s.x, 1e-5f) << "pace " << s.pace;
  }
}

TEST(StateMachine, ExitTimeOnOneShotAndLoopingStates) {
  Runner r(Parse(R"(
parameters: [{name: go, type: bool}]
states:
  - {name: a, clip: 1.clip}
  - {name: b, clip: 1.clip, loop: true}
  - {name: c, clip: 1.clip}
transitions:
  - {from: a, to: b, exitTime: 0.5}
  - {from: b, to: c, exitTime: 0.5, conditions: [{param: go, is: true}]}
)"));
  r.Step(0.2f, 2);
  EXPECT_EQ(r.state(), "a");
  // The exit time is a fraction of the clip and need not be hit exactly: the step from 0.4 to 0.6
  // passes 0.5.
  r.Step(0.2f);  // 0.6 of a: past the exit time
  EXPECT_EQ(r.state(), "b");
  // Looping: the exit mark (0.5, 1.5, ...) only counts on the pass where the conditions hold.
  r.Step(0.3f, 2);  // 0.6 into b: mark passed with go false
  EXPECT_EQ(r.state(), "b");
  r.m.SetBool("go", true);
  // The playhead goes from 0.6 to 1.2 with the condition true. A test for merely being past 0.5
  // would leave b here; the rule needs a mark crossed during the step, and the next one is at 1.5.
  r.Step(0.3f, 2);  // 1.2: no mark crossed yet
  EXPECT_EQ(r.state(), "b");
  r.Step(0.3f);     // 1.5: the next pass's mark
  EXPECT_EQ(r.state(), "c");
}

TEST(StateMachine, BlendCrossfadesTheTwoPoses) {
  Runner r(Parse(R"(
parameters: [{name: go, type: trigger}]
states:
  - name: a
    loop: true
    clip: {length: 1, tracks: [{property: localPosition, keys: [{time: 0, value: [0, 0, 0]}, {time: 1, value: [0, 0, 0]}]}]}
  - name: b
    loop: true
    clip:
      length: 1
      tracks:
        - {property: localPosition, keys: [{time: 0, value: [10, 0, 0]}, {time: 1, value: [10, 0, 0]}]}
        - {path: Head, property: localEulerAngles, keys: [{time: 0, value: [0, 90, 0]}]}
transitions:
  - {from: a, to: b, conditions: [{param: go}], blend: 0.5}
)"));
  // One channel for each distinct path and property: both states animate the root position and
  // share channel 0, while the Head rotation is channel 1.
  ASSERT_EQ(r.m.controller().channels.size(), 2u);
  r.Step(0.1f);
  r.m.SetTrigger("go");
  r.Step(0.1f);
  // The target counts as the current state from the first step of the blend, not from its end.
  EXPECT_EQ(r.state(), "b");
  EXPECT_TRUE(r.m.inTransition());
  // The machine knows no objects, so its owner must supply the values they held when the blend
  // began. The test plays the owner and fills in the one channel that a does not animate.
  ASSERT_TRUE(r.m.wantsSnapshot());
  // The head's rotation is animated by b only: it blends from what the object held.
  r.m.snapshot()[1].rotation = kIdentity;
  std::vector<AnimChannelOut> pose;
  // 0.25 s of the 0.5 s blend is half way: 0 to 10 gives 5, and 0 to 90 degrees gives 45.
  r.Step(0.25f);
  r.m.Evaluate(pose);
  EXPECT_NEAR(pose[0].value.x, 5.0f, 1e-4f);
  // During the blend a rotation comes out as a quaternion; once it is over, the same channel
  // carries the clip's Euler angles as a plain value again. Code that applies poses must check the
  // mode.
  ASSERT_EQ(pose[1].mode, AnimChannelOut::Rotation);
  EXPECT_NEAR(Angle(pose[1].rotation, kIdentity), 45.0f, 0.01f);
  r.Step(0.25f);
  EXPECT_FALSE(r.m.inTransition());
  r.m.Evaluate(pose);
  EXPECT_NEAR(pose[0].value.x, 10.0f, 1e-5f);
  EXPECT_EQ(pose[1].mode, AnimChannelOut::Value);
  EXPECT_NEAR(pose[1].value.y, 90.0f, 1e-5f);
}

TEST(StateMachine, EventsOfTheCurrentStateFireOncePerPass) {
  auto c = Parse(R"(
states:
  - name: loop
    loop: true
    clip: {length: 1, events: [{time: 0, call: Animator.SetTrigger, arg: a}, {time: 0.5, call: Animator.SetTrigger, arg: b}]}
)");
  Runner r(c);
  int count = 0;
  for (int i = 0; i < 10; ++i) {  // 3 s in steps of 0.3: every step jumps over a time
    r.Step(0.3f);
    // Added up step by step, because the runner drops the events of the previous step. The machine
    // only collects them; no operation is called here.
    count += static_cast<int>(r.events.size());
  }
  // Start (0), 0.5, 1, 1.5, 2, 2.5, 3 -> seven crossings.
  EXPECT_EQ(count, 7);
  r.m.Play("loop");
  // A step of zero length still reports the event at time 0, since a state just entered includes
  // its start. The event at 0.5 is not reached.
  r.Step(0);
  EXPECT_EQ(r.events.size(), 1u);  // a replay reaches its start again
}

TEST(AnimatorController, BrokenControllersAreErrorsWithTheirLine) {
  const std::string base = "parameters: [{name: on, type: bool}, {name: t, type: trigger}, {name: f, type: float}]\n"
                           "states: [{name: a}, {name: b}]\n";
  struct Case {
    std::string yaml;
    const char* error;
  } cases[] = {
      {base + "transitions: [{from: a, to: c, conditions: [{param: on, is: true}]}]\n", "test.controller.yaml:3:29: no state named 'c'"},
      {base + "transitions: [{from: z, to: b, conditions: [{param: on, is: true}]}]\n", "no state named 'z'"},
      {base + "transitions: [{from: a, to: b, conditions: [{param: of, is: true}]}]\n", "no parameter named 'of'"},
      {base + "transitions: [{from: a, to: b, conditions: [{param: on}]}]\n", "bool parameter 'on' needs is"},
      {base + "transitions: [{from: a, to: b, conditions: [{param: t, is: true}]}]\n", "takes no test"},
      {base + "transitions: [{from: a, to: b, conditions: [{param: f, is: true}]}]\n", "needs greater: x or less: x"},
      {base + "transitions: [{from: a, to: b}]\n", "needs conditions or an exit time"},
      {base + "transitions: [{from: any, to: b, exitTime: 1}]\n", "from any state cannot have an exit time"},
      {base + "transitions: [{from: a, to: b, exitTime: 1, blend: -1}]\n", "controller.transitions.blend: -1 is below the minimum 0"},
      {base + "default: c\n", "3:10: default names no state"},
      {base + "layers: 2\n", "3:1: controller: unknown field 'layers'"},
      {"states: [{name: a}, {name: a}]\n", "state 'a' is declared twice"},
      {"states: [{name: any}]\n", "'any' cannot name a state"},
      {"states: [{name: a, clip: missing.yaml}]\n", "1:26: clip 'missing.yaml': not found"},
      {"states: [{name: a, speed: -1}]\n", "1:27: controller.states.speed: -1 is below the minimum 0"},
      {"parameters: [{name: on, type: bool}]\nstates: [{name: w, speedParameter: on}]\n", "speedParameter 'on' is not a float parameter"},
      {"states: [{name: w, speedParameter: pace}]\n", "speedParameter 'pace' is not a float parameter"},
      {"states: [{name: a, clip: {length: 1, tracks: 3}}]\n", "controller.states.clip.tracks: expected a list"},
      {"parameters: [{name: p, type: vector}]\n", "controller.parameters.type: unknown value 'vector'"},
      {"parameters: [{name: p, type: int, default: 1.5}]\n", "default does not fit a int parameter"},
  };
  for (const Case& c : cases) {
    std::vector<ContentError> errors;
    EXPECT_FALSE(Parse(c.yaml, errors)) << c.yaml;
    bool found = false;
    for (auto& e : errors) found |= e.ToString().find(c.error) != std::string::npos;
    EXPECT_TRUE(found) << "wanted '" << c.error << "' for:\n" << c.yaml << "got:\n" << JoinErrors(errors);
  }
}

}  // namespace
}  // namespace engine
