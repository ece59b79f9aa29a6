// The input model: injected events queue up and are applied at the frame's input step.
#include "input/input.h"

#include <set>
#include <string>

#include "core/log.h"

namespace engine {

void RegisterInputWorld() {
  // First: the interface routes this frame's pointers from it.
  RegisterSubsystem({"input", 100, [](Engine&) -> std::unique_ptr<Subsystem> {
                       return std::make_unique<InputWorld>();
                     }});
}

// The event is only copied into the queue here; key, pointer and app state stay as they were until
// OnInput applies it.
void InputWorld::Inject(const PointerEvent& e) {
  Queued q;
  q.kind = Queued::Kind::Pointer;
  q.pointer = e;
  queue_.push_back(q);
}

void InputWorld::InjectKey(Key key, bool down) {
  Queued q;
  q.kind = Queued::Kind::Key;
  q.key = key;
  q.down = down;
  queue_.push_back(q);
}

void InputWorld::InjectMouseDelta(Vec2 pixels) {
  Queued q;
  q.kind = Queued::Kind::MouseDelta;
  q.delta = pixels;
  queue_.push_back(q);
}

void InputWorld::InjectAppEvent(AppEvent e) {
  Queued q;
  q.kind = Queued::Kind::App;
  q.app = e;
  queue_.push_back(q);
}

// Clears last frame's one-frame results, then applies the queued events in injection order. held_
// and background_ are not cleared, because they describe a lasting state that only a later event
// changes.
void InputWorld::OnInput() {
  for (auto& a : app_) a = false;
  for (auto& d : down_) d = false;
  for (auto& u : up_) u = false;
  mouseDelta_ = {0, 0};
  framePointers_.clear();
  // Swap so that events injected by listeners during routing wait for the next frame.
  applying_.swap(queue_);
  // The two vectors trade places every frame, so both keep their grown capacity.
  queue_.clear();
  // Called after the swap, so anything the observer injects also waits for the next frame.
  if (observer) observer->OnFrameInput();
  for (const Queued& q : applying_) {
    switch (q.kind) {
      case Queued::Kind::Pointer:
        if (observer) observer->OnPointer(q.pointer);
        framePointers_.push_back(q.pointer);
        break;
      case Queued::Kind::Key: {
        if (observer) observer->OnKey(q.key, q.down);
        size_t i = Index(q.key);
        // Index sends Key::None and out-of-range values to slot 0, which must stay false so that
        // reading such a key gives neutral results. The observer has still been told of the event.
        if (i == 0) break;
        // Edges come from comparing with held_, so a repeated down while the key is held does not
        // count as a new press. A press and release queued in the same frame set both down_ and
        // up_ and leave held_ false: GetKeyDown sees the tap although GetKey does not.
        if (q.down && !held_[i]) down_[i] = true;
        if (!q.down && held_[i]) up_[i] = true;
        held_[i] = q.down;
        break;
      }
      case Queued::Kind::MouseDelta:
        if (observer) observer->OnMouseDelta(q.delta);
        // Several movements in one frame add up: x deltas of 3 and 2 give 5, which GetAxis("Mouse
        // X") returns as 0.5.
        mouseDelta_ += q.delta;
        break;
      case Queued::Kind::App:
        // Both may arrive in one frame (a page's frames stop while hidden): the background still
        // counts, so the player comes back to the pause panel.
        if (q.app == AppEvent::Background) background_ = true;
        if (q.app == AppEvent::Foreground) background_ = false;
        // Repeats of one event within a frame collapse into a single flag.
        app_[static_cast<size_t>(q.app)] = true;
        break;
    }
  }
  applying_.clear();
}

InputWorld* InputWorld::Get() {
  if (!Engine::HasCurrent()) return nullptr;
  return Engine::Current().GetSubsystem<InputWorld>();
}

bool Input::GetKey(Key key) {
  auto* s = InputWorld::Get();
  return s && s->KeyHeld(key);
}
bool Input::GetKeyDown(Key key) {
  auto* s = InputWorld::Get();
  return s && s->KeyDown(key);
}
bool Input::GetKeyUp(Key key) {
  auto* s = InputWorld::Get();
  return s && s->KeyUp(key);
}

float Input::GetAxis(std::string_view name) {
  auto* s = InputWorld::Get();
  if (name == "Mouse X") return s ? s->mouseDelta().x * kMouseAxisScale : 0.0f;
  if (name == "Mouse Y") return s ? s->mouseDelta().y * kMouseAxisScale : 0.0f;
  // Shared by all engines in the process, so a name warns once per run, not once per engine. The
  // transparent std::less<> lets find take the string_view without building a string.
  static std::set<std::string, std::less<>> warned;
  if (warned.find(name) == warned.end()) {
    warned.emplace(name);
    Log::Warning("Input axis '" + std::string(name) + "' is not defined");
  }
  return 0.0f;
}

void Input::SetPointerLocked(bool locked) {
  // Takes effect at once rather than through the queue, and OnInput leaves it alone.
  if (auto* s = InputWorld::Get()) s->pointerLocked = locked;
}
bool Input::pointerLocked() {
  auto* s = InputWorld::Get();
  return s && s->pointerLocked;
}

void Input::InjectPointerDown(int id, Vec2 px) {
  // Without a current engine the event is dropped, not kept for a later one.
  if (auto* s = InputWorld::Get()) s->Inject({PointerEvent::Type::Down, id, px});
}
void Input::InjectPointerMove(int id, Vec2 px) {
  if (auto* s = InputWorld::Get()) s->Inject({PointerEvent::Type::Move, id, px});
}
void Input::InjectPointerUp(int id, Vec2 px) {
  if (auto* s = InputWorld::Get()) s->Inject({PointerEvent::Type::Up, id, px});
}
void Input::InjectKey(Key key, bool down) {
  if (auto* s = InputWorld::Get()) s->InjectKey(key, down);
}
void Input::InjectMouseDelta(Vec2 px) {
  if (auto* s = InputWorld::Get()) s->InjectMouseDelta(px);
}
void Input::InjectAppEvent(AppEvent e) {
  if (auto* s = InputWorld::Get()) s->InjectAppEvent(e);
}
bool Input::GetAppEvent(AppEvent e) {
  auto* s = InputWorld::Get();
  return s && s->AppEventThisFrame(e);
}
bool Input::inBackground() {
  auto* s = InputWorld::Get();
  return s && s->inBackground();
}

}  // namespace engine
