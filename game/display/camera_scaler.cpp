// CameraScaler: a zero-sized screen would divide by zero, and a very narrow one would ask for a
// field of view of 180 or more, which no projection has; both are kept in range.
#include "game/display/camera_scaler.h"

#include <algorithm>

#include "core/log.h"
#include "input/input.h"
#include "render/camera.h"

void CameraScaler::Describe(engine::Schema<CameraScaler>& s) {
  s.state("baseAspect", &CameraScaler::baseAspect).doc("the aspect ratio the field of view was chosen for");
  s.state("baseFOV", &CameraScaler::baseFOV).doc("the camera's field of view at start").unit("degrees");
}
GLOAM_REGISTER(CameraScaler)

float CameraScaler::FieldOfViewFor(float width, float height, float baseAspect, float baseFOV) {
  if (!(width > 0) || !(height > 0)) return baseFOV;
  const float aspect = width / height;
  if (aspect < baseAspect) return std::min(baseFOV / (aspect / baseAspect), 179.0f);
  return baseFOV;
}

void CameraScaler::OnStart() {
  cam = Get<engine::Camera>();
  if (!cam) {
    engine::Log::Error("CameraScaler on '" + object().path() + "' needs a Camera on the same object");
    return;
  }
  AdjustCamera();
}

void CameraScaler::OnUpdate() {
  if (cam && engine::Input::GetAppEvent(engine::AppEvent::Resized)) AdjustCamera();
}

void CameraScaler::AdjustCamera() {
  const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
  if (!(w > 0) || !(h > 0)) return;
  cam->fieldOfView = FieldOfViewFor(w, h, baseAspect, baseFOV);
}
