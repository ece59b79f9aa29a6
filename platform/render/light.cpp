// Light schema.
#include "render/light.h"

namespace engine {

// Ties the members of Light and the values of LightType to their names in content; changing a
// string here changes what content has to say, while renaming a member only needs its pointer
// updated.
GLOAM_REGISTER(Light)

const std::vector<std::pair<const char*, LightType>>& EnumNames<LightType>::values() {
  static const std::vector<std::pair<const char*, LightType>> v{
      {"Spot", LightType::Spot}, {"Directional", LightType::Directional}, {"Point", LightType::Point}};
  return v;
}

void Light::Describe(Schema<Light>& s) {
  s.field("type", &Light::type);
  s.field("color", &Light::color);
  s.field("intensity", &Light::intensity);
  s.field("range", &Light::range);
  s.field("spotAngle", &Light::spotAngle);
  s.field("spotSoftness", &Light::spotSoftness);
  s.field("scattering", &Light::scattering);
  s.field("shadows", &Light::shadows);
}

}  // namespace engine
