// Lifetime edge cases of the object model: destroys and re-parenting from inside lifecycle calls,
// sequences begun mid-frame, objects that cross scenes.
#include <gtest/gtest.h>

#include <functional>

#include "content/schema.h"
#include "core/sequence.h"
#include "support/test_world.h"

namespace review {
using namespace engine;

// A component whose lifecycle calls run whatever the test hands it. Hooks for calls that happen
// inside Add (create, enable) are taken from `Next()` when the component is made.
class RvHook : public Component {
  GLOAM_COMPONENT(RvHook, Component)
 public:
  using Fn = std::function<void(RvHook&)>;
  struct Hooks {
    Fn create, enable, start, update, disable, destroy;
  };
  static Hooks& Next() {
    static Hooks h;
    return h;
  }
  static std::vector<std::string>& Log() {
    static std::vector<std::string> l;
    return l;
  }
  static void Describe(Schema<RvHook>& s) { s.field("label", &RvHook::label); }

  RvHook() : hooks(Next()) {}
  std::string label = "h";
  Hooks hooks;

  void OnCreate() override { Run("create", hooks.create); }
  void OnEnable() override { Run("enable", hooks.enable); }
  void OnStart() override { Run("start", hooks.start); }
  void OnUpdate() override { Run("update", hooks.update); }
  void OnDisable() override { Run("disable", hooks.disable); }
  void OnDestroy() override { Run("destroy", hooks.destroy); }

 private:
  void Run(const char* what, const Fn& f) {
    Log().push_back(label + "." + what);
    if (f) {
      Fn copy = f;  // a hook may destroy this component
      copy(*this);
    }
  }
};
GLOAM_REGISTER(RvHook)

struct HookScope {
  HookScope() {
    RvHook::Next() = {};
    RvHook::Log().clear();
  }
  ~HookScope() { RvHook::Next() = {}; }
};

RvHook* MakeHook(const std::string& name, const std::string& label, Transform* parent = nullptr) {
  auto* h = CreateObject(name, parent)->Add<RvHook>();
  h->label = label;
  return h;
}

int Count(const std::string& entry) {
  int n = 0;
  for (auto& e : RvHook::Log()) n += e == entry;
  return n;
}

// Destroying part of a subtree (or the root again) from inside the teardown's own calls.
TEST(ReviewLifetime, DestroyImmediateFromInsideTeardownCalls) {
  struct Case {
    const char* what;
    bool fromDestroy;  // OnDestroy instead of OnDisable
    bool targetsChild; // else the root itself again
  };
  for (const Case c : {Case{"disable->child", false, true}, Case{"destroy->child", true, true},
                       Case{"disable->self", false, false}, Case{"destroy->self", true, false}}) {
    HookScope scope;
    test::TestWorld w;
    RvHook* parent = MakeHook("P", "p");
    RvHook* child = MakeHook("C", "c", &parent->transform());
    SceneObject* target = c.targetsChild ? &child->object() : &parent->object();
    RvHook::Fn kill = [target](RvHook&) { DestroyImmediate(target); };
    (c.fromDestroy ? parent->hooks.destroy : parent->hooks.disable) = kill;
    w.Step();
    Ref<SceneObject> p = &parent->object(), ch = &child->object();
    DestroyImmediate(&parent->object());
    EXPECT_FALSE(p.present()) << c.what;
    EXPECT_FALSE(ch.present()) << c.what;
    EXPECT_EQ(Count("c.destroy"), 1) << c.what;
    EXPECT_EQ(Count("p.destroy"), 1) << c.what;
    w.Step();
  }
}

// Destroying a component's own object from inside that component's teardown.
TEST(ReviewLifetime, ComponentDestroyThatTakesItsObjectAlong) {
  for (bool fromDestroy : {false, true}) {
    HookScope scope;
    test::TestWorld w;
    RvHook* h = MakeHook("X", "x");
    MakeHook("Y", "y", &h->transform());
    RvHook::Fn kill = [](RvHook& self) { DestroyImmediate(&self.object()); };
    (fromDestroy ? h->hooks.destroy : h->hooks.disable) = kill;
    w.Step();
    Ref<SceneObject> o = &h->object();
    DestroyImmediate(h);
    EXPECT_FALSE(o.present()) << fromDestroy;
    EXPECT_EQ(Count("x.destroy"), 1) << fromDestroy;
    EXPECT_EQ(Count("y.destroy"), 1) << fromDestroy;
    w.Step();
  }
}

// Deactivation walks the object's components and children while their OnDisable runs.
TEST(ReviewLifetime, DeactivationSurvivesChangesMadeByOnDisable) {
  struct Case {
    const char* what;
    int action;  // 0 destroy own object now, 1 add a component, 2 detach itself from the parent
  };
  for (const Case c : {Case{"destroy self", 0}, Case{"add component", 1}, Case{"detach", 2}}) {
    HookScope scope;
    test::TestWorld w;
    RvHook* root = MakeHook("R", "r");
    RvHook* a = MakeHook("A", "a", &root->transform());
    MakeHook("B", "b", &root->transform());
    MakeHook("D", "d", &root->transform());
    a->object().Add<RvHook>()->label = "a2";
    a->hooks.disable = [c](RvHook& self) {
      if (c.action == 0) DestroyImmediate(&self.object());
      if (c.action == 1)
        for (int i = 0; i < 8; ++i) self.object().Add<RvHook>()->label = "extra";
      if (c.action == 2) self.transform().SetParent(nullptr);
    };
    w.Step();
    root->object().SetActive(false);
    EXPECT_EQ(Count("b.disable"), 1) << c.what;
    EXPECT_EQ(Count("d.disable"), 1) << c.what;
    EXPECT_EQ(Count("r.disable"), 1) << c.what;
    if (c.action == 1) {
      EXPECT_EQ(Count("a2.disable"), 1) << c.what;
    }
    if (c.action == 2) {
      // It left the dark hierarchy inside its own OnDisable, so it is active again: its other
      // components stay enabled.
      EXPECT_TRUE(a->object().activeInHierarchy());
      EXPECT_EQ(Count("a2.disable"), 0);
    }
    w.Step();
    root->object().SetActive(true);
    EXPECT_EQ(Count("b.enable"), 1) << c.what;
    w.Step();
  }
}

// Activation walks children while their OnEnable runs: one that leaves its parent there must not
// make a sibling miss its OnEnable or get it twice.
TEST(ReviewLifetime, ActivationSurvivesAChildLeavingInOnEnable) {
  HookScope scope;
  test::TestWorld w;
  RvHook* root = MakeHook("R", "r");
  RvHook* a = MakeHook("A", "a", &root->transform());
  MakeHook("B", "b", &root->transform());
  MakeHook("C", "c", &root->transform());
  w.Step();
  root->object().SetActive(false);
  a->hooks.enable = [](RvHook& self) { self.transform().SetParent(nullptr); };
  RvHook::Log().clear();
  root->object().SetActive(true);
  EXPECT_EQ(Count("a.enable"), 1);
  EXPECT_EQ(Count("b.enable"), 1);
  EXPECT_EQ(Count("c.enable"), 1);
}

// A next-frame wait begun in a per-frame call resumes in the next frame, not later in this one.
class RvFrames : public Component {
  GLOAM_COMPONENT(RvFrames, Component)
 public:
  static void Describe(Schema<RvFrames>&) {}
  std::vector<uint64_t> frames;
  bool began = false;
  void OnUpdate() override {
    if (!began) began = true, StartSequence(Tick());
  }
  Sequence Tick() {
    for (;;) {
      frames.push_back(Time::frameCount());
      co_await NextFrame{};
    }
  }
};
GLOAM_REGISTER(RvFrames)

TEST(ReviewSequences, NextFrameBegunInUpdateResumesNextFrame) {
  test::TestWorld w;
  auto* f = w.Make<RvFrames>();
  w.Step(3);
  EXPECT_EQ(f->frames, (std::vector<uint64_t>{1, 2, 3})) << "one step per frame";
}

// Objects spawned by OnDestroy/OnDisable while a scene is unloaded must not be left behind in the
// engine's registries once the old scene is gone.
TEST(ReviewScenes, ObjectsSpawnedDuringUnloadAreNotLeftDangling) {
  HookScope scope;
  test::TestWorld w;
  ASSERT_TRUE(w.LoadYaml("objects: [{name: A, components: {RvHook: {label: a}}}]")) << w.ErrorText();
  auto* a = w.Get<RvHook>("/A");
  a->hooks.destroy = [](RvHook&) {
    RvHook::Next().update = [](RvHook&) {};
    MakeHook("Spark", "spark");
    RvHook::Next() = {};
  };
  w.Step();
  ASSERT_TRUE(w.LoadYaml("objects: [{name: B}]")) << w.ErrorText();
  w.Step(2);  // the registries must hold nothing freed
  EXPECT_EQ(FindFirst<RvHook>() == nullptr || FindFirst<RvHook>()->object().scene() == &w.scene(), true);
}

// An object moved under a survivor of scene loads belongs with it: it must not be freed with the
// old scene while the engine still runs it.
TEST(ReviewScenes, ChildMovedUnderSurvivorCrossesTheLoad) {
  for (bool instantiateUnder : {false, true}) {
    HookScope scope;
    test::TestWorld w;
    RvHook* keeper = MakeHook("Keeper", "k");
    DontDestroyOnLoad(keeper->object());
    RvHook* item = nullptr;
    if (!instantiateUnder) {
      item = MakeHook("Item", "i");
      item->transform().SetParent(&keeper->transform());
    } else {
      auto t = std::make_shared<ObjectTemplate>();
      ContentError syntax;
      ASSERT_TRUE(ParseYaml("{name: Item, components: {RvHook: {label: i}}}", "review_item.yaml", t->root, syntax));
      t->file = "review_item.yaml";
      SceneObject* copy = Instantiate(Asset<ObjectTemplate>(t, "review_item.yaml"), &keeper->transform());
      ASSERT_NE(copy, nullptr);
      item = copy->Get<RvHook>();
    }
    w.Step();
    Ref<RvHook> ref = item;
    ASSERT_TRUE(w.LoadYaml("objects: [{name: B}]")) << w.ErrorText();
    w.Step(2);
    EXPECT_TRUE(ref.present()) << "it goes with its parent";
    EXPECT_EQ(w.Find("/Keeper/Item"), ref ? &ref->object() : nullptr);
    EXPECT_EQ(Count("i.destroy"), 0);
  }
}


// An object destroying itself from OnCreate while its scene or template copy is being brought in.
TEST(ReviewLifetime, DestroyImmediateFromCreateDuringLoadAndInstantiate) {
  HookScope scope;
  test::TestWorld w;
  RvHook::Next().create = [](RvHook& h) {
    if (h.object().name() == "A" || h.object().name() == "Item") DestroyImmediate(&h.object());
  };
  ASSERT_TRUE(w.LoadYaml("objects: [{name: A, components: {RvHook: {}}, children: [{name: B, components: {RvHook: {}}}]},"
                         " {name: C, components: {RvHook: {}}}]"))
      << w.ErrorText();
  EXPECT_EQ(w.Find("/A"), nullptr);
  EXPECT_NE(w.Find("/C"), nullptr);
  auto t = std::make_shared<ObjectTemplate>();
  ContentError syntax;
  ASSERT_TRUE(ParseYaml("{name: Item, components: {RvHook: {}}, children: [{name: K, components: {RvHook: {}}}]}",
                        "item.yaml", t->root, syntax));
  t->file = "item.yaml";
  Instantiate(Asset<ObjectTemplate>(t, "item.yaml"));
  RvHook::Next() = {};
  EXPECT_EQ(w.Find("/Item"), nullptr);
  w.Step(2);
}

// Roots of an unloading scene destroying each other from their teardown calls.
TEST(ReviewLifetime, RootsDestroyingEachOtherDuringUnload) {
  HookScope scope;
  test::TestWorld w;
  ASSERT_TRUE(w.LoadYaml("objects: [{name: A, components: {RvHook: {label: a}}}, {name: B, components: {RvHook: {label: b}}}]"));
  w.Get<RvHook>("/A")->hooks.destroy = [&](RvHook&) { DestroyImmediate(w.Find("/B")); };
  w.Get<RvHook>("/B")->hooks.disable = [&](RvHook&) {
    if (SceneObject* a = w.Find("/A")) DestroyImmediate(a);
  };
  ASSERT_TRUE(w.LoadYaml("objects: [{name: C}]"));
  w.Step(2);
  EXPECT_EQ(Count("a.destroy"), 1);
  EXPECT_EQ(Count("b.destroy"), 1);
}

// Activation and deactivation walks when a call on the way destroys the object being walked.
TEST(ReviewLifetime, DestroyImmediateFromActivationCalls) {
  for (bool deactivate : {false, true}) {
    HookScope scope;
    test::TestWorld w;
    RvHook* r = MakeHook("R", "r");
    RvHook* c1 = MakeHook("C1", "c1", &r->transform());
    MakeHook("C2", "c2", &r->transform());
    Ref<SceneObject> ref = &r->object();
    if (deactivate) {
      c1->hooks.disable = [r](RvHook&) { DestroyImmediate(&r->object()); };  // a child kills its parent
      r->object().SetActive(false);
    } else {
      r->object().SetActive(false);
      r->hooks.enable = [](RvHook& h) { DestroyImmediate(&h.object()); };  // it kills itself
      r->object().SetActive(true);
    }
    EXPECT_FALSE(ref.present()) << deactivate;
    EXPECT_EQ(Count("c2.destroy"), 1) << deactivate;
    w.Step(2);
  }
}

// Components added by an object's own teardown calls are torn down with it, and may not free
// themselves under it.
class RvSelfKiller : public Component {
  GLOAM_COMPONENT(RvSelfKiller, Component)
 public:
  static void Describe(Schema<RvSelfKiller>&) {}
  void OnDestroy() override { DestroyImmediate(this); }
};
GLOAM_REGISTER(RvSelfKiller)

class RvAdder : public Component {
  GLOAM_COMPONENT(RvAdder, Component)
 public:
  static void Describe(Schema<RvAdder>&) {}
  void OnDisable() override {
    if (destroyRequested()) object().Add<RvSelfKiller>();
  }
  void OnDestroy() override { object().Add<RvSelfKiller>(); }
};
GLOAM_REGISTER(RvAdder)

TEST(ReviewLifetime, ComponentsAddedDuringTeardownGoWithIt) {
  test::TestWorld w;
  Ref<SceneObject> o = &w.Make<RvAdder>()->object();
  w.Step();
  DestroyImmediate(o.get());
  EXPECT_FALSE(o.present());
  w.Step();
}

// Destroying a transform is refused: it goes only with its object.
TEST(ReviewLifetime, DestroyingATransformLeavesItsObjectWhole) {
  test::TestWorld w;
  SceneObject* o = CreateObject("O");
  Destroy(&o->transform());
  w.Step();
  EXPECT_EQ(o->Get<Transform>(), &o->transform());
  EXPECT_EQ(o->GetInChildren<Transform>(), &o->transform());
  EXPECT_TRUE(w.logs.ContainsSubstring("cannot be destroyed"));
}

}  // namespace review
