// Writes the item pictures (inventory icons: a house key, a crowbar, car keys, a battery) and the
// HUD's flashlight glyph as PNG files with transparent backgrounds, drawn from distance fields.
// Usage: gloam_texgen_items OUTPUT_DIR
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "picture.h"

namespace {

using namespace texgen;

// Distances in picture units (0..1); negative inside.
float Circle(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }
float Box(float x, float y, float cx, float cy, float hw, float hh, float angleDeg = 0) {
  const float a = angleDeg * 3.14159265f / 180, c = std::cos(a), s = std::sin(a);
  const float lx = (x - cx) * c + (y - cy) * s, ly = -(x - cx) * s + (y - cy) * c;
  const float dx = std::abs(lx) - hw, dy = std::abs(ly) - hh;
  return std::hypot(std::max(dx, 0.0f), std::max(dy, 0.0f)) + std::min(std::max(dx, dy), 0.0f);
}
float Union(float a, float b) { return std::min(a, b); }
float Cut(float a, float b) { return std::max(a, -b); }

// Coverage of a shape with a soft antialiased edge, and a dark outline around it so the icon
// reads on any slot colour.
struct Layer {
  float fill, outline;
};
Layer Cover(float d, float px) {
  return {Clamp01(0.5f - d / px), Clamp01(0.5f - (d - 0.025f) / px)};
}

// Metal shading: brighter towards the top left, a highlight streak.
Rgba Metal(float x, float y, Rgba base, float d) {
  const float light = 0.75f + 0.45f * (1 - (x + y) * 0.5f) + (d > -0.012f ? 0.25f : 0);
  return {base.r * light, base.g * light, base.b * light, 1};
}

Rgba Over(Rgba under, Rgba over, float a) {
  return {Mix(under.r, over.r, a), Mix(under.g, over.g, a), Mix(under.b, over.b, a), std::max(under.a, a)};
}

bool Write(const std::string& dir, const char* name, int size, const std::function<Rgba(float, float)>& f) {
  return WritePng("gloam_texgen_items", dir, name, size, f);
}

// Draws shape `d` in `colour` with its outline; y runs down the picture.
Rgba Shape(float d, float x, float y, Rgba colour, float px) {
  const Layer l = Cover(d, px);
  Rgba out{0.03f, 0.02f, 0.02f, l.outline * 0.9f};
  return Over(out, Metal(x, y, colour, d), l.fill);
}

// A key lying diagonally: a ring bow, a shaft and a bit with two teeth.
float KeyShape(float x, float y, float scale, float cx, float cy) {
  const float u = (x - cx) / scale, v = (y - cy) / scale;
  // Rotate the key 40° so it reads at a glance.
  const float a = -0.70f, c = std::cos(a), s = std::sin(a);
  const float rx = u * c - v * s, ry = u * s + v * c;
  const float bow = Cut(Circle(rx, ry, -0.26f, 0, 0.17f), Circle(rx, ry, -0.26f, 0, 0.075f));
  const float shaft = Box(rx, ry, 0.12f, 0, 0.25f, 0.04f);
  const float bit = Union(Box(rx, ry, 0.28f, 0.07f, 0.035f, 0.07f), Box(rx, ry, 0.19f, 0.06f, 0.03f, 0.05f));
  return Union(Union(bow, shaft), bit) * scale;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: gloam_texgen_items OUTPUT_DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  const int size = 128;
  const float px = 1.5f / size;
  bool ok = true;

  // The house key: old brass.
  ok &= Write(dir, "key.png", size, [&](float x, float y) {
    return Shape(KeyShape(x, y, 1.0f, 0.5f, 0.5f), x, y, {0.85f, 0.66f, 0.25f, 1}, px);
  });
  // The front-door key: larger, black iron, so it never reads as the brass house key.
  ok &= Write(dir, "exit_key.png", size, [&](float x, float y) {
    return Shape(KeyShape(x, y, 1.15f, 0.5f, 0.5f), x, y, {0.3f, 0.31f, 0.34f, 1}, px);
  });
  // A crowbar: a red-painted bar, its hooked end bare and chipped.
  ok &= Write(dir, "crowbar.png", size, [&](float x, float y) {
    const float bar = Box(x, y, 0.47f, 0.53f, 0.36f, 0.035f, -45);
    const float hook = Cut(Circle(x, y, 0.80f, 0.24f, 0.095f), Circle(x, y, 0.80f, 0.24f, 0.035f));
    const float hookCut = Box(x, y, 0.70f, 0.24f, 0.1f, 0.2f);  // open the hook towards the bar
    const float claw = Box(x, y, 0.16f, 0.87f, 0.07f, 0.03f, -15);
    const float d = Union(Union(bar, Cut(hook, hookCut)), claw);
    const bool bare = x > 0.68f || y > 0.8f;
    return Shape(d, x, y, bare ? Rgba{0.55f, 0.55f, 0.58f, 1} : Rgba{0.70f, 0.07f, 0.05f, 1}, px);
  });
  // Car keys: a black fob with a silver blade and a ring.
  ok &= Write(dir, "car_keys.png", size, [&](float x, float y) {
    const float fob = Box(x, y, 0.38f, 0.58f, 0.14f, 0.2f, 20) - 0.05f;
    const float blade = Box(x, y, 0.63f, 0.31f, 0.2f, 0.035f, -35);
    const float ring = Cut(Circle(x, y, 0.24f, 0.30f, 0.12f), Circle(x, y, 0.24f, 0.30f, 0.09f));
    const float button = Circle(x, y, 0.37f, 0.60f, 0.045f);
    const Layer fl = Cover(fob, px), bl = Cover(blade, px), rl = Cover(ring, px), bu = Cover(button, px);
    Rgba c{0.03f, 0.02f, 0.02f, std::max({fl.outline, bl.outline, rl.outline}) * 0.9f};
    c = Over(c, Metal(x, y, {0.7f, 0.72f, 0.75f, 1}, blade), bl.fill);
    c = Over(c, Metal(x, y, {0.6f, 0.6f, 0.62f, 1}, ring), rl.fill);
    c = Over(c, Metal(x, y, {0.12f, 0.12f, 0.13f, 1}, fob), fl.fill);
    c = Over(c, {0.75f, 0.1f, 0.08f, 1}, bu.fill);
    return c;
  });
  // A battery: a green cell with a copper top, a "+" on the label.
  ok &= Write(dir, "battery.png", size, [&](float x, float y) {
    const float body = Box(x, y, 0.5f, 0.56f, 0.17f, 0.3f) - 0.02f;
    const float cap = Box(x, y, 0.5f, 0.22f, 0.07f, 0.05f);
    const float plus = Union(Box(x, y, 0.5f, 0.5f, 0.08f, 0.022f), Box(x, y, 0.5f, 0.5f, 0.022f, 0.08f));
    const float band = Box(x, y, 0.5f, 0.8f, 0.17f, 0.05f);
    const Layer bl = Cover(body, px), cl = Cover(cap, px);
    Rgba c{0.03f, 0.02f, 0.02f, std::max(bl.outline, cl.outline) * 0.9f};
    c = Over(c, Metal(x, y, {0.8f, 0.55f, 0.3f, 1}, cap), cl.fill);
    c = Over(c, Metal(x, y, band < 0 ? Rgba{0.1f, 0.1f, 0.1f, 1} : Rgba{0.15f, 0.62f, 0.22f, 1}, body), bl.fill);
    c = Over(c, {0.95f, 0.95f, 0.9f, 1}, Cover(plus, px).fill * bl.fill);
    return c;
  });
  // The HUD's flashlight button: a torch seen from the side with its beam, white on clear.
  ok &= Write(dir, "flashlight_glyph.png", size, [&](float x, float y) {
    const float handle = Box(x, y, 0.28f, 0.5f, 0.16f, 0.07f);
    const float head = Box(x, y, 0.5f, 0.5f, 0.07f, 0.12f);
    const float body = Union(handle, head);
    const float beamAlong = Clamp01((x - 0.58f) / 0.38f);
    const bool inBeam = x > 0.58f && std::abs(y - 0.5f) < 0.11f + beamAlong * 0.25f && x < 0.97f;
    const float beam = inBeam ? 0.55f * (1 - beamAlong * 0.7f) : 0.0f;
    const float a = std::max(Cover(body, px).fill, beam);
    return Rgba{1, 0.97f, 0.85f, a};
  });

  std::FILE* stamp = std::fopen((dir + "/.generated").c_str(), "w");
  if (stamp) std::fclose(stamp);
  return ok && stamp ? 0 : 1;
}
