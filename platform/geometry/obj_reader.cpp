// The OBJ reader: positions, normals, texture coordinates and faces of any corner count.
#include "geometry/obj_reader.h"

#include "core/number_text.h"

#include <charconv>
#include <cmath>
#include <map>
#include <sstream>
#include <tuple>

namespace engine {

namespace {

// Whole-token numbers only: "1.5x" or a missing coordinate is an error, not a zero.
bool ObjFloat(std::string_view s, float& out) {
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  return FloatFromText(s, out) && std::isfinite(out);
}

// Reads `min`..`max` numbers after the tag; the first `min` go to `out`.
bool ObjNumbers(std::istringstream& ls, float* out, int min, int max) {
  std::string tok;
  int count = 0;
  while (ls >> tok && tok[0] != '#') {
    float v = 0;
    if (++count > max || !ObjFloat(tok, v)) return false;
    if (count <= min) out[count - 1] = v;
  }
  return count >= min;
}

// A 1-based index, or negative counting back from the last one read so far; -1 when absent.
bool ObjIndex(std::string_view s, size_t n, int& out) {
  long v = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size() || v == 0) return false;
  const long i = v < 0 ? static_cast<long>(n) + v : v - 1;
  if (i < 0 || i >= static_cast<long>(n)) return false;
  out = static_cast<int>(i);
  return true;
}

}  // namespace

bool ReadObj(std::string_view text, Surface& surface, std::vector<SurfaceRange>& groups, std::string& error) {
  std::vector<Vec3> pos, nrm;
  std::vector<Vec2> uv;
  surface = {};
  groups.clear();
  std::map<std::tuple<int, int, int>, uint32_t> seen;
  std::istringstream in{std::string(text)};
  std::string line;
  int lineNo = 0;
  auto fail = [&](const std::string& what) {
    error = "line " + std::to_string(lineNo) + ": " + what;
    return false;
  };
  while (std::getline(in, line)) {
    ++lineNo;
    std::istringstream ls(line);
    std::string tag;
    ls >> tag;
    float f[4] = {0, 0, 0, 0};
    if (tag == "v") {
      // x y z, optionally w or a colour after them
      if (!ObjNumbers(ls, f, 3, 7)) return fail("a vertex is 'v x y z' with numbers");
      pos.push_back({f[0], f[1], f[2]});
    } else if (tag == "vn") {
      if (!ObjNumbers(ls, f, 3, 3)) return fail("a normal is 'vn x y z' with numbers");
      nrm.push_back({f[0], f[1], f[2]});
    } else if (tag == "vt") {
      if (!ObjNumbers(ls, f, 2, 3)) return fail("a texture coordinate is 'vt u v' with numbers");
      uv.push_back({f[0], f[1]});
    } else if (tag == "usemtl" || tag == "g") {
      // A new material group starts a new sub-mesh (when the last one has anything in it).
      if (!groups.empty() && groups.back().indexCount == 0) continue;
      groups.push_back({static_cast<uint32_t>(surface.indices.size()), 0});
    } else if (tag == "f") {
      std::vector<uint32_t> face;
      std::string corner;
      while (ls >> corner) {
        if (corner[0] == '#') break;
        // v, v/t, v//n or v/t/n
        std::string_view parts[3];
        int nparts = 0;
        for (std::string_view rest = corner;; ++nparts) {
          if (nparts == 3) return fail("a face corner is v, v/t, v//n or v/t/n");
          const size_t slash = rest.find('/');
          parts[nparts] = rest.substr(0, slash);
          if (slash == std::string_view::npos) break;
          rest.remove_prefix(slash + 1);
        }
        ++nparts;
        int a = -1, b = -1, n = -1;
        if (!ObjIndex(parts[0], pos.size(), a)) return fail("face corner '" + corner + "' refers to a missing vertex");
        if (nparts > 1 && !parts[1].empty() && !ObjIndex(parts[1], uv.size(), b))
          return fail("face corner '" + corner + "' refers to a missing texture coordinate");
        if (nparts > 2 && !ObjIndex(parts[2], nrm.size(), n))
          return fail("face corner '" + corner + "' refers to a missing normal");
        auto key = std::make_tuple(a, b, n);
        auto it = seen.find(key);
        if (it == seen.end()) {
          it = seen.emplace(key, static_cast<uint32_t>(surface.vertices.size())).first;
          surface.vertices.push_back({pos[a], n >= 0 ? nrm[n] : Vec3{0, 0, 0}, b >= 0 ? uv[b] : Vec2{0, 0}});
        }
        face.push_back(it->second);
      }
      if (face.size() < 3) return fail("a face needs at least three corners");
      // OBJ is right-handed with counter-clockwise faces; mirroring z keeps the winding visible.
      for (size_t i = 2; i < face.size(); ++i)
        for (uint32_t k : {face[0], face[i], face[i - 1]}) surface.indices.push_back(k);
      if (!groups.empty()) groups.back().indexCount = static_cast<uint32_t>(surface.indices.size()) - groups.back().firstIndex;
    }
  }
  if (surface.indices.empty()) {
    error = "no faces";
    return false;
  }
  for (auto& v : surface.vertices) {
    v.position.z = -v.position.z;
    v.normal.z = -v.normal.z;
  }
  // Faces without normals get flat ones from their triangles.
  for (size_t i = 0; i + 2 < surface.indices.size(); i += 3) {
    SurfaceVertex* t[3] = {&surface.vertices[surface.indices[i]], &surface.vertices[surface.indices[i + 1]], &surface.vertices[surface.indices[i + 2]]};
    const Vec3 n = Normalize(glm::cross(t[2]->position - t[0]->position, t[1]->position - t[0]->position));
    for (auto* v : t)
      if (v->normal == Vec3{0, 0, 0}) v->normal = n;
  }
  std::erase_if(groups, [](const SurfaceRange& s) { return s.indexCount == 0; });
  return true;
}

}  // namespace engine
