// Rotation and scalar helpers; the Euler order is z, then x, then y (q = qy * qx * qz).
#include "core/math.h"

#include <cmath>
#include <limits>

namespace engine {

namespace {

constexpr double kPiD = 3.14159265358979323846;

// atan(t) for 0 <= t <= 1 in plain double arithmetic: above tan 15 degrees it is shifted by
// 30 degrees (atan t = pi/6 + atan((t sqrt3 - 1) / (t + sqrt3))), which leaves |t| <= tan 15
// degrees, where the series to t^25 is exact to double precision.
double AtanUnit(double t) {
  constexpr double kTan15 = 0.26794919243112270, kSqrt3 = 1.7320508075688772;
  double base = 0;
  if (t > kTan15) {
    t = (t * kSqrt3 - 1) / (t + kSqrt3);
    base = kPiD / 6;
  }
  const double t2 = t * t;
  double sum = 0;
  for (int k = 12; k >= 0; --k) sum = sum * t2 + (k % 2 ? -1.0 : 1.0) / (2 * k + 1);
  return base + t * sum;
}

// atan2 for doubles, with C's signs and quadrants for zeros and infinities.
double Atan2D(double y, double x) {
  if (std::isnan(x) || std::isnan(y)) return x + y;
  const double ay = std::fabs(y), ax = std::fabs(x);
  double a;
  if (std::isinf(ax) && std::isinf(ay)) a = kPiD / 4;
  else if (std::isinf(ax) || ay == 0) a = 0;
  else if (std::isinf(ay) || ax == 0) a = kPiD / 2;
  else a = ay <= ax ? AtanUnit(ay / ax) : kPiD / 2 - AtanUnit(ax / ay);
  if (std::signbit(x)) a = kPiD - a;
  return std::copysign(a, y);
}

}  // namespace

float Atan2(float y, float x) { return static_cast<float>(Atan2D(y, x)); }
// (1 - x)(1 + x) of a float is exact in a double, so the cosine side loses nothing near +-1.
float Asin(float x) {
  if (!(std::fabs(x) <= 1)) return std::numeric_limits<float>::quiet_NaN();
  const double d = x;
  return static_cast<float>(Atan2D(d, std::sqrt((1 - d) * (1 + d))));
}
float Acos(float x) {
  if (!(std::fabs(x) <= 1)) return std::numeric_limits<float>::quiet_NaN();
  const double d = x;
  return static_cast<float>(Atan2D(std::sqrt((1 - d) * (1 + d)), d));
}

Quat AngleAxis(float degrees, const Vec3& axis) { return glm::angleAxis(degrees * kDeg2Rad, Normalize(axis)); }

Quat Euler(const Vec3& d) {
  // The quaternion product acts from right to left. Euler(90, 0, 0) takes forward (0, 0, 1) to (0,
  // -1, 0), the downward tilt of the convention.
  const Quat qx = glm::angleAxis(d.x * kDeg2Rad, Vec3{1, 0, 0});
  const Quat qy = glm::angleAxis(d.y * kDeg2Rad, Vec3{0, 1, 0});
  const Quat qz = glm::angleAxis(d.z * kDeg2Rad, Vec3{0, 0, 1});
  return qy * qx * qz;
}

// fmod keeps the sign, so -30 becomes 330. A tiny negative value plus 360 can round to exactly
// 360, which the last test turns into 0.
static float Wrap360(float a) {
  a = std::fmod(a, 360.0f);
  if (a < 0) a += 360.0f;
  if (a >= 360.0f) a -= 360.0f;
  return a;
}

Vec3 ToEuler(const Quat& qIn) {
  const glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
  // glm is column-major: m[col][row].
  const float m12 = m[2][1], m02 = m[2][0], m22 = m[2][2], m10 = m[0][1], m11 = m[1][1];
  const float m20 = m[0][2], m00 = m[0][0];
  // cos x from the two entries it scales: near the poles this keeps x accurate (asin does not),
  // and y and z stay separable down to a few hundredths of a degree from them.
  const float cx = std::sqrt(m02 * m02 + m22 * m22);
  float x = Atan2(-m12, cx), y, z;
  if (cx > 5e-4f) {
    y = Atan2(m02, m22);
    z = Atan2(m10, m11);
  } else {
    y = Atan2(-m20, m00);
    z = 0;
  }
  return {Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg)};
}

// Short vectors give exact zero instead of a division by almost nothing; LookRotation and Angle
// test for that exact value.
Vec3 Normalize(const Vec3& v) {
  const float len = glm::length(v);
  return len <= kNormalizeEpsilon ? Vec3{0, 0, 0} : v / len;
}
float Magnitude(const Vec3& v) { return glm::length(v); }
float Distance(const Vec3& a, const Vec3& b) { return glm::length(a - b); }

Quat LookRotation(const Vec3& forwardIn, const Vec3& upIn) {
  const Vec3 f = Normalize(forwardIn);
  if (f == Vec3{0, 0, 0}) return kIdentity;
  Vec3 up = Normalize(upIn);
  // An up within about 0.8 degrees of the forward line gives a cross product too short to trust.
  // Looking straight up, the substitute is (0, 0, -1), which keeps right at (1, 0, 0).
  if (up == Vec3{0, 0, 0} || std::fabs(glm::dot(up, f)) > 0.9999f)
    up = std::fabs(f.y) < 0.9f ? kUp : Vec3{0, 0, f.y > 0 ? -1.0f : 1.0f};
  const Vec3 r = glm::normalize(glm::cross(up, f));
  const Vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);
  return glm::normalize(glm::quat_cast(m));
}

// glm's slerp, with the angle from Acos.
Quat Slerp(const Quat& a, const Quat& b, float tIn) {
  const float t = Clamp01(tIn);
  Quat z = b;
  float cosTheta = glm::dot(a, b);
  if (cosTheta < 0) z = -b, cosTheta = -cosTheta;  // the short way round
  if (cosTheta > 1 - std::numeric_limits<float>::epsilon())
    return Quat(glm::mix(a.w, z.w, t), glm::mix(a.x, z.x, t), glm::mix(a.y, z.y, t), glm::mix(a.z, z.z, t));
  const float angle = Acos(cosTheta);
  return (std::sin((1 - t) * angle) * a + std::sin(t * angle) * z) / std::sin(angle);
}

float Angle(const Vec3& a, const Vec3& b) {
  const Vec3 na = Normalize(a), nb = Normalize(b);
  if (na == Vec3{0, 0, 0} || nb == Vec3{0, 0, 0}) return 0;
  return Acos(Clamp(glm::dot(na, nb), -1.0f, 1.0f)) * kRad2Deg;
}
float Angle(const Quat& a, const Quat& b) {
  const float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
  return d > 0.999999f ? 0.0f : 2.0f * Acos(Clamp(d, 0.0f, 1.0f)) * kRad2Deg;
}

float Clamp(float v, float lo, float hi) { return v < lo ? lo : v > hi ? hi : v; }
int Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }
float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * Clamp01(t); }
Color Lerp(const Color& a, const Color& b, float t) { return a + (b - a) * Clamp01(t); }
float InverseLerp(float a, float b, float v) { return a == b ? 0.0f : Clamp01((v - a) / (b - a)); }
float MoveTowards(float c, float t, float d) { return std::fabs(t - c) <= d ? t : c + (t > c ? d : -d); }
// floor makes negative input wrap upwards: Repeat(-30, 360) is -30 + 360 = 330. `length` must not
// be zero.
float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }
// PingPong(5, 3) wraps 5 within 6, then gives 3 - |5 - 3| = 1.
float PingPong(float t, float length) {
  t = Repeat(t, length * 2.0f);
  return length - std::fabs(t - length);
}
// From 10 to 350 the wrapped difference is 340, which becomes -20. A half turn stays +180.
float DeltaAngle(float current, float target) {
  float d = Repeat(target - current, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return d;
}

float SmoothDamp(float c, float t, float& v, float s, float dt, float maxSpeed) {
  s = s < 0.0001f ? 0.0001f : s;
  const float omega = 2.0f / s;
  const float x = omega * dt;
  const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = c - t;
  // Limiting the distance still to cover is what limits the speed; `target` then stands in for t,
  // while t itself is kept for the overshoot test.
  const float maxChange = maxSpeed * s;
  change = Clamp(change, -maxChange, maxChange);
  const float target = c - change;
  const float tmp = (v + omega * change) * dt;
  v = (v - omega * tmp) * e;
  float result = target + (change + tmp) * e;
  // Landing beyond t, seen from the side c started on, snaps to t and clears the velocity so that
  // the value does not swing back.
  if ((t - c > 0) == (result > t)) {
    result = t;
    v = 0;
  }
  return result;
}

bool Approximately(float a, float b) {
  // The tolerance is a millionth of the larger magnitude, with a floor near 9.5e-7 for values
  // around zero. At 1000 it is 0.001.
  return std::fabs(b - a) < std::fmax(1e-6f * std::fmax(std::fabs(a), std::fabs(b)), 1.1920929e-7f * 8);
}

}  // namespace engine
