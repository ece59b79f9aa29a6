// Content files of awkward shapes: each is reported as a load error with a position, none crashes,
// and the scene the game was in stays.
#include <gtest/gtest.h>

#include "content/events.h"
#include "content/schema.h"
#include "support/test_world.h"

namespace review {
using namespace engine;

// Feeds short YAML texts to a test world and checks that bad ones come back as positioned errors
// while the live scene is left alone. Two small component kinds give the loader its targets: one
// has a field of each shape the cases need, the other a single required reference. Helper
// functions wrap a field body or a depth of nesting into a whole scene text. The last test leaves
// content aside and checks that an event copes with its listeners changing while it runs.
struct RvRecord {
  float a = 0;
  static void Describe(Schema<RvRecord>& s) { s.field("a", &RvRecord::a); }
};

class RvFields : public Component {
  GLOAM_COMPONENT(RvFields, Component)
 public:
  int i = 0;
  float f = 0;
  bool b = false;
  std::string s;
  Vec3 v{};
  Vec4 col{};
  Quat rot{1, 0, 0, 0};
  std::vector<int> list;
  Ref<SceneObject> ref;
  std::vector<Ref<SceneObject>> refs;
  Event<> ev;
  RvRecord rec;
  LayerMask mask;
  // Not described in the schema, so content cannot set it; only Poke() changes it.
  int pokes = 0;
  static void Describe(Schema<RvFields>& s) {
    s.field("i", &RvFields::i);
    s.field("f", &RvFields::f);
    s.field("b", &RvFields::b);
    s.field("s", &RvFields::s);
    s.field("v", &RvFields::v);
    s.field("col", &RvFields::col);
    s.field("rot", &RvFields::rot);
    s.field("list", &RvFields::list);
    s.field("ref", &RvFields::ref);
    s.field("refs", &RvFields::refs);
    s.field("ev", &RvFields::ev);
    s.field("rec", &RvFields::rec);
    s.field("mask", &RvFields::mask);
    // Makes the method callable from content as RvFields.Poke, the form the event cases use.
    s.op("Poke", &RvFields::Poke);
  }
  void Poke() { ++pokes; }
};
GLOAM_REGISTER(RvFields)

class RvNeeds : public Component {
  GLOAM_COMPONENT(RvNeeds, Component)
 public:
  Ref<SceneObject> target;
  // A scene that leaves this unset or unresolved is refused, which turns a failed lookup into a
  // load error that a test can see.
  static void Describe(Schema<RvNeeds>& s) { s.field("target", &RvNeeds::target).required(); }
};
GLOAM_REGISTER(RvNeeds)

std::string Nested(int depth) {
  // Nested(1) gives objects: [{name: n, children: [{name: leaf}]}], so the leaf sits below as many
  // parents as depth says.
  std::string s = "objects: [";
  for (int i = 0; i < depth; ++i) s += "{name: n, children: [";
  s += "{name: leaf}";
  for (int i = 0; i < depth; ++i) s += "]}";
  return s + "]";
}

// Fields("{i: 5}") gives one object A whose RvFields component has the body {i: 5}. The body is
// pasted in unquoted, so it may be any YAML, including shapes that are not a map.
std::string Fields(const std::string& body) { return "objects: [{name: A, components: {RvFields: " + body + "}}]"; }

TEST(ReviewContent, MalformedShapesAreErrorsNotCrashes) {
  // The list goes from the outside in: the document, objects, their own keys, then component
  // fields. Among the less obvious entries are bytes that are not valid UTF-8, anchors that
  // contain themselves and would never end if followed, integers too large for 32 bits, and 1e999,
  // which is beyond the range of a double.
  const std::vector<std::string> cases = {
      "hello", "[1, 2]", "objects: 5", "objects: {a: b}", "objects: [5]", "objects: [~]", "objects: [[1]]",
      "objects: [{name: [a]}]", "objects: [{name: A, components: 5}]", "objects: [{name: A, components: [5]}]",
      "objects: [{name: A, components: [{RvFields: 5}]}]", "objects: [{name: A, components: {RvFields: [1]}}]",
      "objects: [{name: A, components: {? [x] : {}}}]", "objects: [{? {a: 1} : 2}]",
      "objects: [{name: A, children: 5}]", "objects: [{name: A, children: [5]}]",
      "objects: [{name: A, position: {x: 1}}]", "objects: [{name: A, position: [1, [2], 3]}]",
      "objects: [{name: A, layer: [1]}]", "objects: [{name: A, layer: 99999999999}]",
      "objects: [{name: A, active: [1]}]", "objects: [{name: A, scale: {}}]",
      "objects: [{name: A, template: [x]}]", "objects: [{name: A, template: ~}]",
      "objects: [{name: A, template: ../x.yaml}]", "objects: [", "objects: [{name: \xff\xfe\x80}, 5]",
      "{objects: [], ? [k] : v}", "objects: [&a {name: A, children: [*a]}]",
      "objects: [&b {name: A, components: {RvFields: {rec: *b}}}]",
      Fields("{i: {a: 1}}"), Fields("{i: 99999999999}"), Fields("{i: -99999999999}"), Fields("{i: 1e999}"),
      Fields("{f: [1]}"), Fields("{f: 1e999}"), Fields("{f: nan}"), Fields("{f: inf}"), Fields("{b: 2}"),
      Fields("{s: {a: 1}}"), Fields("{v: 5}"), Fields("{v: [1, 2, 3, 4]}"), Fields("{col: '#'}"),
      Fields("{col: '#-10000'}"), Fields("{col: '#+1+2+3'}"), Fields("{col: '# 1 2 3'}"), Fields("{rot: [x, 1, 2]}"),
      Fields("{list: 5}"), Fields("{list: [[1]]}"), Fields("{ref: [a]}"), Fields("{ref: /Nowhere}"),
      Fields("{ref: 'A#x'}"), Fields("{ev: 5}"), Fields("{ev: [5]}"), Fields("{ev: [{call: [x]}]}"),
      Fields("{ev: [{call: RvFields}]}"), Fields("{ev: [{call: Nope.X}]}"),
      Fields("{ev: [{target: [1], call: RvFields.Poke}]}"), Fields("{ev: [{call: RvFields.Poke, arg: {a: 1}}]}"),
      Fields("{rec: 5}"), Fields("{rec: {nope: 1}}"), Fields("{mask: 5}"), Fields("{mask: [[1]]}"),
      Fields("{mask: [NoSuchLayer]}"), Fields("{nope: 1}"), Fields("5"),
  };
  test::TestWorld w;
  // All cases share this world, so a text that was wrongly accepted would replace Keep and also
  // fail the lookup at the end of the loop.
  ASSERT_TRUE(w.LoadYaml("objects: [{name: Keep}]")) << w.ErrorText();
  for (const std::string& text : cases) {
    // Starts as true so that a load that throws, and so never assigns it, counts as accepted and
    // fails the next check too.
    bool ok = true;
    EXPECT_NO_THROW(ok = w.LoadYaml(text)) << text;
    EXPECT_FALSE(ok) << "accepted: " << text;
    for (auto& e : w.errors) EXPECT_GT(e.line, 0) << text << " -> " << e.ToString();
    EXPECT_NE(w.Find("/Keep"), nullptr) << text;
  }
}

// Integers are decimal as written (a leading zero is not octal) or 0x hex; colours are hex digits.
TEST(ReviewContent, NumbersReadAsWritten) {
  struct Case {
    const char* body;
    int i;
  };
  // 08 is not even a valid octal number, and 010 would be 8 if read as one. The last two are the
  // limits of a 32-bit int, which must load without being taken for overflow.
  for (const Case c : {Case{"{i: 010}", 10}, Case{"{i: 08}", 8}, Case{"{i: 0x10}", 16}, Case{"{i: -0x10}", -16}, Case{"{i: -2147483648}", -2147483648},
                       Case{"{i: 2147483647}", 2147483647}}) {
    test::TestWorld w;
    ASSERT_TRUE(w.LoadYaml(Fields(c.body))) << c.body << "\n" << w.ErrorText();
    EXPECT_EQ(w.Get<RvFields>("/A")->i, c.i) << c.body;
  }
  test::TestWorld w;
  ASSERT_TRUE(w.LoadYaml(Fields("{col: '#FF800040'}"))) << w.ErrorText();
  // The digit pairs are red, green, blue and alpha: FF is 255/255, 80 is 128/255, 00 is 0 and 40
  // is 64/255.
  EXPECT_EQ(w.Get<RvFields>("/A")->col, (Vec4{1.0f, 128 / 255.0f, 0, 64 / 255.0f}));
}

// A field given twice would leave the first value's pending references pointing into storage the
// second one replaced.
TEST(ReviewContent, FieldGivenTwiceIsAnError) {
  // In the first two bodies the second value is longer than the first, so the list would have to
  // grow. The third repeats a key inside a nested record, where the rule holds as well.
  for (const char* body : {"{ev: [{call: RvFields.Poke}], ev: [{call: RvFields.Poke}, {call: RvFields.Poke}]}",
                           "{refs: [.], refs: [., ., ., .]}", "{rec: {a: 1, a: 2}}"}) {
    test::TestWorld w;
    EXPECT_FALSE(w.LoadYaml(Fields(body))) << body;
    EXPECT_NE(w.ErrorText().find("given twice"), std::string::npos) << body << "\n" << w.ErrorText();
  }
}

TEST(ReviewContent, DeepButFiniteNestingLoads) {
  test::TestWorld w;
  EXPECT_TRUE(w.LoadYaml(Nested(60))) << w.ErrorText();
  bool ok = true;
  // Recursing once per level could exhaust the stack at this depth, and that ends the process
  // without an exception. The load must therefore stop at a limit and report an error.
  EXPECT_NO_THROW(ok = w.LoadYaml(Nested(100000)));
  EXPECT_FALSE(ok);
}

// A scene's references resolve among its own objects and the survivors, never in the scene it
// replaces (whose objects are gone once it is live).
TEST(ReviewContent, ReferencesDoNotResolveIntoTheReplacedScene) {
  test::TestWorld w;
  ASSERT_TRUE(w.LoadYaml("objects: [{name: Old}]")) << w.ErrorText();
  // /Old is still live while this text loads, so a lookup in the running scene would find it and
  // accept the reference.
  EXPECT_FALSE(w.LoadYaml("objects: [{name: New, components: {RvNeeds: {target: /Old}}}]"));
  EXPECT_NE(w.ErrorText().find("no object at path '/Old'"), std::string::npos) << w.ErrorText();
  EXPECT_NE(w.Find("/Old"), nullptr);
}

// Event listeners that remove themselves while the event runs do not make others miss it.
TEST(ReviewContent, ListenerRemovingItselfDoesNotSkipTheNext) {
  Event<> ev;
  std::vector<int> calls;
  int first = 0;
  // The listener captures first by reference because its id is known only once AddListener
  // returns. By the time Invoke runs, the id has been stored.
  first = ev.AddListener([&] {
    calls.push_back(1);
    ev.RemoveListener(first);
  });
  ev.AddListener([&] { calls.push_back(2); });
  ev.AddListener([&] { calls.push_back(3); });
  // Walking the live list by index would go wrong here: removing entry 0 moves listener 2 into its
  // place, and the next step goes straight to listener 3.
  ev.Invoke();
  EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));
  calls.clear();
  ev.Invoke();
  // The removal takes effect from the next call on, so listener 1 is gone and the order of the
  // others is kept.
  EXPECT_EQ(calls, (std::vector<int>{2, 3}));
  EXPECT_EQ(ev.listenerCount(), 2);
}

}  // namespace review
