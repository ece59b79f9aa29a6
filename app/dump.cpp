// State dumps: objects in scene order, depth first, inactive ones included.
#include "app/dump.h"

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "content/codecs.h"
#include "core/file_write.h"
#include "content/schema.h"
#include "core/engine.h"
#include "core/object.h"
#include "core/scene.h"
#include "core/time.h"
#include "render/render_settings.h"

namespace gloam {
using namespace engine;

namespace {

YAML::Node ShownToYaml(const std::string& shown);

YAML::Node Seq(const Vec3& v) {
  YAML::Node n(YAML::NodeType::Sequence);
  n.SetStyle(YAML::EmitterStyle::Flow);
  n.push_back(v.x), n.push_back(v.y), n.push_back(v.z);
  return n;
}

std::string LayerName(int layer) {
  const std::string n = Layers::LayerToName(layer);
  return n.empty() ? std::to_string(layer) : n;
}

YAML::Node ComponentNode(const Component& c) {
  YAML::Node n;
  n["kind"] = c.kind().name;
  n["enabled"] = c.enabled();
  YAML::Node fields(YAML::NodeType::Map);
  for (const FieldDesc& f : SchemaOf(c.kind()).fields)
    if (f.show) fields[f.name] = ShownToYaml(f.show(&c));
  if (fields.size()) n["fields"] = fields;
  YAML::Node units(YAML::NodeType::Map);
  for (const FieldDesc& f : SchemaOf(c.kind()).fields)
    if (!f.unit.empty()) units[f.name] = f.unit;
  if (units.size()) n["units"] = units;
  return n;
}

void DumpObject(const SceneObject& o, YAML::Emitter& out) {
  const Transform& t = o.transform();
  YAML::Node n;
  n["path"] = o.path();
  n["active"] = o.activeInHierarchy();
  n["activeSelf"] = o.activeSelf();
  n["tag"] = o.tag();
  n["layer"] = LayerName(o.layer());
  n["position"] = Seq(t.position());
  n["rotation"] = Seq(t.eulerAngles());
  n["scale"] = Seq(t.lossyScale());
  YAML::Node comps(YAML::NodeType::Sequence);
  for (const auto& c : o.components())
    if (&c->kind() != &Transform::StaticKind() && !c->destroyRequested()) comps.push_back(ComponentNode(*c));
  if (comps.size()) n["components"] = comps;
  out << n;
  for (const Transform* child : t.children()) DumpObject(child->object(), out);
}

// Descends "a.b.c" into a parsed value.
bool Descend(const YAML::Node& top, const std::string& keys, YAML::Node& out, std::string& error) {
  YAML::Node value;
  value.reset(top);  // reset, not assignment: assigning a node writes through to its target
  size_t start = 0;
  while (start < keys.size()) {
    const size_t dot = keys.find('.', start);
    const std::string key = keys.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    const YAML::Node& here = value;
    if (!here.IsMap() || !here[key]) {
      error = "no key '" + key + "'";
      return false;
    }
    value.reset(here[key]);
    start = dot == std::string::npos ? keys.size() : dot + 1;
  }
  out.reset(value);
  return true;
}

// A field's shown text as YAML: "(x, y, z)" tuples become sequences, lists and records their
// flow forms; anything else stays a plain string.
YAML::Node ShownToYaml(const std::string& shown) {
  if (shown.size() >= 2 && shown.front() == '(' && shown.back() == ')') {
    try {
      YAML::Node n = YAML::Load("[" + shown.substr(1, shown.size() - 2) + "]");
      n.SetStyle(YAML::EmitterStyle::Flow);
      return n;
    } catch (const YAML::Exception&) {
    }
  }
  if (!shown.empty() && (shown.front() == '[' || shown.front() == '{')) {
    try {
      YAML::Node n = YAML::Load(shown);
      if (n.IsSequence() || n.IsMap()) return n;
    } catch (const YAML::Exception&) {
    }
  }
  return YAML::Node(shown);
}

void DumpState(Engine& engine, long long frame, YAML::Emitter& out) {
  out << YAML::BeginMap;
  out << YAML::Key << "frame" << YAML::Value << frame;
  out << YAML::Key << "time" << YAML::Value << Time::time();
  out << YAML::Key << "scene" << YAML::Value << engine.scenes().activeName();
  out << YAML::Key << "render" << YAML::Value << YAML::Flow << YAML::BeginMap;
  out << YAML::Key << "fog" << YAML::Value << RenderSettings::Get().fog;
  out << YAML::Key << "fogDensity" << YAML::Value << RenderSettings::Get().fogDensity;
  out << YAML::EndMap;
  out << YAML::Key << "objects" << YAML::Value << YAML::BeginSeq;
  for (SceneObject* root : engine.scene().roots()) DumpObject(*root, out);
  for (SceneObject* root : engine.persistentScene().roots()) DumpObject(*root, out);
  out << YAML::EndSeq << YAML::EndMap;
}

bool ReadFieldNode(Engine& engine, const std::string& path, const std::string& field, YAML::Node& out,
                   std::string& error) {
  if (path == "render") {
    if (field == "fogDensity") return out.reset(YAML::Node(RenderSettings::Get().fogDensity)), true;
    if (field == "fog") return out.reset(YAML::Node(RenderSettings::Get().fog)), true;
    error = "render has no '" + field + "' (fog, fogDensity)";
    return false;
  }
  if (path == "scene") {
    if (field == "name") return out.reset(YAML::Node(engine.scenes().activeName())), true;
    error = "scene has no '" + field + "' (name)";
    return false;
  }
  SceneObject* o = engine.FindObject(path);
  if (!o) {
    error = "no object " + path;
    return false;
  }
  const Transform& t = o->transform();
  if (field == "active") return out.reset(YAML::Node(o->activeInHierarchy())), true;
  if (field == "activeSelf") return out.reset(YAML::Node(o->activeSelf())), true;
  if (field == "tag") return out.reset(YAML::Node(o->tag())), true;
  if (field == "layer") return out.reset(YAML::Node(LayerName(o->layer()))), true;
  if (field == "position") return out.reset(Seq(t.position())), true;
  if (field == "rotation") return out.reset(Seq(t.eulerAngles())), true;
  if (field == "scale") return out.reset(Seq(t.lossyScale())), true;
  const size_t dot = field.find('.');
  if (dot == std::string::npos) {
    error = "field '" + field + "' needs the form Kind.field";
    return false;
  }
  const std::string kindName = field.substr(0, dot);
  const std::string rest = field.substr(dot + 1);
  for (const auto& c : o->components()) {
    if (c->destroyRequested() || kindName != c->kind().name) continue;
    if (rest == "enabled") return out.reset(YAML::Node(c->enabled())), true;
    const size_t dot2 = rest.find('.');
    const std::string name = rest.substr(0, dot2);
    const FieldDesc* f = SchemaOf(c->kind()).FindField(name);
    if (!f || !f->show) {
      error = kindName + " has no field '" + name + "'";
      return false;
    }
    const YAML::Node value = ShownToYaml(f->show(c.get()));
    if (dot2 == std::string::npos) return out.reset(value), true;
    if (!Descend(value, rest.substr(dot2 + 1), out, error)) {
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

bool ReadField(Engine& engine, const std::string& path, const std::string& field, std::string& yaml,
               std::string& error) {
  YAML::Node value;
  if (!ReadFieldNode(engine, path, field, value, error)) return false;
  YAML::Emitter e;
  e << YAML::Flow << value;
  yaml = e.c_str();
  return true;
}

struct DumpWriter::Out {
  YAML::Emitter emitter;
};
DumpWriter::DumpWriter() : out_(std::make_unique<Out>()) {}
DumpWriter::~DumpWriter() = default;

bool DumpWriter::Parse(const std::string& text) {
  frames_.clear();
  size_t start = 0;
  while (start <= text.size()) {
    const size_t comma = text.find(',', start);
    const std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(part.c_str(), &end, 10);
    if (part.empty() || *end != 0 || errno == ERANGE || v < 0) return frames_.clear(), false;
    frames_.push_back(v);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return !frames_.empty();
}

void DumpWriter::AfterFrame(Engine& engine, long long framesRun) {
  for (long long f : frames_) {
    if (f != framesRun) continue;
    YAML::Emitter& out = out_->emitter;
    if (!open_) out.SetFloatPrecision(6), out.SetDoublePrecision(6), out << YAML::BeginSeq, open_ = true;
    DumpState(engine, framesRun, out);
    ++written_;
    return;
  }
}

bool DumpWriter::Write(const std::string& path) {
  YAML::Emitter& out = out_->emitter;
  if (!open_) out << YAML::BeginSeq, open_ = true;
  out << YAML::EndSeq;
  std::string error;
  if (!WriteFileReplacing(path, std::string(out.c_str(), out.size()) + "\n", error)) {
    std::fprintf(stderr, "gloam: cannot write the dump: %s\n", error.c_str());
    return false;
  }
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
  long long last = -1;
  for (long long f : frames_) last = std::max(last, f);
  return last;
}

}  // namespace gloam
