// Reading field values from content: the load context (errors with file:line:column, deferred
// reference resolution, assets) and a codec per field type.
#pragma once
#include <concepts>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "content/field_value.h"
#include "content/node.h"
#include "core/log.h"
#include "core/math.h"
#include "core/object.h"

namespace engine {

class Scene;

struct ContentError {
  std::string file;
  int line = 0;    // 1-based
  int column = 0;  // 1-based
  std::string message;
  std::string ToString() const;
};
// One message per line, as logs and asset load failures carry a list of errors.
std::string JoinErrors(const std::vector<ContentError>& errors);

inline SourceMark MarkOf(const Node& n) { return n.Mark(); }

// Reads a whole file into `out` through the one file reader (content/files.h); false, with the
// reason in `error`, when it cannot be read.
bool ReadFileText(const std::string& path, std::string& out, std::string& error);
bool ReadFileText(const std::string& path, std::string& out);
// `text` as a double-quoted YAML scalar that reads back as exactly `text`, for tools that
// write content files.
std::string YamlQuoted(std::string_view text);
// Parses YAML text; on a syntax error false, with `error` at the file, line and column.
bool ParseYaml(const std::string& text, const std::string& file, Node& out, ContentError& error);

class LoadContext {
 public:
  std::string file;           // as shown in messages (relative to the project, e.g. content/...)
  bool prepareOnly = false;   // worker-thread pass: only assets are loaded
  Scene* scene = nullptr;     // references resolve here (and in the persistent scene)
  SceneObject* object = nullptr;  // object whose fields are read (relative paths start here)
  SceneObject* templateRoot = nullptr;  // root of the instantiated template, if any
  std::string component;      // for messages
  std::string field;

  void Error(const Node& at, std::string_view message);
  void Error(const SourceMark& at, std::string_view message);
  void Warning(const Node& at, std::string_view message);
  void Warning(const SourceMark& at, std::string_view message);
  bool failed() const { return !errors.empty(); }
  std::vector<ContentError> errors;
  std::vector<ContentError> warnings;

  // Reference fix-ups run after every object of the file exists.
  void Defer(std::function<void(LoadContext&)> fixup) { deferred.push_back(std::move(fixup)); }
  // Resolves the object path `raw` ("path" or "path#N") once every object exists, with the
  // object, component and field being read now: a path that names no object is an error at
  // `at`; otherwise `found` gets the object and N.
  void DeferReference(std::string raw, SourceMark at,
                      std::function<void(LoadContext&, SceneObject&, int index, std::string_view path)> found);
  void RunDeferred();
  std::vector<std::function<void(LoadContext&)>> deferred;

  // Resolves an object path: "/A/B" from the scene root, "A/B" relative to `object`, "." itself,
  // ".." the parent. Null when not found.
  SceneObject* ResolvePath(std::string_view path) const;
  // Splits "path#N" into the path and the N-th component of the wanted kind (0 when absent).
  static std::string_view SplitIndex(std::string_view path, int& index);
};

// Asset paths are relative to content/; absolute paths and ".." are refused.
bool IsSafeContentPath(std::string_view path);
// The content folder in use (set by the app and tests; default: the build's content folder).
const std::string& ContentDir();
void SetContentDir(std::string dir);
std::string ContentPath(std::string_view relative);  // ContentDir() + "/" + relative
// A second folder for files the content folder lacks (the checker reads the source content/
// and takes the generated sounds, textures and fonts from the build's copy). Empty: none.
void SetContentFallbackDir(std::string dir);

// A loaded asset of type T, shared by every user. T provides
//   static std::shared_ptr<T> LoadAsset(const std::string& fullPath, const std::string& relPath,
//                                       std::string& error);
// which must be safe to call from the loader's worker thread (decode only; upload lazily).
template <class T>
class Asset {
 public:
  Asset() = default;
  Asset(std::shared_ptr<T> p, std::string path) : p_(std::move(p)), path_(std::move(path)) {}
  T* get() const { return p_.get(); }
  T* operator->() const { return p_.get(); }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }
  bool operator==(const Asset& o) const { return p_ == o.p_; }
  const std::string& path() const { return path_; }
  const std::shared_ptr<T>& shared() const { return p_; }

 private:
  std::shared_ptr<T> p_;
  std::string path_;
};

// Process-wide asset cache, keyed by type and relative path; thread-safe.
class AssetCache {
 public:
  using Loader = std::function<std::shared_ptr<void>(const std::string& full, const std::string& rel,
                                                     std::string& error)>;
  static std::shared_ptr<void> Get(const char* type, const std::string& rel, const Loader& loader,
                                   std::string& error);
  static void Clear();
  // Loaders by name, for asset types whose users only see a declaration (AssetType::kByName);
  // the library that defines the type adds its loader when it registers.
  static void AddLoader(const char* type, Loader loader);
  static const Loader* FindLoader(const char* type);
};

// The cache's name for an asset type. A type held where its definition is not visible (the
// interface's pictures) names itself in a specialization with kByName, and its loader is found
// by that name at run time.
template <class T>
struct AssetType {
  static constexpr bool kByName = false;
  static const char* Name() { return typeid(T).name(); }
};

// Loads (or finds in the cache) an asset by its content-relative path; error text on failure.
template <class T>
Asset<T> LoadAsset(const std::string& rel, std::string& error) {
  if (!IsSafeContentPath(rel)) {
    error = "asset path '" + rel + "' must be relative to content/ and stay inside it";
    return {};
  }
  std::shared_ptr<void> p;
  if constexpr (AssetType<T>::kByName) {
    const AssetCache::Loader* loader = AssetCache::FindLoader(AssetType<T>::Name());
    if (!loader) {
      error = std::string("no loader for ") + AssetType<T>::Name() + " assets is registered";
      return {};
    }
    p = AssetCache::Get(AssetType<T>::Name(), rel, *loader, error);
  } else {
    p = AssetCache::Get(AssetType<T>::Name(), rel,
                        [](const std::string& full, const std::string& r, std::string& err) {
                          return std::static_pointer_cast<void>(T::LoadAsset(full, r, err));
                        },
                        error);
  }
  if (!p) return {};
  return Asset<T>(std::shared_ptr<T>(p, static_cast<T*>(p.get())), rel);
}

// A set of physics layers, written in content as a list of layer names.
struct LayerMask {
  uint32_t bits = 0xFFFFFFFFu;
  bool Contains(int layer) const { return layer >= 0 && layer < 32 && (bits >> layer) & 1u; }
  static LayerMask None() { return {0}; }
  static LayerMask All() { return {0xFFFFFFFFu}; }
};

// Named layers: 0 "Default", 5 "UI", the rest from content/build.yaml. Each engine has its own
// names, starting from the installed build list's; outside any engine the installed ones are read.
class Layers {
 public:
  static int NameToLayer(std::string_view name);  // -1 when unknown
  static std::string LayerToName(int layer);
  static void Set(int layer, std::string name);  // the current engine's name for `layer`
  // A name of the build list: engines made from now on start with it, and so does the current one.
  static void Install(int layer, std::string name);
  static LayerMask GetMask(std::initializer_list<std::string_view> names);
};

// Enumerations readable from content by name (or integer): specialise EnumNames<E>.
template <class E>
struct EnumNames;  // static const std::vector<std::pair<const char*, E>>& values();

template <class E>
concept ContentEnum = std::is_enum_v<E> && requires { EnumNames<E>::values(); };

template <class T, class Enable = void>
struct FieldCodec;  // Read(node, value, ctx), Prefetch(node, ctx), Present(value), Value, TypeName

template <class T>
struct ScalarCodecBase {
  static void Prefetch(const Node&, LoadContext&) {}
  static bool Present(const T&) { return true; }
};

template <>
struct FieldCodec<bool> : ScalarCodecBase<bool> {
  static const char* TypeName() { return "bool"; }
  static void Read(const Node& n, bool& v, LoadContext& ctx);
  static FieldValue Value(const bool& v) { return FieldValue::Bool(v); }
};
template <>
struct FieldCodec<int> : ScalarCodecBase<int> {
  static const char* TypeName() { return "int"; }
  static void Read(const Node& n, int& v, LoadContext& ctx);
  static FieldValue Value(const int& v) { return FieldValue::Int(v); }
};
template <>
struct FieldCodec<float> : ScalarCodecBase<float> {
  static const char* TypeName() { return "float"; }
  static void Read(const Node& n, float& v, LoadContext& ctx);
  static FieldValue Value(const float& v) { return FieldValue::Float(v); }
};
template <>
struct FieldCodec<double> : ScalarCodecBase<double> {
  static const char* TypeName() { return "float"; }
  static void Read(const Node& n, double& v, LoadContext& ctx);
  static FieldValue Value(const double& v) { return FieldValue::Double(v); }
};
template <>
struct FieldCodec<std::string> : ScalarCodecBase<std::string> {
  static const char* TypeName() { return "string"; }
  static void Read(const Node& n, std::string& v, LoadContext& ctx);
  static FieldValue Value(const std::string& v) { return FieldValue::Text(v); }
};
template <>
struct FieldCodec<Vec2> : ScalarCodecBase<Vec2> {
  static const char* TypeName() { return "vector2"; }
  static void Read(const Node& n, Vec2& v, LoadContext& ctx);
  static FieldValue Value(const Vec2& v) { return FieldValue::Floats({v.x, v.y}); }
};
template <>
struct FieldCodec<Vec3> : ScalarCodecBase<Vec3> {
  static const char* TypeName() { return "vector3"; }
  static void Read(const Node& n, Vec3& v, LoadContext& ctx);
  static FieldValue Value(const Vec3& v) { return FieldValue::Floats({v.x, v.y, v.z}); }
};
// Vec4 doubles as Color: [r, g, b], [r, g, b, a] or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldCodec<Vec4> : ScalarCodecBase<Vec4> {
  static const char* TypeName() { return "color"; }
  static void Read(const Node& n, Vec4& v, LoadContext& ctx);
  static FieldValue Value(const Vec4& v) { return FieldValue::Floats({v.x, v.y, v.z, v.w}); }
};
// Rotations are written as Euler angles in degrees.
template <>
struct FieldCodec<Quat> : ScalarCodecBase<Quat> {
  static const char* TypeName() { return "euler"; }
  static void Read(const Node& n, Quat& v, LoadContext& ctx);
  static FieldValue Value(const Quat& v);
};
template <>
struct FieldCodec<LayerMask> : ScalarCodecBase<LayerMask> {
  static const char* TypeName() { return "layer mask"; }
  static void Read(const Node& n, LayerMask& v, LoadContext& ctx);
  static FieldValue Value(const LayerMask& v);
};

// An object's layer: a layer name, or its number 0..31.
struct LayerIndex {
  int index = 0;
};
template <>
struct FieldCodec<LayerIndex> : ScalarCodecBase<LayerIndex> {
  static const char* TypeName() { return "layer"; }
  static void Read(const Node& n, LayerIndex& v, LoadContext& ctx);
  static FieldValue Value(const LayerIndex& v);
};

// A scale: one number for all three axes, or [x, y, z].
struct Scale3 {
  Vec3 xyz{1, 1, 1};
};
template <>
struct FieldCodec<Scale3> : ScalarCodecBase<Scale3> {
  static const char* TypeName() { return "scale"; }
  static void Read(const Node& n, Scale3& v, LoadContext& ctx);
  static FieldValue Value(const Scale3& v) { return FieldCodec<Vec3>::Value(v.xyz); }
};

// The one reader of numbers written as text: decimal or 0x hex integers within int, and finite
// decimal numbers ("nan" and "inf" are not settings). False when `text` is not one, whole.
bool ParseInteger(const std::string& text, int& out);
bool ParseNumber(const std::string& text, float& out);
bool ParseNumber(const std::string& text, double& out);

template <ContentEnum E>
struct FieldCodec<E> : ScalarCodecBase<E> {
  static const char* TypeName() { return "enum"; }
  static void Read(const Node& n, E& v, LoadContext& ctx) {
    if (!n.IsScalar()) return ctx.Error(n, "expected an enumeration name");
    const std::string s = n.Scalar();
    std::string names;
    for (auto& [name, value] : EnumNames<E>::values()) {
      if (s == name) return void(v = value);
      names += names.empty() ? "" : ", ", names += name;
    }
    try {
      size_t used = 0;
      int i = std::stoi(s, &used);
      if (used == s.size()) return void(v = static_cast<E>(i));
    } catch (...) {
    }
    ctx.Error(n, "unknown value '" + s + "' (one of: " + names + ")");
  }
  static FieldValue Value(const E& v) {
    for (auto& [name, value] : EnumNames<E>::values())
      if (value == v) return FieldValue::Text(name);
    return FieldValue::Int(static_cast<int>(v));
  }
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static const char* TypeName() { return "list"; }
  static void Read(const Node& n, std::vector<T>& v, LoadContext& ctx) {
    if (!n.IsSequence()) return ctx.Error(n, "expected a list");
    v.clear();
    v.resize(n.size());  // element addresses stay put for deferred references
    for (size_t i = 0; i < n.size(); ++i) FieldCodec<T>::Read(n[i], v[i], ctx);
  }
  static void Prefetch(const Node& n, LoadContext& ctx) {
    if (n.IsSequence())
      for (size_t i = 0; i < n.size(); ++i) FieldCodec<T>::Prefetch(n[i], ctx);
  }
  static bool Present(const std::vector<T>& v) { return !v.empty(); }
  // Every element: dumps and expectations read them all.
  static FieldValue Value(const std::vector<T>& v) {
    FieldValue out = FieldValue::List();
    out.items.reserve(v.size());
    for (const T& x : v) out.Add(FieldCodec<T>::Value(x));
    return out;
  }
};

// Named values written as a map {name: value}, kept in file order.
template <class T>
struct FieldCodec<std::vector<std::pair<std::string, T>>> {
  static const char* TypeName() { return "map"; }
  static void Read(const Node& n, std::vector<std::pair<std::string, T>>& v, LoadContext& ctx) {
    if (!n.IsMap()) return ctx.Error(n, "expected a map {name: value}");
    v.clear();
    for (auto it = n.begin(); it != n.end(); ++it) {
      if (!it->first.IsScalar()) {
        ctx.Error(it->first, "expected a name");
        continue;
      }
      T value{};
      FieldCodec<T>::Read(it->second, value, ctx);
      v.emplace_back(it->first.Scalar(), std::move(value));
    }
  }
  static void Prefetch(const Node&, LoadContext&) {}
  static bool Present(const std::vector<std::pair<std::string, T>>& v) { return !v.empty(); }
  static FieldValue Value(const std::vector<std::pair<std::string, T>>& v) {
    FieldValue out = FieldValue::Map();
    for (auto& [k, x] : v) out.Set(k, FieldCodec<T>::Value(x));
    return out;
  }
};

// Asset types with built-in members (the meshes: "Cube", "Sphere", ...) take their names where a
// path goes.
template <class T>
concept HasBuiltIns = requires(std::string_view name) {
  { T::Primitive(name) } -> std::convertible_to<std::shared_ptr<T>>;
};

template <class T>
struct FieldCodec<Asset<T>> {
  static const char* TypeName() {
    if constexpr (HasBuiltIns<T>) return "mesh";
    return "asset";
  }
  static void Read(const Node& n, Asset<T>& v, LoadContext& ctx) {
    if (n.IsNull()) return void(v = {});
    if (!n.IsScalar())
      return ctx.Error(n, HasBuiltIns<T> ? "expected a primitive name or a mesh path" : "expected an asset path");
    if constexpr (HasBuiltIns<T>)
      if (auto p = T::Primitive(n.Scalar())) return void(v = Asset<T>(p, n.Scalar()));
    std::string error;
    v = LoadAsset<T>(n.Scalar(), error);
    if (!v) ctx.Error(n, error);
  }
  static void Prefetch(const Node& n, LoadContext& ctx) {
    if (!n.IsScalar()) return;
    if constexpr (HasBuiltIns<T>)
      if (T::Primitive(n.Scalar())) return;
    std::string error;
    LoadAsset<T>(n.Scalar(), error);  // errors are reported again by the main-thread pass
  }
  static bool Present(const Asset<T>& v) { return bool(v); }
  static FieldValue Value(const Asset<T>& v) { return v ? FieldValue::Text(v.path()) : FieldValue::Null(); }
};

// References: an object path ("/HUD/Health", "Eyes", "." ) naming a SceneObject, or a component
// of the wanted kind on it ("path#1" for the second such component).
template <class T>
struct FieldCodec<Ref<T>> {
  static const char* TypeName() { return "reference"; }
  static void Read(const Node& n, Ref<T>& v, LoadContext& ctx) {
    v.reset();
    if (n.IsNull()) return;
    if (!n.IsScalar()) return ctx.Error(n, "expected an object path");
    if (ctx.prepareOnly) return;
    Ref<T>* slot = &v;
    const SourceMark at = n.Mark();
    ctx.DeferReference(n.Scalar(), at, [slot, at](LoadContext& c, SceneObject& o, int index, std::string_view path) {
      if constexpr (std::is_same_v<T, SceneObject>) {
        *slot = &o;
      } else {
        auto all = o.GetAll<T>();
        if (index >= static_cast<int>(all.size()))
          return c.Error(at, "object '" + std::string(path) + "' has no " + T::StaticKind().name +
                                 (index ? " #" + std::to_string(index) : std::string()));
        *slot = all[index];
      }
    });
  }
  static void Prefetch(const Node&, LoadContext&) {}
  static bool Present(const Ref<T>& v) { return v.present(); }
  // The path, and "#N" for the N-th component of the kind on that object when it is not the first.
  static FieldValue Value(const Ref<T>& v) {
    if (!v) return FieldValue::Null();
    if constexpr (std::is_same_v<T, SceneObject>) {
      return FieldValue::Text(v->path());
    } else {
      const auto all = v->object().template GetAll<T>();
      for (size_t i = 1; i < all.size(); ++i)
        if (all[i] == v.get()) return FieldValue::Text(v->object().path() + "#" + std::to_string(i));
      return FieldValue::Text(v->object().path());
    }
  }
};

// A content node kept as written, for the parts of an object read in their own way.
template <>
struct FieldCodec<Node> {
  static const char* TypeName() { return "node"; }
  static void Read(const Node& n, Node& v, LoadContext&) { v = n; }
  static void Prefetch(const Node&, LoadContext&) {}
  static bool Present(const Node&) { return true; }
  static FieldValue Value(const Node& v) { return ValueOfNode(v); }
};

// A value together with where content wrote it, for checks that run after the file is read
// (a name that must match another part of the file).
template <class T>
struct Marked {
  T value{};
  SourceMark at;
  bool given = false;  // written in the content (else `value` is the default)
};
template <class T>
struct FieldCodec<Marked<T>> {
  static const char* TypeName() { return FieldCodec<T>::TypeName(); }
  static void Read(const Node& n, Marked<T>& v, LoadContext& ctx) {
    v.at = MarkOf(n);
    v.given = true;
    FieldCodec<T>::Read(n, v.value, ctx);
  }
  static void Prefetch(const Node& n, LoadContext& ctx) { FieldCodec<T>::Prefetch(n, ctx); }
  static bool Present(const Marked<T>& v) { return FieldCodec<T>::Present(v.value); }
  static FieldValue Value(const Marked<T>& v) { return FieldCodec<T>::Value(v.value); }
};

}  // namespace engine
