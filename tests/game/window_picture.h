// Pictures for the window tests: RGB rows top to bottom, read from PNG files, and the measures
// the tests hold them to.
#pragma once
#include <string>
#include <vector>

#include <stb/stb_image.h>

namespace windowtest {

struct Picture {
  std::vector<unsigned char> px;
  int w = 0, h = 0;
  const unsigned char* at(int x, int yFromTop) const { return &px[3 * (size_t(yFromTop) * w + x)]; }
  // Share of pixels in the box (fractions of the picture) that are strongly red.
  float RedShare(float x0, float y0, float x1, float y1) const {
    int red = 0, all = 0;
    for (int y = int(y0 * h); y < int(y1 * h); ++y)
      for (int x = int(x0 * w); x < int(x1 * w); ++x, ++all) {
        const unsigned char* p = at(x, y);
        red += p[0] > 120 && p[1] < 60 && p[2] < 60;
      }
    return all ? float(red) / all : 0;
  }
  float MeanBrightness() const {
    double sum = 0;
    for (size_t i = 0; i < px.size(); ++i) sum += px[i];
    return px.empty() ? 0 : float(sum / px.size());
  }
};

inline bool Read(const std::string& png, Picture& p) {
  int n = 0;
  unsigned char* data = stbi_load(png.c_str(), &p.w, &p.h, &n, 3);
  if (!data) return false;
  p.px.assign(data, data + size_t(3) * p.w * p.h);
  stbi_image_free(data);
  return true;
}

}  // namespace windowtest
