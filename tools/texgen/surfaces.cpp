// Writes the house's surfaces, each as a colour picture NAME.png and a detail picture NAME_nr.png
// (the tangent-space normal in RGB, worked out from a height field, and the roughness in alpha,
// so a surface costs the phone two textures, not three), plus the decal sheet of marks.
// Every surface tiles: the noise wraps at the picture's edge.
// Usage: gloam_texgen_surfaces OUTPUT_DIR
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "noise.h"
#include "picture.h"

namespace {

using namespace texgen;

struct Texel {
  Rgba colour;
  float height;  // 0..1, higher stands out
  float rough;   // 0 mirror .. 1 matt
};

// Samples `f` at every pixel centre, then writes the colour and the normal-roughness pictures.
// `bump` is how far a full height step tilts the normal (larger: deeper relief).
bool WriteSurface(const std::string& dir, const std::string& name, int size, float bump,
                  const std::function<Texel(float, float)>& f) {
  std::vector<Texel> t(static_cast<size_t>(size) * size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) t[static_cast<size_t>(y) * size + x] = f((x + 0.5f) / size, (y + 0.5f) / size);
  std::vector<Rgba> colour(t.size()), detail(t.size());
  auto h = [&](int x, int y) { return t[static_cast<size_t>(Wrap(y, size)) * size + Wrap(x, size)].height; };
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const size_t i = static_cast<size_t>(y) * size + x;
      colour[i] = t[i].colour;
      // x along u, y along v, which runs up the picture (the loader turns rows bottom to top);
      // the shader builds its frame from the same two directions.
      const float dx = (h(x + 1, y) - h(x - 1, y)) * 0.5f * size / 256.0f * bump;
      const float dy = (h(x, y + 1) - h(x, y - 1)) * 0.5f * size / 256.0f * bump;
      const float len = std::sqrt(dx * dx + dy * dy + 1);
      detail[i] = {(-dx / len) * 0.5f + 0.5f, (dy / len) * 0.5f + 0.5f, (1 / len) * 0.5f + 0.5f, t[i].rough};
    }
  const std::string nr = name + "_nr.png";
  return WritePng("gloam_texgen_surfaces", dir, (name + ".png").c_str(), size, colour) &&
         WritePng("gloam_texgen_surfaces", dir, nr.c_str(), size, detail);
}

Rgba Lerp(Rgba a, Rgba b, float t) { return {Mix(a.r, b.r, t), Mix(a.g, b.g, t), Mix(a.b, b.b, t), Mix(a.a, b.a, t)}; }
Rgba Scale(Rgba a, float k) { return {a.r * k, a.g * k, a.b * k, a.a}; }

// A tide-marked damp stain: 0 outside, rising inside, with a darker rim where the water dried.
struct Stain {
  float inside, rim;
};
Stain Damp(float field, float threshold) {
  const float inside = Smooth(threshold, threshold + 0.08f, field);
  const float rim = Clamp01(1 - std::abs(field - threshold - 0.015f) * 45);
  return {inside, rim};
}

// A plain weave: threads alternate over and under every cell, each a ridge across its length.
float Weave(float u, float v) {
  const bool over = ((static_cast<int>(u * 128) + static_cast<int>(v * 128)) & 1) != 0;
  return 0.5f + 0.5f * std::sin((over ? u : v) * 6.2831853f * 64);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: gloam_texgen_surfaces OUTPUT_DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  bool ok = true;

  // Wallpaper: faded stripes with a small repeating motif, seams every half tile where the paper
  // lifts, and damp climbing from the skirting in tide-lined stains (v = 1 is the floor side).
  ok &= WriteSurface(dir, "wallpaper", 256, 3.0f, [](float u, float v) {
    const float stripe = 0.5f + 0.5f * std::cos(u * 6.2831853f * 8);
    const float mu = std::fmod(u * 8, 1.0f) - 0.5f, mv = std::fmod(v * 8, 1.0f) - 0.5f;
    const float diamond = std::abs(mu) + std::abs(mv * 0.8f);
    const float motif = Clamp01(1 - std::abs(diamond - 0.22f) * 30) + Clamp01(1 - diamond * 14);
    const float age = Fbm(u, v, 4, 5, 201);
    Rgba c{0.55f, 0.50f, 0.40f, 1};
    c = Lerp(c, Rgba{0.42f, 0.45f, 0.36f, 1}, stripe * 0.35f);
    c = Lerp(c, Rgba{0.30f, 0.33f, 0.26f, 1}, Clamp01(motif) * 0.55f);
    c = Scale(c, 0.85f + (age - 0.5f) * 0.3f);
    const float seamX = std::abs(std::fmod(u * 2, 1.0f) - 0.5f);
    const float seam = Clamp01(1 - seamX * 90);
    const float lift = seam * Smooth(0.45f, 0.8f, Fbm(u, v, 8, 3, 202));
    const float climb = Fbm(u, v, 3, 5, 203) * 0.7f + v * 0.6f - 0.2f;
    const Stain s = Damp(climb, 0.52f);
    c = Lerp(c, Rgba{0.36f, 0.32f, 0.22f, 1}, s.inside * 0.55f);
    c = Lerp(c, Rgba{0.22f, 0.17f, 0.10f, 1}, s.rim * 0.6f);
    const float mould = Smooth(0.66f, 0.74f, Fbm(u, v, 32, 2, 204)) * s.inside;
    c = Lerp(c, Rgba{0.16f, 0.16f, 0.11f, 1}, mould * 0.4f);
    c = Scale(c, 1 - seam * 0.25f);
    const float height = 0.4f + Clamp01(motif) * 0.12f + lift * 0.5f - s.rim * 0.08f + (age - 0.5f) * 0.1f;
    return Texel{c, height, Mix(0.88f, 0.55f, s.inside)};
  });

  // Cracked plaster: pale and uneven, with hairline cracks along cell borders that run out
  // where a second noise says the wall held.
  ok &= WriteSurface(dir, "plaster_cracked", 256, 4.0f, [](float u, float v) {
    const float n = Fbm(u, v, 6, 5, 211);
    const Cells cell = Cellular(u + (Fbm(u, v, 4, 3, 212) - 0.5f) * 0.08f, v, 5, 213);
    const float edge = cell.f2 - cell.f1;
    const float runs = Smooth(0.5f, 0.62f, Fbm(u, v, 3, 4, 214));
    const float crack = Clamp01(1 - edge * 30) * runs;
    const float chip = Smooth(0.7f, 0.78f, Fbm(u, v, 12, 3, 215));
    const float damp = Clamp01((Fbm(u, v, 2, 4, 216) - 0.45f) * 2.5f) * (0.3f + v * 0.7f);
    const float g = 0.74f + (n - 0.5f) * 0.16f;
    Rgba c{g, g * 0.97f, g * 0.9f, 1};
    c = Lerp(c, Rgba{0.5f, 0.46f, 0.38f, 1}, damp * 0.5f);
    c = Lerp(c, Rgba{0.62f, 0.6f, 0.56f, 1}, chip * 0.6f);
    c = Lerp(c, Rgba{0.16f, 0.14f, 0.12f, 1}, crack * 0.85f);
    const float height = 0.55f + (n - 0.5f) * 0.35f - crack * 0.5f - chip * 0.2f;
    return Texel{c, height, 0.92f - damp * 0.2f};
  });

  // Worn floorboards: planks along u (four across the tile), staggered butt joints, grain, a
  // tone of their own each; the middle of the tile is walked pale and smooth.
  ok &= WriteSurface(dir, "wood_floor", 256, 3.5f, [](float u, float v) {
    const int rows = 6;
    const int row = static_cast<int>(v * rows);
    const float inRow = v * rows - row;
    const float shift = Rand(row, 0, 221);
    const float along = std::fmod(u + shift + 1, 1.0f);
    const float gap = std::max(Clamp01(1 - std::min(inRow, 1 - inRow) * 60), Clamp01(1 - std::min(along, 1 - along) * 300));
    const float tone = Rand(row, 1, 222);
    // Grain: long streaks along the board, a slow waver across it.
    const float waver = Fbm(u, v, 2, 3, 223) * 0.6f;
    const float streak = ValueNoise(u * 3, (inRow + row + waver) * 20, 3, 226) * 0.6f +
                         ValueNoise(u * 6, (inRow + row + waver) * 48, 6, 227) * 0.4f;
    const float wear = Smooth(0.35f, 0.75f, Fbm(u, v, 2, 3, 224)) * (1 - std::abs(v - 0.5f) * 1.4f);
    const float scuff = Smooth(0.62f, 0.72f, Fbm(u, v, 8, 3, 225));
    const float g = 0.5f + (tone - 0.5f) * 0.24f + (streak - 0.5f) * 0.3f;
    Rgba c{g * 0.8f, g * 0.56f, g * 0.34f, 1};
    c = Lerp(c, Rgba{0.58f, 0.47f, 0.36f, 1}, Clamp01(wear) * 0.4f + scuff * 0.15f);
    c = Scale(c, 1 - gap * 0.8f);
    const float height = 0.6f + (streak - 0.5f) * 0.12f - gap * 0.6f;
    return Texel{c, height, Mix(0.72f, 0.45f, Clamp01(wear))};
  });

  // Tiles: four by four glazed squares with recessed grout, grime gathered in the joints and at
  // the corners, a few chipped and cracked.
  ok &= WriteSurface(dir, "tiles", 256, 4.0f, [](float u, float v) {
    const float tu = u * 4, tv = v * 4;
    const int ix = static_cast<int>(tu), iy = static_cast<int>(tv);
    const float fx = tu - ix, fy = tv - iy;
    const float toEdge = std::min({fx, 1 - fx, fy, 1 - fy});
    const float grout = Clamp01(1 - (toEdge - 0.025f) * 60);
    const float bevel = Clamp01(toEdge * 14);
    const float tint = Rand(ix, iy, 231);
    const float grime = Fbm(u, v, 4, 5, 232);
    const float chipped = Rand(ix, iy, 233) > 0.9f ? Smooth(0.55f, 0.62f, Fbm(u, v, 16, 3, 234)) * (1 - bevel * 0.5f) : 0;
    const Cells cell = Cellular(u, v, 8, 235);
    const float crack = Rand(ix, iy, 236) > 0.92f ? Clamp01(1 - (cell.f2 - cell.f1) * 30) : 0;
    Rgba tile{0.72f + tint * 0.06f, 0.74f + tint * 0.05f, 0.70f + tint * 0.03f, 1};
    tile = Lerp(tile, Rgba{0.45f, 0.42f, 0.33f, 1}, Smooth(0.45f, 0.8f, grime) * 0.5f);
    tile = Lerp(tile, Rgba{0.5f, 0.48f, 0.44f, 1}, chipped);
    tile = Lerp(tile, Rgba{0.2f, 0.18f, 0.15f, 1}, crack * 0.7f);
    const Rgba joint = Lerp(Rgba{0.28f, 0.26f, 0.22f, 1}, Rgba{0.1f, 0.09f, 0.07f, 1}, grime);
    const Rgba c = Lerp(tile, joint, grout);
    const float height = grout > 0.5f ? 0.2f : 0.5f + bevel * 0.3f - chipped * 0.25f - crack * 0.2f;
    const float rough = Mix(Mix(0.18f, 0.5f, Smooth(0.4f, 0.8f, grime)), 0.95f, std::max(grout, chipped));
    return Texel{c, height, rough};
  });

  // Rusted metal: dark green-grey paint gone to rust in patches, rust running down in streaks
  // (v down the picture), pitted where the rust is deepest.
  ok &= WriteSurface(dir, "metal_rust", 256, 3.0f, [](float u, float v) {
    const float brush = ValueNoise(u * 4, v * 128, 128, 241) * 0.5f + ValueNoise(u * 8, v * 256, 256, 242) * 0.5f;
    const float patch = Smooth(0.5f, 0.62f, Fbm(u, v, 4, 5, 243));
    const float streak = Smooth(0.55f, 0.8f, Fbm(u * 1.0f, v * 0.12f, 16, 3, 244)) * Fbm(u, v, 2, 2, 245);
    const float pit = Smooth(0.6f, 0.7f, Fbm(u, v, 64, 2, 246)) * patch;
    const float rust = Clamp01(patch + streak * 0.8f);
    Rgba paint{0.26f + (brush - 0.5f) * 0.05f, 0.30f + (brush - 0.5f) * 0.05f, 0.28f, 1};
    const float rv = Fbm(u, v, 8, 4, 247);
    const Rgba rustC = Lerp(Rgba{0.42f, 0.2f, 0.08f, 1}, Rgba{0.25f, 0.1f, 0.04f, 1}, rv);
    Rgba c = Lerp(paint, rustC, rust);
    c = Scale(c, 1 - pit * 0.5f);
    const float height = 0.5f + patch * 0.12f + (rv - 0.5f) * 0.15f * patch - pit * 0.3f + (brush - 0.5f) * 0.03f;
    return Texel{c, height, Mix(0.42f, 0.95f, rust)};
  });

  // Stained fabric: a fine weave, faded, with brown blotches that dried with dark edges.
  ok &= WriteSurface(dir, "fabric_stained", 256, 2.0f, [](float u, float v) {
    const float weave = Weave(u, v);
    const float fade = Fbm(u, v, 3, 4, 251);
    const Stain s = Damp(Fbm(u, v, 3, 5, 252), 0.6f);
    Rgba c{0.36f, 0.28f, 0.30f, 1};
    c = Scale(c, 0.85f + weave * 0.15f + (fade - 0.5f) * 0.25f);
    c = Lerp(c, Rgba{0.24f, 0.16f, 0.10f, 1}, s.inside * 0.6f);
    c = Lerp(c, Rgba{0.13f, 0.08f, 0.05f, 1}, s.rim * 0.5f);
    return Texel{c, 0.5f + weave * 0.25f, 0.97f - s.inside * 0.1f};
  });

  // Stained concrete for the garage floor: blotchy, gritty, oil dark and slick in patches.
  ok &= WriteSurface(dir, "concrete_oil", 256, 2.5f, [](float u, float v) {
    const float blotch = Fbm(u, v, 4, 5, 261);
    const float grit = Rand(static_cast<int>(u * 256), static_cast<int>(v * 256), 262);
    const float oil = Smooth(0.58f, 0.66f, Fbm(u, v, 3, 4, 263));
    const Cells cell = Cellular(u, v, 3, 264);
    const float crack = Clamp01(1 - (cell.f2 - cell.f1) * 40) * Smooth(0.5f, 0.6f, Fbm(u, v, 4, 3, 265));
    float g = 0.5f + (blotch - 0.5f) * 0.3f + (grit - 0.5f) * 0.1f;
    Rgba c{g, g * 0.98f, g * 0.95f, 1};
    c = Lerp(c, Rgba{0.08f, 0.08f, 0.07f, 1}, oil * 0.75f);
    c = Lerp(c, Rgba{0.12f, 0.12f, 0.11f, 1}, crack * 0.8f);
    return Texel{c, 0.5f + (grit - 0.5f) * 0.12f + (blotch - 0.5f) * 0.2f - crack * 0.5f, Mix(0.9f, 0.3f, oil)};
  });

  // Stained enamel for the bath, toilet, basin and fridge: off-white glaze crazed with fine
  // cracks, yellowed in cloudy patches, rust-brown where water ran (v = 1 is the low side), a few
  // chips down to the dark iron.
  ok &= WriteSurface(dir, "enamel_stained", 256, 2.0f, [](float u, float v) {
    const float cloud = Fbm(u, v, 3, 4, 281);
    const Cells cell = Cellular(u, v, 10, 282);
    const float craze = Clamp01(1 - (cell.f2 - cell.f1) * 55) * Smooth(0.45f, 0.6f, Fbm(u, v, 4, 3, 283));
    const float run = Smooth(0.6f, 0.85f, ValueNoise(u * 24, v * 2, 24, 284)) * Smooth(0.3f, 1.0f, v);
    const float chip = Smooth(0.85f, 0.88f, Fbm(u, v, 16, 3, 285));
    Rgba c{0.86f, 0.85f, 0.8f, 1};
    c = Lerp(c, Rgba{0.7f, 0.64f, 0.48f, 1}, Smooth(0.45f, 0.75f, cloud) * 0.6f);
    c = Lerp(c, Rgba{0.45f, 0.26f, 0.12f, 1}, run * 0.7f);
    c = Lerp(c, Rgba{0.35f, 0.33f, 0.28f, 1}, craze * 0.6f);
    c = Lerp(c, Rgba{0.1f, 0.09f, 0.08f, 1}, chip);
    const float height = 0.6f - craze * 0.15f - chip * 0.4f;
    return Texel{c, height, Mix(Mix(0.15f, 0.55f, Smooth(0.45f, 0.75f, cloud)), 0.9f, std::max(run * 0.6f, chip))};
  });

  // Old linen for the sheets, pillow and lamp shade: a pale plain weave, yellowed, with the
  // tide-marked stains of something that soaked in and dried.
  ok &= WriteSurface(dir, "linen_stained", 256, 1.5f, [](float u, float v) {
    const float weave = Weave(u, v);
    const float fade = Fbm(u, v, 3, 4, 291);
    const Stain s = Damp(Fbm(u, v, 2, 5, 292), 0.62f);
    Rgba c{0.78f, 0.74f, 0.64f, 1};
    c = Scale(c, 0.88f + weave * 0.12f + (fade - 0.5f) * 0.2f);
    c = Lerp(c, Rgba{0.55f, 0.42f, 0.26f, 1}, s.inside * 0.5f);
    c = Lerp(c, Rgba{0.4f, 0.22f, 0.12f, 1}, s.rim * 0.6f);
    return Texel{c, 0.5f + weave * 0.2f, 0.96f};
  });

  // A mirror gone cloudy: dark glass, smeared, its silvering eaten into black spots at the edges
  // of the tile (the material's tiling is 1, so they sit at the frame).
  ok &= WriteSurface(dir, "mirror_clouded", 256, 0.5f, [](float u, float v) {
    const float edge = std::min({u, 1 - u, v, 1 - v});
    const float smear = ValueNoise(u * 6 + v * 2, v * 3, 6, 301) * Fbm(u, v, 4, 3, 302);
    const float spots = Smooth(0.62f, 0.68f, Fbm(u, v, 12, 3, 303) * 0.8f + (0.15f - std::min(edge, 0.15f)) * 3.0f);
    Rgba c{0.55f, 0.6f, 0.62f, 1};
    c = Lerp(c, Rgba{0.75f, 0.76f, 0.74f, 1}, smear * 0.5f);
    c = Lerp(c, Rgba{0.04f, 0.04f, 0.04f, 1}, spots);
    return Texel{c, 0.5f, Mix(0.05f, 0.7f, std::max(smear, spots))};
  });

  // Pegboard: brown hardboard with a grid of holes, scuffed, dark rings where hooks hung.
  ok &= WriteSurface(dir, "pegboard", 256, 3.0f, [](float u, float v) {
    const float hx = std::fmod(u * 16, 1.0f) - 0.5f, hy = std::fmod(v * 16, 1.0f) - 0.5f;
    const float hole = Clamp01((0.14f - std::hypot(hx, hy)) * 60);
    const float ring = Clamp01(1 - std::abs(std::hypot(hx, hy) - 0.2f) * 40) *
                       Smooth(0.6f, 0.7f, Rand(static_cast<int>(u * 16), static_cast<int>(v * 16), 311));
    const float tone = Fbm(u, v, 4, 4, 312);
    const float g = 0.5f + (tone - 0.5f) * 0.25f;
    Rgba c{g * 0.8f, g * 0.6f, g * 0.4f, 1};
    c = Lerp(c, Rgba{0.2f, 0.15f, 0.1f, 1}, ring * 0.5f);
    c = Lerp(c, Rgba{0.03f, 0.03f, 0.03f, 1}, hole);
    return Texel{c, 0.6f - hole * 0.6f, 0.9f};
  });

  // The decal sheet: four marks in a 2 x 2 grid, colour with coverage in alpha. Top left a blood
  // smear dragged sideways, top right four claw scratches, bottom left a bloody handprint, bottom
  // right a trail of drops. Each cell keeps a clear margin so mipmaps do not bleed across.
  ok &= WritePng("gloam_texgen_surfaces", dir, "decals.png", 512, [](float u, float v) {
    const int cx = u < 0.5f ? 0 : 1, cy = v < 0.5f ? 0 : 1;
    const float x = (u - cx * 0.5f) * 2, y = (v - cy * 0.5f) * 2;  // 0..1 inside the cell
    const float margin = Clamp01(std::min({x, 1 - x, y, 1 - y}) * 20);
    const float n = Fbm(u, v, 16, 4, 271);
    Rgba blood{0.32f, 0.02f, 0.02f, 0};
    float a = 0;
    if (cx == 0 && cy == 0) {
      // Smear: a broad band thinning to the right, streaked along its length, with drips down.
      const float t = x;
      const float centre = 0.45f + 0.05f * std::sin(t * 5);
      const float halfWidth = 0.22f * (1 - t * 0.75f);
      const float band = Clamp01((halfWidth - std::abs(y - centre)) * 25 + (n - 0.5f) * 2);
      const float streaks = 0.55f + 0.45f * ValueNoise(t * 3, y * 40, 40, 272);
      float drip = 0;
      for (int i = 0; i < 4; ++i) {
        const float dx = 0.12f + i * 0.2f, len = 0.2f + Rand(i, 0, 273) * 0.3f;
        drip = std::max(drip, Clamp01((0.012f - std::abs(x - dx)) * 80) * (y > centre && y < centre + len ? 1.0f : 0.0f));
      }
      a = std::max(band * streaks * (1 - t * 0.3f), drip * 0.8f);
    } else if (cx == 1 && cy == 0) {
      // Scratches: four slightly curved gouges, pale inside with dark edges, on any surface.
      float s = 0;
      for (int i = 0; i < 4; ++i) {
        const float base = 0.22f + i * 0.17f;
        const float line = base + (y - 0.5f) * 0.25f + 0.03f * std::sin(y * 6 + i);
        const float along = Clamp01((y - 0.1f) * 6) * Clamp01((0.9f - y) * 6 - i * 0.3f);
        s = std::max(s, Clamp01(1 - std::abs(x - line) * 90) * along);
      }
      blood = Rgba{0.12f, 0.1f, 0.08f, 0};
      a = s * (0.7f + 0.3f * n);
    } else if (cx == 0 && cy == 1) {
      // Handprint: a palm and five fingers, the pressure uneven.
      auto capsule = [&](float ax, float ay, float bx, float by, float r) {
        const float px = x - ax, py = y - ay, qx = bx - ax, qy = by - ay;
        const float h = Clamp01((px * qx + py * qy) / (qx * qx + qy * qy));
        return std::hypot(px - qx * h, py - qy * h) - r;
      };
      float d = std::hypot((x - 0.5f) / 1.1f, (y - 0.64f) / 1.25f) - 0.17f;  // palm
      d = std::min(d, capsule(0.34f, 0.55f, 0.2f, 0.38f, 0.045f));            // thumb
      d = std::min(d, capsule(0.4f, 0.46f, 0.36f, 0.17f, 0.04f));
      d = std::min(d, capsule(0.49f, 0.45f, 0.49f, 0.12f, 0.042f));
      d = std::min(d, capsule(0.58f, 0.46f, 0.61f, 0.15f, 0.04f));
      d = std::min(d, capsule(0.66f, 0.5f, 0.73f, 0.27f, 0.034f));
      const float press = 0.55f + 0.45f * Fbm(u, v, 8, 3, 274);
      a = Clamp01(-d * 60 + (n - 0.5f) * 1.5f) * press;
      // Blood runs down from the heel of the hand.
      a = std::max(a, Clamp01((0.01f - std::abs(x - 0.46f)) * 90) * (y > 0.75f && y < 0.95f ? 0.7f : 0.0f));
    } else {
      // Drops: a scatter of round drops, larger and closer together towards the top.
      float s = 0;
      for (int i = 0; i < 9; ++i) {
        const float dx = 0.2f + Rand(i, 1, 275) * 0.6f, dy = 0.1f + i * 0.095f;
        const float r = 0.05f - i * 0.004f;
        const float d = std::hypot(x - dx, y - dy) - r * (0.85f + 0.3f * n);
        s = std::max(s, Clamp01(-d * 70));
        const float splash = std::hypot(x - dx - r * 1.6f, y - dy + r * 0.4f) - r * 0.3f;
        s = std::max(s, Clamp01(-splash * 90));
      }
      a = s;
    }
    blood.a = a * margin;
    blood.r *= 0.8f + 0.4f * n;
    return blood;
  });

  std::FILE* stamp = std::fopen((dir + "/.generated").c_str(), "w");
  if (stamp) std::fclose(stamp);
  return ok && stamp ? 0 : 1;
}
