// Writes the flashlight as one model file turned on a lathe along +y (the beam's way): a steel
// tail cap, a ribbed rubber grip, the anodised barrel flaring into a wide head, a steel bezel and
// the lens, one material group each. The flare faces back towards the player's eye, so the
// held torch shows its head as a solid cone instead of thin rims. Hard edges where the profile
// turns, smooth round the axis. Usage: gloam_meshgen_flashlight OUTPUT_DIR
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr float kPi = 3.14159265f;
constexpr int kSides = 28;

// A profile point: height along the axis and radius [m].
struct P {
  float y, r;
};

struct Obj {
  std::string text;
  int vertices = 0, triangles = 0;

  // Each segment of the profile is its own band of quads with the segment's own normal, so the
  // bevels and steps stay crisp; a radius of 0 closes the band into a disc.
  void Lathe(const char* group, const std::vector<P>& profile) {
    text += std::string("g ") + group + "\n";
    for (size_t i = 0; i + 1 < profile.size(); ++i) {
      const P a = profile[i], b = profile[i + 1];
      // Outward in (r, y): the profile runs tail to head, so the normal is the segment turned right.
      float nr = b.y - a.y, ny = -(b.r - a.r);
      const float len = std::sqrt(nr * nr + ny * ny);
      if (len < 1e-7f) continue;
      nr /= len, ny /= len;
      const int base = vertices + 1;
      for (int j = 0; j <= kSides; ++j) {
        const float t = 2 * kPi * j / kSides, c = std::cos(t), s = std::sin(t);
        for (const P& p : {a, b}) {
          // z mirrored on the way out: OBJ is right-handed, the reader mirrors it back.
          Line("v", p.r * c, p.y, -(p.r * s));
          Line("vn", nr * c, ny, -(nr * s));
          ++vertices;
        }
      }
      for (int j = 0; j < kSides; ++j) {
        const int a0 = base + 2 * j, b0 = a0 + 1, a1 = a0 + 2, b1 = a0 + 3;
        Face(a0, b0, b1);
        Face(a0, b1, a1);
      }
    }
  }

  void Line(const char* tag, float x, float y, float z) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s %.5f %.5f %.5f\n", tag, x, y, z);
    text += buf;
  }
  void Face(int a, int b, int c) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "f %d//%d %d//%d %d//%d\n", a, a, b, b, c, c);
    text += buf;
    ++triangles;
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: gloam_meshgen_flashlight OUTPUT_DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);

  Obj o;
  // Tail to head. The tail cap: a flat end with a bevel onto a short steel collar.
  o.Lathe("tail", {{-0.101f, 0}, {-0.101f, 0.014f}, {-0.099f, 0.0175f}, {-0.088f, 0.0175f}, {-0.086f, 0.016f}});
  // The grip: raised rubber ribs with grooves between them.
  std::vector<P> grip{{-0.086f, 0.016f}};
  for (int i = 0; i < 6; ++i) {
    const float y = -0.084f + i * 0.011f;
    grip.insert(grip.end(), {{y, 0.0172f}, {y + 0.007f, 0.0172f}, {y + 0.0085f, 0.0158f}, {y + 0.011f, 0.0158f}});
  }
  o.Lathe("grip", grip);
  // The barrel, then the flare into the head and the head's straight band.
  const float top = grip.back().y;
  o.Lathe("body", {{top, 0.0158f}, {0.052f, 0.0158f}, {0.058f, 0.017f}, {0.098f, 0.027f}, {0.102f, 0.0285f}, {0.122f, 0.0285f}});
  // The bezel: a steel ring a little proud of the head, its lip turned in over the lens.
  o.Lathe("bezel", {{0.122f, 0.0285f}, {0.123f, 0.0298f}, {0.131f, 0.0298f}, {0.133f, 0.0275f}, {0.133f, 0.0235f}, {0.1315f, 0.0228f}});
  o.Lathe("lens", {{0.1315f, 0.0228f}, {0.1315f, 0}});

  const std::string path = dir + "/flashlight.obj";
  std::FILE* f = std::fopen(path.c_str(), "w");
  bool ok = f != nullptr;
  if (f) {
    std::fprintf(f,
                 "# The flashlight along +y: groups tail, grip, body, bezel, lens.\n"
                 "# Written by tools/meshgen (gloam_meshgen_flashlight); %d triangles.\n",
                 o.triangles);
    ok = std::fputs(o.text.c_str(), f) >= 0;
    ok = std::fclose(f) == 0 && ok;
  }
  if (!ok) {
    std::fprintf(stderr, "gloam_meshgen_flashlight: cannot write %s\n", path.c_str());
    return 1;
  }
  // The build's stamp: the content is complete.
  std::FILE* stamp = std::fopen((dir + "/.generated").c_str(), "w");
  return stamp && std::fclose(stamp) == 0 ? 0 : 1;
}
