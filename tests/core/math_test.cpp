// Maths and random helpers with the game's conventions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "core/math.h"
#include "core/random.h"

namespace {
using namespace engine;

// Pins down the rotation, smoothing and random-number conventions that game code relies on.
// Rotations are checked by what they do to an axis or by the angle between two of them, since
// different Euler triples can describe the same rotation. Degenerate input, such as zero vectors
// and empty ranges, has a defined result that is checked too.
void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-5f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Math, EulerConventions) {
  ExpectNear(Euler(90, 0, 0) * kForward, {0, -1, 0});  // +x tilts the view down
  ExpectNear(Euler(0, 90, 0) * kForward, {1, 0, 0});   // +y turns right seen from above
  ExpectNear(Euler(0, 0, 90) * kRight, {0, 1, 0});
  // z, then x, then y.
  const Quat q = Euler(30, 40, 50);
  // The rightmost factor acts first: 50 degrees about z, then 30 about x, then 40 about y.
  const Quat manual = AngleAxis(40, kUp) * AngleAxis(30, kRight) * AngleAxis(50, kForward);
  EXPECT_NEAR(Angle(q, manual), 0, 1e-3);
  for (Vec3 e : {Vec3{10, 20, 30}, Vec3{350, 10, 200}, Vec3{80, 270, 5}}) {
    const Vec3 back = ToEuler(Euler(e));
    EXPECT_NEAR(Angle(Euler(back), Euler(e)), 0, 1e-2) << e.x << " " << e.y << " " << e.z;
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(back[i] >= 0 && back[i] < 360);
  }
}

TEST(Math, LookRotationAngleAndNormalize) {
  ExpectNear(LookRotation({1, 0, 0}) * kForward, {1, 0, 0});
  // Looking straight up is the awkward case, as the view direction is then parallel to kUp.
  ExpectNear(LookRotation({0, 1, 0}) * kForward, {0, 1, 0});
  EXPECT_FLOAT_EQ(Angle(Vec3{1, 0, 0}, Vec3{0, 0, 1}), 90);
  EXPECT_FLOAT_EQ(Angle(Vec3{0, 0, 0}, Vec3{0, 0, 1}), 0);
  // The true angle is 90, but a vector this short counts as zero and gives 0.
  EXPECT_FLOAT_EQ(Angle(Vec3{1e-6f, 0, 0}, Vec3{0, 0, 1}), 0);
  EXPECT_EQ(Normalize(Vec3{1e-5f, 0, 0}), (Vec3{0, 0, 0}));
}

// A record replays on another machine only if these give the same bits there: a sweep is held
// to its fingerprint (taken once; a target that rounds one result differently misses it), and
// to the C library's double functions rounded once, within one step of the last bit.
TEST(Math, InverseTrigIsTheSameOnEveryTarget) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    float got, want;
  } edges[] = {{Atan2(0.0f, -0.0f), kPi}, {Atan2(-0.0f, -0.0f), -kPi}, {Atan2(-0.0f, 0.0f), -0.0f},
               {Atan2(0.0f, 0.0f), 0.0f},  {Atan2(1, 0), kPi / 2},     {Atan2(-1, -inf), -kPi},
               {Atan2(inf, inf), kPi / 4}, {Atan2(-3, inf), -0.0f},    {Asin(-1), -kPi / 2},
               {Asin(-0.0f), -0.0f},       {Acos(-1), kPi},           {Acos(1), 0}};
  for (const auto& e : edges) {
    EXPECT_EQ(e.got, e.want);
    EXPECT_EQ(std::signbit(e.got), std::signbit(e.want)) << e.got;
  }
  for (float v : {Asin(1.0001f), Acos(-2), Atan2(nan, 1), Atan2(1, nan), Asin(nan)}) EXPECT_TRUE(std::isnan(v));

  auto bits = [](float f) {
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
  };
  // Steps between two floats of one sign.
  auto apart = [&](float a, float b) { return std::abs(int64_t(bits(a)) - int64_t(bits(b))); };
  uint32_t state = 12345;
  auto next = [&](float lo, float hi) {
    state = state * 1664525u + 1013904223u;
    return lo + (hi - lo) * float(state >> 8) / 16777216.0f;
  };
  uint64_t print = 0;
  int64_t worst = 0;
  for (int i = 0; i < 200000; ++i) {
    const float y = next(-10, 10) * (i % 7 ? 1 : 1e-4f), x = next(-10, 10), u = i % 11 ? next(-1, 1) : 1 - next(0, 1e-3f);
    const float r[] = {Atan2(y, x), Asin(u), Acos(u)};
    const double ref[] = {std::atan2(double(y), double(x)), std::asin(double(u)), std::acos(double(u))};
    for (int k = 0; k < 3; ++k) {
      worst = std::max(worst, apart(r[k], float(ref[k])));
      print = print * 1000003u ^ bits(r[k]);
    }
  }
  EXPECT_LE(worst, 1);
  EXPECT_EQ(print, 0x779575e58c2f2636u) << std::hex << print;
}

TEST(Math, SmoothDampFollowsTheFormulaAndNeverOvershoots) {
  float v = 0;
  const float r = SmoothDamp(0, 10, v, 0.05f, 1.0f / 60);
  // omega 40, x 2/3, e = 1/(1 + x + 0.48x^2 + 0.235x^3)
  const float x = 40.0f / 60, e = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  // The distance is current minus target, -10, so tmp is -400 / 60, about -6.67. With e about
  // 0.513 the result is 10 - 16.67 * 0.513, about 1.45.
  const float change = -10, tmp = (0 + 40 * change) / 60;
  EXPECT_NEAR(r, 10 + (change + tmp) * e, 1e-4);
  float c = 0;
  // The call above changed the velocity, so it is reset; the loop then carries it from frame to
  // frame.
  v = 0;
  for (int i = 0; i < 600; ++i) {
    c = SmoothDamp(c, 10, v, 0.05f, 1.0f / 60);
    EXPECT_LE(c, 10.0f);
  }
  EXPECT_FLOAT_EQ(c, 10);
}

TEST(Random, RangesAndSeeds) {
  Random::Seed(42);
  const float first = Random::Range(0.0f, 1.0f);
  Random::Seed(42);
  EXPECT_EQ(Random::Range(0.0f, 1.0f), first);
  EXPECT_EQ(Random::Range(3, 3), 3);
  // An empty or reversed integer range returns its first argument.
  EXPECT_EQ(Random::Range(5, 2), 5);
  bool sawLow = false;
  for (int i = 0; i < 2000; ++i) {
    // The integer upper bound is exclusive, giving 0, 1 or 2, while the float check below also
    // admits its upper bound.
    const int n = Random::Range(0, 3);
    ASSERT_TRUE(n >= 0 && n < 3);
    sawLow = sawLow || n == 0;
    const float f = Random::Range(-2.0f, 2.0f);
    ASSERT_TRUE(f >= -2 && f <= 2);
    ASSERT_LE(glm::length(Random::InsideUnitSphere()), 1.0f);
  }
  EXPECT_TRUE(sawLow);
}

}  // namespace
