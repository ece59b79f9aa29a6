// Light: point, spot or directional. Its enabled flag switches it; a disabled light gives no
// light whatever its intensity. Public members, read by the renderer each frame.
#pragma once
#include "content/schema.h"
#include "core/object.h"

namespace engine {

enum class LightType : uint8_t { Spot, Directional, Point };
template <>
struct EnumNames<LightType> {
  static const std::vector<std::pair<const char*, LightType>>& values();
};

class Light : public Component {
  GLOAM_COMPONENT(Light, Component)
 public:
  /// point, spot or directional
  LightType type = LightType::Point;
  /// light colour [0..1 each]
  Color color{1, 1, 1, 1};
  /// brightness multiplier [>= 0]
  float intensity = 1;
  /// reach of point and spot lights; no light at or past it [world units, > 0]
  float range = 10;
  /// full cone angle of a spot light [degrees, 1..179]
  float spotAngle = 30;
  /// share of the cone that fades out at its edge [0..1]
  float spotSoftness = 0.35f;
  /// light scattered by fog along the view (beams and halos) [0 = none, 1 = normal]
  float scattering = 1;
  /// spot lights only: objects cast shadows in its light and its beam (one light per frame, the
  /// strongest; quality levels from "Medium" up)
  bool shadows = false;

  static void Describe(Schema<Light>& s);
};

}  // namespace engine
