// Primitive meshes and the OBJ reader.
#include "render/mesh.h"

#include <charconv>
#include <cmath>
#include <iterator>
#include <map>
#include <mutex>
#include <sstream>
#include <tuple>

namespace engine {

void (*g_releaseMeshHandles)(uint32_t vao, uint32_t vbo, uint32_t ibo) = nullptr;
uint32_t g_gpuContext = 0;

Mesh::~Mesh() {
  if (gpuVao && gpuContext == g_gpuContext && g_releaseMeshHandles) g_releaseMeshHandles(gpuVao, gpuVbo, gpuIbo);
}

void Mesh::Finish() {
  if (vertices.empty()) {
    min_ = max_ = Vec3{0};
  } else {
    min_ = max_ = vertices[0].position;
    for (auto& v : vertices) {
      min_ = glm::min(min_, v.position);
      max_ = glm::max(max_, v.position);
    }
  }
  if (subMeshes.empty()) subMeshes.push_back({0, static_cast<uint32_t>(indices.size())});
  ++version_;
}

namespace {

void AddQuad(Mesh& m, Vec3 origin, Vec3 du, Vec3 dv, Vec2 uvScale = {1, 1}) {
  const Vec3 n = glm::normalize(glm::cross(dv, du));  // left-handed: u right, v up, facing -z for x/y
  const auto base = static_cast<uint32_t>(m.vertices.size());
  m.vertices.push_back({origin, n, {0, 0}});
  m.vertices.push_back({origin + dv, n, {0, uvScale.y}});
  m.vertices.push_back({origin + du + dv, n, {uvScale.x, uvScale.y}});
  m.vertices.push_back({origin + du, n, {uvScale.x, 0}});
  // Front faces are counter-clockwise seen from the side the normal points to.
  for (uint32_t i : {0u, 2u, 1u, 0u, 3u, 2u}) m.indices.push_back(base + i);
}

std::shared_ptr<Mesh> MakeCube() {
  auto m = std::make_shared<Mesh>();
  const float h = 0.5f;
  AddQuad(*m, {-h, -h, -h}, {1, 0, 0}, {0, 1, 0});   // -z
  AddQuad(*m, {h, -h, h}, {-1, 0, 0}, {0, 1, 0});    // +z
  AddQuad(*m, {h, -h, -h}, {0, 0, 1}, {0, 1, 0});    // +x
  AddQuad(*m, {-h, -h, h}, {0, 0, -1}, {0, 1, 0});   // -x
  AddQuad(*m, {-h, h, -h}, {1, 0, 0}, {0, 0, 1});    // +y
  AddQuad(*m, {-h, -h, h}, {1, 0, 0}, {0, 0, -1});   // -y
  return m;
}

std::shared_ptr<Mesh> MakePlane() {
  auto m = std::make_shared<Mesh>();
  const int n = 10;  // a grid, so per-vertex fog and lights have vertices to work with
  for (int z = 0; z <= n; ++z)
    for (int x = 0; x <= n; ++x)
      m->vertices.push_back({{-5.0f + x, 0, -5.0f + z}, {0, 1, 0}, {x / float(n), z / float(n)}});
  for (int z = 0; z < n; ++z)
    for (int x = 0; x < n; ++x) {
      uint32_t a = z * (n + 1) + x, b = a + 1, c = a + (n + 1), d = c + 1;
      for (uint32_t i : {a, d, c, a, b, d}) m->indices.push_back(i);
    }
  return m;
}

std::shared_ptr<Mesh> MakeQuad() {
  auto m = std::make_shared<Mesh>();
  AddQuad(*m, {-0.5f, -0.5f, 0}, {1, 0, 0}, {0, 1, 0});
  return m;
}

// A body of revolution around y: rings of (radius, y) from bottom to top.
void Revolve(Mesh& m, const std::vector<std::pair<Vec2, Vec2>>& ring /* (r,y), (nr,ny) */, int segments) {
  const auto base = static_cast<uint32_t>(m.vertices.size());
  for (size_t i = 0; i < ring.size(); ++i) {
    for (int s = 0; s <= segments; ++s) {
      const float a = 2 * kPi * s / segments;
      const float c = std::cos(a), sn = std::sin(a);
      const Vec2 p = ring[i].first, n = ring[i].second;
      m.vertices.push_back({{p.x * sn, p.y, p.x * c},
                            glm::normalize(Vec3{n.x * sn, n.y, n.x * c} + Vec3{0, 1e-6f, 0}),
                            {s / float(segments), i / float(ring.size() - 1)}});
    }
  }
  const uint32_t w = segments + 1;
  for (uint32_t i = 0; i + 1 < ring.size(); ++i)
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
      uint32_t a = base + i * w + s, b = a + 1, c = a + w, d = c + 1;
      for (uint32_t k : {a, d, b, a, c, d}) m.indices.push_back(k);
    }
}

std::shared_ptr<Mesh> MakeSphere() {
  auto m = std::make_shared<Mesh>();
  std::vector<std::pair<Vec2, Vec2>> ring;
  const int stacks = 16;
  for (int i = 0; i <= stacks; ++i) {
    const float phi = -kPi / 2 + kPi * i / stacks;
    const Vec2 n{std::cos(phi), std::sin(phi)};
    ring.push_back({n * 0.5f, n});
  }
  Revolve(*m, ring, 24);
  return m;
}

std::shared_ptr<Mesh> MakeCapsule() {
  auto m = std::make_shared<Mesh>();
  std::vector<std::pair<Vec2, Vec2>> ring;
  const int cap = 8;
  for (int i = 0; i <= cap; ++i) {
    const float phi = -kPi / 2 + (kPi / 2) * i / cap;
    const Vec2 n{std::cos(phi), std::sin(phi)};
    ring.push_back({Vec2{n.x * 0.5f, -0.5f + n.y * 0.5f}, n});
  }
  for (int i = 0; i <= cap; ++i) {
    const float phi = (kPi / 2) * i / cap;
    const Vec2 n{std::cos(phi), std::sin(phi)};
    ring.push_back({Vec2{n.x * 0.5f, 0.5f + n.y * 0.5f}, n});
  }
  Revolve(*m, ring, 24);
  return m;
}

std::shared_ptr<Mesh> MakeCylinder() {
  auto m = std::make_shared<Mesh>();
  Revolve(*m, {{{0.5f, -1}, {1, 0}}, {{0.5f, 1}, {1, 0}}}, 24);
  Revolve(*m, {{{0, -1}, {0, -1}}, {{0.5f, -1}, {0, -1}}}, 24);  // bottom cap, facing down
  Revolve(*m, {{{0.5f, 1}, {0, 1}}, {{0, 1}, {0, 1}}}, 24);      // top cap, facing up
  return m;
}

}  // namespace

std::shared_ptr<Mesh> Mesh::Primitive(std::string_view name) {
  static std::mutex mu;
  static std::map<std::string, std::shared_ptr<Mesh>, std::less<>> made;
  std::lock_guard lock(mu);
  if (auto it = made.find(name); it != made.end()) return it->second;
  std::shared_ptr<Mesh> m;
  if (name == "cube") m = MakeCube();
  else if (name == "plane") m = MakePlane();
  else if (name == "quad") m = MakeQuad();
  else if (name == "sphere") m = MakeSphere();
  else if (name == "capsule") m = MakeCapsule();
  else if (name == "cylinder") m = MakeCylinder();
  if (!m) return nullptr;
  m->Finish();
  made.emplace(std::string(name), m);
  return m;
}

std::shared_ptr<Mesh> Mesh::ParseObj(std::string_view text, std::string& error) {
  std::vector<Vec3> pos, nrm;
  std::vector<Vec2> uv;
  auto m = std::make_shared<Mesh>();
  std::map<std::tuple<int, int, int>, uint32_t> seen;
  std::istringstream in{std::string(text)};
  std::string line;
  int lineNo = 0;
  auto index = [](int i, size_t n) { return i < 0 ? static_cast<int>(n) + i : i - 1; };
  while (std::getline(in, line)) {
    ++lineNo;
    std::istringstream ls(line);
    std::string tag;
    ls >> tag;
    if (tag == "v") {
      Vec3 p;
      ls >> p.x >> p.y >> p.z;
      pos.push_back(p);
    } else if (tag == "vn") {
      Vec3 n;
      ls >> n.x >> n.y >> n.z;
      nrm.push_back(n);
    } else if (tag == "vt") {
      Vec2 t;
      ls >> t.x >> t.y;
      uv.push_back(t);
    } else if (tag == "usemtl" || tag == "g") {
      // A new material group starts a new sub-mesh (when the last one has anything in it).
      if (!m->subMeshes.empty() && m->subMeshes.back().indexCount == 0) continue;
      m->subMeshes.push_back({static_cast<uint32_t>(m->indices.size()), 0});
    } else if (tag == "f") {
      std::vector<uint32_t> face;
      std::string corner;
      while (ls >> corner) {
        int vi = 0, ti = 0, ni = 0;
        const char* p = corner.data();
        const char* end = p + corner.size();
        auto r = std::from_chars(p, end, vi);
        if (r.ptr < end && *r.ptr == '/') {
          p = r.ptr + 1;
          if (p < end && *p != '/') r = std::from_chars(p, end, ti);
          else r.ptr = p;
          if (r.ptr < end && *r.ptr == '/') std::from_chars(r.ptr + 1, end, ni);
        }
        const int a = index(vi, pos.size()), b = ti ? index(ti, uv.size()) : -1, c = ni ? index(ni, nrm.size()) : -1;
        if (a < 0 || a >= static_cast<int>(pos.size()) || b >= static_cast<int>(uv.size()) ||
            c >= static_cast<int>(nrm.size())) {
          error = "line " + std::to_string(lineNo) + ": face refers to a missing vertex";
          return nullptr;
        }
        auto key = std::make_tuple(a, b, c);
        auto it = seen.find(key);
        if (it == seen.end()) {
          it = seen.emplace(key, static_cast<uint32_t>(m->vertices.size())).first;
          m->vertices.push_back({pos[a], c >= 0 ? nrm[c] : Vec3{0, 0, 0}, b >= 0 ? uv[b] : Vec2{0, 0}});
        }
        face.push_back(it->second);
      }
      // OBJ is right-handed with counter-clockwise faces; mirroring z keeps the winding visible.
      for (size_t i = 2; i < face.size(); ++i)
        for (uint32_t k : {face[0], face[i], face[i - 1]}) m->indices.push_back(k);
      if (!m->subMeshes.empty()) m->subMeshes.back().indexCount = static_cast<uint32_t>(m->indices.size()) - m->subMeshes.back().firstIndex;
    }
  }
  if (m->indices.empty()) {
    error = "no faces";
    return nullptr;
  }
  for (auto& v : m->vertices) {
    v.position.z = -v.position.z;
    v.normal.z = -v.normal.z;
  }
  // Faces without normals get flat ones from their triangles.
  for (size_t i = 0; i + 2 < m->indices.size(); i += 3) {
    MeshVertex* t[3] = {&m->vertices[m->indices[i]], &m->vertices[m->indices[i + 1]], &m->vertices[m->indices[i + 2]]};
    const Vec3 n = Normalize(glm::cross(t[2]->position - t[0]->position, t[1]->position - t[0]->position));
    for (auto* v : t)
      if (v->normal == Vec3{0, 0, 0}) v->normal = n;
  }
  std::erase_if(m->subMeshes, [](const SubMesh& s) { return s.indexCount == 0; });
  m->Finish();
  return m;
}

std::shared_ptr<Mesh> Mesh::LoadAsset(const std::string& fullPath, const std::string& relPath, std::string& error) {
  if (auto p = Primitive(relPath)) return p;
  if (relPath.size() < 4 || relPath.substr(relPath.size() - 4) != ".obj") {
    error = "mesh '" + relPath + "' is neither a primitive (cube, plane, quad, sphere, capsule, cylinder) nor an .obj file";
    return nullptr;
  }
  std::string text, why;
  if (!ReadFileText(fullPath, text, why)) {
    error = "mesh file '" + relPath + "' " + why;
    return nullptr;
  }
  auto m = ParseObj(text, why);
  if (!m) error = "mesh '" + relPath + "': " + why;
  return m;
}

void FieldCodec<Asset<Mesh>>::Read(const YAML::Node& n, Asset<Mesh>& v, LoadContext& ctx) {
  if (n.IsNull()) return void(v = {});
  if (!n.IsScalar()) return ctx.Error(n, "expected a primitive name or a mesh path");
  if (auto p = Mesh::Primitive(n.Scalar())) return void(v = Asset<Mesh>(p, n.Scalar()));
  std::string error;
  v = LoadAsset<Mesh>(n.Scalar(), error);
  if (!v) ctx.Error(n, error);
}

void FieldCodec<Asset<Mesh>>::Prefetch(const YAML::Node& n, LoadContext&) {
  if (!n.IsScalar() || Mesh::Primitive(n.Scalar())) return;
  std::string error;
  LoadAsset<Mesh>(n.Scalar(), error);
}

}  // namespace engine
