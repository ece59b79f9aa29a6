// Vector, rotation and scalar helpers with the game's conventions: y up, left-handed (x right,
// z forward); Euler angles in degrees applied z, then x, then y; +x tilts the view down, +y turns
// right seen from above.
#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;
using Color = glm::vec4;  // r, g, b, a in 0..1

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;
constexpr float kNormalizeEpsilon = 1e-5f;

inline const Vec3 kForward{0, 0, 1};
inline const Vec3 kUp{0, 1, 0};
inline const Vec3 kRight{1, 0, 0};
inline const Quat kIdentity{1, 0, 0, 0};

// Rotation from Euler angles in degrees (z, then x, then y).
Quat Euler(const Vec3& degrees);
inline Quat Euler(float x, float y, float z) { return Euler(Vec3{x, y, z}); }
// Euler angles in degrees, each in [0, 360).
Vec3 ToEuler(const Quat& q);
Quat AngleAxis(float degrees, const Vec3& axis);
// Rotation whose forward is `forward` and whose up is as close to `up` as possible; identity
// for a (near) zero forward.
Quat LookRotation(const Vec3& forward, const Vec3& up = kUp);
Quat Slerp(const Quat& a, const Quat& b, float t);  // t clamped to 0..1
// Angle in degrees (0..180) between two directions; 0 when either is (near) zero.
float Angle(const Vec3& a, const Vec3& b);
float Angle(const Quat& a, const Quat& b);
// Unit vector, or zero for lengths <= kNormalizeEpsilon.
Vec3 Normalize(const Vec3& v);
float Magnitude(const Vec3& v);
float Distance(const Vec3& a, const Vec3& b);

float Clamp(float v, float lo, float hi);
int Clamp(int v, int lo, int hi);
float Clamp01(float v);
float Lerp(float a, float b, float t);  // t clamped to 0..1
float LerpUnclamped(float a, float b, float t);
Vec3 Lerp(const Vec3& a, const Vec3& b, float t);
Color Lerp(const Color& a, const Color& b, float t);
float InverseLerp(float a, float b, float v);
float MoveTowards(float current, float target, float maxDelta);
float Repeat(float t, float length);
float PingPong(float t, float length);
float DeltaAngle(float current, float target);  // shortest difference in degrees, -180..180
// Critically damped smoothing: omega = 2 / smoothTime, x = omega * dt,
// e = 1 / (1 + x + 0.48x^2 + 0.235x^3). Updates `velocity`.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt,
                 float maxSpeed = 1e30f);
bool Approximately(float a, float b);

// Inverse trigonometry in radians, as std's, with the same bits on every target. The C
// library's float versions part in the last bit between x86-64 and arm64 (one build fuses
// multiply-adds, the other does not), and one bit is enough for a record made on a phone to go
// its own way on a desktop. Use these wherever the result reaches the simulation.
float Atan2(float y, float x);
float Asin(float x);  // NaN outside -1..1
float Acos(float x);  // NaN outside -1..1

// Rotates v by q.
inline Vec3 Rotate(const Quat& q, const Vec3& v) { return q * v; }

}  // namespace engine
