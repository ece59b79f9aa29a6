// Camera matrices and the main camera.
#include "render/camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "core/engine.h"
#include "core/screen.h"

namespace engine {

// Finds the main camera and converts between world and screen coordinates. Both conversions build
// on the same view and projection matrices, computed afresh on each call from the transform, the
// fields and the screen size, so nothing needs invalidating when these change. Screen points carry
// the distance along the camera's forward axis in z, which lets one conversion undo the other.
GLOAM_REGISTER(Camera)

void Camera::Describe(Schema<Camera>& s) {
  s.field("fieldOfView", &Camera::fieldOfView).doc("vertical field of view").unit("degrees").min(1).max(179);
  s.field("orthographic", &Camera::orthographic).doc("orthographic instead of perspective");
  s.field("orthographicSize", &Camera::orthographicSize)
      .doc("half the view height when orthographic")
      .unit("world units")
      .positive();
  s.field("nearClipPlane", &Camera::nearClipPlane).doc("near clip distance").unit("world units").positive();
  s.field("farClipPlane", &Camera::farClipPlane).doc("far clip distance (> near)").unit("world units");
  s.field("backgroundColor", &Camera::backgroundColor).doc("clear colour when fog is off");
}

Camera* Camera::main() {
  if (!Engine::HasCurrent()) return nullptr;
  for (Component* c : Engine::Current().AllOfKind(StaticKind())) {
    // With several tagged cameras, the first usable one in AllOfKind's order wins.
    if (c->destroyRequested() || !c->isActiveAndEnabled()) continue;
    if (c->CompareTag("MainCamera")) return static_cast<Camera*>(c);
  }
  return nullptr;
}

float Camera::aspect() const {
  const int w = Screen::width(), h = Screen::height();
  // A zero-sized screen gets 16:9, since the projection divides by the aspect.
  return w > 0 && h > 0 ? static_cast<float>(w) / static_cast<float>(h) : 16.0f / 9.0f;
}

Mat4 Camera::viewMatrix() const {
  // World space is left-handed; the device's eye space looks down -z, hence the mirror in z.
  const Transform& t = transform();
  // Scale is left out, so a scaled object does not distort the view.
  Mat4 world = glm::translate(Mat4(1), t.position()) * glm::mat4_cast(t.rotation());
  return glm::scale(Mat4(1), Vec3{1, 1, -1}) * glm::inverse(world);
}

Mat4 Camera::projectionMatrix(float a) const {
  const float n = nearClipPlane > 0 ? nearClipPlane : 0.01f;
  // Keeps far beyond near, as equal planes would divide by zero: near 0.3 with far 0.2 gives 1.3.
  const float f = farClipPlane > n ? farClipPlane : n + 1;
  if (orthographic) {
    const float h = orthographicSize;
    return glm::ortho(-h * a, h * a, -h, h, n, f);
  }
  const float fov = fieldOfView < 1 ? 1 : fieldOfView > 179 ? 179 : fieldOfView;
  return glm::perspective(fov * kDeg2Rad, a, n, f);
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
  const float a = aspect();
  const Vec4 eye = viewMatrix() * Vec4(world, 1);
  const Vec4 clip = projectionMatrix(a) * eye;
  const float w = clip.w != 0 ? clip.w : 1e-6f;
  const Vec2 ndc{clip.x / w, clip.y / w};
  const float sw = static_cast<float>(Screen::width()), sh = static_cast<float>(Screen::height());
  // Negating eye z makes depth positive in front of the camera and negative behind it.
  return {(ndc.x * 0.5f + 0.5f) * sw, (ndc.y * 0.5f + 0.5f) * sh, -eye.z};
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
  const float sw = static_cast<float>(Screen::width()), sh = static_cast<float>(Screen::height());
  const Vec2 ndc{screen.x / sw * 2 - 1, screen.y / sh * 2 - 1};
  const Mat4 inv = glm::inverse(projectionMatrix(aspect()) * viewMatrix());
  Vec4 a = inv * Vec4(ndc, -1, 1), b = inv * Vec4(ndc, 1, 1);
  const Vec3 p0 = Vec3(a) / a.w, p1 = Vec3(b) / b.w;
  const Vec3 fwd = forward();
  const Vec3 dir = p1 - p0;
  const float along = glm::dot(dir, fwd);
  // Depth counts from the camera, not from p0: with p0 at depth 1, p1 at 101 and screen.z 10, t is
  // 0.09.
  const float t = along != 0 ? (screen.z - glm::dot(p0 - transform().position(), fwd)) / along : 0;
  return p0 + dir * t;
}

}  // namespace engine
