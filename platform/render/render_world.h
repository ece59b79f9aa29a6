// The render facility's per-engine world: scene render settings on activation, and, when a window
// attached a device, gathering the main camera's render list and having the device draw it at
// frame step 10 (the host has the device draw the interface over it after the frame). Headless
// runs have no device: the models work, lists can be gathered, nothing draws.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/engine.h"
#include "geometry/world_to_screen.h"
#include "render/render_list.h"

namespace engine {

class Camera;
struct UiDrawList;

// What drawing a frame cost: the device counts draws, the render world the rest.
struct RenderStats {
  int drawCalls = 0;   // every draw call of the frame, post pass included
  int triangles = 0;   // of every pass's draws
  int objects = 0;     // renderers drawn
  int lights = 0;      // enabled lights in the scene
  int culledFrustum = 0, culledFog = 0;  // renderers left out by the view and by the fog
  int litItems = 0, litItemLights = 0;   // lit draws, and the lights they shade with in all
  // Per pass, in milliseconds, when the device was asked to time them (it waits for each).
  enum Pass { Setup, Shadow, Prepass, Beams, Opaque, Sky, Blended, Resolve, Post, kPasses };
  float passMs[kPasses] = {};
  static const char* PassName(int pass);
};

// A drawing back end (the GL device). Lives behind this header; components never see it.
class RenderDevice {
 public:
  virtual ~RenderDevice() = default;
  // Draws the list into the window's framebuffer (the list's width x height pixels).
  virtual void RenderFrame(const RenderList& list, RenderStats& stats) = 0;
  // Draws the interface's list over the frame, in window pixels (origin bottom left).
  virtual void DrawInterface(const UiDrawList& list, int width, int height) = 0;
  // The drawn, not yet presented frame: RGBA8, rows top to bottom, opaque. False on a device
  // error.
  virtual bool ReadPixels(std::vector<uint8_t>& rgba, int width, int height) = 0;
  // Waits until everything sent has been drawn (benchmarks time the drawing, not the sending).
  virtual void Finish() = 0;
  virtual std::string rendererName() const = 0;  // the driver's renderer and version
  // Waits for the driver after each pass to time it into RenderStats::passMs (slower; for
  // measuring only).
  virtual void SetPassTiming(bool on) = 0;
};

class RenderWorld : public Subsystem, public WorldToScreen {
 public:
  explicit RenderWorld(Engine& engine) : engine_(engine) {}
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
  // Fills `out` with what `camera` sees on a `width` x `height` screen, at the current quality
  // level and scene settings. A null camera gives a list with only the post pass.
  void Gather(const Camera* camera, int width, int height, RenderList& out);
  // The list of the last frame drawn.
  const RenderList& list() const { return list_; }
  bool renderedThisFrame = false;
  // Off, what the fog hides is drawn too (for measuring what the culling saves).
  bool fogCulling = true;
  RenderStats stats;
  Engine& engine() { return engine_; }

 private:
  Engine& engine_;
  RenderDevice* device_ = nullptr;
  int width_ = 0, height_ = 0;
  RenderList list_;
  std::vector<const void*> ordinals_[3];  // textures, materials, meshes in the order first met
  struct Box {
    Vec3 center, extents;
  };
  std::vector<Box> decalBoxes_;  // of the list's decals, for laying them on items
  // The vignette's heartbeat: where in its beat it is, advanced once a frame by game time.
  float pulsePhase_ = 0;
  uint64_t pulseFrame_ = ~uint64_t(0);
  void FilmEffects(bool on, PostProcessState& post);
};

}  // namespace engine
