// Exact tests of the physics world's primitive shapes, in the shape's own frame: rays against
// balls, boxes and capsules, segment distances, and the cheap rejections sweeps and touches use
// before they ask Bullet. Private to the physics facility; pure functions, inline as they sit
// in the queries' inner loops.
#pragma once
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

inline btVector3 ToLocal(const btTransform& t, const btVector3& p) { return (p - t.getOrigin()) * t.getBasis(); }
inline btVector3 DirToLocal(const btTransform& t, const btVector3& d) { return d * t.getBasis(); }


// Ray (unit direction) against a ball; false when it misses, points away or starts inside.
inline bool RayBall(const btVector3& o, const btVector3& d, const btVector3& c, float r, float& t) {
  const btVector3 m = o - c;
  const float b = m.dot(d), cc = m.length2() - r * r;
  if (cc < 0 || (cc > 0 && b > 0)) return false;
  const float disc = b * b - cc;
  if (disc < 0) return false;
  t = std::max(0.0f, -b - std::sqrt(disc));
  return true;
}

inline bool RayBox(const btVector3& o, const btVector3& d, const btVector3& h, float& t, btVector3& n) {
  if (std::abs(o.x()) < h.x() && std::abs(o.y()) < h.y() && std::abs(o.z()) < h.z()) return false;  // inside
  float t0 = -std::numeric_limits<float>::infinity(), t1 = std::numeric_limits<float>::infinity();
  int axis = -1;
  for (int a = 0; a < 3; ++a) {
    if (std::abs(d[a]) < 1e-12f) {
      if (std::abs(o[a]) > h[a]) return false;
      continue;
    }
    const float inv = 1 / d[a];
    float ta = (-h[a] - o[a]) * inv, tb = (h[a] - o[a]) * inv;
    if (ta > tb) std::swap(ta, tb);
    if (ta > t0) t0 = ta, axis = a;
    t1 = std::min(t1, tb);
    if (t0 > t1) return false;
  }
  if (axis < 0 || t1 < 0) return false;
  t = std::max(0.0f, t0);
  n = btVector3(0, 0, 0);
  n[axis] = d[axis] > 0 ? -1 : 1;
  return true;
}

inline btVector3 OnSegment(const btVector3& p, int axis, float half) {
  btVector3 q(0, 0, 0);
  q[axis] = std::clamp(p[axis], -half, half);
  return q;
}

inline bool RayCapsule(const btVector3& o, const btVector3& d, int axis, float half, float r, float& t, btVector3& n) {
  if ((o - OnSegment(o, axis, half)).length2() < r * r) return false;  // inside
  float best = std::numeric_limits<float>::infinity();
  // The side, where it meets the straight part; the round ends cover the rest.
  btVector3 op = o, dp = d;
  op[axis] = 0, dp[axis] = 0;
  const float A = dp.length2();
  if (A > 1e-12f) {
    const float B = op.dot(dp), C = op.length2() - r * r;
    const float disc = B * B - A * C;
    if (disc >= 0) {
      const float ts = (-B - std::sqrt(disc)) / A;
      if (ts >= 0 && std::abs(o[axis] + ts * d[axis]) <= half) best = ts;
    }
  }
  for (float end : {-half, half}) {
    btVector3 c(0, 0, 0);
    c[axis] = end;
    float te;
    if (RayBall(o, d, c, r, te) && te < best) best = te;
  }
  if (!std::isfinite(best)) return false;
  t = best;
  const btVector3 p = o + d * t;
  n = (p - OnSegment(p, axis, half)).normalized();
  return true;
}

// Closest points between segments p1-q1 and p2-q2: the squared distance.
inline float SegmentDistance2(const btVector3& p1, const btVector3& q1, const btVector3& p2, const btVector3& q2) {
  const btVector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  const float a = d1.length2(), e = d2.length2(), f = d2.dot(r);
  float s, t;
  if (a <= 1e-12f && e <= 1e-12f) return r.length2();
  if (a <= 1e-12f) {
    s = 0, t = std::clamp(f / e, 0.0f, 1.0f);
  } else {
    const float c = d1.dot(r);
    if (e <= 1e-12f) {
      t = 0, s = std::clamp(-c / a, 0.0f, 1.0f);
    } else {
      const float b = d1.dot(d2), denom = a * e - b * b;
      s = denom > 1e-12f ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
      t = (b * s + f) / e;
      if (t < 0) t = 0, s = std::clamp(-c / a, 0.0f, 1.0f);
      else if (t > 1) t = 1, s = std::clamp((b - c) / a, 0.0f, 1.0f);
    }
  }
  return ((p1 + d1 * s) - (p2 + d2 * t)).length2();
}

// A shape as a segment with a radius (a ball is a point), when it is one; false for others.
inline bool AsSegment(const btCollisionShape* s, const btTransform& t, btVector3& a, btVector3& b, float& r) {
  if (s->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
    a = b = t.getOrigin();
    r = static_cast<const btSphereShape*>(s)->getRadius();
    return true;
  }
  if (s->getShapeType() == CAPSULE_SHAPE_PROXYTYPE) {
    const auto* c = static_cast<const btCapsuleShape*>(s);
    btVector3 axis(0, 0, 0);
    axis[c->getUpAxis()] = c->getHalfHeight();
    a = t(-axis), b = t(axis);
    r = c->getRadius();
    return true;
  }
  return false;
}

// False only when the shapes are certainly apart by more than `gap` (boxes against the bounds of
// a segment with radius in the box's frame; segments exactly); other shapes may touch.
inline bool MayTouch(const btCollisionShape* other, const btTransform& ot, const btVector3* seg, int points, float r,
              float gap) {
  if (other->getShapeType() == BOX_SHAPE_PROXYTYPE) {
    const btVector3 h = static_cast<const btBoxShape*>(other)->getHalfExtentsWithMargin();
    btVector3 lo = ToLocal(ot, seg[0]), hi = lo;
    for (int i = 1; i < points; ++i) {
      const btVector3 p = ToLocal(ot, seg[i]);
      lo.setMin(p), hi.setMax(p);
    }
    for (int a = 0; a < 3; ++a)
      if (lo[a] - r > h[a] + gap || hi[a] + r < -h[a] - gap) return false;
    return true;
  }
  btVector3 a, b;
  float rb;
  if (points == 2 && AsSegment(other, ot, a, b, rb)) {
    const float reach = r + rb + gap;
    return SegmentDistance2(seg[0], seg[1], a, b) <= reach * reach;
  }
  return true;
}

// An upright capsule (or ball) moved across by `move` against an upright capsule or ball whose
// height range it shares: a circle swept against a circle seen from above, solved exactly.
// False when the case is not that one (the caller asks Bullet); `hit` is false for a miss.
inline bool SweepUprightPair(const btVector3& a0, const btVector3& a1, float ra, const btVector3& move, const btVector3& b0,
                      const btVector3& b1, float rb, bool& hit, float& t, btVector3& normal, btVector3& point) {
  constexpr float kUpright = 1e-5f;
  if (std::abs(move.y()) > 1e-7f || std::abs(a0.x() - a1.x()) > kUpright || std::abs(a0.z() - a1.z()) > kUpright ||
      std::abs(b0.x() - b1.x()) > kUpright || std::abs(b0.z() - b1.z()) > kUpright)
    return false;
  const float lo = std::max(std::min(a0.y(), a1.y()), std::min(b0.y(), b1.y()));
  const float hi = std::min(std::max(a0.y(), a1.y()), std::max(b0.y(), b1.y()));
  if (lo > hi) return false;  // one above the other: the round ends meet
  const float px = a0.x() - b0.x(), pz = a0.z() - b0.z(), dx = move.x(), dz = move.z();
  const float R = ra + rb, c = px * px + pz * pz - R * R;
  if (c <= 0) return false;  // touching already
  hit = false;
  const float b = px * dx + pz * dz, A = dx * dx + dz * dz;
  if (b >= 0 || A < 1e-12f) return true;  // moving apart
  const float disc = b * b - A * c;
  if (disc < 0) return true;
  t = (-b - std::sqrt(disc)) / A;
  if (t > 1) return true;
  t = std::max(t, 0.0f);
  normal = btVector3(px + t * dx, 0, pz + t * dz) / R;
  point = btVector3(b0.x(), 0.5f * (lo + hi), b0.z()) + normal * rb;
  hit = true;
  return true;
}

// A capsule wholly on the outer side of one of a box's faces and not moving towards it can only
// slide along that face: no hit a sweep would keep.
inline bool OutsideAFaceMovingAlong(const btCollisionShape* box, const btTransform& bt, const btVector3& s0, const btVector3& s1,
                             float r, const btVector3& move) {
  const btVector3 h = static_cast<const btBoxShape*>(box)->getHalfExtentsWithMargin();
  const btVector3 p0 = ToLocal(bt, s0), p1 = ToLocal(bt, s1), m = DirToLocal(bt, move);
  constexpr float kEps = 1e-4f;
  for (int a = 0; a < 3; ++a) {
    if (std::min(p0[a], p1[a]) - r >= h[a] - kEps && m[a] >= 0) return true;
    if (std::max(p0[a], p1[a]) + r <= -h[a] + kEps && m[a] <= 0) return true;
  }
  return false;
}

// Whether a segment with radius r comes within `slop` of a box (half extents h), in the box's
// frame. The ends and the segment's bounds settle most cases (a body standing on the floor);
// otherwise the distance from a point to a box is convex along a line, so a golden-section
// search finds the nearest point.
inline bool SegmentBoxWithin(const btVector3& p0, const btVector3& p1, const btVector3& h, float r, float slop) {
  auto at = [&](float t) {
    const btVector3 p = p0 + (p1 - p0) * t;
    btVector3 q = p;
    q.setMax(-h), q.setMin(h);
    return (p - q).length();
  };
  if (std::min(at(0), at(1)) - r <= slop) return true;
  btVector3 gap(0, 0, 0);
  for (int a = 0; a < 3; ++a) gap[a] = std::max({0.0f, std::min(p0[a], p1[a]) - h[a], -h[a] - std::max(p0[a], p1[a])});
  if (gap.length() - r > slop) return false;
  constexpr float kGolden = 0.618034f;
  float lo = 0, hi = 1, x1 = hi - kGolden, x2 = lo + kGolden, f1 = at(x1), f2 = at(x2);
  for (int i = 0; i < 28 && hi - lo > 1e-6f; ++i) {
    if (f1 <= f2) hi = x2, x2 = x1, f2 = f1, x1 = hi - kGolden * (hi - lo), f1 = at(x1);
    else lo = x1, x1 = x2, f1 = f2, x2 = lo + kGolden * (hi - lo), f2 = at(x2);
  }
  return std::min(f1, f2) - r <= slop;
}

// Called twice per tree node a ray passes: inline and without early exits.
[[gnu::always_inline]] inline bool SlabHit(const btVector3& o, const btVector3& inv, const bool* flat,
                                           const btVector3& lo, const btVector3& hi, float tmax, float& entry) {
  float t0 = 0, t1 = tmax;
  for (int a = 0; a < 3; ++a) {
    if (flat[a]) {
      if (o[a] < lo[a] || o[a] > hi[a]) return false;
      continue;
    }
    const float ta = (lo[a] - o[a]) * inv[a], tb = (hi[a] - o[a]) * inv[a];
    t0 = std::max(t0, std::min(ta, tb));
    t1 = std::min(t1, std::max(ta, tb));
  }
  entry = t0;
  return t0 <= t1;
}

}  // namespace engine
