// Writes the game's surface textures (concrete, plaster, wood, metal, a paper page, a grime
// sprite) as PNG files, from seeded noise: nothing is downloaded or stored in the repository.
// Usage: gloam_texgen OUTPUT_DIR
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "noise.h"
#include "picture.h"

namespace {

using namespace texgen;

bool Write(const std::string& dir, const char* name, int size, const std::function<Rgba(float, float)>& f) {
  return WritePng("gloam_texgen", dir, name, size, f);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: gloam_texgen OUTPUT_DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  bool ok = true;

  // Concrete: grey, blotchy, with fine grit and a few dark stains.
  ok &= Write(dir, "concrete.png", 256, [](float u, float v) {
    const float blotch = Fbm(u, v, 4, 5, 11);
    const float grit = Rand(static_cast<int>(u * 256), static_cast<int>(v * 256), 12);
    const float stain = std::pow(Fbm(u, v, 3, 4, 13), 3.0f);
    float g = 0.5f + (blotch - 0.5f) * 0.35f + (grit - 0.5f) * 0.08f - stain * 0.35f;
    return Rgba{g, g * 0.98f, g * 0.95f, 1};
  });
  // Plaster: pale, uneven, with damp patches towards the bottom.
  ok &= Write(dir, "plaster.png", 256, [](float u, float v) {
    const float n = Fbm(u, v, 6, 5, 21);
    const float damp = Clamp01((Fbm(u, v, 2, 4, 22) - 0.45f) * 2.5f) * (1 - v);
    const float g = 0.78f + (n - 0.5f) * 0.18f;
    return Rgba{g - damp * 0.30f, g - damp * 0.28f, g - damp * 0.22f, 1};
  });
  // Wood planks: streaked grain along u, dark seams between five boards.
  ok &= Write(dir, "wood.png", 256, [](float u, float v) {
    const float board = v * 5;
    const float seam = std::abs(board - std::round(board)) < 0.03f ? 0.45f : 1.0f;
    const int idx = static_cast<int>(board);
    const float grain = Fbm(u * 0.25f + idx * 0.37f, v * 4, 8, 4, 31 + idx);
    const float rings = 0.5f + 0.5f * std::sin((v * 5 + grain * 3) * 18.0f);
    const float g = (0.55f + rings * 0.15f + (grain - 0.5f) * 0.3f) * seam;
    return Rgba{g * 0.78f, g * 0.55f, g * 0.33f, 1};
  });
  // Metal: brushed streaks with rust creeping in.
  ok &= Write(dir, "metal.png", 256, [](float u, float v) {
    const float streak = ValueNoise(u * 4, v * 128, 128, 41) * 0.5f + ValueNoise(u * 8, v * 256, 256, 42) * 0.5f;
    const float rust = Clamp01((Fbm(u, v, 4, 5, 43) - 0.55f) * 4);
    const float g = 0.55f + (streak - 0.5f) * 0.15f;
    return Rgba{Mix(g, 0.45f, rust), Mix(g, 0.25f, rust), Mix(g * 1.03f, 0.12f, rust), 1};
  });
  // A page of paper: yellowed, darker at the edges, with ruled lines.
  ok &= Write(dir, "page.png", 256, [](float u, float v) {
    const float edge = std::min({u, v, 1 - u, 1 - v});
    const float age = Fbm(u, v, 4, 4, 51);
    const bool line = v < 0.9f && v > 0.1f && std::fmod(v * 24, 1.0f) < 0.06f;
    float g = 0.86f - (0.12f - std::min(edge, 0.12f)) * 1.5f - (age - 0.5f) * 0.12f;
    if (line) g -= 0.18f;
    return Rgba{g, g * 0.95f, g * 0.80f, 1};
  });
  // Grime sprite: a soft dark splotch with a ragged edge, transparent around it.
  ok &= Write(dir, "grime.png", 128, [](float u, float v) {
    const float dx = u - 0.5f, dy = v - 0.5f;
    const float r = std::sqrt(dx * dx + dy * dy) * 2;
    const float ragged = r + (Fbm(u, v, 6, 4, 61) - 0.5f) * 0.5f;
    const float a = Clamp01((1 - ragged) * 2.5f) * 0.85f;
    return Rgba{0.08f, 0.06f, 0.05f, a};
  });

  // A portrait for the front hall: a figure in a dark coat against brown varnish, the face pale
  // and the eyes scratched out down to the canvas, the varnish crazed and darker at the edges.
  ok &= Write(dir, "portrait.png", 256, [](float u, float v) {
    const float dx = u - 0.5f;
    const float n = Fbm(u, v, 4, 4, 71);
    Rgba c{0.22f + (n - 0.5f) * 0.1f, 0.16f + (n - 0.5f) * 0.07f, 0.08f, 1};
    // The coat: shoulders sloping from the neck (v runs down the picture).
    const float coat = Smooth(0, 0.02f, v - (0.56f + dx * dx * 1.4f)) * Smooth(0, 0.02f, 0.44f - std::abs(dx));
    const float neck = Smooth(0, 0.01f, 0.045f - std::abs(dx)) * Smooth(0.44f, 0.46f, v);
    const float head = Smooth(0, 0.05f, 1 - std::hypot(dx / 0.115f, (v - 0.35f) / 0.155f));
    const float shade = 0.75f + 0.35f * Fbm(u, v, 6, 3, 72) - std::max(dx, 0.0f) * 1.2f;
    const Rgba skin{0.6f * shade, 0.58f * shade, 0.48f * shade, 1};
    auto mix = [](Rgba a, Rgba b, float t) {
      return Rgba{Mix(a.r, b.r, t), Mix(a.g, b.g, t), Mix(a.b, b.b, t), 1};
    };
    c = mix(c, Rgba{0.05f, 0.05f, 0.06f, 1}, coat);
    c = mix(c, skin, std::max(head, neck * (1 - coat)));
    // Eye hollows, then the scratches through them: short pale strokes at odd angles.
    for (const float ex : {0.455f, 0.545f}) {
      const float eye = Smooth(0, 0.3f, 1 - std::hypot((u - ex) / 0.028f, (v - 0.335f) / 0.017f));
      c = mix(c, Rgba{0.04f, 0.03f, 0.03f, 1}, eye * head);
      for (int k = 0; k < 5; ++k) {
        const float a = (Rand(k, ex > 0.5f, 73) - 0.5f) * 1.2f, off = (Rand(k, 7, 74) - 0.5f) * 0.05f;
        const float along = (u - ex) * std::sin(a) + (v - 0.335f) * std::cos(a);
        const float across = (u - ex) * std::cos(a) - (v - 0.335f) * std::sin(a) - off;
        const float stroke = Clamp01(1 - std::abs(across) * 300) * Smooth(0.045f, 0.03f, std::abs(along));
        c = mix(c, Rgba{0.78f, 0.74f, 0.62f, 1}, stroke * 0.85f);
      }
    }
    const float mouth = Clamp01(1 - std::abs(v - 0.44f) * 160) * Smooth(0.035f, 0.02f, std::abs(dx));
    c = mix(c, Rgba{0.08f, 0.04f, 0.04f, 1}, mouth * head);
    // Crazed varnish, and the picture darkening towards its frame.
    const Cells cell = Cellular(u, v, 12, 75);
    const float crack = Clamp01(1 - (cell.f2 - cell.f1) * 45) * 0.45f;
    const float edge = std::min({u, 1 - u, v, 1 - v});
    const float k = (1 - crack) * (0.45f + 0.55f * Smooth(0, 0.3f, edge));
    return Rgba{c.r * k, c.g * k * 0.97f, c.b * k * 0.85f, 1};
  });

  // Interface disc: white, antialiased edge (the joystick's thumb; tinted by the image colour).
  ok &= Write(dir, "ui_circle.png", 128, [](float u, float v) {
    const float r = std::hypot(u - 0.5f, v - 0.5f) * 2;
    return Rgba{1, 1, 1, Clamp01((1 - r) * 40)};
  });
  // Interface ring: the joystick's travel circle, a soft rim around a faint fill.
  ok &= Write(dir, "ui_ring.png", 256, [](float u, float v) {
    const float r = std::hypot(u - 0.5f, v - 0.5f) * 2;
    const float rim = Clamp01(1 - std::abs(r - 0.93f) * 30);
    const float fill = r < 0.93f ? 0.25f : 0;
    return Rgba{1, 1, 1, std::max(rim, fill) * Clamp01((1 - r) * 60 + 1)};
  });
  // Blood overlay: red seeping in from the screen's edges, clear in the middle.
  ok &= Write(dir, "blood.png", 256, [](float u, float v) {
    const float edge = std::min({u, v, 1 - u, 1 - v});
    const float n = Fbm(u, v, 5, 5, 71);
    const float a = Clamp01((0.32f - edge + (n - 0.5f) * 0.35f) * 4.0f);
    const float dark = 0.55f + (n - 0.5f) * 0.4f;
    return Rgba{dark, 0.02f, 0.03f, a};
  });

  // Menus. Loading spinner: a ring whose brightness trails off behind its head, so the turn shows.
  ok &= Write(dir, "ui_spinner.png", 128, [](float u, float v) {
    const float dx = u - 0.5f, dy = v - 0.5f;
    const float r = std::hypot(dx, dy) * 2;
    const float band = Clamp01(1 - std::abs(r - 0.8f) * 14);
    const float turn = std::atan2(dy, dx) / 6.2831853f + 0.5f;  // 0..1 around
    return Rgba{0.85f, 0.18f, 0.14f, band * (0.08f + 0.92f * std::pow(turn, 2.2f))};
  });
  // Menu backdrop: a dark hallway in fog with a door left ajar, a sliver of sick light and a
  // shape standing in it. Drawn square, shown stretched to the screen.
  ok &= Write(dir, "menu_backdrop.png", 1024, [](float u, float v) {
    const float fog = Fbm(u, v, 3, 5, 81);
    const float gx = 0.7f, top = 0.27f, bottom = 0.74f;  // the gap of the door, v down
    const float across = std::abs(u - gx);
    const float inGap = (v > top && v < bottom) ? Clamp01((0.021f - across) * 400) : 0.0f;
    // The shape standing in it: a head and narrow shoulders, darker than the light.
    const float head = std::hypot((u - gx) / 0.0105f, (v - 0.385f) / 0.021f) < 1 ? 1.0f : 0.0f;
    const float body = (v > 0.415f && across < 0.0125f + (v - 0.415f) * 0.012f) ? 1.0f : 0.0f;
    const float figure = std::max(head, body);
    const float glow = std::exp(-std::pow((u - gx) * 7, 2.0f) - std::pow((v - 0.5f) * 3.5f, 2.0f));
    const float spill = v > bottom ? Clamp01((0.03f + (v - bottom) * 0.45f - across) * 30) * Clamp01(1 - (v - bottom) * 3) : 0.0f;
    const float floorLine = std::abs(v - bottom) < 0.002f ? 0.02f : 0.0f;
    const float vignette = Clamp01(1.3f - std::hypot(u - 0.6f, v - 0.5f) * 1.7f);
    const float g = (0.016f + fog * 0.045f + glow * 0.09f + floorLine) * vignette;
    const float light = inGap * (1 - figure * 0.93f) * (0.55f + 0.3f * Fbm(u, v, 8, 3, 82)) + spill * 0.22f;
    return Rgba{g * 0.95f + light * 0.78f, g * 0.98f + light * 0.8f, g * 1.15f + light * 0.58f, 1};
  });
  // Left-hand shade for menus: black fading out to the right.
  ok &= Write(dir, "ui_shade.png", 64, [](float u, float) { return Rgba{0, 0, 0, std::pow(Clamp01(1 - u * 1.6f), 1.6f)}; });

  // Pause icon: two upright bars in a thin ring.
  ok &= Write(dir, "ui_pause.png", 128, [](float u, float v) {
    const float r = std::hypot(u - 0.5f, v - 0.5f) * 2;
    const float ring = Clamp01(1 - std::abs(r - 0.9f) * 25);
    const float bar = std::max(Clamp01((0.07f - std::abs(u - 0.39f)) * 60), Clamp01((0.07f - std::abs(u - 0.61f)) * 60)) *
                      Clamp01((0.22f - std::abs(v - 0.5f)) * 60);
    return Rgba{1, 1, 1, std::max(ring * 0.8f, bar)};
  });

  std::FILE* stamp = std::fopen((dir + "/.generated").c_str(), "w");
  if (stamp) std::fclose(stamp);
  return ok && stamp ? 0 : 1;
}
