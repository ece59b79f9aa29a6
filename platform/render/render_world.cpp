// The render world: settings on scene activation, drawing through the attached device.
#include "render/render_world.h"

#include "core/scene.h"
#include "render/camera.h"
#include "render/render_settings.h"

namespace engine {

// Scene sections are read while a scene is built; they are applied when it becomes active.
void ApplySceneRenderSettings(const Scene& scene);
void ForgetSceneRenderSettings(const Scene& scene);

void RegisterRenderWorld() {
  RegisterSubsystem({"render", [](Engine& e) -> std::unique_ptr<Subsystem> {
                       return std::make_unique<RenderWorld>(e);
                     }});
}

RenderWorld* RenderWorld::Get() {
  if (!Engine::HasCurrent()) return nullptr;
  return Engine::Current().GetSubsystem<RenderWorld>();
}

void RenderWorld::OnRender() { Render(); }

bool RenderWorld::ProjectToScreen(const Vec3& world, Vec2& screen) const {
  Camera* cam = Camera::main();
  if (!cam) return false;
  const Vec3 p = cam->WorldToScreenPoint(world);
  if (!(p.z > cam->nearClipPlane)) return false;  // behind the camera
  screen = {p.x, p.y};
  return true;
}

void RenderWorld::Render() {
  if (!device_ || width_ <= 0 || height_ <= 0) return;
  device_->RenderFrame(*this, width_, height_);
  renderedThisFrame = true;
}

void RenderWorld::OnSceneActivated(Scene& scene) { ApplySceneRenderSettings(scene); }
void RenderWorld::OnSceneUnloading(Scene& scene) { ForgetSceneRenderSettings(scene); }

void RenderWorld::AttachDevice(RenderDevice* device, int width, int height) {
  device_ = device;
  SetViewport(width, height);
}

void RenderWorld::SetViewport(int width, int height) {
  width_ = width;
  height_ = height;
}

}  // namespace engine
