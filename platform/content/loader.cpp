// Scene and template files: parse (worker-safe), build objects from schemas, resolve references,
// validate, activate; the build list; instantiation; the content checker.
#include "content/loader.h"

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <sstream>

#include "content/files.h"
#include "content/schema.h"
#include "content/yaml_node.h"
#include "core/log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// Turns YAML scene and template text into live objects, and serves the scene system as its
// backend. A scene goes through `PreparePieces`, which reads, parses and prefetches assets without
// touching a scene, and then `BuildScene`, where a `Builder` makes the objects, deferred
// references run, required fields are checked and registered sections are read. Template
// instantiation and the content checker reuse the same `Builder`. The registry holds the sections,
// checks and build list they share; sections and the build list must be in place before scenes
// that use them are built.
struct Registry {
  std::mutex mutex;
  std::vector<SceneSection> sections;
  std::vector<ContentCheck> checks;
  std::vector<BuildEntry> build;
};
Registry& Reg() {
  static Registry r;
  return r;
}

std::string Shown(const std::string& rel) { return "content/" + rel; }

// What the preparation hands to the build step: the parsed tree, plus the problems found so far,
// which `BuildScene` adds to its own.
struct ContentPrepared : PreparedScene {
  Node root;
  std::string file;
  std::vector<ContentError> errors;
  std::vector<ContentError> warnings;
};

bool Parse(const std::string& text, const std::string& file, Node& out, std::vector<ContentError>& errors) {
  ContentError e;
  if (ParseYaml(text, file, out, e)) return true;
  e.message = "YAML: " + e.message;  // scenes say which layer failed: syntax, not fields
  errors.push_back(e);
  return false;
}

// Deeper hierarchies than this are refused; a list that holds itself (a YAML alias of an enclosing
// node) would otherwise recurse without end.
constexpr int kMaxNesting = 100;

}  // namespace

namespace {

// The keys of an object map.
struct ObjectFile {
  Marked<std::string> name;
  Marked<std::string> tag;
  Marked<LayerIndex> layer;
  Marked<bool> active;
  Marked<bool> isStatic;
  Marked<Vec3> position;
  Marked<Vec3> rotation;
  Marked<Scale3> scale;
  Marked<Node> components;
  Marked<Node> children;
  Marked<Node> templ;
  static void Describe(Schema<ObjectFile>& s) {
    s.field("name", &ObjectFile::name)
        .doc("the object's name (\"Object\" when not given; a template copy keeps the template's)");
    s.field("tag", &ObjectFile::tag).doc("what FindWithTag and trigger checks compare");
    s.field("layer", &ObjectFile::layer).doc("a layer name or number 0..31");
    s.field("active", &ObjectFile::active).doc("false: the object and its children start inactive");
    s.field("static", &ObjectFile::isStatic).doc("placed once and never moved (the navmesh bake takes it)");
    s.field("position", &ObjectFile::position).doc("local position").unit("world units");
    s.field("rotation", &ObjectFile::rotation).doc("local Euler angles").unit("degrees");
    s.field("scale", &ObjectFile::scale).doc("local scale: one number or [x, y, z]");
    s.field("components", &ObjectFile::components).doc("{Kind: {fields}} or [{Kind: {fields}}, ...]");
    s.field("children", &ObjectFile::children).doc("the objects under this one");
    s.field("template", &ObjectFile::templ)
        .doc("a stored object (content/templates/*.yaml) this one is a copy of");
  }
};

// Iterates components given as a map {Kind: fields} or a list [{Kind: fields}, ...].
template <class F>
void ForEachComponent(const Node& comps, LoadContext& ctx, F f) {
  // An absent or null `components` is simply no components. In the list form each entry must hold
  // exactly one kind: `{A: {}, B: {}}` has size 2 and is reported, and the walk goes on with the
  // next entry.
  if (!comps) return;
  auto one = [&](const Node& key, const Node& fields) { f(key, fields); };
  if (comps.IsMap()) {
    for (auto it = comps.begin(); it != comps.end(); ++it) one(it->first, it->second);
  } else if (comps.IsSequence()) {
    for (size_t i = 0; i < comps.size(); ++i) {
      const Node& e = comps[i];
      if (!e.IsMap() || e.size() != 1) {
        ctx.Error(e, "expected {Kind: {fields}} in the component list");
        continue;
      }
      one(e.begin()->first, e.begin()->second);
    }
  } else if (!comps.IsNull()) {
    ctx.Error(comps, "expected a map or list of components");
  }
}

// Declared ahead because objects and templates prefetch each other. `level` starts again at 0 for
// a template's root, while `depth` counts the templates entered.
void PrefetchObject(const Node& n, LoadContext& ctx, int depth, int level = 0);
// Objects the worker still looks at for this file (aliases can multiply a small file; the build
// step reports that as an error).
thread_local int t_prefetchBudget = 0;

// Loads the template and prefetches what it uses. A load failure is dropped here because
// `BuildObject` asks for the same template again and reports it. `ctx.file` names the template
// while its nodes are visited and is put back afterwards.
void PrefetchTemplate(const std::string& rel, LoadContext& ctx, int depth) {
  if (depth > 16) return;
  std::string error;
  auto t = LoadAsset<ObjectTemplate>(rel, error);
  if (!t) return;
  const std::string saved = ctx.file;
  ctx.file = t->file;
  PrefetchObject(t->root, ctx, depth + 1);
  ctx.file = saved;
}

void PrefetchObject(const Node& n, LoadContext& ctx, int depth, int level) {
  // The budget is charged last, so only maps within the nesting limit cost anything. Once it runs
  // out, the remaining objects are skipped without an error.
  if (!n.IsMap() || level > kMaxNesting || --t_prefetchBudget < 0) return;
  if (n["template"] && n["template"].IsScalar()) PrefetchTemplate(n["template"].Scalar(), ctx, depth);
  ForEachComponent(n["components"], ctx, [&](const Node& key, const Node& fields) {
    const ComponentKind* kind = Kinds::Find(key.Scalar());
    if (kind && fields.IsMap()) PrefetchFields(SchemaOf(*kind), fields, ctx);
  });
  const Node children = n["children"];
  if (children && children.IsSequence())
    for (size_t i = 0; i < children.size(); ++i) PrefetchObject(children[i], ctx, depth, level + 1);
}

// A component waiting for its required-field check. It keeps its own file name because a component
// from a template must be reported against the template, not the scene that used it.
struct BuiltComponent {
  Component* component;
  const ComponentKind* kind;
  Node fields;
  Node key;
  std::string file;
};

// Makes the objects of one file inside the given scene. The counters are never reset, so the
// limits cover every top-level object and template built through the same instance. Callers build
// all objects first, then run the context's deferred work, then call `CheckRequired`.
class Builder {
 public:
  Builder(LoadContext& ctx, Scene& into) : ctx_(ctx), scene_(into) {}

  SceneObject* BuildObject(const Node& n, Transform* parent, int depth = 0) {
    if (!n.IsMap()) {
      ctx_.Error(n, "expected an object map {name, components, children, ...}");
      return nullptr;
    }
    // `depth` counts templates entered, not children: a child is built with its parent's depth,
    // while `level_` follows the hierarchy. Depth 16 is still accepted and 17 is refused.
    if (depth > 16) {
      ctx_.Error(n, "templates nest too deeply (a template that includes itself?)");
      return nullptr;
    }
    // Aliases can make a small file describe an enormous tree; no real scene comes near this.
    if (++built_objects_ > kMaxObjects) {
      if (built_objects_ == kMaxObjects + 1)
        ctx_.Error(n, "more than " + std::to_string(kMaxObjects) + " objects in one file");
      return nullptr;
    }
    if (level_ > kMaxNesting) {
      ctx_.Error(n, "objects nest too deeply (a list that includes itself?)");
      return nullptr;
    }
    // Errors carry the component and field set in the context, so leftovers from the previous
    // object would put this object's errors under the wrong name.
    ctx_.component.clear();
    ctx_.field.clear();
    ObjectFile f;
    ReadFields(RecordSchemaOf<ObjectFile>(), &f, n, ctx_, "object");
    SceneObject* o = nullptr;
    if (f.templ.given) {
      const Node& t = f.templ.value;
      std::string error;
      auto tmpl = t.IsScalar() ? LoadAsset<ObjectTemplate>(t.Scalar(), error) : Asset<ObjectTemplate>{};
      if (!tmpl) {
        ctx_.Error(t, error.empty() ? "expected a template path" : error);
        return nullptr;
      }
      // The template's root is built as this object, under the same parent, with errors naming the
      // template's file. The scene's file name is restored before the null check, so a failed
      // template does not leave its name on later errors.
      const std::string saved = ctx_.file;
      ctx_.file = tmpl->file;
      o = BuildObject(tmpl->root, parent, depth + 1);
      ctx_.file = saved;
      if (!o) return nullptr;
    } else {
      o = scene_.Adopt(std::make_unique<SceneObject>(f.name.given ? f.name.value : "Object"));
      if (parent) o->transform().SetParent(parent, false);
    }
    ctx_.component.clear();
    ctx_.field.clear();
    // Building a template root changes the context, so it is pointed back at this object before
    // the overrides are applied.
    ctx_.object = o;
    // Only keys that were given are applied. If a template sets position and rotation and its copy
    // gives only a position, the template's rotation stays.
    if (f.name.given) o->SetName(f.name.value);
    if (f.tag.given) o->SetTag(f.tag.value);
    if (f.layer.given) o->SetLayer(f.layer.value.index);
    if (f.active.given) o->SetActive(f.active.value);
    if (f.isStatic.given) o->SetStatic(f.isStatic.value);
    if (f.position.given) o->transform().SetLocalPosition(f.position.value);
    if (f.rotation.given) o->transform().SetLocalEulerAngles(f.rotation.value);
    if (f.scale.given) o->transform().SetLocalScale(f.scale.value.xyz);
    // Components of a template copy are added to those the template already made; they do not
    // replace them. An error returns from the lambda only, so the other components are still built
    // and their errors reported in the same run.
    ForEachComponent(f.components.given ? f.components.value : Node(), ctx_, [&](const Node& key, const Node& fields) {
      ctx_.component.clear();
      ctx_.field.clear();
      const std::string kindName = key.Scalar();
      const ComponentKind* kind = Kinds::Find(kindName);
      if (!kind) return ctx_.Error(key, "unknown component kind '" + kindName + "'");
      if (!kind->create) return ctx_.Error(key, "component kind '" + kindName + "' cannot be placed on an object");
      if (!fields.IsMap() && !fields.IsNull()) return ctx_.Error(fields, kindName + ": expected a map of fields");
      // Templates multiply components as aliases do; count what is made, not what is written.
      if (++built_components_ > kMaxComponents) {
        if (built_components_ == kMaxComponents + 1)
          ctx_.Error(key, "more than " + std::to_string(kMaxComponents) + " components in one file");
        return;
      }
      Component* c = o->AddComponent(*kind);
      ctx_.object = o;
      ctx_.component = kindName;
      if (fields.IsMap()) ReadFields(SchemaOf(*kind), c, fields, ctx_, "component");
      // Recorded even when the fields are null, so a kind written with nothing under it still has
      // its required fields checked.
      built_.push_back({c, kind, fields, key, ctx_.file});
      ctx_.component.clear();
      ctx_.field.clear();
    });
    if (f.children.given) {
      const Node& ch = f.children.value;
      if (!ch.IsSequence()) ctx_.Error(ch, "'children' must be a list of objects");
      else
        for (size_t i = 0; i < ch.size(); ++i) {
          // The level is raised only around the recursive call, so siblings share one level. It
          // keeps counting through templates, which stops a list that holds itself.
          ++level_;
          BuildObject(ch[i], &o->transform(), depth);
          --level_;
        }
    }
    // The children left the context pointing at the last of them; the caller expects this object.
    ctx_.object = o;
    return o;
  }

  // After references resolve: required fields must be present.
  void CheckRequired() {
    // The context's file still names the file that started the build, so each record's own file is
    // swapped in for its check and then restored.
    for (auto& b : built_) {
      ctx_.component = b.kind->name;
      ctx_.field.clear();
      const std::string saved = ctx_.file;
      ctx_.file = b.file;
      CheckRequiredFields(SchemaOf(*b.kind), b.component, b.fields, ctx_, b.key);
      ctx_.file = saved;
    }
    ctx_.component.clear();
    ctx_.field.clear();
  }

 private:
  static constexpr int kMaxObjects = 100000;
  static constexpr int kMaxComponents = 400000;
  LoadContext& ctx_;
  Scene& scene_;
  std::vector<BuiltComponent> built_;
  int built_objects_ = 0;
  int built_components_ = 0;
  int level_ = 0;  // depth in the object hierarchy
};

// Builds the objects and sections of a parsed scene file into a new (not live) scene.
std::unique_ptr<Scene> BuildScene(ContentPrepared& data, std::vector<ContentError>& errors,
                                  std::vector<ContentError>* warnings) {
  auto scene = std::make_unique<Scene>(data.entry.name, data.entry.index);
  scene->SetPath(data.entry.path);
  LoadContext ctx;
  ctx.file = data.file;
  ctx.scene = scene.get();
  // Starts from the problems found while preparing, so a file that failed to parse fails here too,
  // and one list holds everything.
  ctx.errors = data.errors;
  const Node& root = data.root;
  // A null root, as an empty file gives, is accepted and makes a scene with no objects and no
  // sections read.
  if (!root.IsMap() && !root.IsNull()) {
    ctx.Error(root, "a scene file is a map with 'objects' and optional sections");
  } else if (root.IsMap()) {
    for (auto it = root.begin(); it != root.end(); ++it) {
      // Unknown top-level keys are errors, so a mistyped `object:` is reported instead of quietly
      // giving an empty scene.
      const std::string k = it->first.Scalar();
      if (k == "objects") continue;
      bool known = false;
      for (auto& s : Reg().sections) known = known || s.key == k;
      if (!known) ctx.Error(it->first, "unknown scene section '" + k + "'");
    }
    Builder b(ctx, *scene);
    if (const Node objs = root["objects"]) {
      if (!objs.IsSequence()) ctx.Error(objs, "'objects' must be a list");
      else
        for (size_t i = 0; i < objs.size(); ++i) b.BuildObject(objs[i], nullptr);
    }
    // Deferred work runs once every object exists, so a reference may name an object written
    // further down the file. The object is cleared first so that errors are not pinned on the last
    // one built.
    ctx.object = nullptr;
    ctx.RunDeferred();
    b.CheckRequired();
    // Sections are read in the order they were registered, not the order in the file, and after
    // the objects are complete.
    for (auto& s : Reg().sections)
      if (const Node v = root[s.key]) {
        ctx.component = s.key;
        s.read(v, *scene, ctx);
        ctx.component.clear();
      }
  }
  for (auto& w : data.warnings) ctx.warnings.push_back(w);
  // Warnings are handed back and logged whether or not the scene is good. `errors` is assigned
  // only on failure, and the half-built scene is then destroyed with the local pointer.
  if (warnings) *warnings = ctx.warnings;
  for (auto& w : ctx.warnings) Log::Warning(w.ToString());
  if (ctx.failed()) {
    errors = ctx.errors;
    return nullptr;
  }
  return scene;
}

// A scene's preparation in pieces (a host without threads runs a few a frame): the file is
// read, then parsed, then each top-level object's assets are fetched, one object a piece.
// Every other way to prepare a scene runs the same pieces in one go.
class PreparePieces {
 public:
  PreparePieces(const BuildEntry& e, std::string file, std::function<void(float)> progress)
      : progress_(std::move(progress)) {
    data_ = std::make_shared<ContentPrepared>();
    data_->entry = e;
    data_->file = std::move(file);
    ctx_.file = data_->file;
    ctx_.prepareOnly = true;
  }
  // Skips the reading stage, so it must be called before the first `Next`. The path in the build
  // entry is then never opened.
  void SetText(std::string text) { text_ = std::move(text), stage_ = Stage::kParse; }

  // One piece; true once the preparation is over (`data()` then holds it).
  bool Next(std::string& error) {
    // Each call does the work of one stage, except that the object stage takes one call per
    // top-level object. A file with 3 objects needs 5 calls: read, parse and three fetches, the
    // last of which also ends the preparation.
    switch (stage_) {
      case Stage::kRead: {
        std::string why;
        if (!ReadFileText(ContentPath(data_->entry.path), text_, why)) {
          error = "Scene '" + data_->entry.name + "' could not be read from " + data_->file + ": " + why;
          // Null data marks a file that could not be read. The stage is not advanced, so the
          // caller must stop once it gets true.
          data_.reset();
          return true;
        }
        progress_(0.3f);
        stage_ = Stage::kParse;
        return false;
      }
      case Stage::kParse:
        stage_ = Stage::kObjects;
        if (!Parse(text_, data_->file, data_->root, data_->errors)) return End(error);
        text_.clear();
        if (data_->root.IsMap() && data_->root["objects"] && data_->root["objects"].IsSequence())
          objects_ = data_->root["objects"].size();
        // With no top-level objects there is nothing to fetch, and ending here also keeps the
        // division by `objects_` below from ever seeing zero.
        return objects_ == 0 ? End(error) : false;
      case Stage::kObjects: {
        // The budget runs across the whole file, whichever pieces it is fetched in.
        t_prefetchBudget = budget_;
        PrefetchObject(data_->root["objects"][next_], ctx_, 0);
        // The counter is thread-local and another preparation may take its turn on this thread
        // between pieces, so the remainder is kept in this instance.
        budget_ = t_prefetchBudget;
        ++next_;
        // Reading accounts for the first 0.3 and the objects share the other 0.7. With 4 objects,
        // the first one brings progress to 0.475 and the last to 1.
        progress_(0.3f + 0.7f * static_cast<float>(next_) / static_cast<float>(objects_));
        return next_ == objects_ ? End(error) : false;
      }
      case Stage::kDone: return true;
    }
    return true;
  }
  // The prepared scene, with its errors; null when the file could not be read.
  std::shared_ptr<ContentPrepared> data() const { return data_; }

 private:
  enum class Stage { kRead, kParse, kObjects, kDone };
  // Moves the context's problems into the prepared data, where `BuildScene` picks them up. `error`
  // is set when there are any, which makes the backend drop the scene without trying to build it.
  bool End(std::string& error) {
    stage_ = Stage::kDone;
    for (auto& e2 : ctx_.errors) data_->errors.push_back(e2);
    data_->warnings = ctx_.warnings;
    progress_(1.0f);
    // Unreadable YAML is known now: no need to wait for the gate.
    if (!data_->errors.empty()) error = "Scene '" + data_->entry.name + "' was not loaded:\n" + JoinErrors(data_->errors);
    return true;
  }
  std::function<void(float)> progress_;
  std::shared_ptr<ContentPrepared> data_;
  LoadContext ctx_;
  std::string text_;
  Stage stage_ = Stage::kRead;
  size_t objects_ = 0, next_ = 0;
  // The same figure as `Builder::kMaxObjects`. Running out here only means fewer assets are
  // fetched ahead; the builder is what refuses the file.
  int budget_ = 100000;
};

// Runs every piece at once on text already in memory. The summary in `error` is dropped because
// the returned data holds the full list. The result is never null, as the reading stage, the only
// one that clears it, is skipped.
std::shared_ptr<ContentPrepared> PrepareText(const std::string& text, const std::string& file, const BuildEntry& e) {
  PreparePieces pieces(e, file, [](float) {});
  pieces.SetText(text);
  std::string error;
  while (!pieces.Next(error)) {
  }
  return pieces.data();
}

// The name becomes part of a file path in `ResolveScene`. Dots and slashes are not accepted, so
// `../x` cannot lead out of the scene folders. The cast is needed because isalnum is undefined for
// negative char values.
bool SafeSceneName(std::string_view name) {
  if (name.empty() || name.size() > 128) return false;
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == ' ')) return false;
  return true;
}

}  // namespace

// ---- templates ----

std::shared_ptr<ObjectTemplate> ObjectTemplate::LoadAsset(const std::string& full, const std::string& rel,
                                                          std::string& error) {
  std::string text, why;
  if (!ReadFileText(full, text, why)) {
    error = Shown(rel) + ": " + why;
    return nullptr;
  }
  auto t = std::make_shared<ObjectTemplate>();
  t->file = Shown(rel);
  std::vector<ContentError> errors;
  if (!Parse(text, t->file, t->root, errors)) {
    // `Parse` adds an error whenever it returns false, so the list is not empty here.
    error = errors.front().ToString();
    return nullptr;
  }
  if (!t->root.IsMap()) {
    error = t->file + ": a template is one object map";
    return nullptr;
  }
  return t;
}

// Builds into a temporary scene first, so a template with errors leaves the live scene unchanged:
// the partial objects go away with `temp`. Returns null on any error, and when there is no
// template or no current engine.
static SceneObject* InstantiateImpl(const Asset<ObjectTemplate>& tmpl, const Vec3* pos, const Quat* rot,
                                    Transform* parent) {
  if (!tmpl || !Engine::HasCurrent()) return nullptr;
  Engine& engine = Engine::Current();
  Scene temp("template");
  LoadContext ctx;
  ctx.file = tmpl->file;
  ctx.scene = &engine.scene();
  Builder b(ctx, temp);
  SceneObject* root = b.BuildObject(tmpl->root, nullptr);
  ctx.RunDeferred();
  b.CheckRequired();
  if (ctx.failed() || !root) {
    for (auto& e : ctx.errors) Log::Error(e.ToString());
    return nullptr;
  }
  // The parent is set before the position and rotation, so those are applied where the object
  // finally hangs. When they are not given, the template root keeps its own placement.
  if (parent) root->transform().SetParent(parent, false);
  if (pos) root->transform().SetPosition(*pos);
  if (rot) root->transform().SetRotation(*rot);
  // Ownership moves out of `temp` one object at a time until it is empty, children included. The
  // objects themselves stay where they are in memory, so `root` is still valid after the engine
  // adopts them.
  std::vector<std::unique_ptr<SceneObject>> objs;
  while (!temp.objects().empty()) objs.push_back(temp.Release(temp.objects().front().get()));
  engine.AdoptBuilt(std::move(objs), nullptr);
  return root;
}

SceneObject* Instantiate(const Asset<ObjectTemplate>& tmpl, Transform* parent) {
  return InstantiateImpl(tmpl, nullptr, nullptr, parent);
}
SceneObject* Instantiate(const Asset<ObjectTemplate>& tmpl, const Vec3& position, const Quat& rotation,
                         Transform* parent) {
  return InstantiateImpl(tmpl, &position, &rotation, parent);
}

// ---- registration ----

void RegisterSceneSection(SceneSection section) {
  std::lock_guard lock(Reg().mutex);
  // Registering a key again replaces the earlier section in its old place, so repeated
  // registration neither reads a section twice nor changes the reading order.
  for (auto& s : Reg().sections)
    if (s.key == section.key) return void(s = std::move(section));
  Reg().sections.push_back(std::move(section));
}
void RegisterContentCheck(ContentCheck check) {
  std::lock_guard lock(Reg().mutex);
  // Checks have no key to match on, so one registered twice runs twice and its errors count twice.
  Reg().checks.push_back(std::move(check));
}

// ---- the build list and the scene backend ----

namespace {

// Layer names by index, written as a map {index: name}.
struct UserLayers {
  std::vector<std::pair<int, std::string>> names;
};

}  // namespace

// Lets the `layers` map be an ordinary field of the `BuildList` schema. Entries with a bad index
// are reported and left out, while the others are kept.
template <>
struct FieldCodec<UserLayers> {
  static const char* TypeName() { return "layers"; }
  static void Read(const Node& n, UserLayers& v, LoadContext& ctx) {
    if (!n.IsMap()) return ctx.Error(n, "'layers' is a map {index: name}");
    for (auto it = n.begin(); it != n.end(); ++it) {
      // Starting at -1 means a key that sets no index fails the 8..31 test and is not stored.
      int idx = -1;
      FieldCodec<int>::Read(it->first, idx, ctx);
      std::string name;
      FieldCodec<std::string>::Read(it->second, name, ctx);
      if (idx < 8 || idx > 31) ctx.Error(it->first, "user layers are 8..31");
      else v.names.emplace_back(idx, name);
    }
  }
  static void Prefetch(const Node&, LoadContext&) {}
  // An empty map counts as not given.
  static bool Present(const UserLayers& v) { return !v.names.empty(); }
  static FieldValue Value(const UserLayers& v) {
    FieldValue out = FieldValue::Map();
    out.flow = true;
    for (auto& [index, name] : v.names) out.Set(std::to_string(index), FieldValue::Text(name));
    return out;
  }
};

namespace {

struct BuildListScene {
  std::string name;
  Marked<std::string> path;
  static void Describe(Schema<BuildListScene>& s) {
    s.field("name", &BuildListScene::name)
        .doc("what LoadScene and the flow components call it")
        .mustBeGiven();
    s.field("path", &BuildListScene::path).doc("the scene file, relative to content/").mustBeGiven();
    // The path is `Marked` so that this error points at the path itself. An empty path is not
    // reported here, since the field is already declared as one that must be given.
    s.check([](BuildListScene& e, const SourceMark&, LoadContext& ctx) {
      if (!e.path.value.empty() && !IsSafeContentPath(e.path.value))
        ctx.Error(e.path.at, "scene path must stay inside content/");
    });
  }
};

struct BuildList {
  UserLayers layers;
  std::vector<BuildListScene> scenes;
  static void Describe(Schema<BuildList>& s) {
    s.field("layers", &BuildList::layers).doc("names of the user layers {8..31: name}");
    s.field("scenes", &BuildList::scenes)
        .doc("the scenes in build order (their build indexes)")
        .mustBeGiven();
  }
};

}  // namespace

// Replaces the stored build list and installs the layer names. Problems are added to `errors`, but
// the entries that could be used are still kept, so false does not mean the list is empty.
static bool ReadBuildList(std::vector<ContentError>& errors) {
  const std::string file = "content/build.yaml";
  Reg().build.clear();
  std::string why;
  // Checked first so that an absent build list gets its own message instead of a general read
  // error.
  if (!CanReadFile(ContentPath("build.yaml"), why)) {
    errors.push_back({file, 0, 0, why == "not found" ? "missing build list" : "build list " + why});
    return false;
  }
  BuildList list;
  const bool ok = ReadRecordFile(ContentPath("build.yaml"), file, "build list", list, errors);
  for (auto& [index, name] : list.layers.names) Layers::Install(index, name);
  // The index is the position in the file, even when an entry is skipped. If the second of three
  // scenes is unusable, the others keep indexes 0 and 2.
  for (size_t i = 0; i < list.scenes.size(); ++i)
    if (!list.scenes[i].name.empty() && IsSafeContentPath(list.scenes[i].path.value))
      Reg().build.push_back({list.scenes[i].name, list.scenes[i].path.value, static_cast<int>(i)});
  return ok;
}

// The build list wins over files on disk. A name it lacks is tried in `scenes/`, then in
// `scenes/samples/`, and a scene found that way has index -1 because it has no place in the build
// order.
static bool ResolveScene(std::string_view name, BuildEntry& out) {
  for (auto& e : Reg().build)
    if (e.name == name) return out = e, true;
  if (!SafeSceneName(name)) return false;
  for (const char* dir : {"scenes/", "scenes/samples/"}) {
    const std::string rel = std::string(dir) + std::string(name) + ".yaml";
    if (CanReadFile(ContentPath(rel))) {
      out = {std::string(name), rel, -1};
      return true;
    }
  }
  return false;
}

// Installs the backend even when the build list has errors, so scenes can still be found by file
// name; the return value only tells whether the list was good.
bool InstallContent(const std::string& contentDir) {
  SetContentDir(contentDir);
  std::vector<ContentError> errors;
  const bool ok = ReadBuildList(errors);
  for (auto& e : errors) Log::Error(e.ToString());
  Scenes::Backend b;
  b.resolve = ResolveScene;
  // Returns a copy, so callers are unaffected when the list is read again.
  b.buildList = [] { return Reg().build; };
  b.releaseThread = ReleaseThreadFileState;
  b.prepare = [](const BuildEntry& e, std::function<void(float)> progress, std::string& error)
      -> std::shared_ptr<PreparedScene> {
    PreparePieces pieces(e, Shown(e.path), std::move(progress));
    while (!pieces.Next(error)) {
    }
    return error.empty() ? pieces.data() : nullptr;
  };
  b.prepareInPieces = [](const BuildEntry& e, std::function<void(float)> progress) {
    // The state is shared because it must outlive this call and the returned function may be
    // copied; every copy advances the same preparation. It returns false until the last piece,
    // then sets either `out` or `error`.
    auto pieces = std::make_shared<PreparePieces>(e, Shown(e.path), std::move(progress));
    return [pieces](std::shared_ptr<PreparedScene>& out, std::string& error) {
      if (!pieces->Next(error)) return false;
      out = error.empty() ? pieces->data() : nullptr;
      return true;
    };
  };
  b.build = [](PreparedScene& p, std::string& error) -> std::unique_ptr<Scene> {
    // The cast relies on the scene having been prepared by one of the two functions above, which
    // produce only `ContentPrepared`.
    auto& data = static_cast<ContentPrepared&>(p);
    std::vector<ContentError> errors;
    auto scene = BuildScene(data, errors, nullptr);
    if (!scene) error = "Scene '" + data.entry.name + "' was not loaded:\n" + JoinErrors(errors);
    return scene;
  };
  Scenes::SetBackend(std::move(b));
  return ok;
}

std::unique_ptr<Scene> BuildSceneFromText(const std::string& text, const std::string& fileName,
                                          std::vector<ContentError>& errors, std::vector<ContentError>* warnings) {
  // The file name also stands in as the scene's name and path, and -1 marks it as outside the
  // build order.
  BuildEntry e{fileName, fileName, -1};
  auto data = PrepareText(text, fileName, e);
  return BuildScene(*data, errors, warnings);
}

// The scene is activated only if it built without errors, so a failed load leaves the current one
// running. An engine must exist by then.
bool LoadSceneFromText(const std::string& text, const std::string& fileName, std::vector<ContentError>& errors) {
  auto scene = BuildSceneFromText(text, fileName, errors);
  if (!scene) return false;
  Engine::Current().ActivateScene(std::move(scene));
  return true;
}

// ---- one-record files ----

bool ReadRecordText(const std::string& text, const std::string& file, const std::string& label,
                    const SchemaData& schema, void* record, std::vector<ContentError>& errors, bool emptyIsValid) {
  Node root;
  ContentError syntax;
  if (!ParseYaml(text, file, root, syntax)) return errors.push_back(syntax), false;
  LoadContext ctx;
  ctx.file = file;
  ctx.component = label;
  // An empty file becomes an empty map instead of returning early, so the required fields are
  // still checked and reported.
  if (root.IsNull() && emptyIsValid) root = Wrap(YAML::Node(YAML::NodeType::Map));
  if (!root.IsMap()) {
    ctx.component.clear();
    ctx.Error(root, "expected a map of " + label + " fields at the top of the file");
  } else {
    ReadFields(schema, record, root, ctx, label.c_str());
    CheckRequiredFields(schema, record, root, ctx, root);
  }
  // Errors are added to the caller's list, not assigned, so one list can collect several files.
  // The return value reflects this record alone.
  for (auto& e : ctx.errors) errors.push_back(e);
  return !ctx.failed();
}

// ---- the content checker ----

namespace {

// Every *.yaml under content/`rel`, as paths relative to content/. Folders are walked without
// following folder symlinks (a link to `..` would never end); every file entry, symlink or not,
// is listed so that reading it applies the loader's own rules (inside content/, regular, readable).
// A folder that cannot be read is an error at its path, and the walk goes on.
void ListYamlFiles(const std::string& rel, std::vector<std::string>& files, std::vector<ContentError>& errors,
                   int depth = 0) {
  std::error_code ec;
  const fs::path dir = fs::path(ContentDir()) / rel;
  // Only the starting folder may be absent. The link itself is tested, so a dangling link counts
  // as present and is reported as unreadable below.
  if (depth == 0 && !fs::exists(fs::symlink_status(dir, ec))) return;  // an optional folder
  if (depth > 64) return errors.push_back({Shown(rel), 0, 0, "folders nest too deeply"});
  fs::directory_iterator it(dir, ec);
  if (ec) return errors.push_back({Shown(rel), 0, 0, "folder cannot be read: " + ec.message()});
  const fs::directory_iterator end;
  // A failed increment sets `ec` and turns the iterator into the end one, so the loop stops and
  // the check after it reports the folder. Files listed before that are kept.
  for (; it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const std::string child = rel + "/" + name;
    std::error_code kindError;
    // Describes the entry without following a link, so a link to a folder is not a directory here
    // and is never walked into.
    const fs::file_status own = it->symlink_status(kindError);
    if (fs::is_directory(own)) {
      ListYamlFiles(child, files, errors, depth + 1);
      continue;
    }
    if (it->path().extension() != ".yaml") continue;
    // A symlink to a folder named *.yaml is a folder, not a scene.
    if (fs::is_symlink(own) && fs::is_directory(fs::status(it->path(), kindError))) continue;
    files.push_back(child);
  }
  if (ec) errors.push_back({Shown(rel), 0, 0, "folder cannot be read to its end: " + ec.message()});
}

}  // namespace

// Reads the build list, confirms that each scene it names can be opened, then builds every scene
// and template file without activating any. Returns the number of errors, so 0 means none were
// found; warnings are printed on request but not counted.
int CheckAllContent(const std::string& contentDir, bool printWarnings) {
  SetContentDir(contentDir);  // the build list (and its layers) is read and reported below
  int count = 0;
  auto report = [&](const std::vector<ContentError>& errors, const std::vector<ContentError>& warnings) {
    for (auto& e : errors) std::printf("%s\n", e.ToString().c_str()), ++count;
    if (printWarnings)
      for (auto& w : warnings) std::printf("warning: %s\n", w.ToString().c_str());
  };
  std::vector<ContentError> buildErrors;
  ReadBuildList(buildErrors);
  report(buildErrors, {});
  for (auto& e : Reg().build)
    if (std::string why; !CanReadFile(ContentPath(e.path), why))
      report({{"content/build.yaml", 0, 0, "scene '" + e.name + "' file " + e.path + (why == "not found" ? " is missing" : " " + why)}}, {});

  std::vector<std::string> files;
  std::vector<ContentError> walkErrors;
  for (const char* dir : {"scenes", "templates"}) ListYamlFiles(dir, files, walkErrors);
  // Directory order is unspecified, so sorting keeps the report the same from run to run.
  std::sort(files.begin(), files.end());
  std::sort(walkErrors.begin(), walkErrors.end(), [](auto& x, auto& y) { return x.file < y.file; });
  report(walkErrors, {});
  // `BuildScene` logs its warnings itself and they would show up twice. Each early exit in the
  // loop is a `continue`, so the terminal is switched back on after it.
  Log::SetTerminalEnabled(false);  // problems are printed once, below
  for (auto& rel : files) {
    std::string text, why;
    std::vector<ContentError> errors, warnings;
    if (!ReadFileText(ContentPath(rel), text, why)) {
      report({{Shown(rel), 0, 0, why}}, {});
      continue;
    }
    // `rfind` with position 0 can match only at the start, which makes this a prefix test.
    if (rel.rfind("templates/", 0) == 0) {
      // A template is one object: check it as a scene holding just that object.
      Node n;
      if (!Parse(text, Shown(rel), n, errors)) {
        report(errors, warnings);
        continue;
      }
      auto data = std::make_shared<ContentPrepared>();
      data->file = Shown(rel);
      data->entry = {rel, rel, -1};
      YAML::Node root;
      // Wraps the template as `{objects: [template]}`, so it goes through the same building and
      // field checks as a scene. Nothing is prefetched on this path; `BuildObject` loads any
      // nested template itself.
      root["objects"].push_back(Yaml(n));
      data->root = Wrap(root);
      auto scene = BuildScene(*data, errors, &warnings);
      report(errors, warnings);
      continue;
    }
    auto scene = BuildSceneFromText(text, Shown(rel), errors, &warnings);
    // Registered checks need a finished scene, so they run only on scene files that built without
    // errors. Their findings join the file's own before the report.
    if (scene) {
      LoadContext ctx;
      ctx.file = Shown(rel);
      ctx.scene = scene.get();
      for (auto& c : Reg().checks) c(*scene, ctx);
      for (auto& e : ctx.errors) errors.push_back(e);
      for (auto& w : ctx.warnings) warnings.push_back(w);
    }
    report(errors, warnings);
  }
  Log::SetTerminalEnabled(true);
  std::printf("check-content: %zu files, %d error%s\n", files.size(), count, count == 1 ? "" : "s");
  return count;
}

}  // namespace engine
