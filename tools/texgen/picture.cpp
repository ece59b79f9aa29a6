/*
 * Turns a colour function or a finished pixel grid into an 8-bit RGBA PNG, the function form
 * filling a grid and passing it to the grid form, which alone converts, writes and reports errors.
 */
#include "picture.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

namespace texgen {

bool WritePng(const char* tool, const std::string& dir, const char* name, int size,
              const std::function<Rgba(float, float)>& f) {
  std::vector<Rgba> pixels(static_cast<size_t>(size) * size);
  // Half-pixel offsets keep coordinates strictly between 0 and 1: at size 256 the last is 255.5 /
  // 256, so a caller's int(v * 6) peaks at 5.
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) pixels[static_cast<size_t>(y) * size + x] = f((x + 0.5f) / size, (y + 0.5f) / size);
  return WritePng(tool, dir, name, size, pixels);
}

bool WritePng(const char* tool, const std::string& dir, const char* name, int size, const std::vector<Rgba>& pixels) {
  std::vector<uint8_t> px(static_cast<size_t>(size) * size * 4);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const Rgba c = pixels[static_cast<size_t>(y) * size + x];
      uint8_t* p = &px[(static_cast<size_t>(y) * size + x) * 4];
      // Clamping must come before the narrowing, since shading can exceed 1: 1.2 would give 306
      // and wrap to 50.
      p[0] = static_cast<uint8_t>(std::lround(Clamp01(c.r) * 255));
      p[1] = static_cast<uint8_t>(std::lround(Clamp01(c.g) * 255));
      p[2] = static_cast<uint8_t>(std::lround(Clamp01(c.b) * 255));
      p[3] = static_cast<uint8_t>(std::lround(Clamp01(c.a) * 255));
    }
  const std::string path = dir + "/" + name;
  // Rows are packed without padding, hence the stride of size * 4; the directory must already
  // exist.
  if (!stbi_write_png(path.c_str(), size, size, 4, px.data(), size * 4)) {
    std::fprintf(stderr, "%s: cannot write %s\n", tool, path.c_str());
    return false;
  }
  return true;
}

}  // namespace texgen
