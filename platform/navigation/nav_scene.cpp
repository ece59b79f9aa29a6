// The navmesh bake while a scene loads, on the loader's worker thread.
#include <yaml-cpp/yaml.h>

#include <chrono>

#include "content/loader.h"
#include "core/log.h"
#include "navigation/nav_mesh_bake.h"
#include "navigation/navigation_world.h"
#include "physics/mesh_collider.h"

// Walks the parsed file for objects marked static (templates included), turns their colliders
// and meshes into triangles and bakes with the file's `navmesh:` settings. Only scenes with that
// section bake.
namespace engine {

namespace {

// Field reads for the bake only; the main-thread build reports content errors.
template <class T>
T Read(const YAML::Node& fields, const char* key, T fallback) {
  if (!fields.IsMap() || !fields[key]) return fallback;
  LoadContext quiet;
  quiet.prepareOnly = true;
  T v = fallback;
  FieldCodec<T>::Read(fields[key], v, quiet);
  return quiet.failed() ? fallback : v;
}

template <class F>
void EachComponent(const YAML::Node& comps, F f) {
  if (!comps) return;
  if (comps.IsMap()) {
    for (auto it = comps.begin(); it != comps.end(); ++it) f(it->first.Scalar(), it->second);
  } else if (comps.IsSequence()) {
    for (size_t i = 0; i < comps.size(); ++i)
      if (comps[i].IsMap() && comps[i].size() == 1) f(comps[i].begin()->first.Scalar(), comps[i].begin()->second);
  }
}

// A `mesh:` field: a primitive name or a model file (decoded through the asset cache, which is
// safe on this thread).
const TriangleMesh* MeshTriangles(const YAML::Node& fields) {
  const std::string path = Read<std::string>(fields, "mesh", "");
  if (path.empty()) return nullptr;
  if (const TriangleMesh* m = PrimitiveMesh(path)) return m;
  std::string error;
  Asset<Mesh> mesh = LoadAsset<Mesh>(path, error);
  return mesh ? CollisionTriangles(mesh.shared()) : nullptr;
}

bool HasRenderMesh(const YAML::Node& comps) {
  bool found = false;
  EachComponent(comps, [&](const std::string& kind, const YAML::Node& f) {
    found = found || (kind == "MeshRenderer" && MeshTriangles(f));
  });
  return found;
}

Mat4 AxisFor(int direction) {
  if (direction == 0) return glm::mat4_cast(Euler(0, 0, 90));
  if (direction == 2) return glm::mat4_cast(Euler(90, 0, 0));
  return Mat4(1);
}

// The scene's own object limit: the walk here sees templates expanded, as the build will.
constexpr int kMaxBakeObjects = 100000;

void CollectObject(const YAML::Node& n, const Mat4& parent, NavGeometry& geo, int depth, int& budget) {
  if (!n.IsMap() || depth > 16 || --budget < 0) return;
  // A template instance: the template's object, with this node's keys on top.
  YAML::Node base;
  if (n["template"] && n["template"].IsScalar()) {
    std::string error;
    if (auto t = LoadAsset<ObjectTemplate>(n["template"].Scalar(), error)) base = t->root;
  }
  auto get = [&](const char* key) -> YAML::Node {
    if (n[key]) return n[key];
    if (base.IsMap() && base[key]) return base[key];
    return YAML::Node();
  };
  LoadContext quiet;
  quiet.prepareOnly = true;
  bool active = true, isStatic = false;
  if (auto v = get("active")) FieldCodec<bool>::Read(v, active, quiet);
  if (!active) return;
  if (auto v = get("static")) FieldCodec<bool>::Read(v, isStatic, quiet);
  Vec3 pos{0, 0, 0}, euler{0, 0, 0}, scale{1, 1, 1};
  if (auto v = get("position")) FieldCodec<Vec3>::Read(v, pos, quiet);
  if (auto v = get("rotation")) FieldCodec<Vec3>::Read(v, euler, quiet);
  if (auto v = get("scale")) {
    if (v.IsScalar()) {
      float s = 1;
      FieldCodec<float>::Read(v, s, quiet);
      scale = Vec3(s);
    } else {
      FieldCodec<Vec3>::Read(v, scale, quiet);
    }
  }
  const Mat4 world = parent * glm::translate(Mat4(1), pos) * glm::mat4_cast(Euler(euler)) * glm::scale(Mat4(1), scale);
  if (isStatic) {
    if (base.IsMap()) AddStaticShapes(base["components"], world, geo);
    AddStaticShapes(n["components"], world, geo);
  }
  for (const YAML::Node& owner : {base, n})
    if (owner.IsMap() && owner["children"] && owner["children"].IsSequence())
      for (size_t i = 0; i < owner["children"].size(); ++i) CollectObject(owner["children"][i], world, geo, depth + 1, budget);
}


}  // namespace

void RegisterNavMeshSection() {
  RegisterSceneSection({"navmesh", [](const YAML::Node&, Scene&, LoadContext&) {}});
  RegisterScenePreparer("navmesh", [](const YAML::Node& root, const std::string& file,
                                      std::vector<std::pair<std::string, std::shared_ptr<void>>>& extras,
                                      LoadContext& ctx) {
    const YAML::Node section = root["navmesh"];
    if (!section) return;
    NavMeshSettings settings;
    if (section.IsMap()) ReadFields(RecordSchemaOf<NavMeshSettings>(), &settings, section, ctx, "navmesh");
    else if (!section.IsNull()) return ctx.Error(section, "navmesh: expected a map of settings");
    const char* field = nullptr;
    if (const char* why = CheckNavMeshSettings(settings, field))
      return ctx.Error(section.IsMap() && section[field] ? section[field] : section, std::string("navmesh: ") + why);
    NavGeometry geo;
    int budget = kMaxBakeObjects;
    if (const YAML::Node objs = root["objects"]; objs && objs.IsSequence())
      for (size_t i = 0; i < objs.size(); ++i) CollectObject(objs[i], Mat4(1), geo, 0, budget);
    // Past the limit the build refuses the file anyway, with the place; no need to bake.
    if (budget < 0) return;
    std::string error;
    bool refused = false;
    auto data = BakeNavMesh(geo, settings, error, &refused);
    if (refused) return ctx.Error(section, "navmesh: " + error);
    if (!data) return ctx.Warning(section, "navmesh: " + error + "; agents will not move");
    extras.emplace_back("navmesh", std::move(data));
  });
}

void AddStaticShapes(const YAML::Node& comps, const Mat4& world, NavGeometry& geo) {
  EachComponent(comps, [&](const std::string& kind, const YAML::Node& f) {
    if (kind == "MeshRenderer") {
      if (const TriangleMesh* m = MeshTriangles(f)) geo.Add(*m, world);
      return;
    }
    const bool collider = kind == "BoxCollider" || kind == "SphereCollider" || kind == "CapsuleCollider" ||
                          kind == "MeshCollider";
    if (!collider || Read<bool>(f, "isTrigger", false)) return;
    const Mat4 m = world * glm::translate(Mat4(1), Read<Vec3>(f, "center", Vec3(0)));
    if (kind == "BoxCollider") {
      geo.AddBox(Read<Vec3>(f, "size", Vec3(1)), m);
    } else if (kind == "SphereCollider") {
      geo.Add(*PrimitiveMesh("sphere"), m * glm::scale(Mat4(1), Vec3(2 * Read<float>(f, "radius", 0.5f))));
    } else if (kind == "CapsuleCollider") {
      const float r = Read<float>(f, "radius", 0.5f), h = std::max(Read<float>(f, "height", 2), 2 * r);
      // The unit capsule is 2 tall with radius 0.5; stretching it keeps the ends round enough.
      geo.Add(*PrimitiveMesh("capsule"),
              m * AxisFor(Read<int>(f, "direction", 1)) * glm::scale(Mat4(1), Vec3(2 * r, h / 2, 2 * r)));
    } else if (const TriangleMesh* mesh = MeshTriangles(f)) {
      geo.Add(*mesh, m);
    } else if (!HasRenderMesh(comps)) {  // else the renderer's mesh is baked already
      const Primitive p = Read<Primitive>(f, "primitive", Primitive::None);
      if (const TriangleMesh* prim = PrimitiveMesh(PrimitiveName(p))) geo.Add(*prim, m);
    }
  });
}

}  // namespace engine
