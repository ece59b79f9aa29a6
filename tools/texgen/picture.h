// What the texture generators share: a colour with channels in 0..1 and the PNG writer.
#pragma once
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace texgen {

struct Rgba {
  float r, g, b, a;
};

inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
inline float Mix(float a, float b, float t) { return a + (b - a) * t; }

// Samples f at the pixel centres of a size x size picture (coordinates 0..1, y down) and writes
// it to dir/name; on failure says so on stderr under the name `tool`.
bool WritePng(const char* tool, const std::string& dir, const char* name, int size,
              const std::function<Rgba(float, float)>& f);
// Writes size x size pixels given row by row (top row first).
bool WritePng(const char* tool, const std::string& dir, const char* name, int size, const std::vector<Rgba>& pixels);

}  // namespace texgen
