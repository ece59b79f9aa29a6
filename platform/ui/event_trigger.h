// EventTrigger: per-event listener lists for pointer down, drag, up and click, each called with
// the pointer's position in pixels (origin bottom left, y up).
#pragma once
#include "content/events.h"
#include "ui/pointer.h"

namespace engine {

enum class EventTriggerType { PointerDown, Drag, PointerUp, PointerClick };
template <>
struct EnumNames<EventTriggerType> {
  static const std::vector<std::pair<const char*, EventTriggerType>>& values();
};

class EventTrigger : public Component, public PointerHandler {
  GLOAM_COMPONENT(EventTrigger, Component)
 public:
  struct Entry {
    EventTriggerType eventID = EventTriggerType::PointerClick;
    Event<Vec2> callback;
    static void Describe(Schema<Entry>& s);
  };
  std::vector<Entry> triggers;

  static void Describe(Schema<EventTrigger>& s);

  // Adds an entry for `type` with one code listener.
  void AddListener(EventTriggerType type, std::function<void(Vec2)> listener);

  void OnPointerDown(const PointerEventData& e) override { Fire(EventTriggerType::PointerDown, e); }
  void OnDrag(const PointerEventData& e) override { Fire(EventTriggerType::Drag, e); }
  void OnPointerUp(const PointerEventData& e) override { Fire(EventTriggerType::PointerUp, e); }
  void OnPointerClick(const PointerEventData& e) override {
    Fire(EventTriggerType::PointerClick, e);
  }

 private:
  void Fire(EventTriggerType type, const PointerEventData& e);
};

}  // namespace engine
