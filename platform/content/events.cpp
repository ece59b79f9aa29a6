// Content event bindings: reading {target, call, arg} and invoking them.
#include "content/events.h"

#include "core/log.h"

namespace engine {

void ReadBinding(const Node& n, EventBinding& b, LoadContext& ctx) {
  if (!n.IsMap()) return ctx.Error(n, "expected {target: path, call: Kind.Operation}");
  for (auto it = n.begin(); it != n.end(); ++it) {
    const std::string k = it->first.Scalar();
    if (k != "target" && k != "call" && k != "arg") ctx.Error(it->first, "unknown key '" + k + "' in event binding");
  }
  if (!n["call"] || !n["call"].IsScalar()) return ctx.Error(n, "event binding needs 'call: Kind.Operation'");
  b.call = n["call"].Scalar();
  if (const Node a = n["arg"]) FieldCodec<OpArg>::Read(a, b.arg, ctx);
  const size_t dot = b.call.find('.');
  if (dot == std::string::npos) return ctx.Error(n["call"], "expected 'Kind.Operation', got '" + b.call + "'");
  const std::string kindName = b.call.substr(0, dot), opName = b.call.substr(dot + 1);
  const ComponentKind* kind = nullptr;
  if (kindName == "SceneObject") {
    if (opName != "SetActive") return ctx.Error(n["call"], "SceneObject has no operation '" + opName + "'");
    b.setActive = true;
  } else {
    kind = Kinds::Find(kindName);
    if (!kind) return ctx.Error(n["call"], "unknown component kind '" + kindName + "'");
    b.op = SchemaOf(*kind).FindOp(opName);
    if (!b.op) return ctx.Error(n["call"], std::string(kind->name) + " has no operation '" + opName + "'");
  }
  if (n["target"] && !n["target"].IsScalar()) return ctx.Error(n["target"], "expected an object path");
  if (ctx.prepareOnly) return;
  const std::string rawPath = n["target"] && n["target"].IsScalar() ? n["target"].Scalar() : ".";
  const SourceMark mark = n["target"] ? n["target"].Mark() : n.Mark();
  EventBinding* slot = &b;
  SceneObject* from = ctx.object;
  std::string comp = ctx.component, field = ctx.field;
  ctx.Defer([slot, rawPath, mark, from, comp, field, kind](LoadContext& c) {
    c.object = from;
    c.component = comp;
    c.field = field;
    int index = 0;
    std::string_view path = LoadContext::SplitIndex(rawPath, index);
    SceneObject* o = c.ResolvePath(path);
    if (!o) return c.Error(mark, "no object at path '" + std::string(path) + "'");
    slot->targetObject = o;
    if (!kind) return;
    std::vector<Component*> all;
    o->CollectInChildren(*kind, true, all);
    std::erase_if(all, [o](Component* x) { return &x->object() != o; });
    if (index >= static_cast<int>(all.size()))
      return c.Error(mark, "object '" + std::string(path) + "' has no " + kind->name);
    slot->target = all[index];
  });
}

void InvokeBinding(const EventBinding& b, const OpArg& dyn) {
  if (b.setActive) {
    if (!b.targetObject) return;
    bool v = false;
    const OpArg& a = std::holds_alternative<std::monostate>(b.arg) ? dyn : b.arg;
    detail::FromOpArg(a, v);
    b.targetObject->SetActive(v);
    return;
  }
  if (!b.target || !b.op) return;
  b.op->call(b.target.get(), std::holds_alternative<std::monostate>(b.arg) ? dyn : b.arg);
}

}  // namespace engine
