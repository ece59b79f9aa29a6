// Camera: a perspective (vertical field of view) or orthographic (half-height) view. The main
// camera is the first enabled Camera on an active object tagged "MainCamera".
#pragma once
#include "content/schema.h"
#include "core/object.h"

namespace engine {

class Camera : public Component {
  GLOAM_COMPONENT(Camera, Component)
 public:
  float fieldOfView = 60;
  bool orthographic = false;
  float orthographicSize = 5;
  float nearClipPlane = 0.1f;
  float farClipPlane = 500;
  Color backgroundColor{0, 0, 0, 1};

  static void Describe(Schema<Camera>& s);

  // Null when there is none.
  static Camera* main();

  // Screen width / height in pixels (the window's, or the headless screen's).
  float aspect() const;
  Vec3 forward() const { return transform().forward(); }
  // View matrix into the device's eye space (right-handed, looking down -z).
  Mat4 viewMatrix() const;
  Mat4 projectionMatrix(float aspect) const;
  // Pixels (origin bottom left, y up) and, in z, the distance in front of the camera.
  Vec3 WorldToScreenPoint(const Vec3& world) const;
  // A point `z` units in front of the camera under the screen pixel.
  Vec3 ScreenToWorldPoint(const Vec3& screen) const;
};

}  // namespace engine
