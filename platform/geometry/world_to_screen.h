// Where a world point lands on screen, as seen by the main camera. The interface needs it for
// world-space canvases and render owns the camera; this sits below both so neither links the
// other. Render's world provides it; the interface finds it among the engine's subsystems.
#pragma once
#include "core/math.h"

namespace engine {

class WorldToScreen {
 public:
  virtual ~WorldToScreen() = default;
  // Pixels, origin bottom left. False without a main camera or behind its near plane.
  virtual bool ProjectToScreen(const Vec3& world, Vec2& screen) const = 0;
};

}  // namespace engine
