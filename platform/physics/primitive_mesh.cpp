// Builds the primitive triangle lists once (function-local statics make the first use thread-safe).
#include "physics/primitive_mesh.h"

#include <cmath>

namespace engine {
namespace {

// Generates the triangle lists of six primitive shapes and hands out pointers to them by name.
// Box-like shapes are put together from four-corner faces, the plane from a grid with shared
// vertices, and the round shapes by turning a (radius, y) profile about y and closing its ends.
// The first lookup builds all six meshes, whatever name was asked for; later lookups just compare
// names. The meshes are constant statics, so returned pointers stay valid until the program exits.
void Quad(TriangleMesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
  // Taken before the insert, so the indices point at the new corners: the second face of a mesh
  // gets base 4 and triangles 4,5,6 and 4,6,7.
  const int base = static_cast<int>(m.vertices.size());
  m.vertices.insert(m.vertices.end(), {a, b, c, d});
  m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

TriangleMesh Cube() {
  TriangleMesh m;
  const float h = 0.5f;
  // The corner order makes cross(b - a, c - a) point out of the cube; here (0,1,0) x (1,1,0) =
  // (0,0,-1). Swapping two corners would turn the face inward.
  Quad(m, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h});  // -z
  Quad(m, {h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h});      // +z
  Quad(m, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-h, -h, -h});  // -x
  Quad(m, {h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h});      // +x
  Quad(m, {-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h});      // +y
  Quad(m, {-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h});  // -y
  return m;
}

TriangleMesh Plane() {
  TriangleMesh m;
  // 10 x 10 cells so the bake and the renderer see the same vertices.
  const int n = 10;
  for (int z = 0; z <= n; ++z)
    for (int x = 0; x <= n; ++x) m.vertices.push_back({x - 5.0f, 0, z - 5.0f});
  for (int z = 0; z < n; ++z)
    for (int x = 0; x < n; ++x) {
      // Rows are n + 1 = 11 vertices long, so cell x = 2, z = 3 starts at 35 and gives 35,46,47
      // and 35,47,36.
      const int i = z * (n + 1) + x;
      m.indices.insert(m.indices.end(), {i, i + n + 1, i + n + 2, i, i + n + 2, i + 1});
    }
  return m;
}

TriangleMesh QuadMesh() {
  TriangleMesh m;
  Quad(m, {-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0});
  return m;
}

// A latitude/longitude surface of revolution about y: `profile` gives (radius, y) per ring.
TriangleMesh Revolve(const std::vector<Vec2>& profile, int segments, bool capEnds) {
  TriangleMesh m;
  const int rings = static_cast<int>(profile.size());
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      const float a = 2 * kPi * s / segments;
      m.vertices.push_back({profile[r].x * std::cos(a), profile[r].y, profile[r].x * std::sin(a)});
    }
  for (int r = 0; r + 1 < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      // The modulo joins the last segment to the ring's first vertex. Without it, segment 15 of 16
      // would reach into the next ring.
      const int i0 = r * segments + s, i1 = r * segments + (s + 1) % segments;
      const int j0 = i0 + segments, j1 = i1 + segments;
      m.indices.insert(m.indices.end(), {i0, j0, j1, i0, j1, i1});
    }
  if (capEnds) {
    const int bottom = static_cast<int>(m.vertices.size());
    m.vertices.push_back({0, profile.front().y, 0});
    const int top = bottom + 1;
    m.vertices.push_back({0, profile.back().y, 0});
    const int last = (rings - 1) * segments;
    for (int s = 0; s < segments; ++s) {
      const int s1 = (s + 1) % segments;
      m.indices.insert(m.indices.end(), {bottom, s1, s});
      m.indices.insert(m.indices.end(), {top, last + s, last + s1});
    }
  }
  return m;
}

TriangleMesh Sphere(float radius, float halfCylinder, int rings, int segments) {
  // Hemispheres joined by an optional straight part (a capsule when halfCylinder > 0).
  std::vector<Vec2> profile;
  // Twelve rings give half = 6 and so 7 profile points per hemisphere. The two equators are
  // separate rings; in the capsule the band between them is the straight wall from y = -0.5 to
  // 0.5.
  const int half = rings / 2;
  for (int r = 0; r <= half; ++r) {
    const float a = -kPi / 2 + (kPi / 2) * r / half;
    profile.push_back({radius * std::cos(a), radius * std::sin(a) - halfCylinder});
  }
  for (int r = 0; r <= half; ++r) {
    const float a = (kPi / 2) * r / half;
    profile.push_back({radius * std::cos(a), radius * std::sin(a) + halfCylinder});
  }
  return Revolve(profile, segments, true);  // the caps close the poles' tiny rings
}

TriangleMesh Cylinder() { return Revolve({{0.5f, -1}, {0.5f, 1}}, 24, true); }

}  // namespace

// The comparison is exact and case-sensitive.
const TriangleMesh* PrimitiveMesh(std::string_view name) {
  static const TriangleMesh cube = Cube(), plane = Plane(), quad = QuadMesh(),
                            sphere = Sphere(0.5f, 0, 12, 16), capsule = Sphere(0.5f, 0.5f, 12, 16),
                            cylinder = Cylinder();
  if (name == "cube") return &cube;
  if (name == "plane") return &plane;
  if (name == "quad") return &quad;
  if (name == "sphere") return &sphere;
  if (name == "capsule") return &capsule;
  if (name == "cylinder") return &cylinder;
  return nullptr;
}

// Has to be kept in step with the comparisons in PrimitiveMesh by hand.
const char* PrimitiveNames() { return "cube, plane, quad, sphere, capsule, cylinder"; }

}  // namespace engine
