// Shader sources. Lighting runs in linear space on colours authored in display space, with a
// filmic curve before output; fog is exp2 and lights scatter in it along the view ray.
#include "render/gl/gl_shaders.h"

namespace engine::gl {

namespace {

// Holds GLSL bodies as strings and joins them, on request, into the full text of one shader stage.
// Light takes a path through them: the scene and sky stages work in linear light, apply the fog
// and write display-space colour, which the post stage then grades and dithers. kFogAndBeams is a
// shared block put before the scene, sky and beam fragment bodies, so that they scatter light by
// the same code. That scattered light has two routes, chosen by a define: a pixel marches the
// beams itself, or, with BEAM_TEXTURE, it decodes what the beam stage encoded beforehand at a
// lower resolution.
const char* kHeader = R"(
precision highp float;
precision highp int;
precision highp sampler2DShadow;
#define MAX_LIGHTS 8
#define MAX_BEAMS 4
#define MAX_DECALS 4
)";

// World uvs come from the largest component of the normal: a floor with normal (0, 1, 0) takes xz,
// so the point (3, 0, 5) with scale 0.5 and no offset gets uv (1.5, 2.5). A wall facing x takes
// (z, y). Ties go to y first, then x. Only the sizes of the components are compared, so the normal
// need not be unit length here; the fragment stage normalises it. Another stage matches these
// depths only if it is also invariant and computes the position by the same expressions from the
// same values.
const char* kSceneVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
uniform vec4 uUvTransform;  // xy scale, zw offset
uniform int uWorldUv;       // 1: uv from the world position on the plane the surface faces most
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
// The depth pre-pass and the shading pass must land on the same depths.
invariant gl_Position;
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  vWorld = w.xyz;
  vNormal = uNormalMat * aNormal;
  vec2 uv = aUv;
  if (uWorldUv == 1) {
    // Per vertex, so it costs the fragments nothing; walls keep v up the wall.
    vec3 a = abs(vNormal);
    uv = a.y >= a.x && a.y >= a.z ? w.xz : a.x >= a.z ? vec2(w.z, w.y) : w.xy;
  }
  vUv = uv * uUvTransform.xy + uUvTransform.zw;
  gl_Position = uViewProj * w;
}
)";

// Shared by the scene and the sky: fog and the light scattered towards the eye.
const char* kFogAndBeams = R"(
uniform vec3 uCamPos;
uniform vec4 uFog;        // rgb colour (linear), a density (0 = no fog)
uniform float uScatter;   // scattering coefficient of the air
uniform int uBeamCount;
uniform int uBeamSteps;
uniform vec4 uBeamPos[MAX_BEAMS];    // xyz position, w type (0 spot, 2 point)
uniform vec4 uBeamColor[MAX_BEAMS];  // rgb radiance, w 1/range
uniform vec4 uBeamSpot[MAX_BEAMS];   // xyz direction, w cos(outer)
uniform vec4 uBeamSpot2[MAX_BEAMS];  // x cos(inner), y 1 for the shadowing light
uniform mat4 uShadowMatrix;          // world to shadow-map texture space
uniform sampler2DShadow uShadowMap;

// 1 lit, 0 in shadow; hardware compares with bilinear filtering (2x2 PCF).
float ShadowAt(vec3 world) {
  vec4 p = uShadowMatrix * vec4(world, 1.0);
  if (p.w <= 0.0) return 1.0;
  vec3 q = p.xyz / p.w;
  if (q.x <= 0.0 || q.y <= 0.0 || q.x >= 1.0 || q.y >= 1.0 || q.z >= 1.0) return 1.0;
  return texture(uShadowMap, q);
}

float RangeWindow(float d, float invRange) {
  float x = d * invRange;
  float w = clamp(1.0 - x * x * x * x, 0.0, 1.0);
  return w * w;
}
float Attenuation(float d, float invRange) {
  float x = d * invRange;
  return RangeWindow(d, invRange) / (1.0 + 25.0 * x * x);
}
float Noise(vec2 p) { return fract(52.9829189 * fract(dot(p, vec2(0.06711056, 0.00583715)))); }

// Clips [t0, t1] to the part of the ray inside the cone (apex lp, axis v, cosine c); false when
// the ray misses it.
bool ConeSegment(vec3 ro, vec3 rd, vec3 lp, vec3 v, float c, inout float t0, inout float t1) {
  vec3 co = ro - lp;
  float dv = dot(rd, v), cv = dot(co, v), c2 = c * c;
  // Inside the double cone where q(t) = a t^2 + b t + k >= 0; the lit half has cv + t dv > 0.
  float a = dv * dv - c2;
  float b = 2.0 * (dv * cv - c2 * dot(rd, co));
  float k = cv * cv - c2 * dot(co, co);
  float disc = b * b - 4.0 * a * k;
  float enter, exit_;
  if (disc < 0.0 || abs(a) < 1e-6) {
    if (a < 0.0 || k < 0.0) return false;
    enter = -1e9;
    exit_ = 1e9;
  } else {
    float s = sqrt(disc);
    float r1 = (-b - s) / (2.0 * a), r2 = (-b + s) / (2.0 * a);
    float lo = min(r1, r2), hi = max(r1, r2);
    if (a < 0.0) {
      enter = lo;
      exit_ = hi;
    } else if (dv > 0.0) {
      enter = hi;
      exit_ = 1e9;
    } else {
      enter = -1e9;
      exit_ = lo;
    }
  }
  // Keep the lit half only.
  if (abs(dv) > 1e-6) {
    float tn = -cv / dv;
    if (dv > 0.0) enter = max(enter, tn);
    else exit_ = min(exit_, tn);
  } else if (cv <= 0.0) {
    return false;
  }
  t0 = max(t0, enter);
  t1 = min(t1, exit_);
  return t1 > t0;
}

// Light scattered into the ray from the eye over `len` units.
vec3 InScatter(vec3 ro, vec3 rd, float len) {
  vec3 sum = vec3(0.0);
  if (uScatter <= 0.0) return sum;
  float jitter = Noise(gl_FragCoord.xy);
  for (int i = 0; i < MAX_BEAMS; ++i) {
    if (i >= uBeamCount) break;
    vec3 lp = uBeamPos[i].xyz;
    float invRange = uBeamColor[i].w;
    float range = 1.0 / invRange;
    vec3 q = lp - ro;
    float b = dot(q, rd);
    float h2 = max(dot(q, q) - b * b, 0.0);
    if (h2 >= range * range) continue;
    // The part of the ray inside the light's reach.
    float half_ = sqrt(range * range - h2);
    float t0 = max(b - half_, 0.0), t1 = min(b + half_, len);
    if (t1 <= t0) continue;
    if (uBeamPos[i].w < 1.0) {
      // Spot: narrow the march to where the ray is inside the cone, so few samples suffice.
      if (!ConeSegment(ro, rd, lp, uBeamSpot[i].xyz, uBeamSpot[i].w, t0, t1)) continue;
      int steps = uBeamSteps;
      float dt = (t1 - t0) / float(steps);
      float acc = 0.0;
      for (int s = 0; s < 32; ++s) {
        if (s >= steps) break;
        vec3 p = ro + rd * (t0 + (float(s) + jitter) * dt);
        vec3 v = p - lp;
        float d = length(v);
        float cone = smoothstep(uBeamSpot[i].w, uBeamSpot2[i].x, dot(v / max(d, 1e-4), uBeamSpot[i].xyz));
        float lit = cone * Attenuation(d, invRange);
        // Shadowed parts of the air stay dark: shafts behind whatever stands in the beam.
#ifdef SHADOWS
        if (uBeamSpot2[i].y > 0.5 && lit > 0.0) lit *= ShadowAt(p);
#endif
        acc += lit;
      }
      sum += uBeamColor[i].rgb * acc * dt;
    } else {
      // Point: the falloff 1/(1 + 25 d^2/r^2) integrates in closed form along the ray.
      float a2 = range * range / 25.0 + 0.01;
      float hh = sqrt(h2 + a2);
      float integral = a2 * (atan((t1 - b) / hh) - atan((t0 - b) / hh)) / hh;
      sum += uBeamColor[i].rgb * integral * RangeWindow(sqrt(h2), invRange);
    }
  }
  return sum * uScatter;
}

vec3 ApplyFog(vec3 c, float dist) {
  if (uFog.a <= 0.0) return c;
  float f = exp(-(uFog.a * dist) * (uFog.a * dist));
  return mix(uFog.rgb, c, f);
}

vec3 ToDisplay(vec3 x) {
  // A filmic shoulder keeps bulbs and beams from clipping hard, then display gamma.
  vec3 t = clamp((x * (2.51 * x + 0.03)) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0);
  return pow(t, vec3(1.0 / 2.2));
}
vec3 ToLinear(vec3 c) { return pow(max(c, vec3(0.0)), vec3(2.2)); }

// The beam target holds sqrt(s / (1 + s)): any radiance fits in 8 bits, with most of the steps
// in the dark where banding would show.
vec3 EncodeBeams(vec3 s) { return sqrt(s / (1.0 + s)); }
vec3 DecodeBeams(vec3 e) {
  vec3 q = min(e * e, vec3(0.998));
  return q / (1.0 - q);
}
#ifdef BEAM_TEXTURE
uniform sampler2D uBeams;   // the beam pass, at a fraction of the scene's resolution
uniform vec2 uBeamTexel;    // 1 / the scene target's size
vec3 BeamsHere() { return DecodeBeams(texture(uBeams, gl_FragCoord.xy * uBeamTexel).rgb); }
#endif
)";

// Decals are mixed in before ToLinear, so they blend in display space. They fade with depth in
// their box: at q.z = 0.4 half the mark is left, at 0.5 none. The shadow factor applies to light 0
// alone, so the shadowing light must be put first in the arrays; in any other slot it lights
// without shadow. Light types in w are 0 spot, 1 directional and 2 point. With a normal map, a
// roughness of 0.375 leaves the highlight's strength as it was and scales its exponent by 0.875.
// Scattered light is added after the fog, which must not dim it.
const char* kSceneFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
out vec4 fragColor;

uniform int uLightCount;
uniform vec4 uLightPos[MAX_LIGHTS];    // xyz position (directional: direction towards the light), w type
uniform vec4 uLightColor[MAX_LIGHTS];  // rgb radiance, w 1/range
uniform vec4 uLightSpot[MAX_LIGHTS];   // xyz direction, w cos(outer)
uniform vec4 uLightSpot2[MAX_LIGHTS];  // x cos(inner), y 1 for the shadowing light
// Worked out once per draw, not per pixel: ambient and emission linear already, the highlight's
// exponent and strength from the smoothness.
uniform vec3 uAmbient;
uniform vec4 uColor;       // display space, a = opacity
uniform vec3 uEmission;
uniform vec2 uSpecular;    // x exponent, y strength
uniform int uLit;
uniform int uTexMode;      // 0 none, 1 colour, 2 coverage in red (text)
uniform sampler2D uTex;
// Decals laid on this surface: world to each one's unit box, its part of the sheet, its tint.
uniform int uDecalCount;
uniform mat4 uDecalBox[MAX_DECALS];
uniform vec4 uDecalRect[MAX_DECALS];
uniform vec4 uDecalColor[MAX_DECALS];
uniform sampler2D uDecalTex;
#ifdef NORMAL_MAP
uniform int uHasNormal;
uniform sampler2D uNormalTex;  // tangent-space normal in rgb, roughness in a

// The surface's frame from the screen-space change of position and uv, so meshes need no
// tangents; x follows u and y follows v as the generator wrote them.
vec3 Perturb(vec3 N, vec3 n) {
  vec3 dp1 = dFdx(vWorld), dp2 = dFdy(vWorld);
  vec2 duv1 = dFdx(vUv), duv2 = dFdy(vUv);
  vec3 dp2perp = cross(dp2, N), dp1perp = cross(N, dp1);
  vec3 T = dp2perp * duv1.x + dp1perp * duv2.x;
  vec3 B = dp2perp * duv1.y + dp1perp * duv2.y;
  float s = inversesqrt(max(max(dot(T, T), dot(B, B)), 1e-20));
  return normalize(T * (n.x * s) + B * (n.y * s) + N * n.z);
}
#endif

void main() {
  // One fetch for both modes: the software rasteriser takes every branch.
  vec4 t = texture(uTex, vUv);
  vec4 albedo = uColor * (uTexMode == 1 ? t : uTexMode == 2 ? vec4(1.0, 1.0, 1.0, t.r) : vec4(1.0));
#ifndef SOLID
  // A discard anywhere in the shader makes the rasteriser shade before it tests depth.
  if (albedo.a <= 0.002) discard;
#endif
  float gloss = 1.0;  // scales the highlight: the roughness map's, and wet marks'
  if (uDecalCount > 0) {
    // Sampled with the surface's own gradients: the loop's early outs leave no derivatives.
    vec3 dx = dFdx(vWorld), dy = dFdy(vWorld);
    for (int i = 0; i < MAX_DECALS; ++i) {
      if (i >= uDecalCount) break;
      vec3 q = (uDecalBox[i] * vec4(vWorld, 1.0)).xyz;
      if (abs(q.x) > 0.5 || abs(q.y) > 0.5 || abs(q.z) > 0.5) continue;
      mat3 m = mat3(uDecalBox[i]);
      vec2 scale = uDecalRect[i].zw;
      vec4 mark = textureGrad(uDecalTex, uDecalRect[i].xy + (q.xy + 0.5) * scale, (m * dx).xy * scale,
                              (m * dy).xy * scale) * uDecalColor[i];
      mark.a *= 1.0 - smoothstep(0.3, 0.5, abs(q.z));
      albedo.rgb = mix(albedo.rgb, mark.rgb, mark.a);
      gloss += mark.a * 0.8;
    }
  }
  vec3 base = ToLinear(albedo.rgb);
  vec3 toEye = uCamPos - vWorld;
  float dist = length(toEye);
  vec3 V = toEye / max(dist, 1e-4);
  vec3 c;
  if (uLit == 1) {
    vec3 N = normalize(vNormal);
    if (!gl_FrontFacing) N = -N;
    float exponent = uSpecular.x;
#ifdef NORMAL_MAP
    if (uHasNormal == 1) {
      vec4 nr = texture(uNormalTex, vUv);
      N = Perturb(N, nr.xyz * 2.0 - 1.0);
      float smooth_ = 1.0 - nr.a;
      gloss *= smooth_ * 1.6;
      exponent = max(2.0, exponent * (0.25 + smooth_));
    }
#endif
    vec3 diffuse = uAmbient;
    vec3 highlight = vec3(0.0);
#ifdef SHADOWS
    // The shadowing light, when the surface has it, is its first: one lookup a pixel, outside the
    // loop, where the software rasteriser would take it for every light.
    float shadow = 1.0;
    if (uLightCount > 0 && uLightSpot2[0].y > 0.5) {
      vec3 L0 = normalize(uLightPos[0].xyz - vWorld);
      float ndl0 = max(dot(N, L0), 0.0);
      // Offset along the normal against self-shadowing; more at grazing angles.
      if (ndl0 > 0.0 && dot(-L0, uLightSpot[0].xyz) > uLightSpot[0].w)
        shadow = ShadowAt(vWorld + N * (0.02 + 0.04 * (1.0 - ndl0)));
    }
#endif
    for (int i = 0; i < MAX_LIGHTS; ++i) {
      if (i >= uLightCount) break;
      vec3 L;
      float att;
      if (uLightPos[i].w > 0.5 && uLightPos[i].w < 1.5) {
        L = uLightPos[i].xyz;
        att = 1.0;
      } else {
        vec3 v = uLightPos[i].xyz - vWorld;
        float d = length(v);
        L = v / max(d, 1e-4);
        att = Attenuation(d, uLightColor[i].w);
        if (uLightPos[i].w < 0.5) att *= smoothstep(uLightSpot[i].w, uLightSpot2[i].x, dot(-L, uLightSpot[i].xyz));
      }
      float ndl = max(dot(N, L), 0.0);
      // Most pixels of a large surface lie outside most of its lights' reach or face away: they
      // add nothing, and skipping them skips the highlight.
      if (att <= 0.0 || ndl <= 0.0) continue;
#ifdef SHADOWS
      if (i == 0) att *= shadow;
#endif
      vec3 radiance = uLightColor[i].rgb * att;
      diffuse += radiance * ndl;
      vec3 H = normalize(L + V);
      highlight += radiance * pow(max(dot(N, H), 0.0), exponent) * ndl * uSpecular.y * gloss;
    }
    c = base * diffuse + highlight;
  } else {
    c = base;
  }
  c += uEmission;
#ifdef BEAM_TEXTURE
  c = ApplyFog(c, dist) + BeamsHere();
#else
  c = ApplyFog(c, dist) + InScatter(uCamPos, -V, dist);
#endif
  fragColor = vec4(ToDisplay(c), albedo.a);
}
)";

// Needs no vertex buffer: vertex ids 0, 1 and 2 give the corners (-1, -1), (3, -1) and (-1, 3),
// one triangle that covers the screen without a diagonal seam. Its depth is 1, the far plane, so
// nearer surfaces hide it; over a depth buffer cleared to 1 it needs a less-or-equal test, as a
// strict less would reject it everywhere. The direction runs from the near plane to the far one
// and is left unnormalised, so that it interpolates correctly; the fragment stage normalises it.
const char* kSkyVertex = R"(
uniform mat4 uInvViewProj;
out vec3 vDir;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vec4 far_ = uInvViewProj * vec4(p, 1.0, 1.0);
  vec4 near_ = uInvViewProj * vec4(p, -1.0, 1.0);
  vDir = far_.xyz / far_.w - near_.xyz / near_.w;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// With fog on, the fog's colour replaces the background, because distant surfaces fade to that
// same colour in ApplyFog and the horizon then shows no edge. There is no surface to end the view
// ray, so uSkyDistance does. The beam stage uses a uniform of the same name where the depth is 1;
// the two values must agree for both routes to give the sky the same light.
const char* kSkyFragment = R"(
in vec3 vDir;
out vec4 fragColor;
uniform vec3 uBackground;  // linear
uniform float uSkyDistance;
void main() {
  vec3 c = uFog.a > 0.0 ? uFog.rgb : uBackground;
#ifdef BEAM_TEXTURE
  c += BeamsHere();
#else
  c += InScatter(uCamPos, normalize(vDir), uSkyDistance);
#endif
  fragColor = vec4(ToDisplay(c), 1.0);
}
)";

// The light scattered towards the eye, once per pixel of a reduced target: the view ray runs to
// the surface the depth pre-pass left there, or to the sky distance.
const char* kBeamFragment = R"(
in vec2 vUv;
out vec4 fragColor;
uniform sampler2D uDepth;
uniform mat4 uInvViewProj;
uniform float uSkyDistance;
void main() {
  float z = texture(uDepth, vUv).r;
  vec4 w = uInvViewProj * vec4(vUv * 2.0 - 1.0, z * 2.0 - 1.0, 1.0);
  vec3 d = w.xyz / w.w - uCamPos;
  float len = length(d);
  if (z >= 1.0) len = uSkyDistance;
  fragColor = vec4(EncodeBeams(InScatter(uCamPos, d / max(length(d), 1e-6), len)), 1.0);
}
)";

// The same single triangle as the sky's, made from the vertex ids alone. The uvs are (0, 0), (2,
// 0) and (0, 2), so the part on screen spans exactly 0 to 1 with (0, 0) at the bottom left.
const char* kPostVertex = R"(
out vec2 vUv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Grades colour that is already in display space, so the steps cannot be reordered without
// changing the picture. Contrast and saturation can push a channel below zero, so it is clamped
// before the filter and again before pow, which is undefined for negative bases. The lens can
// sample outside the scene: with uLens 1, aspect 1 and scale 1, a corner offset of 0.5 becomes
// 0.65, uv 1.15, and Fetch returns black. The vignette uses the undistorted vUv, so it stays fixed
// to the frame. With no grain, the dither moves a channel by at most half of an 8-bit step.
const char* kPostFragment = R"(
in vec2 vUv;
out vec4 fragColor;
uniform sampler2D uScene;
uniform float uAspect;
uniform float uVignette;
uniform float uVignetteSmooth;
uniform vec3 uVignetteColor;
uniform float uLens;       // -1..1
uniform float uLensScale;
uniform float uChroma;     // 0..1
uniform vec3 uFilter;
uniform float uExposure;   // multiplier
uniform float uSaturation; // multiplier
uniform float uContrast;   // multiplier
uniform float uGamma;      // 1 / the player's brightness
uniform float uGrain;      // film grain, 0..1
uniform float uGrainSeed;  // moves the grain each frame

vec2 Distort(vec2 uv) {
  vec2 c = (uv - 0.5) / uLensScale;
  vec2 ca = vec2(c.x * uAspect, c.y);
  float r2 = dot(ca, ca);
  return 0.5 + c * (1.0 + uLens * 0.6 * r2);  // > 0 samples further out at the edges: barrel
}
vec3 Fetch(vec2 uv) {
  if (uv.x < 0.0 || uv.y < 0.0 || uv.x > 1.0 || uv.y > 1.0) return vec3(0.0);
  return texture(uScene, uv).rgb;
}
float Noise(vec2 p) { return fract(52.9829189 * fract(dot(p, vec2(0.06711056, 0.00583715)))); }

void main() {
  vec2 uv = Distort(vUv);
  // A variant, not a branch: the software rasteriser would fetch for both sides.
#ifdef CHROMA
  vec2 d = (uv - 0.5) * uChroma * 0.04;
  vec3 c = vec3(Fetch(uv - d).r, Fetch(uv).g, Fetch(uv + d).b);
#else
  vec3 c = Fetch(uv);
#endif
  c *= uExposure;
  c = (c - 0.5) * uContrast + 0.5;
  float luma = dot(c, vec3(0.2126, 0.7152, 0.0722));
  c = mix(vec3(luma), c, uSaturation);
  c = max(c, 0.0) * uFilter;
  if (uVignette > 0.0) {
    vec2 d = (vUv - 0.5) * vec2(uAspect, 1.0) / (0.5 * sqrt(uAspect * uAspect + 1.0));  // 1 at the corners
    float r2 = dot(d, d);
    float v = pow(clamp(1.0 - r2 * uVignette * 1.6, 0.0, 1.0), 1.0 + uVignetteSmooth * 4.0);
    c = mix(uVignetteColor, c, v);
  }
  // The player's brightness last, on the picture as it will be seen.
  c = pow(max(c, 0.0), vec3(uGamma));
  // Dark gradients band in 8 bits; a per-pixel dither breaks the steps up. The film grain is the
  // same noise, stronger, moving, and fainter in the blacks as film's is: no second fetch or pass.
  float grain = uGrain * 0.16 * (0.3 + 0.7 * sqrt(clamp(dot(c, vec3(0.2126, 0.7152, 0.0722)), 0.0, 1.0)));
  c += (Noise(gl_FragCoord.xy + uGrainSeed * 5.588238) - 0.5) * (1.0 / 255.0 + grain);
  fragColor = vec4(c, 1.0);
}
)";

// Dust in the beams: one soft point per mote, added to the scene. Its light comes already picked
// by the cone; the fog takes its share on the way to the eye.
const char* kMoteVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in float aRadius;
layout(location = 2) in vec3 aColor;
uniform mat4 uViewProj;
uniform float uPixelsPerUnit;  // at one unit away
uniform float uFogDensity;
out vec3 vColor;
void main() {
  vec4 p = uViewProj * vec4(aPos, 1.0);
  gl_Position = p;
  float d = max(p.w, 0.05);
  float px = 2.0 * aRadius * uPixelsPerUnit / d;
  gl_PointSize = clamp(px, 1.5, 10.0);
  // A mote smaller than its point spreads its light over it: dimmer, not bigger.
  float cover = min(1.0, px / 1.5);
  float fog = exp(-(uFogDensity * d) * (uFogDensity * d));
  vColor = aColor * cover * fog;
}
)";

// Shapes the square point into a soft disc: halfway out r2 is 0.25 and the weight 0.5625, while
// from the inscribed circle outwards it is 0. The square root brings the light near the display
// gamma of the colours already in the scene: 0.25 goes out as 0.5 at the centre. The falloff is
// applied after the root, so it is not bent by it.
const char* kMoteFragment = R"(
in vec3 vColor;
out vec4 fragColor;
void main() {
  vec2 q = gl_PointCoord * 2.0 - 1.0;
  float r2 = dot(q, q);
  float a = max(1.0 - r2, 0.0);
  fragColor = vec4(sqrt(vColor) * (a * a), 1.0);
}
)";

// Only the position is read, as the depth is all that counts. ShadowAt looks the same point up
// through uShadowMatrix, which has to be this light matrix followed by a remap from -1..1 to 0..1;
// if one changes without the other, shadows slide off their casters.
const char* kShadowVertex = R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uLightViewProj;
invariant gl_Position;
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  gl_Position = uLightViewProj * w;
}
)";

// The colour is a constant and the depth is written by the rasteriser. No texture or opacity is
// read and nothing is discarded, so a see-through surface drawn with this stage leaves the depth
// of its whole shape.
const char* kShadowFragment = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// The interface's draw list, in window pixels over the finished frame.
const char* kInterfaceVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Coverage scales only the alpha, so glyph edges fade without darkening: opacity 0.8 at coverage
// 0.5 gives 0.4. The colour is not multiplied by alpha, so the blending has to do that. Values go
// out with no ToLinear or ToDisplay, as they land on a finished display-space frame. A mode other
// than 1 or 2 draws the plain colour.
const char* kInterfaceFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform int uMode;  // 0 colour, 1 picture, 2 glyph coverage in red
out vec4 fragColor;
void main() {
  if (uMode == 1) fragColor = texture(uTex, vUv) * vColor;
  else if (uMode == 2) fragColor = vec4(vColor.rgb, vColor.a * texture(uTex, vUv).r);
  else fragColor = vColor;
}
)";

}  // namespace

// Only joins text; mistakes in the GLSL or in `defines` show up when the result is compiled.
// `defines` must hold whole lines, each with its newline, such as "#define SHADOWS\n", not bare
// names: a missing last newline would run into the header that follows.
std::string ShaderText(ShaderSource which, bool gles, const std::string& defines) {
  // GLSL wants the version directive before anything but comments and white space, so the defines
  // cannot go first.
  std::string s = gles ? "#version 300 es\n" : "#version 330 core\n";
  // The defines must come before the bodies, whose #ifdef tests see only what is defined above
  // them.
  s += defines;
  // GLSL ES gives fragment shaders no default precision for floats, nor any stage one for shadow
  // samplers, so the header must come before the first declaration of either. The array limits
  // must also be known before the uniforms sized by them. Raising one changes the loops and arrays
  // together, but the code that fills the uniforms has to keep its counts within it.
  s += kHeader;
  switch (which) {
    case ShaderSource::SceneVertex: s += kSceneVertex; break;
    // The shared block goes first because GLSL needs a function declared before its use, and the
    // scene body calls ToLinear, Attenuation and ApplyFog from it and reads its uCamPos.
    case ShaderSource::SceneFragment: s += kFogAndBeams; s += kSceneFragment; break;
    case ShaderSource::SkyVertex: s += kSkyVertex; break;
    case ShaderSource::SkyFragment: s += kFogAndBeams; s += kSkyFragment; break;
    case ShaderSource::PostVertex: s += kPostVertex; break;
    // The post body has its own Noise, so adding the shared block here would define that function
    // twice and fail to compile.
    case ShaderSource::PostFragment: s += kPostFragment; break;
    case ShaderSource::ShadowVertex: s += kShadowVertex; break;
    case ShaderSource::ShadowFragment: s += kShadowFragment; break;
    case ShaderSource::InterfaceVertex: s += kInterfaceVertex; break;
    case ShaderSource::InterfaceFragment: s += kInterfaceFragment; break;
    // Calls InScatter whatever the defines, but needs SHADOWS for dark shafts in the beams.
    // EncodeBeams here and DecodeBeams in the scene must stay inverses: light of 1 is stored as
    // 0.707 and comes back as 1. The decoder caps the square at 0.998, so the brightest value it
    // can return is 499.
    case ShaderSource::BeamFragment: s += kFogAndBeams; s += kBeamFragment; break;
    // The shared block cannot go into a vertex stage, since InScatter reads gl_FragCoord. The mote
    // body therefore repeats the fog formula, and has to follow any change to ApplyFog: density
    // 0.1 at depth 10 leaves exp(-1), about 0.37, of the light in both.
    case ShaderSource::MoteVertex: s += kMoteVertex; break;
    case ShaderSource::MoteFragment: s += kMoteFragment; break;
  }
  return s;
}

}  // namespace engine::gl
