// The quality level table, and the current engine's level.
#include "render/quality_settings.h"

#include <algorithm>
#include <atomic>

#include "core/engine.h"
#include "core/log.h"

namespace engine {

namespace {
// Phones at the low end draw at reduced resolution with two lights per object; the top levels
// add multisampling, sharper textures and finer beams. Beams are soft: a quarter of the scene's
// resolution per side hides no detail in them, a half does at the top levels. Relief from normal
// maps costs a second texture fetch and a frame per pixel: from "Medium" up, as the film grain and
// the vignette's pulse (a few instructions in the post pass). A new level takes the next unused id,
// wherever it stands in the table.
constexpr QualityLevel kLevels[] = {
    {0, "Very Low", 0.5f, 0, 2, 1, 4, 0, 4, false, false},
    {1, "Low", 0.7f, 0, 4, 2, 6, 0, 4, false, false},
    {2, "Medium", 0.85f, 0, 6, 4, 8, 512, 4, true, true},
    {3, "High", 1.0f, 2, 8, 8, 12, 1024, 2, true, true},
    {4, "Very High", 1.0f, 4, 8, 16, 16, 1024, 2, true, true},
    {5, "Ultra", 1.0f, 4, 8, 16, 24, 2048, 2, true, true},
};

constexpr int LowestId() {
  int id = kLevels[0].id;
  for (const QualityLevel& l : kLevels) id = std::min(id, l.id);
  return id;
}
constexpr int HighestId() {
  int id = kLevels[0].id;
  for (const QualityLevel& l : kLevels) id = std::max(id, l.id);
  return id;
}

// Ids past either end clamp to it; an id missing inside the range (a level since removed) reads as
// the start level.
int Known(int id) {
  id = std::clamp(id, LowestId(), HighestId());
  for (const QualityLevel& l : kLevels)
    if (l.id == id) return id;
  return QualitySettings::kStartLevel;
}

// A level given for the whole run before any engine exists (`gloam --quality N`); -1 for none.
std::atomic<int> g_runHold{-1};

// An engine starts at the run's held level, or else the start level.
struct EngineQuality {
  int level;
  bool held;
  EngineQuality() : level(g_runHold.load()), held(level >= 0) {
    if (!held) level = QualitySettings::kStartLevel;
  }
};

EngineQuality& Current() {
  static EngineQuality none;  // outside any engine (tools)
  return Engine::HasCurrent() ? Engine::Current().State<EngineQuality>() : none;
}
int& CurrentLevel() { return Current().level; }
}  // namespace

const int QualitySettings::kStartLevel = 2;
const int QualitySettings::kSettingsFallbackLevel = 3;

std::span<const QualityLevel> QualitySettings::levels() { return kLevels; }

const QualityLevel& QualitySettings::level(int id) { return kLevels[IndexOf(id)]; }

int QualitySettings::IndexOf(int id) {
  id = Known(id);
  for (size_t i = 0; i < std::size(kLevels); ++i)
    if (kLevels[i].id == id) return static_cast<int>(i);
  return 0;
}

int QualitySettings::IdAt(int index) {
  return kLevels[std::clamp(index, 0, static_cast<int>(std::size(kLevels)) - 1)].id;
}

std::vector<std::string> QualitySettings::names() {
  std::vector<std::string> out;
  for (auto& l : kLevels) out.emplace_back(l.name);
  return out;
}

int QualitySettings::GetQualityLevel() { return CurrentLevel(); }

void QualitySettings::SetQualityLevel(int id) {
  const int known = Known(id);
  if (known != id)
    Log::Warning("quality level " + std::to_string(id) + " is outside " + std::to_string(LowestId()) + ".." +
                 std::to_string(HighestId()) + "; using " + std::to_string(known));
  CurrentLevel() = known;
}

void QualitySettings::HoldLevel(int id) {
  SetQualityLevel(id);
  if (Engine::HasCurrent()) Current().held = true;
  else g_runHold = Known(id);
}
bool QualitySettings::held() { return Current().held; }
void QualitySettings::ReleaseHold() {
  Current().held = false;
  g_runHold = -1;
}

}  // namespace engine
