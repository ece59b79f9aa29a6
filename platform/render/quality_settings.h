// Quality levels 0..5, "Very Low" to "Ultra": render scale, multisampling, lights per object,
// the anisotropic filtering cap, the fog-beam sample count and resolution, and the spot-light
// shadow size. A new level applies at once (the next frame is drawn with it). The engine starts at
// "Medium", the level a first run of the game picks.
#pragma once
#include <string>
#include <vector>

namespace engine {

struct QualityLevel {
  const char* name;
  float renderScale;     // share of the window's pixels the scene is drawn at
  int msaa;              // samples; 0 = off
  int pixelLightCount;   // point and spot lights per object (directional lights always)
  int anisotropicCap;    // highest anisotropic level any texture gets
  int beamSteps;         // samples along the view ray for spot-light beams in fog
  int shadowMapSize;     // pixels on a side of the spot-light shadow map; 0 = no shadows
  int beamDivisor;       // the fog beams are worked out on a target this many times smaller per side
  bool normalMaps;       // surfaces lit through their normal maps; flat below
};

class QualitySettings {
 public:
  static int count();
  static const QualityLevel& level(int index);  // clamped into 0..count()-1
  static std::vector<std::string> names();
  static int GetQualityLevel();
  // Indices outside 0..count()-1 are clamped (with a warning). `applyExpensiveChanges` is
  // accepted for callers that pass it; every change applies at once.
  static void SetQualityLevel(int index, bool applyExpensiveChanges = true);
  static const QualityLevel& current() { return level(GetQualityLevel()); }
  // A level given for the whole run (`gloam --quality N`): set now, and the stored level no
  // longer replaces it; a level the player picks afterwards does (and ends the hold).
  static void HoldLevel(int index);
  static bool held();
  static void ReleaseHold();
};

}  // namespace engine
