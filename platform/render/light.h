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
  LightType type = LightType::Point;
  Color color{1, 1, 1, 1};
  float intensity = 1;
  float range = 10;
  float spotAngle = 30;
  float spotSoftness = 0.35f;
  float scattering = 1;
  bool shadows = false;

  static void Describe(Schema<Light>& s);
};

}  // namespace engine
