// A test component that writes down every touch notification it receives, as "Kind other-tag".
#pragma once
#include <string>
#include <vector>

#include "content/schema.h"
#include "core/engine.h"
#include "core/object.h"
#include "physics/collider.h"

namespace engine::test {

class TouchLog : public Component {
  GLOAM_COMPONENT(TouchLog, Component)
 public:
  static void Describe(Schema<TouchLog>&) {}
  void OnTriggerEnter(Collider& o) override { events.push_back("TriggerEnter " + o.tag()); }
  void OnTriggerExit(Collider& o) override { events.push_back("TriggerExit " + o.tag()); }
  void OnContactEnter(Collider& o) override { events.push_back("ContactEnter " + o.tag()); }
  void OnContactExit(Collider& o) override { events.push_back("ContactExit " + o.tag()); }
  std::vector<std::string> Take() {
    auto e = std::move(events);
    events.clear();
    return e;
  }
  std::vector<std::string> events;
};

// Destroys its own object at once when anything enters one of its volumes.
class DestroyOnTouch : public Component {
  GLOAM_COMPONENT(DestroyOnTouch, Component)
 public:
  static void Describe(Schema<DestroyOnTouch>&) {}
  void OnTriggerEnter(Collider&) override;
};

}  // namespace engine::test
