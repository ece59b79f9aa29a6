// Load context, content paths, layers, the asset cache and the scalar codecs.
#include "content/codecs.h"

#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <limits>
#include <map>
#include <filesystem>
#include <mutex>
#include <set>

#include <yaml-cpp/eventhandler.h>

#include "content/files.h"
#include "content/yaml_node.h"
#include "core/engine.h"
#include "core/log.h"
#include "core/scene.h"

namespace engine {

std::string ContentError::ToString() const {
  // One line, whatever bytes the file or its values hold.
  return Printable(file) + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + Printable(message);
}

std::string JoinErrors(const std::vector<ContentError>& errors) {
  std::string s;
  // The separator goes in front of each entry but the first. Testing s for empty is enough,
  // because ToString always yields at least its colons.
  for (auto& e : errors) s += (s.empty() ? "" : "\n") + e.ToString();
  return s;
}

bool ReadFileText(const std::string& path, std::string& out, std::string& error) {
  return ReadFile(path, out, error);
}
// For callers that only need to know whether the read worked; the reason is dropped.
bool ReadFileText(const std::string& path, std::string& out) {
  std::string unused;
  return ReadFile(path, out, unused);
}

namespace {

// A first pass over the parse events, before the node tree is built: the node tree keeps one
// entry per key and shares aliased nodes, so it can show neither a repeated key nor the size a
// reader walking the tree would meet.
class ShapeCheck : public YAML::EventHandler {
 public:
  // An empty message_ doubles as the "no failure" state, so Fail must always be given some text.
  bool failed() const { return !message_.empty(); }
  const YAML::Mark& mark() const { return mark_; }
  const std::string& message() const { return message_; }

  void OnDocumentStart(const YAML::Mark&) override {}
  void OnDocumentEnd() override {}
  // A null has no text of its own, so it is recorded as "~"; two null keys in one map are
  // therefore reported as a repeat.
  void OnNull(const YAML::Mark& m, YAML::anchor_t anchor) override { Leaf(m, anchor, "~"); }
  void OnScalar(const YAML::Mark& m, const std::string&, YAML::anchor_t anchor, const std::string& value) override {
    Leaf(m, anchor, value);
  }
  // An alias adds the whole size of the node it names without walking it again, which keeps this
  // pass quick however far the aliases multiply. As a key it has no scalar to compare, so it is
  // left out of the repeat check.
  void OnAlias(const YAML::Mark& m, YAML::anchor_t anchor) override {
    const uint64_t size = anchor < sizes_.size() ? sizes_[anchor] : 1;
    // Must come before Count: kOpen is the largest uint64_t, so adding it to total_ would wrap
    // round and come out one lower instead of hitting the limit.
    if (size == kOpen) return Fail(m, "an alias refers to a node that contains it");
    Key(m, nullptr);
    Count(m, size);
    Done();
  }
  void OnSequenceStart(const YAML::Mark& m, const std::string&, YAML::anchor_t anchor, YAML::EmitterStyle::value) override {
    Open(m, anchor, false);
  }
  void OnMapStart(const YAML::Mark& m, const std::string&, YAML::anchor_t anchor, YAML::EmitterStyle::value) override {
    Open(m, anchor, true);
  }
  void OnSequenceEnd() override { Close(); }
  void OnMapEnd() override { Close(); }

 private:
  // Real content stays far below this; aliases can make a few kilobytes stand for billions.
  static constexpr uint64_t kMaxNodes = 2'000'000;
  // Marks an anchor whose sequence or map has started but not ended. No finished size can equal
  // it, because total_ is capped at kMaxNodes + 1.
  static constexpr uint64_t kOpen = ~uint64_t{0};
  // One entry per sequence or map still open, innermost last. keys is filled only for maps.
  struct Frame {
    bool map;
    YAML::anchor_t anchor;
    uint64_t start;         // nodes counted before this one
    uint64_t children = 0;  // entries so far (keys and values alike)
    std::set<std::string> keys;
  };

  void Fail(const YAML::Mark& m, std::string message) {
    // The first failure wins. Events keep arriving after it, and a refused alias is not added to
    // its parent's children, so later key positions may be off and their messages must not replace
    // this one.
    if (failed()) return;
    mark_ = m;
    message_ = std::move(message);
  }
  // sizes_ is indexed by anchor number and grows on demand; slots skipped while growing count as
  // one node. An anchored leaf is stored as 1, a container as kOpen until Close puts in its real
  // size.
  void Anchor(YAML::anchor_t anchor, uint64_t size) {
    if (anchor == YAML::NullAnchor) return;
    if (sizes_.size() <= anchor) sizes_.resize(anchor + 1, 1);
    sizes_[anchor] = size;
  }
  // A scalar in key position must not repeat one seen before in the same map.
  void Key(const YAML::Mark& m, const std::string* scalar) {
    // Keys and values alternate in children, so an even count means a key comes next: in {a: 1, b:
    // 2} the count is 0 at a, 1 at its value and 2 at b. This relies on Key running before Done.
    // Keys that are lists, maps or aliases arrive as null and are not compared.
    if (stack_.empty() || !stack_.back().map || stack_.back().children % 2 != 0 || !scalar) return;
    if (!stack_.back().keys.insert(*scalar).second) Fail(m, "'" + *scalar + "' is given twice in this map");
  }
  // Nodes so far, aliases expanded: what a reader walking the tree would visit.
  void Count(const YAML::Mark& m, uint64_t size) {
    // The cap also prevents overflow: both total_ and any finished size stay at or below kMaxNodes
    // + 1, so their sum is far inside uint64_t.
    total_ = std::min(kMaxNodes + 1, total_ + size);
    if (total_ > kMaxNodes)
      Fail(m, "the file stands for more than " + std::to_string(kMaxNodes) + " nodes once its aliases are expanded");
  }
  // Called once per finished node, so a nested map or list counts as a single entry of its parent
  // however much it holds.
  void Done() {
    if (!stack_.empty()) ++stack_.back().children;
  }
  void Leaf(const YAML::Mark& m, YAML::anchor_t anchor, const std::string& value) {
    Key(m, &value);
    Anchor(anchor, 1);
    Count(m, 1);
    Done();
  }
  void Open(const YAML::Mark& m, YAML::anchor_t anchor, bool map) {
    Key(m, nullptr);
    Anchor(anchor, kOpen);
    // total_ is stored before this node is counted, so the size worked out in Close includes the
    // container itself.
    stack_.push_back({map, anchor, total_, 0, {}});
    Count(m, 1);
  }
  void Close() {
    if (stack_.empty()) return;
    const Frame& f = stack_.back();
    // For "a: &x [1, 2]" followed by "b: *x", the root map and key a bring total_ to 2, which is
    // the list's start. The list and its two items make it 5, so x gets size 3. Key b makes 6 and
    // the alias adds 3, giving 9.
    Anchor(f.anchor, total_ - f.start);
    // f refers into stack_, so it must not be used after this. The pop also has to come before
    // Done, which then credits the entry to the parent and not to the closed node.
    stack_.pop_back();
    Done();
  }

  std::vector<Frame> stack_;
  std::vector<uint64_t> sizes_;
  uint64_t total_ = 0;
  YAML::Mark mark_;
  std::string message_;
};

}  // namespace

// The text is parsed twice: once as events through ShapeCheck, then into a node tree if that pass
// found nothing wrong. Only the first document in the text is read. out is left alone on failure.
bool ParseYaml(const std::string& text, const std::string& file, Node& out, ContentError& error) {
  try {
    std::istringstream in(text);
    YAML::Parser parser(in);
    ShapeCheck check;
    parser.HandleNextDocument(check);
    if (check.failed()) {
      // yaml-cpp marks count from 0, while ContentError counts lines and columns from 1.
      error = {file, check.mark().line + 1, check.mark().column + 1, check.message()};
      return false;
    }
    out = Wrap(YAML::Load(text));
    return true;
  } catch (const YAML::Exception& e) {
    error = {file, e.mark.line + 1, e.mark.column + 1, e.msg};
    return false;
  }
}

// Puts the place being read in front of the message: component "Light" and field "color" give
// "Light.color: ...". A field is shown only when a component is set.
static ContentError MakeError(const LoadContext& ctx, const SourceMark& m, std::string_view message) {
  ContentError e;
  e.file = ctx.file;
  e.line = m.line;
  e.column = m.column;
  std::string where;
  if (!ctx.component.empty()) where = ctx.component + (ctx.field.empty() ? "" : "." + ctx.field) + ": ";
  e.message = where + std::string(message);
  return e;
}

void LoadContext::Error(const Node& at, std::string_view message) { Error(at.Mark(), message); }
// Errors are collected, not thrown, so a reader can carry on and report several problems in one
// load. Callers find out through failed().
void LoadContext::Error(const SourceMark& at, std::string_view message) {
  errors.push_back(MakeError(*this, at, message));
}
void LoadContext::Warning(const SourceMark& at, std::string_view message) {
  warnings.push_back(MakeError(*this, at, message));
}
void LoadContext::Warning(const Node& at, std::string_view message) { Warning(at.Mark(), message); }

std::string YamlQuoted(std::string_view text) {
  YAML::Emitter out;
  out << YAML::DoubleQuoted << std::string(text);
  return out.c_str();
}

void LoadContext::DeferReference(
    std::string raw, SourceMark at,
    std::function<void(LoadContext&, SceneObject&, int index, std::string_view path)> found) {
  // The object, component and field are captured by value because the context will have moved on
  // to other fields by the time this runs. They are put back before the lookup: relative paths
  // start at object, and errors name the component and field.
  Defer([raw = std::move(raw), at, from = object, comp = component, fld = field,
         found = std::move(found)](LoadContext& c) {
    c.object = from;
    c.component = comp;
    c.field = fld;
    int index = 0;
    // path is a view into the captured raw text, so found has to copy it if it needs it after the
    // call.
    const std::string_view path = SplitIndex(raw, index);
    SceneObject* o = c.ResolvePath(path);
    if (!o) return c.Error(at, "no object at path '" + std::string(path) + "'");
    found(c, *o, index, path);
  });
}

void LoadContext::RunDeferred() {
  // Fix-ups may add more (nested templates); run until none are left.
  while (!deferred.empty()) {
    // The batch is moved out first because a running fix-up may push onto deferred, which would
    // invalidate a loop over that same vector.
    auto batch = std::move(deferred);
    deferred.clear();
    for (auto& f : batch) f(*this);
  }
}

// Splits at the last '#': "Eyes#1" gives "Eyes" and 1, and "A#2#3" gives "A#2" and 3. When
// anything but digits follows, or nothing at all, the '#' is taken as part of the name, so
// "Eyes#x" comes back whole with index 0. The result is a view into path.
std::string_view LoadContext::SplitIndex(std::string_view path, int& index) {
  index = 0;
  const size_t hash = path.rfind('#');
  if (hash == std::string_view::npos) return path;
  int v = 0;
  bool ok = hash + 1 < path.size();
  for (size_t i = hash + 1; i < path.size(); ++i) {
    if (path[i] < '0' || path[i] > '9') {
      ok = false;
      break;
    }
    v = v * 10 + (path[i] - '0');
  }
  if (!ok) return path;
  index = v;
  return path.substr(0, hash);
}

// Absolute paths try the scene being built first and the persistent scene last, so a new object
// hides a survivor at the same path. Without a scene in the context, the engine's current scene
// takes the first place. Relative paths need object to be set.
SceneObject* LoadContext::ResolvePath(std::string_view path) const {
  if (path.empty()) return nullptr;
  if (path.front() == '/') {
    if (scene)
      if (auto* o = scene->Find(path)) return o;
    if (Engine::HasCurrent()) {
      Engine& e = Engine::Current();
      // A scene being built sees its own objects and the survivors, never those of the scene it
      // is about to replace.
      if (!scene)
        if (auto* o = e.scene().Find(path)) return o;
      if (auto* o = e.persistentScene().Find(path)) return o;
    }
    return nullptr;
  }
  if (!object) return nullptr;
  if (Transform* t = object->transform().Find(path)) return &t->object();
  return nullptr;
}

// Looks at the text only and never at the disk. The ".." test compares whole parts between
// slashes, so "a/../b" is refused while "a..b/c" passes. Backslashes are refused anywhere, so '/'
// is the only separator left to split on.
bool IsSafeContentPath(std::string_view p) {
  if (p.empty() || p.front() == '/' || p.front() == '\\') return false;
  if (p.find(':') != std::string_view::npos) return false;  // drive letters, URLs
  if (p.find('\\') != std::string_view::npos) return false;
  size_t start = 0;
  // The <= lets a path ending in '/' produce one last empty part; the search from there finds no
  // slash and the loop ends.
  while (start <= p.size()) {
    const size_t slash = p.find('/', start);
    const std::string_view part = p.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (part == "..") return false;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return true;
}

namespace {
std::string& ContentDirRef() {
#if defined(__ANDROID__)
  static std::string dir = "content";  // inside the package's assets
#elif defined(GLOAM_DEFAULT_CONTENT_DIR)
  static std::string dir = GLOAM_DEFAULT_CONTENT_DIR;
#else
  static std::string dir = "content";
#endif
  return dir;
}
}  // namespace

const std::string& ContentDir() { return ContentDirRef(); }
// Trailing slashes go because ContentPath adds its own: "data//" becomes "data". A lone "/" is
// kept. The folder is a plain static without a lock, so set it while no other thread is resolving
// paths.
void SetContentDir(std::string dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  ContentDirRef() = std::move(dir);
}
namespace {
std::string& FallbackDirRef() {
  static std::string dir;
  return dir;
}
}  // namespace

void SetContentFallbackDir(std::string dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  FallbackDirRef() = std::move(dir);
}

// Joins without checking rel; LoadAsset runs IsSafeContentPath before it gets here. With a
// fallback folder set, the result may point there, and the file need not exist in either place.
std::string ContentPath(std::string_view rel) {
  std::string path = ContentDir() + "/" + std::string(rel);
  if (!FallbackDirRef().empty()) {
    std::error_code ec;
    // Only what is not there at all comes from the fallback: a broken link here is this folder's.
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) return FallbackDirRef() + "/" + std::string(rel);
  }
  return path;
}

// ---- asset cache ----

namespace {
// Keyed by type name and relative path, so one file loaded as two types gives two entries. The
// cache shares ownership, so an asset stays loaded after its last user lets go, until Clear.
struct CacheState {
  std::mutex mutex;
  std::map<std::pair<std::string, std::string>, std::shared_ptr<void>> items;
};
CacheState& Cache() {
  static CacheState c;
  return c;
}
}  // namespace

// The lock is not held while the loader runs, so a loader may fetch other assets and slow loads do
// not block each other. Failures are not stored, so the next request tries again.
std::shared_ptr<void> AssetCache::Get(const char* type, const std::string& rel, const Loader& loader,
                                      std::string& error) {
  auto& c = Cache();
  const auto key = std::make_pair(std::string(type), rel);
  {
    std::lock_guard lock(c.mutex);
    if (auto it = c.items.find(key); it != c.items.end()) return it->second;
  }
  const std::string full = ContentPath(rel);
  if (std::string why; !CanReadFile(full, why)) {
    // Compares with the exact text CanReadFile gives for a missing file; if that wording changes,
    // this message changes too.
    error = "asset '" + rel + "' " + (why == "not found" ? "not found in content/" : why);
    return nullptr;
  }
  std::string err;
  auto p = loader(full, rel, err);
  if (!p) {
    error = "asset '" + rel + "' could not be loaded: " + (err.empty() ? "unknown error" : err);
    return nullptr;
  }
  std::lock_guard lock(c.mutex);
  // Two threads may have loaded the same asset at once. emplace keeps the entry that got in first,
  // and both callers return that one, so they share a single object.
  auto [it, inserted] = c.items.emplace(key, p);
  return it->second;
}

namespace {
struct LoaderTable {
  std::mutex mutex;
  std::map<std::string, AssetCache::Loader, std::less<>> loaders;
};
LoaderTable& Loaders() {
  static LoaderTable t;
  return t;
}
}  // namespace

void AssetCache::AddLoader(const char* type, Loader loader) {
  auto& t = Loaders();
  std::lock_guard lock(t.mutex);
  // emplace ignores a second loader under a name already taken, so a pointer handed out by
  // FindLoader never has its function swapped underneath it.
  t.loaders.emplace(type, std::move(loader));
}

// Entries are never removed, so the pointer stays good after the lock is dropped.
const AssetCache::Loader* AssetCache::FindLoader(const char* type) {
  auto& t = Loaders();
  std::lock_guard lock(t.mutex);
  auto it = t.loaders.find(std::string_view(type));
  return it == t.loaders.end() ? nullptr : &it->second;
}

// Users holding an asset keep it alive. A later Get loads a fresh copy, which compares unequal to
// the old one because Asset compares pointers.
void AssetCache::Clear() {
  auto& c = Cache();
  std::lock_guard lock(c.mutex);
  c.items.clear();
}

// ---- layers ----

namespace {
struct LayerTable {
  std::array<std::string, 32> names;
  LayerTable();
};

struct InstalledLayers {
  std::mutex mutex;
  LayerTable table;
};
InstalledLayers& Installed() {
  static InstalledLayers installed;
  return installed;
}

LayerTable::LayerTable() {
  // The position is the layer number: "Water" is 4 and "UI" is 5. The empty string leaves slot 3
  // unnamed, as slots 6 to 31 are.
  static const char* const kBuiltIn[] = {"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI"};
  for (size_t i = 0; i < std::size(kBuiltIn); ++i) names[i] = kBuiltIn[i];
}

// An engine's table starts as a copy of the installed one.
struct EngineLayers {
  LayerTable table;
  // The copy is taken once, so later changes to the installed table do not reach this engine
  // unless Install also calls Set for it.
  EngineLayers() {
    std::lock_guard lock(Installed().mutex);
    table = Installed().table;
  }
};

// Loads read this on their worker while the main thread waits, so no lock for the engine's.
std::array<std::string, 32>& Names() {
  if (Engine::HasCurrent()) return Engine::Current().State<EngineLayers>().table.names;
  return Installed().table.names;
}
}  // namespace

// Unnamed slots are skipped, so an empty name gives -1 and not the first free slot. If two layers
// share a name, the lower number wins.
int Layers::NameToLayer(std::string_view name) {
  const auto& names = Names();
  for (int i = 0; i < 32; ++i)
    if (!names[i].empty() && names[i] == name) return i;
  return -1;
}
std::string Layers::LayerToName(int layer) { return layer >= 0 && layer < 32 ? Names()[layer] : ""; }
void Layers::Set(int layer, std::string name) {
  if (layer >= 0 && layer < 32) Names()[layer] = std::move(name);
}
void Layers::Install(int layer, std::string name) {
  if (layer < 0 || layer >= 32) return;
  {
    std::lock_guard lock(Installed().mutex);
    Installed().table.names[layer] = name;
  }
  // Runs after the lock is released: Set goes through Names, and if that constructs EngineLayers,
  // its constructor takes the same mutex, which is not recursive.
  if (Engine::HasCurrent()) Set(layer, std::move(name));
}
// Unknown names are skipped without an error, and a list with no known name gives an empty mask.
// With the built-in names, "Default" and "UI" give 1 | 32 = 33.
LayerMask Layers::GetMask(std::initializer_list<std::string_view> names) {
  LayerMask m{0};
  for (auto n : names)
    if (int l = NameToLayer(n); l >= 0) m.bits |= 1u << l;
  return m;
}

// ---- scalar codecs ----

template <class F>
static bool ParseFloat(const std::string& s, F& out) {
  try {
    size_t used = 0;
    // stof is used for float so that a value too large for it, such as "1e39", throws and is
    // refused, though it reads well as a double.
    const F v = std::is_same_v<F, float> ? std::stof(s, &used) : std::stod(s, &used);
    // used must reach the end of the text, so "1.5x" is refused instead of being read as 1.5. out
    // is written only after this check.
    if (used != s.size() || !std::isfinite(v)) return false;  // "nan" and "inf" are not settings
    out = v;
    return true;
  } catch (...) {
    return false;
  }
}
bool ParseNumber(const std::string& text, float& out) { return ParseFloat(text, out); }
bool ParseNumber(const std::string& text, double& out) { return ParseFloat(text, out); }

bool ParseInteger(const std::string& s, int& out) {
  try {
    size_t used = 0;
    // Decimal (leading zeros allowed) or 0x hex; out-of-range values are refused, not wrapped.
    const size_t digits = !s.empty() && (s[0] == '-' || s[0] == '+') ? 1 : 0;
    // Something must follow the prefix for it to count as hex. "-0x10" is read in base 16 as -16
    // and "010" in base 10 as 10. A bare "0x" goes the decimal way, where only the "0" is used up,
    // and is refused.
    const bool hex = s.size() > digits + 2 && s[digits] == '0' && (s[digits + 1] == 'x' || s[digits + 1] == 'X');
    const long long x = std::stoll(s, &used, hex ? 16 : 10);
    if (used != s.size() || x < std::numeric_limits<int>::min() || x > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(x);
    return true;
  } catch (...) {
    return false;
  }
}

// Only these exact spellings count; "TRUE" or "1" is an error. As in the number codecs, v keeps
// its earlier value on error, so a field's default survives.
void FieldCodec<bool>::Read(const Node& n, bool& v, LoadContext& ctx) {
  if (!n.IsScalar()) return ctx.Error(n, "expected true or false");
  const std::string& s = n.Scalar();
  if (s == "true" || s == "True" || s == "yes" || s == "on") v = true;
  else if (s == "false" || s == "False" || s == "no" || s == "off") v = false;
  else ctx.Error(n, "expected true or false, got '" + s + "'");
}

void FieldCodec<int>::Read(const Node& n, int& v, LoadContext& ctx) {
  if (!n.IsScalar()) return ctx.Error(n, "expected an integer");
  if (!ParseInteger(n.Scalar(), v)) ctx.Error(n, "expected an integer, got '" + n.Scalar() + "'");
}

void FieldCodec<float>::Read(const Node& n, float& v, LoadContext& ctx) {
  if (!n.IsScalar() || !ParseFloat(n.Scalar(), v))
    ctx.Error(n, "expected a number" + (n.IsScalar() ? ", got '" + n.Scalar() + "'" : std::string()));
}
// Read at full precision: going through float turned 0.1 into 0.10000000149.
void FieldCodec<double>::Read(const Node& n, double& v, LoadContext& ctx) {
  if (!n.IsScalar() || !ParseFloat(n.Scalar(), v))
    ctx.Error(n, "expected a number" + (n.IsScalar() ? ", got '" + n.Scalar() + "'" : std::string()));
}

void FieldCodec<std::string>::Read(const Node& n, std::string& v, LoadContext& ctx) {
  // A key with nothing after it is null in YAML and means empty text here, not an error.
  if (n.IsNull()) return void(v.clear());
  if (!n.IsScalar()) return ctx.Error(n, "expected text");
  v = n.Scalar();
}

// out must have room for maxN values. It may be partly filled when a later element fails, so
// callers read into a local array and assign the field only on true.
static bool ReadFloats(const Node& n, float* out, size_t minN, size_t maxN, LoadContext& ctx, const char* what) {
  if (!n.IsSequence() || n.size() < minN || n.size() > maxN) {
    ctx.Error(n, std::string("expected ") + what);
    return false;
  }
  for (size_t i = 0; i < n.size(); ++i)
    if (!n[i].IsScalar() || !ParseFloat(n[i].Scalar(), out[i])) {
      ctx.Error(n[i], std::string("expected a number in ") + what);
      return false;
    }
  return true;
}

void FieldCodec<Vec2>::Read(const Node& n, Vec2& v, LoadContext& ctx) {
  float f[2];
  if (ReadFloats(n, f, 2, 2, ctx, "[x, y]")) v = {f[0], f[1]};
}
void FieldCodec<Vec3>::Read(const Node& n, Vec3& v, LoadContext& ctx) {
  float f[3];
  if (ReadFloats(n, f, 3, 3, ctx, "[x, y, z]")) v = {f[0], f[1], f[2]};
}

void FieldCodec<Vec4>::Read(const Node& n, Vec4& v, LoadContext& ctx) {
  if (n.IsScalar() && !n.Scalar().empty() && n.Scalar()[0] == '#') {
    const std::string& s = n.Scalar();
    if (s.size() == 7 || s.size() == 9) {
      // Alpha starts at 255, so "#RRGGBB" comes out opaque.
      unsigned x[4] = {0, 0, 0, 255};
      bool ok = true;
      // i steps over the digits in pairs, giving three rounds for 7 characters and four for 9.
      // "#FF8000" yields 255, 128, 0 and the preset 255, which is about (1, 0.502, 0, 1).
      for (size_t i = 0; i + 1 < s.size(); i += 2) {
        char* end = nullptr;
        const std::string byte = s.substr(1 + i, 2);
        // strtoul alone would take signs and spaces.
        ok = ok && std::isxdigit(static_cast<unsigned char>(byte[0])) && std::isxdigit(static_cast<unsigned char>(byte[1]));
        x[i / 2] = static_cast<unsigned>(std::strtoul(byte.c_str(), &end, 16));
        ok = ok && end && *end == 0;
      }
      if (ok) return void(v = {x[0] / 255.0f, x[1] / 255.0f, x[2] / 255.0f, x[3] / 255.0f});
    }
    return ctx.Error(n, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
  }
  // A list of three leaves the last value at 1, so alpha is opaque here too.
  float f[4] = {0, 0, 0, 1};
  if (ReadFloats(n, f, 3, 4, ctx, "[r, g, b] or [r, g, b, a]")) v = {f[0], f[1], f[2], f[3]};
}

void FieldCodec<Quat>::Read(const Node& n, Quat& v, LoadContext& ctx) {
  float f[3];
  if (ReadFloats(n, f, 3, 3, ctx, "Euler angles [x, y, z] in degrees")) v = Euler(Vec3{f[0], f[1], f[2]});
}
FieldValue FieldCodec<Quat>::Value(const Quat& v) { return FieldCodec<Vec3>::Value(ToEuler(v)); }

void FieldCodec<LayerMask>::Read(const Node& n, LayerMask& v, LoadContext& ctx) {
  if (n.IsScalar()) {
    if (n.Scalar() == "Everything") return void(v = LayerMask::All());
    if (n.Scalar() == "Nothing") return void(v = LayerMask::None());
  }
  if (!n.IsSequence()) return ctx.Error(n, "expected a list of layer names");
  // A mask starts with every bit set by default, so it is cleared before names are added. An empty
  // list therefore means the same as "Nothing". An error part way leaves the layers gathered so
  // far.
  v.bits = 0;
  for (size_t i = 0; i < n.size(); ++i) {
    if (!n[i].IsScalar()) return ctx.Error(n[i], "expected a layer name");
    const int l = Layers::NameToLayer(n[i].Scalar());
    if (l < 0) return ctx.Error(n[i], "unknown layer '" + n[i].Scalar() + "'");
    v.bits |= 1u << l;
  }
}
void FieldCodec<LayerIndex>::Read(const Node& n, LayerIndex& v, LoadContext& ctx) {
  const std::string name = n.IsScalar() ? n.Scalar() : "";
  int layer = Layers::NameToLayer(name);
  // A name is tried before a number, so a layer actually named "7" wins over layer 7. ParseInteger
  // writes into layer even when the range test then fails: "40" leaves 40 there, and the reset to
  // -1 turns it into the error below.
  if (layer < 0 && !(ParseInteger(name, layer) && layer >= 0 && layer <= 31)) layer = -1;
  if (layer < 0) return ctx.Error(n, "unknown layer '" + name + "'");
  v.index = layer;
}
FieldValue FieldCodec<LayerIndex>::Value(const LayerIndex& v) {
  const std::string name = Layers::LayerToName(v.index);
  // An unnamed layer is given by number, a form that Read accepts as well.
  return name.empty() ? FieldValue::Int(v.index) : FieldValue::Text(name);
}

void FieldCodec<Scale3>::Read(const Node& n, Scale3& v, LoadContext& ctx) {
  if (!n.IsScalar()) return FieldCodec<Vec3>::Read(n, v.xyz, ctx);
  // If the number cannot be read, the error is recorded and the scale becomes 1 on all axes; a bad
  // list leaves xyz as it was.
  float s = 1;
  FieldCodec<float>::Read(n, s, ctx);
  v.xyz = {s, s, s};
}

// The names of the layers in it, "Everything" and "Nothing" as content writes them.
FieldValue FieldCodec<LayerMask>::Value(const LayerMask& v) {
  // Tested first so that a full mask gives one word and not a list of 32 entries.
  if (v.bits == LayerMask::All().bits) return FieldValue::Text("Everything");
  if (v.bits == 0) return FieldValue::Text("Nothing");
  FieldValue out = FieldValue::List();
  for (int i = 0; i < 32; ++i)
    if (v.Contains(i)) {
      const std::string name = Layers::LayerToName(i);
      // A set bit without a name is listed by number, so no layer of the mask is lost from the
      // output.
      out.Add(name.empty() ? FieldValue::Int(i) : FieldValue::Text(name));
    }
  return out;
}

}  // namespace engine
