// Scene loads (immediate and background with the activation gate), objects surviving loads,
// single live instances and template instantiation, on a small content folder made per test.
#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "content/loader.h"
#include "recorder.h"
#include "support/test_world.h"

namespace {
using namespace engine;
using coretest::Journal;
using coretest::Recorder;
namespace fs = std::filesystem;

// Keeps one instance alive across loads; a later copy destroys its own object.
class Single : public Component {
  GLOAM_COMPONENT(Single, Component)
 public:
  // Static, so it outlives any one world; a test that uses this kind resets it before loading its
  // first scene.
  static inline Ref<Single> Instance;
  static void Describe(Schema<Single>&) {}
  void OnCreate() override {
    // A holder that has been destroyed no longer counts as present, so the next copy takes its
    // place instead of destroying itself.
    if (Instance.present() && Instance.get() != this) {
      Destroy(&object());
      // Leaving here keeps the later copy from taking over Instance and from being marked to
      // survive loads.
      return;
    }
    Instance = this;
    DontDestroyOnLoad(object());
  }
};
GLOAM_REGISTER(Single)

class ContentFolder {
 public:
  // Writes the files but doesn't switch the engine to them: a world does that when it is made with
  // Options(). The order of the scenes in build.yaml sets their build index, so One is 0 and Two
  // is 1.
  ContentFolder() {
    // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/gloam-content-XXXXXX";
    dir = mkdtemp(tmpl);
    saved = ContentDir();
    Write("build.yaml", R"(
scenes:
  - {name: One, path: scenes/One.yaml}
  - {name: Two, path: scenes/Two.yaml}
  - {name: S1, path: scenes/S1.yaml}
  - {name: S2, path: scenes/S2.yaml}
)");
    Write("scenes/One.yaml", "objects:\n  - name: InOne\n    components: {Recorder: {label: one}}\n");
    Write("scenes/Two.yaml", "objects:\n  - name: InTwo\n    components: {Recorder: {label: two}}\n");
    Write("scenes/S1.yaml", "objects:\n  - name: InS1\n    components: {Single: {}}\n  - name: Plain\n");
    Write("scenes/S2.yaml", "objects:\n  - name: InS2\n    components: {Single: {}}\n");
    // Holds both kinds of reference: "Head" is looked up inside the copy itself, "/Anchor" from
    // the scene's root, so an object of that name has to exist before the template is
    // instantiated.
    Write("templates/Figure.yaml", R"(
name: Figure
components: {Recorder: {label: fig, other: Head}}
children:
  - name: Head
    components: {Recorder: {label: head, target: /Anchor}}
)");
  }
  // Tests declare the folder before their world, so this runs after the world is gone. Clearing
  // the cache keeps assets read from this folder from being served to a later test that uses the
  // same relative paths.
  ~ContentFolder() {
    SetContentDir(saved);
    AssetCache::Clear();
    fs::remove_all(dir);
  }
  // Replaces a file that is already there, which lets a test swap in its own scene after the
  // constructor has run. The stream is a temporary, so the text is flushed and closed by the end
  // of the statement.
  void Write(const std::string& rel, const std::string& text) {
    fs::create_directories(fs::path(dir + "/" + rel).parent_path());
    std::ofstream(dir + "/" + rel) << text;
  }
  EngineOptions Options() {
    EngineOptions o;
    o.contentDir = dir;
    return o;
  }
  std::string dir, saved;
};

TEST(Scenes, ImmediateLoadTakesEffectAtTheNextFrame) {
  ContentFolder c;
  test::TestWorld w(c.Options());
  ASSERT_TRUE(w.LoadScene("One"));
  EXPECT_EQ(w.engine().scenes().activeBuildIndex(), 0);
  EXPECT_TRUE(w.engine().scenes().Load("Two"));
  EXPECT_EQ(w.engine().scenes().activeName(), "One");
  w.Step();
  EXPECT_EQ(w.engine().scenes().activeName(), "Two");
  EXPECT_EQ(w.engine().scenes().activeBuildIndex(), 1);
  EXPECT_EQ(w.Find("/InOne"), nullptr);
  EXPECT_NE(w.Find("/InTwo"), nullptr);
  EXPECT_TRUE(w.engine().scenes().Load(0));
  w.Step();
  EXPECT_EQ(w.engine().scenes().activeName(), "One");
}

TEST(Scenes, UnknownNameLogsAndKeepsTheScene) {
  ContentFolder c;
  test::TestWorld w(c.Options());
  ASSERT_TRUE(w.LoadScene("One"));
  EXPECT_FALSE(w.engine().scenes().Load("Nowhere"));
  // A path is refused just as an unlisted name is.
  EXPECT_FALSE(w.engine().scenes().Load("../../etc/passwd"));
  w.Step();
  EXPECT_EQ(w.engine().scenes().activeName(), "One");
  EXPECT_TRUE(w.logs.ContainsSubstring("'Nowhere' couldn't be loaded"));
}

TEST(Scenes, BrokenSceneLeavesTheGameWhereItWas) {
  ContentFolder c;
  c.Write("scenes/Two.yaml", "objects:\n  - name: Bad\n    components: {NoSuchKind: {}}\n");
  test::TestWorld w(c.Options());
  ASSERT_TRUE(w.LoadScene("One"));
  w.engine().scenes().Load("Two");
  w.Step();
  EXPECT_EQ(w.engine().scenes().activeName(), "One");
  EXPECT_TRUE(w.logs.ContainsSubstring("content/scenes/Two.yaml:3:18: unknown component kind 'NoSuchKind'"));
}

TEST(Scenes, BackgroundLoadHoldsAtNinetyUntilTheGateOpens) {
  ContentFolder c;
  test::TestWorld w(c.Options());
  ASSERT_TRUE(w.LoadScene("One"));
  w.Step();
  auto op = w.engine().scenes().LoadAsync("Two");
  op->allowSceneActivation = false;
  EXPECT_EQ(w.engine().scenes().LoadAsync("Two"), op) << "a second request joins the first";
  EXPECT_FLOAT_EQ(op->progress(), 0.0f);
  // Asked for between frames: the next frame's end waits for it, the frame after sees it.
  w.Step();
  // The load was finished at the end of this frame, but progress changes only when a frame start
  // sees it. The second step does, and a closed gate then holds it at 0.9.
  EXPECT_FLOAT_EQ(op->progress(), 0.0f);
  w.Step();
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  w.Step(5);
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_FALSE(op->isDone());
  EXPECT_EQ(w.engine().scenes().activeName(), "One");
  op->allowSceneActivation = true;
  EXPECT_EQ(w.engine().scenes().activeName(), "One") << "replacement waits for the next frame start";
  w.Step();
  EXPECT_TRUE(op->isDone());
  EXPECT_FLOAT_EQ(op->progress(), 1.0f);
  EXPECT_EQ(w.engine().scenes().activeName(), "Two");
  // Counts copies by label, since a scene built once while preparing and again on activation would
  // still pass the checks by name.
  int twos = 0;
  for (auto* r : FindAll<Recorder>()) twos += r->label == "two";
  EXPECT_EQ(twos, 1) << "built once";
}

TEST(Scenes, AFailedBackgroundLoadIsReportedBehindAClosedGate) {
  ContentFolder c;
  // The bracket is never closed, so parsing fails. The first step's end meets the error and the
  // second step's start reports it; a failure must not wait for the gate, or a caller holding it
  // closed would never see isDone().
  c.Write("scenes/Two.yaml", "objects: [\n");
  test::TestWorld w(c.Options());
  ASSERT_TRUE(w.LoadScene("One"));
  auto op = w.engine().scenes().LoadAsync("Two");
  op->allowSceneActivation = false;
  w.Step(2);
  EXPECT_TRUE(op->isDone());
  EXPECT_TRUE(op->failed());
  EXPECT_EQ(w.engine().scenes().activeName(), "One");
  EXPECT_TRUE(w.logs.ContainsSubstring("content/scenes/Two.yaml"));
}

// A load asked for inside a frame, by a component, as the game asks.
class AsksForTwo : public Component {
  GLOAM_COMPONENT(AsksForTwo, Component)
 public:
  static void Describe(Schema<AsksForTwo>&) {}
  // Static so that the test can reach a handle obtained inside OnStart. It outlives the world, so
  // the test resets it after each case.
  static inline std::shared_ptr<AsyncLoad> load;
  void OnStart() override { load = Engine::Current().scenes().LoadAsync("Two"); }
};
GLOAM_REGISTER(AsksForTwo)

// The worker's preparation waits until the test lets it go, so a test decides when it is done.
class HeldBackend {
 public:
  // Only prepare is replaced; the rest of the backend stays as it was installed. The lambda holds
  // `this`, so the destructor puts the saved backend back.
  HeldBackend() : saved_(Scenes::CurrentBackend()) {
    Scenes::Backend b = saved_;
    b.prepare = [this](const BuildEntry& e, std::function<void(float)> progress, std::string& error) {
      ++started;
      progress(0.5f);
      {
        std::unique_lock lock(m_);
        // The predicate covers a Release() that came before the wait as well as spurious wake-ups.
        // The lock ends with this block, so the real preparation runs without holding up
        // Release().
        cv_.wait(lock, [this] { return released_; });
      }
      return saved_.prepare(e, progress, error);
    };
    Scenes::SetBackend(b);
  }
  ~HeldBackend() {
    // Comes first so that a worker still waiting is let go even when a failed assertion leaves the
    // test early.
    Release();
    Scenes::SetBackend(saved_);
  }
  void Release() {
    std::lock_guard lock(m_);
    released_ = true;
    cv_.notify_all();
  }
  std::atomic<int> started{0};

 private:
  Scenes::Backend saved_;
  std::mutex m_;
  std::condition_variable cv_;
  bool released_ = false;
};

TEST(Scenes, ALoadAskedForInAFrameIsSeenReadyAtTheNextFrameStartHoweverTheLoadsAreRun) {
  struct Case {
    const char* name;
    bool threaded;
  };
  for (const Case& k : {Case{"worker thread", true}, Case{"no threads", false}}) {
    SCOPED_TRACE(k.name);
    ContentFolder c;
    c.Write("scenes/One.yaml", "objects:\n  - name: InOne\n    components: {AsksForTwo: {}}\n");
    test::TestWorld w(c.Options());
    // Set before the scene loads, because OnStart asks for the background load in the very first
    // frame.
    w.engine().scenes().SetThreaded(k.threaded);
    std::vector<LoadSighting> seen;
    w.engine().scenes().onSighting = [&](const LoadSighting& s) { seen.push_back(s); };
    ASSERT_TRUE(w.LoadScene("One"));
    w.Step();  // frame 0: OnStart asks; the frame's end finishes the load
    ASSERT_TRUE(AsksForTwo::load);
    EXPECT_FLOAT_EQ(AsksForTwo::load->progress(), 0.0f) << "not seen before a frame starts";
    w.Step();  // frame 1: seen ready, gate open, so it replaces the scene now
    EXPECT_EQ(w.engine().scenes().activeName(), "Two");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].frame, 1u);
    EXPECT_EQ(seen[0].serial, 1u);
    EXPECT_TRUE(seen[0].ready);
    AsksForTwo::load.reset();
  }
}

TEST(Scenes, BackgroundTimingDoesNotHoldTheFramesAndScriptedTimingFollowsItsRecord) {
  ContentFolder c;
  std::vector<LoadSighting> seen;
  {
  test::TestWorld w(c.Options());
  ASSERT_TRUE(w.LoadScene("One"));
  HeldBackend held;  // after the world, whose start installs the content's own backend
  Scenes& scenes = w.engine().scenes();
  scenes.SetLoadTiming(LoadTiming::kBackground);
  scenes.onSighting = [&](const LoadSighting& s) { seen.push_back(s); };
  auto op = scenes.LoadAsync("Two");
  w.Step(3);  // the worker is held: the frames go on without it
  // The held worker has reported at most 0.5, so the load can't look ready yet.
  EXPECT_LT(op->progress(), 0.9f);
  EXPECT_EQ(scenes.activeName(), "One");
  held.Release();
  // Waits for the released worker, which makes the next step certain to find the load ready. Three
  // steps were frames 0 to 2, so that sighting falls in frame 3.
  scenes.FinishLoads();
  w.Step();
  EXPECT_EQ(scenes.activeName(), "Two");
  ASSERT_FALSE(seen.empty());
  EXPECT_TRUE(seen.back().ready);
  EXPECT_EQ(seen.back().frame, 3u);
  }

  // A replay sees the load exactly as recorded, however soon its worker is done.
  test::TestWorld replay(c.Options());
  ASSERT_TRUE(replay.LoadScene("One"));
  Scenes& again = replay.engine().scenes();
  again.SetLoadTiming(LoadTiming::kScripted);
  again.SetScriptedSightings(seen);
  auto op2 = again.LoadAsync("Two");
  replay.Step(3);
  // After frames 0 to 2 the replay shows the last sighting before the ready one. Whether there is
  // one depends on whether the worker's 0.5 was reported before a frame looked, hence the fallback
  // to 0.
  EXPECT_FLOAT_EQ(op2->progress(), seen.size() > 1 ? seen[seen.size() - 2].progress : 0.0f);
  EXPECT_EQ(again.activeName(), "One");
  replay.Step();
  EXPECT_EQ(again.activeName(), "Two");
}

// A host without threads (the browser) prepares a background load in slices at frame ends: the
// frames go on, the progress rises, and the scene and its errors are what a load in one go gives.
TEST(Scenes, WithoutThreadsABackgroundLoadComesInSlicesAndEndsAsALoadInOneGo) {
  ContentFolder c;
  c.Write("scenes/Four.yaml", "objects:\n  - name: A\n  - name: B\n  - name: C\n  - name: D\n");
  c.Write("scenes/Broken.yaml", "objects:\n  - name: [A\n");
  test::TestWorld w(c.Options());
  ASSERT_TRUE(w.LoadScene("One"));
  Scenes& scenes = w.engine().scenes();
  scenes.SetThreaded(false);
  scenes.SetLoadTiming(LoadTiming::kBackground);
  scenes.SetLoadSlice(0);  // one piece a frame: the read, the parse, then an object each
  std::vector<LoadSighting> seen;
  scenes.onSighting = [&](const LoadSighting& s) { seen.push_back(s); };
  auto op = scenes.LoadAsync("Four");
  int frames = 0;
  // The limit of 20 makes a load that never finishes fail the test instead of hanging it.
  for (; scenes.activeName() != "Four" && frames < 20; ++frames) w.Step();
  EXPECT_EQ(scenes.activeName(), "Four");
  for (const char* name : {"/A", "/B", "/C", "/D"}) EXPECT_NE(w.Find(name), nullptr) << name;
  EXPECT_GE(frames, 6) << "read, parse and four objects, a frame each";
  ASSERT_GE(seen.size(), 5u);
  // The small tolerance lets progress stay level between two sightings but not fall.
  for (size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i].progress, seen[i - 1].progress - 1e-6f);
  EXPECT_LT(seen[seen.size() - 2].progress, 0.9f);
  EXPECT_TRUE(seen.back().ready);

  ASSERT_FALSE(scenes.LoadNow("Broken"));
  // Copied, because the background load of the same file sets the error anew; the two texts must
  // match exactly.
  const std::string inOneGo = scenes.lastError();
  auto broken = scenes.LoadAsync("Broken");
  for (int i = 0; i < 10 && !broken->isDone(); ++i) w.Step();
  EXPECT_TRUE(broken->failed());
  EXPECT_EQ(scenes.lastError(), inOneGo);
  EXPECT_EQ(scenes.activeName(), "Four");
}

TEST(Scenes, SurvivorsAndSingleLiveInstance) {
  ContentFolder c;
  test::TestWorld w(c.Options());
  Single::Instance.reset();
  ASSERT_TRUE(w.LoadScene("S1"));
  Single* first = Single::Instance.get();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->object().name(), "InS1");
  w.engine().scenes().Load("S2");
  // The first step replaces the scene and creates the second Single; by the end of the other, the
  // Destroy it asked for on its own object has taken effect.
  w.Step(2);
  EXPECT_EQ(Single::Instance.get(), first);
  EXPECT_NE(w.Find("/InS1"), nullptr) << "the holder survived the load";
  EXPECT_EQ(w.Find("/Plain"), nullptr);
  EXPECT_EQ(w.Find("/InS2"), nullptr) << "the later copy destroyed its own object";
}

TEST(Templates, InstantiateRunsCreateInsideAndResolvesReferences) {
  ContentFolder c;
  test::TestWorld w(c.Options());
  CreateObject("Anchor");
  std::string error;
  auto tmpl = LoadAsset<ObjectTemplate>("templates/Figure.yaml", error);
  ASSERT_TRUE(tmpl) << error;
  // The journal is shared by all recorders and tests, so earlier entries would spoil the exact
  // comparison below.
  Journal().clear();
  SceneObject* a = Instantiate(tmpl, Vec3{1, 2, 3}, Euler(0, 90, 0));
  SceneObject* b = Instantiate(tmpl);
  ASSERT_NE(a, nullptr);
  // Each object is created and enabled before its child is created, and the first copy is complete
  // before the second begins. No "start" appears because no frame has run.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"fig.create", "fig.enable", "head.create", "head.enable", "fig.create",
                                                 "fig.enable", "head.create", "head.enable"}));
  EXPECT_EQ(a->transform().position(), (Vec3{1, 2, 3}));
  auto* fig = a->Get<Recorder>();
  ASSERT_TRUE(fig->other.present());
  EXPECT_EQ(&fig->other->object(), &a->transform().Find("Head")->object()) << "relative refs stay in the copy";
  EXPECT_NE(&b->Get<Recorder>()->other->object(), &fig->other->object());
  EXPECT_EQ(fig->other->target->name(), "Anchor");
}

}  // namespace
