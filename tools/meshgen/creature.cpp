// Writes the creature's figure as model files: one per moving part (torso, head, upper arm,
// forearm with its claws, thigh, shin with its foot), each with its pivot at the joint it turns
// about, and two whole figures merged in a fixed pose (standing, and reaching) for the
// apparitions that fade or fall as one mesh. Gaunt and long-limbed, a skull that juts back and
// a jaw that hangs; smooth normals. Usage: gloam_meshgen OUTPUT_DIR
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr float kPi = 3.14159265f;

struct V3 {
  float x = 0, y = 0, z = 0;
};
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator*(V3 a, float k) { return {a.x * k, a.y * k, a.z * k}; }
V3 Cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 Norm(V3 a) {
  const float l = std::sqrt(Dot(a, a));
  return l > 1e-8f ? a * (1 / l) : V3{0, 1, 0};
}
float Smooth(float e0, float e1, float x) {
  const float t = std::fmin(std::fmax((x - e0) / (e1 - e0), 0.0f), 1.0f);
  return t * t * (3 - 2 * t);
}

// Rotation from Euler degrees, applied z, then x, then y (the game's order).
struct Rot {
  float m[3][3];
  static Rot Euler(float xd, float yd, float zd) {
    const float x = xd * kPi / 180, y = yd * kPi / 180, z = zd * kPi / 180;
    const float cx = std::cos(x), sx = std::sin(x), cy = std::cos(y), sy = std::sin(y), cz = std::cos(z), sz = std::sin(z);
    const float Rx[3][3] = {{1, 0, 0}, {0, cx, -sx}, {0, sx, cx}};
    const float Ry[3][3] = {{cy, 0, sy}, {0, 1, 0}, {-sy, 0, cy}};
    const float Rz[3][3] = {{cz, -sz, 0}, {sz, cz, 0}, {0, 0, 1}};
    Rot a = Mul(Ry, Rx), r;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) r.m[i][j] = a.m[i][0] * Rz[0][j] + a.m[i][1] * Rz[1][j] + a.m[i][2] * Rz[2][j];
    return r;
  }
  static Rot Mul(const float a[3][3], const float b[3][3]) {
    Rot r;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) r.m[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
    return r;
  }
  V3 operator*(V3 v) const {
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
  }
};

// Triangles over shared vertices; normals are the area-weighted mean of the faces round each
// vertex. Faces wind so that cross(b - a, c - a) points out of the surface.
struct Mesh {
  std::vector<V3> v, n;
  std::vector<int> t;

  int Add(V3 p) {
    v.push_back(p);
    return static_cast<int>(v.size()) - 1;
  }
  void Tri(int a, int b, int c) { t.insert(t.end(), {a, b, c}); }
  void Quad(int a, int b, int c, int d) { Tri(a, b, c), Tri(a, c, d); }

  void SmoothNormals() {
    n.assign(v.size(), V3{});
    for (size_t i = 0; i < t.size(); i += 3) {
      const V3 f = Cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
      for (int k = 0; k < 3; ++k) n[t[i + k]] = n[t[i + k]] + f;
    }
    for (auto& x : n) x = Norm(x);
  }

  void Append(const Mesh& m, const Rot& r, V3 at) {
    const int base = static_cast<int>(v.size());
    for (size_t i = 0; i < m.v.size(); ++i) {
      v.push_back(r * m.v[i] + at);
      n.push_back(r * m.n[i]);
    }
    for (int i : m.t) t.push_back(base + i);
  }

  // OBJ is right-handed: z is mirrored on the way out (the reader mirrors it back), which keeps
  // the winding as the game sees it.
  bool Write(const std::string& path, const std::string& header) const {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return false;
    std::fprintf(f, "# %s\n# Written by tools/meshgen (gloam_meshgen); %zu triangles.\ng figure\n", header.c_str(), t.size() / 3);
    for (auto& p : v) std::fprintf(f, "v %.4f %.4f %.4f\n", p.x, p.y, -p.z);
    for (auto& p : n) std::fprintf(f, "vn %.4f %.4f %.4f\n", p.x, p.y, -p.z);
    for (size_t i = 0; i < t.size(); i += 3)
      std::fprintf(f, "f %d//%d %d//%d %d//%d\n", t[i] + 1, t[i] + 1, t[i + 1] + 1, t[i + 1] + 1, t[i + 2] + 1, t[i + 2] + 1);
    return std::fclose(f) == 0;
  }
};

// A tube along a spine: at each of `rings` steps s in 0..1 the spine gives a centre and the
// section gives the half-widths across (x) and through (z), with the ring in the plane normal to
// the spine. Both ends close on a pole.
struct Section {
  V3 centre;
  float rx, rz;
};
Mesh Tube(int rings, int sides, const std::function<Section(float)>& at) {
  Mesh m;
  std::vector<int> ring0;
  for (int i = 0; i <= rings; ++i) {
    const float s = static_cast<float>(i) / rings;
    const Section sec = at(s);
    const V3 ahead = at(std::fmin(s + 0.01f, 1.0f)).centre - at(std::fmax(s - 0.01f, 0.0f)).centre;
    const V3 axis = Norm(ahead);
    // A frame round the spine: "across" stays as close to x as the spine allows.
    V3 across = Norm(V3{1, 0, 0} - axis * Dot(V3{1, 0, 0}, axis));
    const V3 through = Cross(across, axis);
    for (int j = 0; j < sides; ++j) {
      const float a = 2 * kPi * j / sides;
      m.Add(sec.centre + across * (std::cos(a) * sec.rx) + through * (std::sin(a) * sec.rz));
    }
  }
  for (int i = 0; i < rings; ++i)
    for (int j = 0; j < sides; ++j) {
      const int a = i * sides + j, b = i * sides + (j + 1) % sides;
      m.Quad(a, a + sides, b + sides, b);
    }
  const int start = m.Add(at(0).centre), end = m.Add(at(1).centre);
  for (int j = 0; j < sides; ++j) {
    const int a = j, b = (j + 1) % sides;
    m.Tri(start, a, b);
    m.Tri(end, rings * sides + b, rings * sides + a);
  }
  // The winding above depends on the spine's direction; turn it so faces look outwards.
  V3 c{};
  for (auto& p : m.v) c = c + p;
  c = c * (1.0f / m.v.size());
  float out = 0;
  for (size_t i = 0; i < m.t.size(); i += 3) {
    const V3 f = Cross(m.v[m.t[i + 1]] - m.v[m.t[i]], m.v[m.t[i + 2]] - m.v[m.t[i]]);
    out += Dot(f, m.v[m.t[i]] - c);
  }
  if (out < 0)
    for (size_t i = 0; i < m.t.size(); i += 3) std::swap(m.t[i + 1], m.t[i + 2]);
  return m;
}

float Mix(float a, float b, float t) { return a + (b - a) * t; }
// A radius that eases between key values along s.
float Profile(float s, std::initializer_list<std::pair<float, float>> keys) {
  auto it = keys.begin();
  auto prev = *it;
  if (s <= prev.first) return prev.second;
  for (++it; it != keys.end(); ++it) {
    if (s <= it->first) return Mix(prev.second, it->second, Smooth(prev.first, it->first, s));
    prev = *it;
  }
  return prev.second;
}

// The torso, from the hips (origin) up a hunched spine to the base of the neck; ribs ripple
// under the skin of the chest.
Mesh Torso() {
  return Tube(26, 14, [](float s) {
    const float y = s * 0.72f;
    const float z = 0.16f * std::sin(s * kPi * 0.55f) * s;  // the hunch: the top leans forward
    const float ribs = (s > 0.42f && s < 0.78f) ? 0.012f * std::sin(s * 70) : 0.0f;
    const float rx = Profile(s, {{0, 0.1f}, {0.08f, 0.15f}, {0.3f, 0.1f}, {0.62f, 0.19f}, {0.86f, 0.21f}, {0.95f, 0.1f}, {1, 0.05f}});
    const float rz = Profile(s, {{0, 0.07f}, {0.08f, 0.1f}, {0.3f, 0.075f}, {0.62f, 0.13f}, {0.86f, 0.1f}, {0.95f, 0.07f}, {1, 0.045f}});
    return Section{{0, y, z}, rx + ribs, rz + ribs * 0.6f};
  });
}

// The head, from the top of the neck: a narrow skull that juts far back and up (it reads in
// silhouette), deep sockets, and a long jaw hanging open.
Mesh Head() {
  Mesh m;
  const int rings = 18, sides = 20;
  const V3 centre{0, 0.13f, 0.03f};
  std::vector<std::vector<int>> idx(rings + 1);
  for (int i = 0; i <= rings; ++i) {
    const float lat = -kPi / 2 + kPi * i / rings;
    for (int j = 0; j < sides; ++j) {
      const float lon = 2 * kPi * j / sides;
      V3 d{std::cos(lat) * std::sin(lon), std::sin(lat), std::cos(lat) * std::cos(lon)};
      V3 p{d.x * 0.085f, d.y * 0.11f, d.z * 0.1f};
      // The back of the skull drawn out up and back.
      const float back = std::fmax(0.0f, -d.z * 0.8f + d.y * 0.6f);
      p = p + V3{0, 0.5f, -0.9f} * (back * back * 0.09f);
      // The jaw: the lower front pulled down and forward, narrower.
      const float jaw = std::fmax(0.0f, -d.y) * std::fmax(0.0f, d.z + 0.3f);
      p = p + V3{0, -0.09f, 0.05f} * jaw;
      p.x *= 1 - jaw * 0.35f;
      // Sockets: two hollows in the upper front.
      for (float side : {-1.0f, 1.0f}) {
        const float dx = d.x - side * 0.38f, dy = d.y - 0.12f;
        const float sock = std::exp(-(dx * dx + dy * dy) * 40) * std::fmax(0.0f, d.z);
        p = p - d * (sock * 0.025f);
      }
      // Cheekbones.
      p.x *= 1 + 0.12f * std::exp(-std::pow((d.y + 0.05f) * 5, 2.0f)) * std::fmax(0.0f, d.z);
      idx[i].push_back(m.Add(centre + p));
    }
  }
  for (int i = 0; i < rings; ++i)
    for (int j = 0; j < sides; ++j) {
      const int a = idx[i][j], b = idx[i][(j + 1) % sides], c = idx[i + 1][(j + 1) % sides], d = idx[i + 1][j];
      m.Quad(a, b, c, d);
    }
  // The neck joining it to the shoulders.
  Mesh neck = Tube(8, 12, [](float s) {
    return Section{{0, s * 0.09f, 0.01f * s}, Mix(0.05f, 0.045f, s), Mix(0.045f, 0.05f, s)};
  });
  neck.SmoothNormals();
  m.SmoothNormals();
  // Pole rows collapse to one point each, so their normals need the sphere's own direction.
  for (int j = 0; j < sides; ++j) m.n[idx[0][j]] = V3{0, -1, 0}, m.n[idx[rings][j]] = V3{0, 1, 0};
  Rot none = Rot::Euler(0, 0, 0);
  Mesh out;
  out.Append(m, none, {});
  out.Append(neck, none, {});
  return out;
}

// A limb segment hanging from its joint at the origin down -y, with a knot at the far joint.
Mesh Segment(float length, float r0, float r1, float knot) {
  Mesh m = Tube(16, 12, [=](float s) {
    const float bulge = knot * std::exp(-std::pow((s - 0.92f) * 9, 2.0f));
    const float r = Mix(r0, r1, s) + bulge;
    return Section{{0, -s * length, 0}, r, r * 0.9f};
  });
  m.SmoothNormals();
  return m;
}

// Forearm, a narrow hand and three long claws curling forward (+z).
Mesh Forearm() {
  Mesh arm = Tube(18, 12, [](float s) {
    const float r = Profile(s, {{0, 0.034f}, {0.2f, 0.036f}, {0.7f, 0.022f}, {0.78f, 0.026f}, {1, 0.03f}});
    const float flat = s > 0.75f ? Smooth(0.75f, 0.9f, s) : 0;
    return Section{{0, -s * 0.5f, 0.02f * s}, r * (1 + flat * 0.6f), r * (1 - flat * 0.5f)};
  });
  arm.SmoothNormals();
  Mesh out;
  out.Append(arm, Rot::Euler(0, 0, 0), {});
  for (int i = 0; i < 3; ++i) {
    const float x = (i - 1) * 0.022f;
    Mesh claw = Tube(10, 6, [=](float s) {
      const float r = Mix(0.011f, 0.002f, s);
      return Section{{x * (1 + s * 0.4f), -0.5f - s * 0.17f, 0.02f + s * s * 0.09f}, r, r};
    });
    claw.SmoothNormals();
    out.Append(claw, Rot::Euler(0, 0, 0), {});
  }
  return out;
}

// Shin and a long, narrow foot reaching forward.
Mesh Shin() {
  Mesh shin = Segment(0.46f, 0.045f, 0.03f, 0.008f);
  Mesh foot = Tube(10, 10, [](float s) {
    const float r = Profile(s, {{0, 0.035f}, {0.5f, 0.03f}, {1, 0.012f}});
    return Section{{0, -0.48f + 0.02f * s, -0.03f + s * 0.24f}, r * 1.2f, r * 0.7f};
  });
  foot.SmoothNormals();
  Mesh out;
  out.Append(shin, Rot::Euler(0, 0, 0), {});
  out.Append(foot, Rot::Euler(0, 0, 0), {});
  return out;
}

// Where each part hangs, in the space of its parent, as the creature's scene objects place it.
// The figure stands with its feet at y = 0 and faces +z.
const V3 kHips{0, 1.0f, 0};
const V3 kNeck{0, 0.72f, 0.115f};        // on the torso
const V3 kShoulder{0.21f, 0.63f, 0.1f};  // on the torso, x mirrored for the left
const V3 kElbow{0, -0.42f, 0};           // on the upper arm
const V3 kHip{0.1f, 0, 0};               // on the hips
const V3 kKnee{0, -0.5f, 0};             // on the thigh

// A pose: Euler degrees of each joint (the scene's rest pose is all zeros).
struct Pose {
  V3 hips, neck, shoulderL, shoulderR, elbowL, elbowR, hipL, hipR, kneeL, kneeR;
};

// The two eyes, in the head's space, where the jointed creature's eye objects sit.
Mesh Eyes() {
  Mesh out;
  for (float side : {-1.0f, 1.0f}) {
    Mesh eye = Tube(6, 8, [=](float s) {
      const float r = std::sin(s * kPi);
      return Section{{side * 0.032f, 0.143f, 0.099f + s * 0.018f}, 0.013f * r, 0.01f * r};
    });
    eye.SmoothNormals();
    out.Append(eye, Rot::Euler(0, 0, 0), {});
  }
  return out;
}

// The whole figure in a pose as one mesh; `eyes` receives its eyes, posed with the head.
Mesh Posed(const Pose& p, const Mesh& torso, const Mesh& head, const Mesh& upper, const Mesh& fore,
           const Mesh& thigh, const Mesh& shin, Mesh& eyes) {
  Mesh out;
  auto R = [](V3 e) { return Rot::Euler(e.x, e.y, e.z); };
  auto compose = [](const Rot& a, const Rot& b) { return Rot::Mul(a.m, b.m); };
  const Rot hips = R(p.hips);
  out.Append(torso, hips, kHips);
  const Rot neck = compose(hips, R(p.neck));
  out.Append(head, neck, kHips + hips * kNeck);
  eyes.Append(Eyes(), neck, kHips + hips * kNeck);
  for (int side = -1; side <= 1; side += 2) {
    const V3 sh{kShoulder.x * side, kShoulder.y, kShoulder.z};
    const Rot s = compose(hips, R(side < 0 ? p.shoulderL : p.shoulderR));
    const V3 at = kHips + hips * sh;
    out.Append(upper, s, at);
    const Rot e = compose(s, R(side < 0 ? p.elbowL : p.elbowR));
    out.Append(fore, e, at + s * kElbow);
    const V3 hp{kHip.x * side, kHip.y, kHip.z};
    const Rot h = R(side < 0 ? p.hipL : p.hipR);  // legs hang from the hips' place, not its turn
    out.Append(thigh, h, kHips + hp);
    const Rot k = compose(h, R(side < 0 ? p.kneeL : p.kneeR));
    out.Append(shin, k, kHips + hp + h * kKnee);
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: gloam_meshgen OUTPUT_DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  Mesh torso = Torso();
  torso.SmoothNormals();
  const Mesh head = Head();
  const Mesh upper = Segment(0.42f, 0.048f, 0.034f, 0.01f);
  const Mesh fore = Forearm();
  const Mesh thigh = Segment(0.5f, 0.062f, 0.042f, 0.01f);
  const Mesh shin = Shin();

  bool ok = true;
  auto write = [&](const Mesh& m, const char* name, const char* what) {
    if (!m.Write(dir + "/" + name, what)) {
      std::fprintf(stderr, "gloam_meshgen: cannot write %s/%s\n", dir.c_str(), name);
      ok = false;
    }
  };
  write(torso, "torso.obj", "The creature's torso, pivot at the hips.");
  write(head, "head.obj", "The creature's head and neck, pivot at the base of the neck.");
  write(upper, "upper_arm.obj", "The creature's upper arm, pivot at the shoulder, hanging down -y.");
  write(fore, "forearm.obj", "The creature's forearm, hand and claws, pivot at the elbow.");
  write(thigh, "thigh.obj", "The creature's thigh, pivot at the hip.");
  write(shin, "shin.obj", "The creature's shin and foot, pivot at the knee.");

  // Standing still, head cocked, arms hanging to the knees: the shadow and the watcher.
  Pose stand{};
  stand.hips = {6, 0, 0};
  stand.neck = {-18, 0, 12};
  stand.shoulderL = {-8, 0, -6}, stand.shoulderR = {-4, 0, 8};
  stand.elbowL = {-14, 0, 0}, stand.elbowR = {-22, 0, 0};
  stand.hipL = {-6, 0, -2}, stand.hipR = {4, 0, 3};
  stand.kneeL = {10, 0, 0}, stand.kneeR = {6, 0, 0};
  Mesh eyes;
  write(Posed(stand, torso, head, upper, fore, thigh, shin, eyes), "standing.obj", "The whole creature standing still.");
  write(eyes, "standing_eyes.obj", "The standing creature's eyes.");
  // Reaching for the viewer with both arms: the jump scare.
  Pose reach{};
  reach.hips = {14, 0, 0};
  reach.neck = {-30, 0, -8};
  reach.shoulderL = {-95, 0, -10}, reach.shoulderR = {-80, 0, 14};
  reach.elbowL = {-20, 0, 0}, reach.elbowR = {-35, 0, 0};
  reach.hipL = {-10, 0, 0}, reach.hipR = {12, 0, 0};
  reach.kneeL = {25, 0, 0}, reach.kneeR = {15, 0, 0};
  eyes = {};
  write(Posed(reach, torso, head, upper, fore, thigh, shin, eyes), "reaching.obj", "The whole creature reaching forward.");
  write(eyes, "reaching_eyes.obj", "The reaching creature's eyes.");

  std::FILE* stamp = std::fopen((dir + "/.generated").c_str(), "w");
  if (stamp) std::fclose(stamp);
  return ok && stamp ? 0 : 1;
}
