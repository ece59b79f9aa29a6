// Objects, components, refs, the frame order, destroys, delayed calls and searches.
#include <gtest/gtest.h>

#include "core/random.h"
#include "recorder.h"
#include "support/test_world.h"

namespace coretest {

// Checks the engine's frame order, object lifetimes, searches, delayed calls and transforms. Many
// of the tests let components append short "label.event" entries to one shared list and compare it
// with the expected sequence. That list is a function-local static, so it outlives each test world
// and can still hold entries from an earlier test; a test that compares the whole list clears it
// beforehand. The usual path is to build a world, make objects in code or from YAML, clear the
// list, step some frames and read it back.
std::vector<std::string>& Journal() {
  static std::vector<std::string> j;
  return j;
}

// The strings are the keys that scene text uses, as in "Recorder: {label: a}", so renaming "label"
// here breaks the YAML scenes below.
void Recorder::Describe(engine::Schema<Recorder>& s) {
  s.group("Test");
  s.field("label", &Recorder::label);
  s.field("count", &Recorder::count).min(0);
  s.field("speed", &Recorder::speed).min(0.01).max(100).unit("units/s");
  s.field("waits", &Recorder::waits).min(0).unit("s");
  s.field("reach", &Recorder::reach).positive();
  s.field("target", &Recorder::target);
  s.field("other", &Recorder::other);
  s.field("onPoke", &Recorder::onPoke);
  s.state("pokes", &Recorder::pokes);
  s.op("Poke", &Recorder::Poke);
  s.op("Add", &Recorder::Add);
}
GLOAM_REGISTER(Recorder)

void Link::Describe(engine::Schema<Link>& s) {
  s.field("to", &Link::to).required();
  s.field("weight", &Link::weight);
}
void NeedsTarget::Describe(engine::Schema<NeedsTarget>& s) {
  s.field("target", &NeedsTarget::target).required();
  s.field("links", &NeedsTarget::links);
}
GLOAM_REGISTER(NeedsTarget)

}  // namespace coretest

namespace {
using namespace engine;
using coretest::Journal;
using coretest::Recorder;

// A component that schedules things from its update, to see where they land in the frame.
class Sequencer : public Component {
  GLOAM_COMPONENT(Sequencer, Component)
 public:
  static void Describe(Schema<Sequencer>&) {}
  void OnStart() override { StartSequence(Loop()); }
  void OnUpdate() override {
    Journal().push_back("seq.update");
    // A zero delay does not run Later on the spot: it lands further on in the same frame, after
    // the updates and before sequences resume.
    Invoke(&Sequencer::Later, 0.0f);
  }
  Sequence Loop() {
    for (;;) {
      // The wait comes before the log entry, so starting the sequence writes nothing and each
      // resume writes exactly one entry.
      co_await NextFrame{};
      Journal().push_back("seq.resume");
    }
  }
  void Later() { Journal().push_back("seq.delayed"); }
};
GLOAM_REGISTER(Sequencer)

std::vector<std::string> Filter(const std::string& prefix) {
  std::vector<std::string> out;
  // rfind from position 0 can match only at the start of the entry, so the prefix "r." does not
  // pick up "bar.destroy".
  for (auto& s : Journal())
    if (s.rfind(prefix, 0) == 0) out.push_back(s);
  return out;
}

TEST(Frame, LifecycleOrderOnLoadAndPerFrame) {
  test::TestWorld w;
  Journal().clear();
  ASSERT_TRUE(w.LoadYaml(R"(
objects:
  - name: A
    components: {Recorder: {label: a}}
  - name: B
    components: {Recorder: {label: b}}
)")) << w.ErrorText();
  // Every object gets create and enable before any start.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"a.create", "a.enable", "b.create", "b.enable"}));
  Journal().clear();
  w.Step(1, 0.02f);  // exactly one physics step
  // The order goes phase by phase, not object by object: both starts, then both physics steps,
  // then both updates.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"a.start", "b.start", "a.step", "b.step", "a.update", "b.update"}));
}

TEST(Frame, UpdatesThenDelayedCallsThenSequences) {
  test::TestWorld w;
  w.Make<Sequencer>("S");
  // The first frame also holds the start call, so its entries are dropped and the second frame is
  // the one compared.
  w.Step(1);
  Journal().clear();
  w.Step(1);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"seq.update", "seq.delayed", "seq.resume"}));
}

TEST(Frame, PhysicsStepsFollowScaledTime) {
  struct Case {
    float timeScale, dt;
    int frames, steps;
  };
  // A physics step consumes 0.02 s of scaled time and the remainder carries over: ten frames of
  // 0.01 s give 5 steps, and at scale 0.5 each 0.04 s frame gives one. The last case is cut from 1
  // s to 1/3 s, which holds 16 whole steps (0.32 s).
  for (const Case c : {Case{1, 0.02f, 10, 10}, Case{1, 0.01f, 10, 5}, Case{0, 0.02f, 10, 0}, Case{0.5f, 0.04f, 10, 10},
                       Case{1, 1.0f, 1, 16} /* capped at max delta 1/3 s */}) {
    test::TestWorld w;
    Time::SetTimeScale(c.timeScale);
    Journal().clear();
    w.Make<Recorder>()->label = "p";
    w.Step(c.frames, c.dt);
    int steps = 0;
    // The comparison adds 0 or 1, so this counts exact matches and ignores the other lifecycle
    // entries.
    for (auto& s : Journal()) steps += s == "p.step";
    EXPECT_EQ(steps, c.steps) << "scale " << c.timeScale << " dt " << c.dt;
  }
}

TEST(Frame, TimeIsCappedAndScaled) {
  test::TestWorld w;
  w.Step(1, 2.0f);
  EXPECT_FLOAT_EQ(Time::unscaledDelta(), 1.0f / 3.0f);
  Time::SetTimeScale(0.5f);
  w.Step(1, 0.1f);
  EXPECT_FLOAT_EQ(Time::delta(), 0.05f);
  // Total time sums the capped and scaled deltas: the 2 s frame counts as 1/3 s, and 0.1 s at half
  // scale adds 0.05 s.
  EXPECT_FLOAT_EQ(Time::time(), 1.0f / 3.0f + 0.05f);
}

TEST(Objects, RefReadsAbsentAfterDestroyAtEndOfFrame) {
  test::TestWorld w;
  Recorder* r = w.Make<Recorder>("X");
  Ref<Recorder> ref = r;
  Ref<SceneObject> obj = &r->object();
  Destroy(&r->object());
  EXPECT_TRUE(ref.present()) << "destroy waits for the end of the frame";
  w.Step();
  EXPECT_FALSE(ref.present());
  EXPECT_FALSE(obj.present());
  EXPECT_EQ(ref.get(), nullptr);
  // A new object in the freed slot is not mistaken for the old one.
  Recorder* again = w.Make<Recorder>("Y");
  EXPECT_FALSE(ref.present());
  EXPECT_TRUE(Ref<Recorder>(again).present());
}

TEST(Objects, DestroyAfterDelayAndDestroyComponent) {
  test::TestWorld w;
  Recorder* r = w.Make<Recorder>("X");
  r->label = "x";
  Ref<SceneObject> obj = &r->object();
  Destroy(&r->object(), 0.5f);
  // 29 frames come to about 0.483 s, short of the 0.5 s delay. The next two reach about 0.517 s,
  // so the result does not hinge on rounding at frame 30, where the delay falls due exactly.
  w.Step(29, 1.0f / 60);
  EXPECT_TRUE(obj.present());
  w.Step(2, 1.0f / 60);
  EXPECT_FALSE(obj.present());

  Recorder* c = w.Make<Recorder>("C");
  Ref<SceneObject> holder = &c->object();
  Journal().clear();
  // Passing the component rather than its object removes just the component; the object stays in
  // the scene.
  Destroy(c);
  w.Step();
  EXPECT_TRUE(holder.present());
  EXPECT_EQ(holder->Get<Recorder>(), nullptr);
  // This component keeps the default label, hence the "r." prefix.
  EXPECT_EQ(Filter("r.destroy").size(), 1u);
}

TEST(Objects, DeactivationCallsDisableAndSkipsUpdates) {
  test::TestWorld w;
  ASSERT_TRUE(w.LoadYaml(R"(
objects:
  - name: P
    components: {Recorder: {label: p}}
    children:
      - name: C
        components: {Recorder: {label: c}}
  - name: Hidden
    active: false
    components: {Recorder: {label: h}}
)")) << w.ErrorText();
  EXPECT_EQ(Filter("h.").size(), 0u) << "inactive objects are not created until activated";
  // One frame lets the pending start calls run, so they cannot show up in the comparisons below.
  w.Step();
  Journal().clear();
  w.Find("/P")->SetActive(false);
  // The child is disabled before its parent, although only the parent was switched off.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"c.disable", "p.disable"}));
  EXPECT_FALSE(w.Find("/P/C")->activeInHierarchy());
  Journal().clear();
  w.Step();
  EXPECT_TRUE(Journal().empty());
  w.Find("/Hidden")->SetActive(true);
  // Activation runs the postponed create and enable at once, inside SetActive; no start is logged
  // yet.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"h.create", "h.enable"}));
}

TEST(Objects, AddComponentAtRunTimeStartsNextFrame) {
  test::TestWorld w;
  SceneObject* o = CreateObject("Late");
  Journal().clear();
  auto* r = o->Add<Recorder>();
  // Create and enable have already run when Add returns, while start waits for the next frame.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"r.create", "r.enable"}));
  w.Step();
  EXPECT_EQ(Filter("r.start").size(), 1u);
  EXPECT_EQ(o->Get<Recorder>(), r);
}

TEST(Objects, SearchesSeeActiveObjectsOrDescendantsWithInactive) {
  test::TestWorld w;
  ASSERT_TRUE(w.LoadYaml(R"(
objects:
  - name: Off
    active: false
    components: {Recorder: {label: off}}
  - name: Root
    children:
      - name: Kid
        active: false
        components: {Recorder: {label: kid}}
  - name: On
    components: {Recorder: {label: on}}
)")) << w.ErrorText();
  ASSERT_NE(FindFirst<Recorder>(), nullptr);
  // "Off" stands first in the scene, so getting "on" shows that the search skips inactive objects
  // rather than returning the first match.
  EXPECT_EQ(FindFirst<Recorder>()->label, "on");
  EXPECT_EQ(FindAll<Recorder>().size(), 1u);
  // The root itself is active but its only Recorder sits on an inactive child, so the default
  // search finds nothing and the one with true finds it.
  EXPECT_EQ(w.Find("/Root")->GetInChildren<Recorder>(), nullptr);
  ASSERT_NE(w.Find("/Root")->GetInChildren<Recorder>(true), nullptr);
  EXPECT_EQ(w.Find("/Root")->GetInChildren<Recorder>(true)->label, "kid");
}

TEST(Objects, DelayedCallsCountScaledTimeAndCancel) {
  test::TestWorld w;
  auto* r = w.Make<Recorder>();
  r->label = "d";
  Journal().clear();
  // Two calls to the same method stay separate: the first falls due after 0.1 s, and the second is
  // still pending when time is frozen.
  r->Invoke(&Recorder::Poke, 0.1f);
  r->Invoke(&Recorder::Poke, 1.0f);
  w.Step(5, 0.02f);  // 0.1 s
  EXPECT_EQ(Filter("d.poke").size(), 1u);
  Time::SetTimeScale(0);
  // These frames would add 2 s at normal scale, well past the 1 s delay, so a call counting
  // unscaled time would fire here.
  w.Step(100, 0.02f);
  EXPECT_EQ(Filter("d.poke").size(), 1u) << "frozen time holds delayed calls";
  EXPECT_TRUE(r->IsInvoking(&Recorder::Poke));
  r->CancelInvoke(&Recorder::Poke);
  Time::SetTimeScale(1);
  // Another 2 s of running time passes the old due time, showing that the cancelled call is really
  // gone.
  w.Step(100, 0.02f);
  EXPECT_EQ(Filter("d.poke").size(), 1u);
}

TEST(Objects, EulerAnglesReadBackAsSet) {
  test::TestWorld w;
  Transform& t = CreateObject("T")->transform();
  // The comparisons are exact, so the angles must be kept as given. Recomputing them from the
  // rotation could not return {90, 45, 0} reliably: at 90 degrees of pitch, yaw and roll turn
  // about the same axis.
  for (Vec3 e : {Vec3{30, 0, 0}, Vec3{0, 90, 0}, Vec3{0, 0, 90}, Vec3{10, 20, 30}, Vec3{90, 45, 0}, Vec3{359.5f, 180, 270}}) {
    t.SetLocalEulerAngles(e);
    EXPECT_EQ(t.localEulerAngles(), e);
    EXPECT_EQ(t.eulerAngles(), e);
  }
  // Angles set outside the range are wrapped into it: -10 reads back as 350 and 370 as 10.
  t.SetLocalEulerAngles({-10, 370, 0});
  EXPECT_FLOAT_EQ(t.localEulerAngles().x, 350);
  EXPECT_FLOAT_EQ(t.localEulerAngles().y, 10);
  // Changed another way, the angles come from the rotation and stay in [0, 360).
  t.SetLocalRotation(Euler(-30, 0, 0));
  EXPECT_NEAR(t.localEulerAngles().x, 330, 1e-3);
}

TEST(Objects, TransformHierarchyComposes) {
  test::TestWorld w;
  SceneObject* p = CreateObject("P");
  SceneObject* c = CreateObject("C", &p->transform());
  p->transform().SetPosition({1, 0, 0});
  p->transform().SetLocalEulerAngles({0, 90, 0});
  c->transform().SetLocalPosition({0, 0, 1});
  // The parent's 90 degree yaw turns the child's local +z into world +x, so (0, 0, 1) becomes (1,
  // 0, 0), and adding the parent's position gives (2, 0, 0).
  const Vec3 wp = c->transform().position();
  EXPECT_NEAR(wp.x, 2, 1e-5);
  EXPECT_NEAR(wp.z, 0, 1e-5);
  EXPECT_EQ(c->path(), "/P/C");
  EXPECT_EQ(w.Find("/P/C"), c);
  c->transform().SetParent(nullptr);  // keeps the world placement
  EXPECT_NEAR(c->transform().position().x, 2, 1e-5);
}

}  // namespace

namespace {
using namespace engine;
using coretest::Journal;
using coretest::Recorder;

// Gives each delayed call its own log text, so the order in which two of them ran can be read from
// the list.
class Order : public Component {
  GLOAM_COMPONENT(Order, Component)
 public:
  static void Describe(Schema<Order>&) {}
  void Late() { Journal().push_back("late"); }
  void Early() { Journal().push_back("early"); }
};
GLOAM_REGISTER(Order)

TEST(Objects, DelayedCallsDueInOneFrameRunByDueTime) {
  test::TestWorld w;
  auto* o = w.Make<Order>();
  Journal().clear();
  // The later call is queued first, so running them in queue order would fail the test.
  o->Invoke(&Order::Late, 0.3f);
  o->Invoke(&Order::Early, 0.1f);
  // The frame is capped at 1/3 s, which still lies past both 0.1 s and 0.3 s; a due time above 1/3
  // s would not be reached in this step.
  w.Step(1, 0.5f);  // both fall due in one long frame
  EXPECT_EQ(Journal(), (std::vector<std::string>{"early", "late"}));
}

}  // namespace
