// EventTrigger: entries by pointer event, each called with the pointer's pixel position.
#include "ui/event_trigger.h"

namespace engine {

GLOAM_REGISTER(EventTrigger)

const std::vector<std::pair<const char*, EventTriggerType>>& EnumNames<EventTriggerType>::values() {
  static const std::vector<std::pair<const char*, EventTriggerType>> v{
      {"PointerDown", EventTriggerType::PointerDown},
      {"Drag", EventTriggerType::Drag},
      {"PointerUp", EventTriggerType::PointerUp},
      {"PointerClick", EventTriggerType::PointerClick}};
  return v;
}

void EventTrigger::Entry::Describe(Schema<Entry>& s) {
  s.field("eventID", &Entry::eventID).doc("the pointer event this entry answers");
  s.field("callback", &Entry::callback).doc("called with the pointer's position in pixels");
}

void EventTrigger::Describe(Schema<EventTrigger>& s) {
  s.field("triggers", &EventTrigger::triggers)
      .doc("the entries; several may answer the same event, in order");
}

void EventTrigger::AddListener(EventTriggerType type, std::function<void(Vec2)> listener) {
  Entry e;
  e.eventID = type;
  e.callback.AddListener(std::move(listener));
  triggers.push_back(std::move(e));
}

void EventTrigger::Fire(EventTriggerType type, const PointerEventData& e) {
  // By index: a callback may add entries (and so move the vector).
  for (size_t i = 0; i < triggers.size(); ++i) {
    if (triggers[i].eventID != type) continue;
    Event<Vec2> callback = triggers[i].callback;  // survives the entry list changing under it
    callback.Invoke(e.position);
  }
}

}  // namespace engine
