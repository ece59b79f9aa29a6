// Dust in the beam: the motes drawn are the ones the spot's cone lights, and none when it is off.
#include <gtest/gtest.h>

#include <cmath>

#include "render/dust_motes.h"
#include "render/light.h"
#include "support/test_world.h"

namespace engine {
namespace {

// Inside the cone by plain geometry: the angle to the axis under half the spot angle, nearer than
// the range.
bool Inside(const Light& l, const Vec3& p) {
  const Vec3 d = p - l.transform().position();
  const float angle = std::acos(std::clamp(glm::dot(glm::normalize(d), Normalize(l.transform().forward())), -1.0f, 1.0f));
  return glm::length(d) < l.range && angle < l.spotAngle * 0.5f * kDeg2Rad;
}

TEST(DustMotes, OnlyMotesInsideTheLitConeAreShown) {
  test::TestWorld w;
  auto* light = w.Make<Light>("Torch");
  light->type = LightType::Spot;
  light->range = 6;
  light->spotAngle = 40;
  light->transform().SetPosition({0, 1.5f, 0});
  auto* dust = light->object().Add<DustMotes>();
  dust->reach = 5;
  w.Step();
  struct Case {
    const char* what;
    Vec3 euler;
    bool enabled;
    float intensity;
    bool any;
  } cases[] = {{"ahead", {0, 0, 0}, true, 1, true},        {"turned right", {0, 90, 0}, true, 1, true},
               {"tilted down", {40, 200, 0}, true, 1, true}, {"switched off", {0, 0, 0}, false, 1, false},
               {"at no intensity", {0, 0, 0}, true, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    light->transform().SetEulerAngles(c.euler);
    light->SetEnabled(c.enabled);
    light->intensity = c.intensity;
    for (int frame = 0; frame < 30; ++frame) {
      w.Step();
      for (const DustMotes::Mote& m : dust->visible()) {
        ASSERT_TRUE(Inside(*light, m.position)) << m.position.x << " " << m.position.y << " " << m.position.z;
        EXPECT_GT(m.light, 0.0f);
      }
    }
    EXPECT_EQ(dust->visibleCount > 0, c.any);
    // The box of air is wider than the cone: some motes are always left in the dark.
    EXPECT_LT(dust->visibleCount, dust->count);
  }
  // A point light shows no dust: the motes belong to a beam.
  light->SetEnabled(true);
  light->intensity = 1;
  light->type = LightType::Point;
  w.Step();
  EXPECT_EQ(dust->visibleCount, 0);
}

}  // namespace
}  // namespace engine
