// Content event bindings: reading {target, call, arg} and invoking them.
#include "content/events.h"

#include "core/log.h"

namespace engine {

namespace {

// Turns a content map into a call that is ready to run, in two stages. ReadBinding reads the map
// through BindingFile, looks up the kind and operation straight away, and leaves the target to a
// callback given to ctx.DeferReference. InvokeBinding later works only from what those stages
// stored in the EventBinding, and does nothing while the target is unset.
struct BindingFile {
  Marked<std::string> target;
  Marked<std::string> call;
  OpArg arg;
  static void Describe(Schema<BindingFile>& s) {
    s.field("target", &BindingFile::target)
        .doc("the object whose component is called; the binding's own object when not given");
    s.field("call", &BindingFile::call).doc("\"Kind.Operation\" on that object, or SceneObject.SetActive");
    s.field("arg", &BindingFile::arg).doc("the operation's argument; when not given, the caller's");
  }
};

}  // namespace

void ReadBinding(const Node& n, EventBinding& b, LoadContext& ctx) {
  if (!n.IsMap()) return ctx.Error(n, "expected {target: path, call: Kind.Operation}");
  BindingFile f;
  // ctx may already hold errors from other nodes, so only growth past this count shows that this
  // map failed.
  const size_t before = ctx.errors.size();
  ReadFields(RecordSchemaOf<BindingFile>(), &f, n, ctx, "event binding");
  if (!f.call.given) return ctx.Error(n, "event binding needs 'call: Kind.Operation'");
  if (ctx.errors.size() != before) return;
  b.call = f.call.value;
  b.arg = f.arg;
  const size_t dot = b.call.find('.');
  if (dot == std::string::npos) return ctx.Error(f.call.at, "expected 'Kind.Operation', got '" + b.call + "'");
  // Splits at the first dot: "SettingsMenu.OpenSettings" gives kind "SettingsMenu" and operation
  // "OpenSettings".
  const std::string kindName = b.call.substr(0, dot), opName = b.call.substr(dot + 1);
  const ComponentKind* kind = nullptr;
  if (kindName == "SceneObject") {
    if (opName != "SetActive") return ctx.Error(f.call.at, "SceneObject has no operation '" + opName + "'");
    b.setActive = true;
  } else {
    kind = Kinds::Find(kindName);
    if (!kind) return ctx.Error(f.call.at, "unknown component kind '" + kindName + "'");
    b.op = SchemaOf(*kind).FindOp(opName);
    if (!b.op) return ctx.Error(f.call.at, std::string(kind->name) + " has no operation '" + opName + "'");
  }
  if (f.target.given && f.target.value.empty()) return ctx.Error(f.target.at, "expected an object path");
  if (ctx.prepareOnly) return;
  const SourceMark at = f.target.given ? f.target.at : n.Mark();
  // The callback writes through this address, so b must not move before it has run. The event
  // codec resizes its vector before reading the first binding, which keeps the elements in place.
  EventBinding* slot = &b;
  ctx.DeferReference(f.target.given ? f.target.value : ".", at,
                     [slot, kind, at](LoadContext& c, SceneObject& o, int index, std::string_view path) {
                       slot->targetObject = &o;
                       if (!kind) return;
                       std::vector<Component*> all;
                       o.CollectInChildren(*kind, true, all);
                       // The search also covers children, so their components are dropped before
                       // index counts. With two components of the kind on the object itself, index
                       // 1 picks the second.
                       std::erase_if(all, [&o](Component* x) { return &x->object() != &o; });
                       if (index >= static_cast<int>(all.size()))
                         return c.Error(at, "object '" + std::string(path) + "' has no " + kind->name);
                       slot->target = all[index];
                     });
}

void InvokeBinding(const EventBinding& b, const OpArg& dyn) {
  if (b.setActive) {
    if (!b.targetObject) return;
    bool v = false;
    // Only monostate counts as not given, so a binding's own false still wins over the caller's
    // argument.
    const OpArg& a = std::holds_alternative<std::monostate>(b.arg) ? dyn : b.arg;
    detail::FromOpArg(a, v);
    b.targetObject->SetActive(v);
    return;
  }
  if (!b.target || !b.op) return;
  b.op->call(b.target.get(), std::holds_alternative<std::monostate>(b.arg) ? dyn : b.arg);
}

}  // namespace engine
