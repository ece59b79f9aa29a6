// The render facility's per-engine world: scene render settings on activation, and, when a window
// attached a device, drawing the main camera's view and the post pass at frame step 10 (the host
// has the device draw the interface over it after the frame). Headless runs have no device: the
// models work and nothing draws.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/engine.h"
#include "geometry/world_to_screen.h"

namespace engine {

class RenderWorld;
struct UiDrawList;

// A drawing back end (the GL device). Lives behind this header; components never see it.
class RenderDevice {
 public:
  virtual ~RenderDevice() = default;
  // Draws the current scene into the window's framebuffer of `width` x `height` pixels.
  virtual void RenderFrame(RenderWorld& world, int width, int height) = 0;
  // Draws the interface's list over the frame, in window pixels (origin bottom left).
  virtual void DrawInterface(const UiDrawList& list, int width, int height) = 0;
  // The drawn, not yet presented frame: RGBA8, rows top to bottom, opaque. False on a device
  // error.
  virtual bool ReadPixels(std::vector<uint8_t>& rgba, int width, int height) = 0;
  // Waits until everything sent has been drawn (benchmarks time the drawing, not the sending).
  virtual void Finish() = 0;
  virtual std::string rendererName() const = 0;  // the driver's renderer and version
};

struct RenderStats {
  int drawCalls = 0;   // every draw call of the frame, post pass included
  int triangles = 0;
  int objects = 0;     // renderers drawn
  int lights = 0;      // enabled lights in the scene
};

class RenderWorld : public Subsystem, public WorldToScreen {
 public:
  explicit RenderWorld(Engine& engine) : engine_(engine) { order = 100; }
  // Of the current engine; null without one.
  static RenderWorld* Get();

  void OnRender() override;
  bool ProjectToScreen(const Vec3& world, Vec2& screen) const override;  // through Camera::main()
  void OnSceneActivated(Scene& scene) override;
  void OnSceneUnloading(Scene& scene) override;

  void AttachDevice(RenderDevice* device, int width, int height);
  void DetachDevice() { device_ = nullptr; }
  RenderDevice* device() const { return device_; }
  void SetViewport(int width, int height);
  int width() const { return width_; }
  int height() const { return height_; }

  // Draws now (when a device is attached). The window calls this after Engine::Frame when the
  // engine did not draw (headless engines driven by a test window).
  void Render();
  bool renderedThisFrame = false;
  RenderStats stats;
  Engine& engine() { return engine_; }

 private:
  Engine& engine_;
  RenderDevice* device_ = nullptr;
  int width_ = 0, height_ = 0;
};

}  // namespace engine
