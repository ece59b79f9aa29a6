// The quality level table.
#include "render/quality_settings.h"

#include "core/log.h"

namespace engine {

namespace {
// Phones at the low end draw at reduced resolution with two lights per object; the top levels
// add multisampling, sharper textures and finer beams. Beams are soft: a quarter of the scene's
// resolution per side hides no detail in them, a half does at the top levels. Relief from normal
// maps costs a second texture fetch and a frame per pixel: from "Medium" up.
constexpr QualityLevel kLevels[] = {
    {"Very Low", 0.5f, 0, 2, 1, 4, 0, 4, false},
    {"Low", 0.7f, 0, 4, 2, 6, 0, 4, false},
    {"Medium", 0.85f, 0, 6, 4, 8, 512, 4, true},
    {"High", 1.0f, 2, 8, 8, 12, 1024, 2, true},
    {"Very High", 1.0f, 4, 8, 16, 16, 1024, 2, true},
    {"Ultra", 1.0f, 4, 8, 16, 24, 2048, 2, true},
};
constexpr int kCount = sizeof(kLevels) / sizeof(kLevels[0]);
// A first run of the game applies "Medium" (QualityLoader's default); scenes started on their
// own get the same.
int g_level = 2;
bool g_held = false;
}  // namespace

int QualitySettings::count() { return kCount; }

const QualityLevel& QualitySettings::level(int index) {
  return kLevels[index < 0 ? 0 : index >= kCount ? kCount - 1 : index];
}

std::vector<std::string> QualitySettings::names() {
  std::vector<std::string> out;
  for (auto& l : kLevels) out.emplace_back(l.name);
  return out;
}

int QualitySettings::GetQualityLevel() { return g_level; }

void QualitySettings::SetQualityLevel(int index, bool) {
  if (index < 0 || index >= kCount) {
    const int clamped = index < 0 ? 0 : kCount - 1;
    Log::Warning("quality level " + std::to_string(index) + " is outside 0.." + std::to_string(kCount - 1) +
                 "; using " + std::to_string(clamped));
    index = clamped;
  }
  g_level = index;
}

}  // namespace engine

namespace engine {
void QualitySettings::HoldLevel(int index) {
  SetQualityLevel(index);
  g_held = true;
}
bool QualitySettings::held() { return g_held; }
void QualitySettings::ReleaseHold() { g_held = false; }
}  // namespace engine
