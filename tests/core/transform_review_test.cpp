// Euler angles read back from rotations: near the poles, and world angles set on a child.
#include <gtest/gtest.h>

#include "core/math.h"
#include "support/test_world.h"

namespace review {
using namespace engine;

// The angles read back describe the same rotation, also a fraction of a degree from straight up
// or down, where y and z are nearly (but not quite) the same turn.
TEST(ReviewTransform, EulerReadBackNearThePoles) {
  for (float x : {89.8f, 89.9f, 89.97f, 90.0f, 270.03f, 270.1f, 270.2f})
    for (float y : {0.f, 45.f, 200.f})
      for (float z : {10.f, 90.f, 180.f}) {
        const Quat q = Euler({x, y, z});
        const Vec3 e = ToEuler(q);
        EXPECT_LT(Angle(q, Euler(e)), 0.05f) << x << " " << y << " " << z << " -> " << e.x << " " << e.y << " " << e.z;
      }
}

// World angles set on a child read back as set while its world rotation stays the same.
TEST(ReviewTransform, WorldEulerOfAChildReadsBackAsSet) {
  test::TestWorld w;
  SceneObject* p = CreateObject("P");
  p->transform().SetLocalEulerAngles({0, 30, 0});
  SceneObject* c = CreateObject("C", &p->transform());
  c->transform().SetEulerAngles({10, 20, 30});
  EXPECT_EQ(c->transform().eulerAngles(), (Vec3{10, 20, 30}));
  c->transform().SetEulerAngles({-10, 380, 0});
  c->transform().SetLocalPosition({1, 2, 3});
  EXPECT_EQ(c->transform().eulerAngles(), (Vec3{350, 20, 0}));
  p->transform().SetLocalEulerAngles({0, 40, 0});  // the parent turns: read from the rotation
  const Vec3 e = c->transform().eulerAngles();
  EXPECT_NEAR(e.x, 350, 1e-3);
  EXPECT_NEAR(e.y, 30, 1e-3);
}

}  // namespace review
