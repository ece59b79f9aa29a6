// Light schema.
#include "render/light.h"

namespace engine {

// Registers the light component and ties its members to named content fields with their help text,
// units and limits. The enum table supplies the spellings of the light types.
GLOAM_REGISTER(Light)

const std::vector<std::pair<const char*, LightType>>& EnumNames<LightType>::values() {
  // Built on the first call and kept for the program's life, so the returned reference stays
  // valid.
  static const std::vector<std::pair<const char*, LightType>> v{
      {"Spot", LightType::Spot}, {"Directional", LightType::Directional}, {"Point", LightType::Point}};
  return v;
}

void Light::Describe(Schema<Light>& s) {
  s.field("type", &Light::type).doc("point, spot or directional");
  s.field("color", &Light::color).doc("light colour (0..1 each)");
  s.field("intensity", &Light::intensity).doc("brightness multiplier").min(0);
  s.field("range", &Light::range)
      .doc("reach of point and spot lights; no light at or past it")
      .unit("world units")
      .positive();
  // These limits keep the half angle within 0.5 to 89.5 degrees, short of 90, where a cone
  // flattens into a plane and its tangent has no value.
  s.field("spotAngle", &Light::spotAngle)
      .doc("full cone angle of a spot light")
      .unit("degrees")
      .min(1)
      .max(179);
  s.field("spotSoftness", &Light::spotSoftness)
      .doc("share of the cone that fades out at its edge")
      .min(0)
      .max(1);
  s.field("scattering", &Light::scattering)
      .doc("light scattered by fog along the view (beams and halos) (0 = none, 1 = normal)");
  s.field("shadows", &Light::shadows)
      .doc(
          "spot lights only: objects cast shadows in its light and its beam (one light per frame, "
          "the strongest; quality levels from \"Medium\" up)");
}

}  // namespace engine
