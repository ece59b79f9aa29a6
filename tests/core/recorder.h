// Test components shared by the core tests: a recorder of lifecycle calls and a few simple kinds.
#pragma once
#include <string>
#include <vector>

#include "content/events.h"
#include "content/schema.h"
#include "core/engine.h"

namespace coretest {

// Every recorder appends "<name>.<call>" to one shared journal.
std::vector<std::string>& Journal();

class Recorder : public engine::Component {
  GLOAM_COMPONENT(Recorder, engine::Component)
 public:
  std::string label = "r";
  int count = 0;
  float speed = 1.0f;             // [units/s, 0.01..100]
  std::vector<float> waits;       // [s, >= 0 each]
  float reach = 1.0f;             // [> 0]
  engine::Ref<engine::SceneObject> target;
  engine::Ref<Recorder> other;
  engine::Event<> onPoke;
  int pokes = 0;  // run-time state
  static void Describe(engine::Schema<Recorder>& s);

  void OnCreate() override { Note("create"); }
  void OnStart() override { Note("start"); }
  void OnUpdate() override { Note("update"); }
  void OnPhysicsStep() override { Note("step"); }
  void OnEnable() override { Note("enable"); }
  void OnDisable() override { Note("disable"); }
  void OnDestroy() override { Note("destroy"); }
  void Poke() {
    ++pokes;
    Note("poke");
  }
  void Add(int n) { count += n; }
  void Note(const char* what) { Journal().push_back(label + "." + what); }
};

// A record with a required reference, to show that records and lists of them are checked too.
struct Link {
  engine::Ref<Recorder> to;
  float weight = 1;
  static void Describe(engine::Schema<Link>& s);
};

class NeedsTarget : public engine::Component {
  GLOAM_COMPONENT(NeedsTarget, engine::Component)
 public:
  engine::Ref<Recorder> target;
  std::vector<Link> links;
  static void Describe(engine::Schema<NeedsTarget>& s);
};

}  // namespace coretest
