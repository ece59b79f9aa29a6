// Content errors name file:line:column and the component and field; a failed scene is not built.
#include <gtest/gtest.h>

#include "content/codecs.h"
#include "content/loader.h"
#include "recorder.h"
#include "support/test_world.h"

namespace {
using namespace engine;
using coretest::Journal;
using coretest::NeedsTarget;
using coretest::Recorder;

// Loads short YAML texts into a TestWorld and checks either the objects they build or the error
// text they leave. Recorder and NeedsTarget are the components under test, and Journal shows
// whether any component code ran. Further tests call the record reader, the path check and the
// asset cache directly. The journal and the registered loaders outlive a single world, so the
// order of clearing, loading and registering matters in the tests that use them.
TEST(Content, FieldsReferencesAndEventsLoad) {
  test::TestWorld w;
  // B lists its components because a map cannot hold the key Recorder twice. A refers to /B and
  // /B/Child, which come later in the text, so references must resolve whatever the order of the
  // objects.
  ASSERT_TRUE(w.LoadYaml(R"(
objects:
  - name: A
    tag: Player
    layer: Obstruction
    position: [1, 2, 3]
    rotation: [0, 90, 0]
    components:
      Recorder:
        label: a
        count: 3
        speed: 2.5
        target: /B/Child
        other: /B
        onPoke:
          - {target: /B, call: Recorder.Add, arg: 5}
          - {target: /B, call: SceneObject.SetActive, arg: false}
  - name: B
    components: [{Recorder: {label: b}}, {Recorder: {label: b2}}]
    children:
      - name: Child
  - name: C
    components: {NeedsTarget: {target: "/B#1"}}
)")) << w.ErrorText();
  auto* a = w.Get<Recorder>("/A");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->count, 3);
  EXPECT_FLOAT_EQ(a->speed, 2.5f);
  EXPECT_EQ(a->object().tag(), "Player");
  EXPECT_EQ(a->object().layer(), Layers::NameToLayer("Obstruction"));
  EXPECT_EQ(a->transform().localEulerAngles(), (Vec3{0, 90, 0}));
  EXPECT_EQ(a->target->name(), "Child");
  // A path without an index takes the first component of the wanted type, so of B's two Recorders
  // this is "b".
  EXPECT_EQ(a->other->label, "b");
  // The index after # counts from zero, so /B#1 is the second Recorder, "b2".
  EXPECT_EQ(w.Get<NeedsTarget>("/C")->target->label, "b2");
  // Runs both listed calls: Recorder.Add with 5 on B's first Recorder, then SetActive with false
  // on B itself. The next two lines check one effect each.
  a->onPoke.Invoke();
  EXPECT_EQ(a->other->count, 5);
  EXPECT_FALSE(w.Find("/B")->activeSelf());
}

// Lines and columns count from 1. In "      Recorder: {count: lots}" the component key is at 7,
// the field key at 18 and the value at 25. A missing required reference is reported at the
// component key (4:7), an unknown field at the field key and a wrong value at the value. Inside a
// list of records the position is that of the faulty record, 5:51 for the second link.
TEST(Content, ErrorsNameFileLineColumnComponentAndField) {
  struct Case {
    const char* what;
    const char* yaml;
    const char* expected;
  };
  const Case cases[] = {
      {"unknown kind", "objects:\n  - name: A\n    components: {Nope: {}}\n", "t.yaml:3:18: unknown component kind 'Nope'"},
      {"unknown field", "objects:\n  - name: A\n    components:\n      Recorder: {colour: 1}\n",
       "t.yaml:4:18: Recorder: unknown field 'colour'"},
      {"wrong type", "objects:\n  - name: A\n    components:\n      Recorder: {count: lots}\n",
       "t.yaml:4:25: Recorder.count: expected an integer, got 'lots'"},
      {"missing object", "objects:\n  - name: A\n    components:\n      Recorder: {target: /Ghost}\n",
       "t.yaml:4:26: Recorder.target: no object at path '/Ghost'"},
      {"missing component", "objects:\n  - name: A\n    components:\n      Recorder: {other: /A/B}\n    children: [{name: B}]\n",
       "t.yaml:4:25: Recorder.other: object '/A/B' has no Recorder"},
      {"required unset", "objects:\n  - name: A\n    components:\n      NeedsTarget: {}\n",
       "t.yaml:4:7: NeedsTarget.target: required reference is not set"},
      {"required given as null", "objects:\n  - name: A\n    components:\n      NeedsTarget: {target: ~}\n",
       "t.yaml:4:7: NeedsTarget.target: required reference is not set"},
      {"unknown operation", "objects:\n  - name: A\n    components:\n      Recorder: {onPoke: [{target: /A, call: Recorder.Fly}]}\n",
       "Recorder.onPoke: Recorder has no operation 'Fly'"},
      {"required inside a list of records",
       "objects:\n  - name: A\n    components:\n      Recorder: {}\n      NeedsTarget: {target: /A, links: [{to: /A}, {weight: 2}]}\n",
       "t.yaml:5:51: NeedsTarget.links.to: required reference is not set"},
      {"run-time state set by content", "objects:\n  - name: A\n    components:\n      Recorder: {pokes: 3}\n",
       "t.yaml:4:18: Recorder: field 'pokes' is run-time state and cannot be set"},
      {"unknown object key", "objects:\n  - name: A\n    colour: red\n", "t.yaml:3:5: unknown field 'colour'"},
      {"bad yaml", "objects:\n  - name: [A\n", "t.yaml:3:1: YAML:"},
      {"unknown layer", "objects:\n  - name: A\n    layer: Nowhere\n", "unknown layer 'Nowhere'"},
  };
  for (const Case& c : cases) {
    test::TestWorld w;
    // The journal is shared by the whole process, so it is emptied here for the last check to
    // speak of this load alone.
    Journal().clear();
    EXPECT_FALSE(w.LoadYaml(c.yaml, "t.yaml")) << c.what;
    // The expected text may appear anywhere, which lets some rows leave out the position.
    EXPECT_NE(w.ErrorText().find(c.expected), std::string::npos) << c.what << "\n got: " << w.ErrorText();
    EXPECT_TRUE(Journal().empty()) << c.what << ": a refused scene runs no component code";
  }
}

// The limits themselves are accepted, as speed 0.01 and 100 show, while reach has to be strictly
// above 0 and is refused with a message of its own. Inside a list each element is checked, and the
// error points at the element.
TEST(Content, NumbersOutsideTheirLimitsAreRefusedAtTheValue) {
  struct Case {
    const char* fields;
    const char* expected;  // empty: accepted
  };
  const Case cases[] = {
      {"{speed: 0.01, count: 0, waits: [0, 2.5], reach: 0.001}", ""},
      {"{speed: 100}", ""},
      {"{speed: 0}", "t.yaml:1:52: Recorder.speed: 0 is below the minimum 0.01"},
      {"{speed: 100.5}", "t.yaml:1:52: Recorder.speed: 100.5 is above the maximum 100"},
      {"{speed: .nan}", "t.yaml:1:52: Recorder.speed: expected a number, got '.nan'"},
      {"{speed: 1e30}", "t.yaml:1:52: Recorder.speed: 1e+30 is above the maximum 100"},
      {"{count: -1}", "t.yaml:1:52: Recorder.count: -1 is below the minimum 0"},
      {"{waits: [1, -0.5, 2]}", "t.yaml:1:56: Recorder.waits: -0.5 is below the minimum 0"},
      {"{reach: 0}", "t.yaml:1:52: Recorder.reach: reach must be greater than 0, got 0"},
      {"{reach: -1}", "Recorder.reach: reach must be greater than 0, got -1"},
  };
  for (const Case& c : cases) {
    test::TestWorld w;
    // The fixed start of the line is 43 characters, so the fields' brace is at column 44 and the
    // value after "speed: " at 52. In "{waits: [1, -0.5, 2]}" the second element is at 56.
    const std::string yaml = std::string("objects: [{name: A, components: {Recorder: ") + c.fields + "}}]\n";
    const bool ok = w.LoadYaml(yaml, "t.yaml");
    EXPECT_EQ(ok, !*c.expected) << c.fields << "\n got: " << w.ErrorText();
    if (*c.expected) EXPECT_NE(w.ErrorText().find(c.expected), std::string::npos) << c.fields << "\n got: " << w.ErrorText();
  }
  // Loading never shows the unit, so it is read from the schema. The assert stops the test before
  // a null description is used.
  const engine::FieldDesc* speed = engine::SchemaOf(Recorder::StaticKind()).FindField("speed");
  ASSERT_NE(speed, nullptr);
  EXPECT_EQ(speed->unit, "units/s");
}

// A plain record, not a component: Describe ties the key "at" to the member, which is what
// ReadRecordText needs to fill it.
struct Timing {
  double at = 0;
  static void Describe(Schema<Timing>& s) { s.field("at", &Timing::at); }
};

// The comparisons are exact on purpose. Read through a float, 123456789.125 would become 123456792
// and 0.1 would differ from the double 0.1, so either check catches a loss of precision.
TEST(Content, DoublesAreReadAtFullPrecision) {
  Timing t;
  std::vector<ContentError> errors;
  ASSERT_TRUE(ReadRecordText("at: 0.1\n", "t.yaml", "timing", t, errors));
  EXPECT_EQ(t.at, 0.1);
  ASSERT_TRUE(ReadRecordText("at: 123456789.125\n", "t.yaml", "timing", t, errors));
  EXPECT_EQ(t.at, 123456789.125);
  EXPECT_FALSE(ReadRecordText("at: soon\n", "t.yaml", "timing", t, errors));
  // back() on an empty vector is undefined, so the test stops here if no error was added.
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors.back().message.find("expected a number, got 'soon'"), std::string::npos);
}

// Only a whole ".." segment leaves the folder, so a/b..c/d.wav is accepted. Absolute paths, drive
// letters, backslashes and the empty path are refused on every platform.
TEST(Content, AssetPathsMayNotLeaveContent) {
  struct Case {
    const char* path;
    bool safe;
  };
  for (const Case c : {Case{"sounds/hurt.wav", true}, Case{"../secret.wav", false}, Case{"/etc/passwd", false},
                       Case{"sounds/../../x", false}, Case{"a/b..c/d.wav", true}, Case{"C:/x", false},
                       Case{"", false}, Case{"sounds\\..\\x", false}}) {
    EXPECT_EQ(IsSafeContentPath(c.path), c.safe) << c.path;
  }
  test::TestWorld w;
  EXPECT_FALSE(w.LoadYaml("objects:\n  - name: T\n    template: ../../etc/passwd\n", "t.yaml"));
  EXPECT_NE(w.ErrorText().find("must be relative to content/ and stay inside it"), std::string::npos) << w.ErrorText();
  // This path has an allowed form but names no file, so the error is a different one, placed at
  // the value: four spaces and "template: " put it at column 15.
  EXPECT_FALSE(w.LoadYaml("objects:\n  - name: T\n    template: templates/none.yaml\n", "t.yaml"));
  EXPECT_NE(w.ErrorText().find("t.yaml:3:15: asset 'templates/none.yaml' not found"), std::string::npos) << w.ErrorText();
}

TEST(Content, FailedLoadKeepsTheCurrentScene) {
  test::TestWorld w;
  ASSERT_TRUE(w.LoadYaml("objects:\n  - name: Keep\n    components: {Recorder: {label: keep}}\n"));
  EXPECT_FALSE(w.LoadYaml("objects:\n  - name: New\n    components: {Recorder: {count: x}}\n"));
  EXPECT_NE(w.Find("/Keep"), nullptr);
  EXPECT_EQ(w.Find("/New"), nullptr);
  // Runs a frame after the refused load, then counts: a single Recorder is Keep's own, so nothing
  // of New was left behind.
  w.Step();
  EXPECT_EQ(FindAll<Recorder>().size(), 1u);
}

}  // namespace

namespace {
using namespace engine;

TEST(Content, AliasBombsAreRefusedNotExpanded) {
  // Each level doubles the tree: 2^25 objects from a few lines.
  std::string yaml = "l0: &l0 {name: X}\n";
  // Each level holds the one below twice: l1 has 2 copies of l0, l2 has 4 and l25 has 33,554,432,
  // while the text grows by only one line per level.
  for (int i = 1; i <= 25; ++i)
    yaml += "l" + std::to_string(i) + ": &l" + std::to_string(i) + " {name: X, children: [*l" + std::to_string(i - 1) +
            ", *l" + std::to_string(i - 1) + "]}\n";
  yaml += "objects: [*l25]\n";
  // The anchors' own keys are unknown sections; the point is that this ends quickly with errors.
  test::TestWorld w;
  EXPECT_FALSE(w.LoadYaml(yaml, "t.yaml"));
  // The error text can be long, so a failure prints only its first 400 characters.
  EXPECT_NE(w.ErrorText().find("once its aliases are expanded"), std::string::npos) << w.ErrorText().substr(0, 400);
}

}  // namespace

// A type its users only declare (the interface's pictures) loads through the loader its own
// library adds by name; before that, a clear refusal.
namespace declared {
// Stays incomplete, so the code below may hold pointers to it but cannot create or read one.
struct Picture;
}
// Has to come before the first LoadAsset of this type, which would otherwise instantiate the
// general template.
template <>
struct engine::AssetType<declared::Picture> {
  static constexpr bool kByName = true;
  // This text is the key that AddLoader must be given, and it also appears in the refusal message.
  static const char* Name() { return "declared picture"; }
};

namespace {
// The refusal has to be checked first, since registering the loader changes the result for the
// same path.
TEST(Content, AssetsOfADeclaredTypeLoadThroughTheirNamedLoader) {
  test::TestWorld w;
  std::string error;
  EXPECT_FALSE(LoadAsset<declared::Picture>("build.yaml", error));
  EXPECT_EQ(error, "no loader for declared picture assets is registered");
  int loads = 0;
  AssetCache::AddLoader("declared picture", [&loads](const std::string&, const std::string&, std::string&) {
    ++loads;
    // The cast to a void pointer keeps the int's own deleter, so it is freed correctly. The test
    // only compares the pointer and never reads it as a Picture.
    return std::static_pointer_cast<void>(std::make_shared<int>(7));
  });
  error.clear();
  // The path that was refused above now loads, so the earlier failure was not remembered.
  const auto a = LoadAsset<declared::Picture>("build.yaml", error);
  ASSERT_TRUE(a) << error;
  EXPECT_EQ(LoadAsset<declared::Picture>("build.yaml", error), a) << "one shared copy";
  EXPECT_EQ(loads, 1);
}
}  // namespace
