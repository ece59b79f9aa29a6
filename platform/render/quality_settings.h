// Quality levels, "Very Low" to "Ultra": render scale, multisampling, lights per object, the
// anisotropic filtering cap, the fog-beam sample count and resolution, and the spot-light shadow
// size. The one table that the renderer, the settings screen's dropdown, the stored setting and
// the tests read. A new level applies at once (the next frame is drawn with it). Each engine has
// its own level; it starts at the table's start level.
#pragma once
#include <span>
#include <string>
#include <vector>

namespace engine {

struct QualityLevel {
  // The number stored for this level ("GraphicsQuality"): fixed for good, whatever the level's
  // place in the table, so a stored setting keeps its meaning when a level is added.
  int id;
  const char* name;
  float renderScale;     // share of the window's pixels the scene is drawn at
  int msaa;              // samples; 0 = off
  int pixelLightCount;   // point and spot lights per object (directional lights always)
  int anisotropicCap;    // highest anisotropic level any texture gets
  int beamSteps;         // samples along the view ray for spot-light beams in fog
  int shadowMapSize;     // pixels on a side of the spot-light shadow map; 0 = no shadows
  int beamDivisor;       // the fog beams are worked out on a target this many times smaller per side
  bool normalMaps;       // surfaces lit through their normal maps; flat below
  bool filmEffects;      // film grain and the vignette's pulse
};

class QualitySettings {
 public:
  // The levels from lowest to highest: the order the dropdown lists them in.
  static std::span<const QualityLevel> levels();
  // The level a first run applies and an engine starts at ("Medium").
  static const int kStartLevel;
  // The level the settings screen shows and applies while nothing is stored ("High").
  static const int kSettingsFallbackLevel;

  // The level of `id`; ids outside the table's range are clamped to its ends.
  static const QualityLevel& level(int id);
  // The level's place in `levels()` (the dropdown's index), and back.
  static int IndexOf(int id);
  static int IdAt(int index);
  static std::vector<std::string> names();  // in `levels()` order
  // The current engine's level.
  static int GetQualityLevel();
  // Ids outside the table's range are clamped (with a warning). Applies at once.
  static void SetQualityLevel(int id);
  static const QualityLevel& current() { return level(GetQualityLevel()); }
  // A level given for the whole run (`gloam --quality N`): the stored level no longer replaces
  // it; a level the player picks afterwards does (and ends the hold). Held before any engine
  // exists, every engine made later starts at it; with one, that engine alone holds it.
  static void HoldLevel(int id);
  static bool held();  // the current engine's
  static void ReleaseHold();
};

}  // namespace engine
