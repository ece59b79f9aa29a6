// Event lists: content bindings (target object, "Kind.Operation", optional argument) plus code
// listeners. A binding without its own argument receives the caller's argument, if any.
//   onClick: [{target: /PauseMenu, call: SettingsMenu.OpenSettings}]
//   onValueChanged: [{target: /Player, call: MobileFPSController.SetSensitivity}]
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/schema.h"

namespace engine {

struct EventBinding {
  Ref<SceneObject> targetObject;
  Ref<Component> target;       // null for SceneObject operations
  const OpDesc* op = nullptr;  // null for "SceneObject.SetActive"
  bool setActive = false;
  OpArg arg;                   // monostate: pass the caller's argument
  std::string call;            // as written, for messages
};

// Calls every binding; absent targets are skipped.
void InvokeBinding(const EventBinding& b, const OpArg& dynamicArg);
// Reads one binding map {target, call, arg}; errors go to ctx.
void ReadBinding(const Node& n, EventBinding& b, LoadContext& ctx);

template <class... A>
class Event {
  static_assert(sizeof...(A) <= 1, "events carry at most one argument");

 public:
  using Listener = std::function<void(A...)>;
  // Returns an id for RemoveListener.
  int AddListener(Listener l) {
    listeners_.push_back({nextId_, std::make_shared<Listener>(std::move(l))});
    return nextId_++;
  }
  // While the event runs, removed listeners are only marked (id 0) and dropped afterwards, so
  // that the others keep their places.
  void RemoveListener(int id) {
    if (invoking_ == 0) return void(std::erase_if(listeners_, [id](auto& p) { return p.first == id; }));
    for (auto& p : listeners_)
      if (p.first == id) p.first = 0;
  }
  void RemoveAllListeners() {
    if (invoking_ == 0) return listeners_.clear();
    for (auto& p : listeners_) p.first = 0;
  }
  int listenerCount() const {
    int n = 0;
    for (auto& p : listeners_) n += p.first != 0;
    return n;
  }

  // Listeners added while invoking are not called this time.
  void Invoke(A... a) {
    OpArg dyn = ToArg(a...);
    for (size_t i = 0, n = bindings.size(); i < n && i < bindings.size(); ++i) InvokeBinding(bindings[i], dyn);
    const size_t n = listeners_.size();
    ++invoking_;
    for (size_t i = 0; i < n && i < listeners_.size(); ++i) {
      if (listeners_[i].first == 0) continue;
      auto l = listeners_[i].second;  // held: a listener may add others and move the list
      (*l)(a...);
    }
    if (--invoking_ == 0) std::erase_if(listeners_, [](auto& p) { return p.first == 0; });
  }

  std::vector<EventBinding> bindings;  // from content

 private:
  static OpArg ToArg() { return {}; }
  template <class X>
  static OpArg ToArg(X x) {
    if constexpr (std::is_same_v<X, bool>) return OpArg{x};
    else if constexpr (std::is_enum_v<X> || std::is_integral_v<X>) return OpArg{static_cast<int>(x)};
    else if constexpr (std::is_floating_point_v<X>) return OpArg{static_cast<float>(x)};
    else if constexpr (std::is_convertible_v<X, std::string>) return OpArg{std::string(x)};
    else if constexpr (std::is_same_v<X, Vec2>) return OpArg{x};
    else return OpArg{};
  }
  std::vector<std::pair<int, std::shared_ptr<Listener>>> listeners_;
  int nextId_ = 1;
  int invoking_ = 0;
};

template <class... A>
struct FieldCodec<Event<A...>> {
  static const char* TypeName() { return "event"; }
  static void Read(const Node& n, Event<A...>& v, LoadContext& ctx) {
    v.bindings.clear();
    if (n.IsNull()) return;
    if (!n.IsSequence()) return ctx.Error(n, "expected a list of {target, call, arg}");
    v.bindings.resize(n.size());
    for (size_t i = 0; i < n.size(); ++i) ReadBinding(n[i], v.bindings[i], ctx);
  }
  static void Prefetch(const Node&, LoadContext&) {}
  static bool Present(const Event<A...>&) { return true; }
  // The bindings as content writes them.
  static FieldValue Value(const Event<A...>& v) {
    FieldValue out = FieldValue::List();
    for (const EventBinding& b : v.bindings) {
      FieldValue& m = out.Add(FieldValue::Map());
      if (b.targetObject) m.Set("target", FieldValue::Text(b.targetObject->path()));
      m.Set("call", FieldValue::Text(b.call));
      if (!std::holds_alternative<std::monostate>(b.arg)) m.Set("arg", FieldCodec<OpArg>::Value(b.arg));
    }
    return out;
  }
};

}  // namespace engine
