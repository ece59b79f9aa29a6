// The built-in primitive shapes, built once: what the renderer draws, what mesh colliders collide
// with and what the navmesh bake walks on are these same triangles.
#include "geometry/primitives.h"

#include <cmath>
#include <utility>

namespace engine {
namespace {

void AddQuad(Surface& m, Vec3 origin, Vec3 du, Vec3 dv, Vec2 uvScale = {1, 1}) {
  const Vec3 n = glm::normalize(glm::cross(dv, du));  // left-handed: u right, v up, facing -z for x/y
  const auto base = static_cast<uint32_t>(m.vertices.size());
  m.vertices.push_back({origin, n, {0, 0}});
  m.vertices.push_back({origin + dv, n, {0, uvScale.y}});
  m.vertices.push_back({origin + du + dv, n, {uvScale.x, uvScale.y}});
  m.vertices.push_back({origin + du, n, {uvScale.x, 0}});
  // Front faces are counter-clockwise seen from the side the normal points to.
  for (uint32_t i : {0u, 2u, 1u, 0u, 3u, 2u}) m.indices.push_back(base + i);
}

Surface MakeCube() {
  Surface s;
  const float h = 0.5f;
  AddQuad(s, {-h, -h, -h}, {1, 0, 0}, {0, 1, 0});   // -z
  AddQuad(s, {h, -h, h}, {-1, 0, 0}, {0, 1, 0});    // +z
  AddQuad(s, {h, -h, -h}, {0, 0, 1}, {0, 1, 0});    // +x
  AddQuad(s, {-h, -h, h}, {0, 0, -1}, {0, 1, 0});   // -x
  AddQuad(s, {-h, h, -h}, {1, 0, 0}, {0, 0, 1});    // +y
  AddQuad(s, {-h, -h, h}, {1, 0, 0}, {0, 0, -1});   // -y
  return s;
}

Surface MakePlane() {
  Surface s;
  const int n = 10;  // a grid, so per-vertex fog and lights have vertices to work with
  for (int z = 0; z <= n; ++z)
    for (int x = 0; x <= n; ++x)
      s.vertices.push_back({{-5.0f + x, 0, -5.0f + z}, {0, 1, 0}, {x / float(n), z / float(n)}});
  for (int z = 0; z < n; ++z)
    for (int x = 0; x < n; ++x) {
      uint32_t a = z * (n + 1) + x, b = a + 1, c = a + (n + 1), d = c + 1;
      for (uint32_t i : {a, d, c, a, b, d}) s.indices.push_back(i);
    }
  return s;
}

Surface MakeQuad() {
  Surface s;
  AddQuad(s, {-0.5f, -0.5f, 0}, {1, 0, 0}, {0, 1, 0});
  return s;
}

// A body of revolution around y: rings of (radius, y) from bottom to top.
void Revolve(Surface& m, const std::vector<std::pair<Vec2, Vec2>>& ring /* (r,y), (nr,ny) */, int segments) {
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

Surface MakeSphere() {
  Surface s;
  std::vector<std::pair<Vec2, Vec2>> ring;
  const int stacks = 16;
  for (int i = 0; i <= stacks; ++i) {
    const float phi = -kPi / 2 + kPi * i / stacks;
    const Vec2 n{std::cos(phi), std::sin(phi)};
    ring.push_back({n * 0.5f, n});
  }
  Revolve(s, ring, 24);
  return s;
}

Surface MakeCapsule() {
  Surface s;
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
  Revolve(s, ring, 24);
  return s;
}

Surface MakeCylinder() {
  Surface s;
  Revolve(s, {{{0.5f, -1}, {1, 0}}, {{0.5f, 1}, {1, 0}}}, 24);
  Revolve(s, {{{0, -1}, {0, -1}}, {{0.5f, -1}, {0, -1}}}, 24);  // bottom cap, facing down
  Revolve(s, {{{0.5f, 1}, {0, 1}}, {{0, 1}, {0, 1}}}, 24);      // top cap, facing up
  return s;
}

TriangleMesh Triangles(const Surface& s) {
  TriangleMesh t;
  t.vertices.reserve(s.vertices.size());
  for (const SurfaceVertex& v : s.vertices) t.vertices.push_back(v.position);
  // The same triangles with the corner order reversed: drawn faces are counter-clockwise seen
  // from outside in this left-handed world, and the bake reads a right-handed turn as "up".
  for (size_t i = 0; i + 2 < s.indices.size(); i += 3)
    t.indices.insert(t.indices.end(), {int(s.indices[i]), int(s.indices[i + 2]), int(s.indices[i + 1])});
  return t;
}

struct Shape {
  const char* name;
  Surface surface;
  TriangleMesh triangles;
};

const std::vector<Shape>& Shapes() {
  static const std::vector<Shape> shapes = [] {
    std::vector<Shape> v;
    for (auto [name, make] : std::initializer_list<std::pair<const char*, Surface (*)()>>{
             {"cube", MakeCube}, {"plane", MakePlane}, {"quad", MakeQuad}, {"sphere", MakeSphere},
             {"capsule", MakeCapsule}, {"cylinder", MakeCylinder}}) {
      Surface s = make();
      TriangleMesh t = Triangles(s);
      v.push_back({name, std::move(s), std::move(t)});
    }
    return v;
  }();
  return shapes;
}

const Shape* Find(std::string_view name) {
  for (const Shape& s : Shapes())
    if (name == s.name) return &s;
  return nullptr;
}

}  // namespace

const Surface* PrimitiveSurface(std::string_view name) {
  const Shape* s = Find(name);
  return s ? &s->surface : nullptr;
}

const TriangleMesh* PrimitiveMesh(std::string_view name) {
  const Shape* s = Find(name);
  return s ? &s->triangles : nullptr;
}

const char* PrimitiveNames() { return "cube, plane, quad, sphere, capsule, cylinder"; }

}  // namespace engine
