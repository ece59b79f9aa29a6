// Per-scene render settings (scene section `render:`): ambient light and global exp2 fog. Set
// when a scene becomes active; game code may change them at any time (the win sets the fog).
// Each engine has its own.
//   render: {ambient: [0.02, 0.02, 0.03], fog: true, fogColor: [0.01, 0.01, 0.015], fogDensity: 0.08}
#pragma once
#include "content/schema.h"
#include "core/math.h"

namespace engine {

struct RenderSettings {
  Color ambientLight{0.05f, 0.05f, 0.06f, 1};  // light reaching every surface, 0..1 each
  bool fog = false;
  Color fogColor{0.1f, 0.1f, 0.12f, 1};
  // exp2 fog: visibility = exp(-(density * distance)^2), per world unit; below 0 draws as 0
  float fogDensity = 0.01f;

  // The current engine's (outside any engine, a set of defaults for tools).
  static RenderSettings& Get();
  // Back to the defaults (a scene without a `render:` section).
  static void Reset();
};

// The section as written in a scene file.
struct RenderSettingsData {
  Color ambient{0.05f, 0.05f, 0.06f, 1};
  bool fog = false;
  Color fogColor{0.1f, 0.1f, 0.12f, 1};
  float fogDensity = 0.01f;
  static void Describe(Schema<RenderSettingsData>& s);
  void Apply() const;
};

}  // namespace engine
