// State dumps: objects in scene order, depth first, inactive ones included.
#include "app/dump.h"

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "content/codecs.h"
#include "core/file_write.h"
#include "core/log.h"
#include "content/schema.h"
#include "core/engine.h"
#include "core/object.h"
#include "core/scene.h"
#include "core/time.h"
#include "render/render_settings.h"

namespace gloam {
using namespace engine;

namespace {

// Turns the running game's state into YAML and reads single fields by name, both through the
// component schemas. DumpState writes one frame as a map: DumpStateList wraps a single one, while
// DumpWriter gathers several in one emitter during a run. DumpWriter needs its calls in order:
// Parse, then AfterFrame for each frame, then Write once, which closes the list.
FieldValue Triple(const Vec3& v) { return FieldValue::Floats({v.x, v.y, v.z}); }

// A layer without a name is written as its number, so an unnamed layer 9 reads "9".
std::string LayerName(int layer) {
  const std::string n = Layers::LayerToName(layer);
  return n.empty() ? std::to_string(layer) : n;
}

FieldValue ComponentValue(const Component& c) {
  FieldValue n = FieldValue::Map();
  n.flow = false;
  n.Set("kind", FieldValue::Text(c.kind().name));
  n.Set("enabled", FieldValue::Bool(c.enabled()));
  FieldValue fields = FieldValue::Map();
  fields.flow = false;
  // Fields without a value reader are left out. ReadFieldValue likewise reports them as not there.
  for (const FieldDesc& f : SchemaOf(c.kind()).fields)
    if (f.value) fields.Set(f.name, f.value(&c));
  if (!fields.entries.empty()) n.Set("fields", std::move(fields));
  FieldValue units = FieldValue::Map();
  units.flow = false;
  for (const FieldDesc& f : SchemaOf(c.kind()).fields)
    if (!f.unit.empty()) units.Set(f.name, FieldValue::Text(f.unit));
  if (!units.entries.empty()) n.Set("units", std::move(units));
  return n;
}

// Writes the object and then its children as further entries of the same flat list, so only the
// path shows who the parent is. The caller must have a sequence open on the emitter.
void DumpObject(const SceneObject& o, YAML::Emitter& out) {
  const Transform& t = o.transform();
  FieldValue n = FieldValue::Map();
  n.flow = false;
  n.Set("path", FieldValue::Text(o.path()));
  n.Set("active", FieldValue::Bool(o.activeInHierarchy()));
  n.Set("activeSelf", FieldValue::Bool(o.activeSelf()));
  n.Set("tag", FieldValue::Text(o.tag()));
  n.Set("layer", FieldValue::Text(LayerName(o.layer())));
  n.Set("position", Triple(t.position()));
  n.Set("rotation", Triple(t.eulerAngles()));
  n.Set("scale", Triple(t.lossyScale()));
  FieldValue comps = FieldValue::List();
  comps.flow = false;
  // The transform is skipped because its placement is already written above. Components waiting to
  // be destroyed are skipped too.
  for (const auto& c : o.components())
    if (&c->kind() != &Transform::StaticKind() && !c->destroyRequested()) comps.Add(ComponentValue(*c));
  if (!comps.items.empty()) n.Set("components", std::move(comps));
  EmitFieldValue(out, n);
  for (const Transform* child : t.children()) DumpObject(child->object(), out);
}

// Descends "a.b.c" into a value's maps.
bool Descend(const FieldValue& top, const std::string& keys, FieldValue& out, std::string& error) {
  const FieldValue* value = &top;
  size_t start = 0;
  // For "a.b" the first round takes "a" and moves start to 2, the second takes "b" and moves it to
  // the end. Empty keys give the top value itself, and "a." reads the same as "a".
  while (start < keys.size()) {
    const size_t dot = keys.find('.', start);
    const std::string key = keys.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    // A value that is not a map has no keys to offer, so going deeper into a number or text fails
    // with the same message as a missing key.
    const FieldValue* next = value->kind == FieldValue::Kind::Map ? value->Find(key) : nullptr;
    if (!next) {
      error = "no key '" + key + "'";
      return false;
    }
    value = next;
    start = dot == std::string::npos ? keys.size() : dot + 1;
  }
  out = *value;
  return true;
}

void DumpState(Engine& engine, long long frame, YAML::Emitter& out) {
  out << YAML::BeginMap;
  out << YAML::Key << "frame" << YAML::Value << frame;
  out << YAML::Key << "time" << YAML::Value << Time::time();
  out << YAML::Key << "scene" << YAML::Value << engine.scenes().activeName();
  FieldValue render = FieldValue::Map();
  render.Set("fog", FieldValue::Bool(RenderSettings::Get().fog));
  render.Set("fogDensity", FieldValue::Float(RenderSettings::Get().fogDensity));
  out << YAML::Key << "render" << YAML::Value;
  EmitFieldValue(out, render);
  out << YAML::Key << "objects" << YAML::Value << YAML::BeginSeq;
  for (SceneObject* root : engine.scene().roots()) DumpObject(*root, out);
  // Objects kept across scene loads live in a scene of their own and follow the active scene's.
  for (SceneObject* root : engine.persistentScene().roots()) DumpObject(*root, out);
  out << YAML::EndSeq << YAML::EndMap;
}

bool ReadFieldValue(Engine& engine, const std::string& path, const std::string& field, FieldValue& out,
                    std::string& error) {
  // "render" and "scene" are taken before the object lookup, so objects with those exact paths
  // cannot be read here.
  if (path == "render") {
    if (field == "fogDensity") return out = FieldValue::Float(RenderSettings::Get().fogDensity), true;
    if (field == "fog") return out = FieldValue::Bool(RenderSettings::Get().fog), true;
    error = "render has no '" + field + "' (fog, fogDensity)";
    return false;
  }
  if (path == "scene") {
    if (field == "name") return out = FieldValue::Text(engine.scenes().activeName()), true;
    error = "scene has no '" + field + "' (name)";
    return false;
  }
  SceneObject* o = engine.FindObject(path);
  if (!o) {
    error = "no object " + path;
    return false;
  }
  const Transform& t = o->transform();
  if (field == "active") return out = FieldValue::Bool(o->activeInHierarchy()), true;
  if (field == "activeSelf") return out = FieldValue::Bool(o->activeSelf()), true;
  if (field == "tag") return out = FieldValue::Text(o->tag()), true;
  if (field == "layer") return out = FieldValue::Text(LayerName(o->layer())), true;
  if (field == "position") return out = Triple(t.position()), true;
  if (field == "rotation") return out = Triple(t.eulerAngles()), true;
  if (field == "scale") return out = Triple(t.lossyScale()), true;
  const size_t dot = field.find('.');
  if (dot == std::string::npos) {
    error = "field '" + field + "' needs the form Kind.field";
    return false;
  }
  const std::string kindName = field.substr(0, dot);
  const std::string rest = field.substr(dot + 1);
  // The first live component of the kind answers, and a second one of the same kind on the object
  // is never reached.
  for (const auto& c : o->components()) {
    if (c->destroyRequested() || kindName != c->kind().name) continue;
    if (rest == "enabled") return out = FieldValue::Bool(c->enabled()), true;
    const size_t dot2 = rest.find('.');
    // For "Kind.size.x" rest is "size.x", name is "size" and the key left for Descend is "x".
    // Without a second dot, dot2 is npos and substr takes all of rest.
    const std::string name = rest.substr(0, dot2);
    const FieldDesc* f = SchemaOf(c->kind()).FindField(name);
    if (!f || !f->value) {
      error = kindName + " has no field '" + name + "'";
      return false;
    }
    const FieldValue value = f->value(c.get());
    if (dot2 == std::string::npos) return out = value, true;
    if (!Descend(value, rest.substr(dot2 + 1), out, error)) {
      // Descend names only the missing key, so the object and the full field are put in front.
      error = path + " " + field + ": " + error;
      return false;
    }
    return true;
  }
  error = "object " + path + " has no " + kindName;
  return false;
}

}  // namespace

std::string DumpStateList(Engine& engine, long long frame) {
  YAML::Emitter out;
  out.SetFloatPrecision(6);
  out << YAML::BeginSeq;
  DumpState(engine, frame, out);
  out << YAML::EndSeq;
  return out.c_str();
}

bool ReadField(Engine& engine, const std::string& path, const std::string& field, FieldValue& value,
               std::string& error) {
  return ReadFieldValue(engine, path, field, value, error);
}

struct DumpWriter::Out {
  YAML::Emitter emitter;
};
DumpWriter::DumpWriter() : out_(std::make_unique<Out>()) {}
// Defined here because unique_ptr can delete Out only where the struct is complete; the header
// merely declares it.
DumpWriter::~DumpWriter() = default;

bool DumpWriter::Parse(const std::string& text) {
  frames_.clear();
  size_t start = 0;
  // The test allows start to equal the size, so "0,60," yields an empty last part and is refused,
  // as is an empty text.
  while (start <= text.size()) {
    const size_t comma = text.find(',', start);
    const std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
    // refuse a good number.
    errno = 0;
    const long long v = std::strtoll(part.c_str(), &end, 10);
    // The list is emptied on failure, so enabled() is false after a bad text and no half-read list
    // remains.
    if (part.empty() || *end != 0 || errno == ERANGE || v < 0) return frames_.clear(), false;
    frames_.push_back(v);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return !frames_.empty();
}

// Entries follow the order of the run, not of the list. The return after the first match means a
// frame listed twice is written once.
void DumpWriter::AfterFrame(Engine& engine, long long framesRun) {
  for (long long f : frames_) {
    if (f != framesRun) continue;
    YAML::Emitter& out = out_->emitter;
    // The precision is set before any number is emitted, and the list is opened only when the
    // first listed frame arrives.
    if (!open_) out.SetFloatPrecision(6), out.SetDoublePrecision(6), out << YAML::BeginSeq, open_ = true;
    DumpState(engine, framesRun, out);
    ++written_;
    return;
  }
}

namespace {
bool WriteDumpText(const std::string& path, const std::string& text) {
  std::string error;
  if (WriteFileReplacing(path, text, error)) return true;
  std::fprintf(stderr, "gloam: cannot write the dump: %s\n", Printable(error).c_str());
  return false;
}
}  // namespace

bool WriteStateDump(Engine& engine, long long frame, const std::string& path) {
  return WriteDumpText(path, DumpStateList(engine, frame) + "\n");
}

bool DumpWriter::Write(const std::string& path) {
  YAML::Emitter& out = out_->emitter;
  // When no listed frame was reached the list is opened here, so the file still holds a valid
  // empty list.
  if (!open_) out << YAML::BeginSeq, open_ = true;
  out << YAML::EndSeq;
  if (!WriteDumpText(path, std::string(out.c_str(), out.size()) + "\n")) return false;
  std::printf("gloam: dump of %d frames written to %s\n", written_, path.c_str());
  return true;
}

std::string DumpWriter::Unreached(long long framesRun) const {
  std::string out;
  for (long long f : frames_)
    if (f > framesRun) out += (out.empty() ? "" : ", ") + std::to_string(f);
  return out;
}

long long DumpWriter::LastFrame() const {
  // Parse refuses negative numbers, so -1 cannot be mistaken for a listed frame.
  long long last = -1;
  for (long long f : frames_) last = std::max(last, f);
  return last;
}

}  // namespace gloam
