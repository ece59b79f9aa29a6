// Seeded, tileable noise for the texture generators: a lattice hash, value noise, fractal sums
// and cellular (Worley) distances. Coordinates of a tile run 0..1 and wrap.
#pragma once
#include <cmath>
#include <cstdint>

namespace texgen {

inline uint32_t Hash(int x, int y, uint32_t seed) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}
inline float Rand(int x, int y, uint32_t seed) { return (Hash(x, y, seed) & 0xFFFFFF) / float(0xFFFFFF); }
inline int Wrap(int i, int period) { return ((i % period) + period) % period; }

// Value noise whose lattice wraps every `period` cells.
inline float ValueNoise(float x, float y, int period, uint32_t seed) {
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const float fx = x - x0, fy = y - y0;
  auto at = [&](int i, int j) { return Rand(Wrap(i, period), Wrap(j, period), seed); };
  const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const float a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
  return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

// Fractal noise over a tile (u, v in 0..1), tileable, in 0..1.
inline float Fbm(float u, float v, int baseCells, int octaves, uint32_t seed) {
  float sum = 0, amp = 0.5f, norm = 0;
  int cells = baseCells;
  for (int o = 0; o < octaves; ++o) {
    sum += amp * ValueNoise(u * cells, v * cells, cells, seed + o * 101);
    norm += amp;
    amp *= 0.5f;
    cells *= 2;
  }
  return sum / norm;
}

// Distances from (u, v) to the nearest and second-nearest of one jittered point per cell, in
// cell units; `id` names the nearest point's cell. F2 - F1 near 0 traces the cells' borders.
struct Cells {
  float f1, f2;
  uint32_t id;
};
inline Cells Cellular(float u, float v, int cells, uint32_t seed) {
  const float x = u * cells, y = v * cells;
  const int cx = static_cast<int>(std::floor(x)), cy = static_cast<int>(std::floor(y));
  Cells r{1e9f, 1e9f, 0};
  for (int j = -1; j <= 1; ++j)
    for (int i = -1; i <= 1; ++i) {
      const int gx = Wrap(cx + i, cells), gy = Wrap(cy + j, cells);
      const float px = cx + i + Rand(gx, gy, seed), py = cy + j + Rand(gx, gy, seed + 7);
      const float d = std::hypot(px - x, py - y);
      if (d < r.f1) {
        r.f2 = r.f1;
        r.f1 = d;
        r.id = Hash(gx, gy, seed + 13);
      } else if (d < r.f2) {
        r.f2 = d;
      }
    }
  return r;
}

inline float Smooth(float e0, float e1, float x) {
  const float t = std::fmin(std::fmax((x - e0) / (e1 - e0), 0.0f), 1.0f);
  return t * t * (3 - 2 * t);
}

}  // namespace texgen
