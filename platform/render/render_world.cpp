// The render world: settings on scene activation, the per-camera render list (what is drawn,
// with which lights, culled and sorted), drawing it through the attached device.
#include "render/render_world.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/scene.h"
#include "core/screen.h"
#include "core/time.h"
#include "render/camera.h"
#include "render/decal.h"
#include "render/dust_motes.h"
#include "render/light.h"
#include "render/material.h"
#include "render/mesh.h"
#include "render/mesh_renderer.h"
#include "render/quality_settings.h"
#include "render/render_settings.h"
#include "render/sprite.h"
#include "render/text_mesh.h"

namespace engine {

// Scene sections are read while a scene is built; they are applied when it becomes active.
void ApplySceneRenderSettings(const Scene& scene);
void ForgetSceneRenderSettings(const Scene& scene);

void RegisterRenderWorld() {
  // After physics, so it draws the poses of this frame.
  RegisterSubsystem({"render", 500, [](Engine& e) -> std::unique_ptr<Subsystem> {
                       return std::make_unique<RenderWorld>(e);
                     }});
}

const char* RenderStats::PassName(int pass) {
  static const char* const names[kPasses] = {"setup", "shadow", "prepass", "beams",  "opaque",
                                             "sky",   "blended", "resolve", "post"};
  return pass >= 0 && pass < kPasses ? names[pass] : "?";
}

void RenderList::Clear() {
  // Keeps the arrays' capacity: a steady scene refills them without allocating.
  auto lightsKept = std::move(lights);
  auto beamsKept = std::move(beams);
  auto castersKept = std::move(casters);
  auto opaqueKept = std::move(opaque);
  auto blendedKept = std::move(blended);
  auto decalsKept = std::move(decals);
  auto motesKept = std::move(motes);
  *this = RenderList{};
  decals = std::move(decalsKept);
  decals.clear();
  motes = std::move(motesKept);
  motes.clear();
  lights = std::move(lightsKept);
  beams = std::move(beamsKept);
  casters = std::move(castersKept);
  opaque = std::move(opaqueKept);
  blended = std::move(blendedKept);
  lights.clear();
  beams.clear();
  casters.clear();
  opaque.clear();
  blended.clear();
}

RenderWorld* RenderWorld::Get() {
  if (!Engine::HasCurrent()) return nullptr;
  return Engine::Current().GetSubsystem<RenderWorld>();
}

void RenderWorld::OnRender() { Render(); }

bool RenderWorld::ProjectToScreen(const Vec3& world, Vec2& screen) const {
  Camera* cam = Camera::main();
  if (!cam) return false;
  const Vec3 p = cam->WorldToScreenPoint(world);
  if (!(p.z > cam->nearClipPlane)) return false;  // behind the camera
  screen = {p.x, p.y};
  return true;
}

void RenderWorld::Render() {
  if (!device_ || width_ <= 0 || height_ <= 0) return;
  Gather(Camera::main(), width_, height_, list_);
  stats = {};
  stats.objects = list_.objects;
  stats.lights = list_.sceneLights;
  stats.culledFrustum = list_.culledFrustum;
  stats.culledFog = list_.culledFog;
  stats.litItems = list_.litItems;
  stats.litItemLights = list_.litItemLights;
  device_->RenderFrame(list_, stats);
  renderedThisFrame = true;
}

void RenderWorld::OnSceneActivated(Scene& scene) { ApplySceneRenderSettings(scene); }
void RenderWorld::OnSceneUnloading(Scene& scene) { ForgetSceneRenderSettings(scene); }

void RenderWorld::AttachDevice(RenderDevice* device, int width, int height) {
  device_ = device;
  SetViewport(width, height);
}

void RenderWorld::SetViewport(int width, int height) {
  width_ = width;
  height_ = height;
}

namespace {

Vec3 ToLinear(const Color& c) {
  return {std::pow(std::max(c.r, 0.0f), 2.2f), std::pow(std::max(c.g, 0.0f), 2.2f),
          std::pow(std::max(c.b, 0.0f), 2.2f)};
}

// Frustum planes of a view-projection, normalised (inside: dot(n, p) + w >= 0).
void ExtractPlanes(const Mat4& viewProj, Vec4 planes[6]) {
  const glm::mat4 m = glm::transpose(viewProj);
  planes[0] = m[3] + m[0], planes[1] = m[3] - m[0], planes[2] = m[3] + m[1];
  planes[3] = m[3] - m[1], planes[4] = m[3] + m[2], planes[5] = m[3] - m[2];
  for (int i = 0; i < 6; ++i) planes[i] /= glm::length(Vec3(planes[i]));
}
bool SphereVisible(const Vec4 planes[6], const Vec3& c, float r) {
  for (int i = 0; i < 6; ++i)
    if (glm::dot(Vec3(planes[i]), c) + planes[i].w < -r) return false;
  return true;
}

// Surfaces whose light keeps less than this share through the fog are lost in it: under half a
// display step even for a bright surface seen against the level's dark fog.
constexpr float kFogOpaqueShare = 1.0f / 32768;

// Keeps the strongest lights at the box, directional ones first; indices into `lights`.
void PickLights(const std::vector<RenderLight>& lights, RenderItem& item, int maxLights) {
  float scores[kMaxLightsPerItem];
  int count = 0;
  maxLights = std::clamp(maxLights, 0, kMaxLightsPerItem);
  for (size_t li = 0; li < lights.size() && li < 256; ++li) {
    const RenderLight& l = lights[li];
    float score;
    if (l.directional) {
      score = 1e9f + l.strength;
    } else {
      // To the box, not its sphere: a long wall is far from most of the lights its sphere reaches,
      // and each light picked costs every one of its pixels.
      const float d = glm::length(glm::max(glm::abs(l.position - item.center) - item.extents, Vec3(0)));
      if (d >= l.range) continue;
      if (l.pos.w < 0.5f) {
        // A spot only counts for objects its cone can reach.
        const Vec3 v = item.center - l.position;
        const float dist = glm::length(v);
        if (dist > item.radius) {
          const float angle = std::acos(std::clamp(glm::dot(v / dist, Vec3(l.spot)), -1.0f, 1.0f));
          if (angle > std::acos(l.spot.w) + std::asin(std::min(item.radius / dist, 1.0f))) continue;
        }
      }
      const float x = d / l.range;
      score = l.strength / (1 + 25 * x * x);
    }
    int at = count;
    while (at > 0 && scores[at - 1] < score) --at;
    if (at >= maxLights) continue;
    const int last = std::min(count, maxLights - 1);
    for (int i = last; i > at; --i) item.lights[i] = item.lights[i - 1], scores[i] = scores[i - 1];
    item.lights[at] = static_cast<uint8_t>(li);
    scores[at] = score;
    count = std::min(count + 1, maxLights);
  }
  item.lightCount = static_cast<uint8_t>(count);
  // The shaders look the shadow up once, for the first light only.
  for (int i = 0; i < count; ++i)
    if (lights[item.lights[i]].spot2.y > 0.5f) {
      const uint8_t first = item.lights[i];
      for (int k = i; k > 0; --k) item.lights[k] = item.lights[k - 1];
      item.lights[0] = first;
      item.shadowed = true;
      break;
    }
}

// Small numbers for the sort key, in the order things are first met (the same every run).
uint64_t Ordinal(std::vector<const void*>& seen, const void* p) {
  if (!p) return 0;
  for (size_t i = 0; i < seen.size(); ++i)
    if (seen[i] == p) return i + 1;
  seen.push_back(p);
  return seen.size();
}

// Positive floats keep their order as bits.
uint32_t DepthBits(float depth) {
  depth = std::max(depth, 0.0f);
  uint32_t bits;
  std::memcpy(&bits, &depth, sizeof bits);
  return bits;
}

}  // namespace

// A heart racing as danger nears: 70 beats a minute at the first hint, 140 at the closest, each
// a double thump (the second softer); the corners close in a little between beats and more at
// each. The beat follows game time, so runs repeat and a pause holds it.
void RenderWorld::FilmEffects(bool on, PostProcessState& post) {
  const float pulse = std::clamp(post.vignettePulse, 0.0f, 1.0f);
  if (pulseFrame_ != Time::frameCount()) {
    pulseFrame_ = Time::frameCount();
    const float phase = pulsePhase_ + Time::delta() * (70 + 70 * pulse) / 60;
    pulsePhase_ = phase - std::floor(phase);
  }
  if (!on) {
    post.vignettePulse = post.grain = post.grainSeed = 0;
    return;
  }
  if (pulse > 0) {
    auto thump = [](float x) { return std::exp(-x * x); };
    const float beat = std::max(thump((pulsePhase_ - 0.08f) * 14), 0.6f * thump((pulsePhase_ - 0.3f) * 14));
    post.vignette = std::min(1.0f, post.vignette + pulse * (0.12f + 0.3f * beat));
  }
  // Still without grain: pictures of a level without it stay the same frame to frame.
  post.grainSeed = post.grain > 0 ? static_cast<float>(Time::frameCount() % 64) : 0;
}

void RenderWorld::Gather(const Camera* cam, int width, int height, RenderList& out) {
  out.Clear();
  out.width = width;
  out.height = height;
  const QualityLevel& q = QualitySettings::current();
  out.quality = {q.renderScale, q.msaa, q.anisotropicCap, q.beamSteps, q.beamDivisor, q.shadowMapSize, q.normalMaps};
  out.post = PostProcessVolume::Evaluate();
  FilmEffects(q.filmEffects, out.post);
  out.brightness = Screen::brightness();
  if (!cam || width <= 0 || height <= 0) return;
  out.hasCamera = true;

  const float aspect = static_cast<float>(width) / static_cast<float>(height);
  out.view = cam->viewMatrix();
  out.proj = cam->projectionMatrix(aspect);
  out.viewProj = out.proj * out.view;
  out.invViewProj = glm::inverse(out.viewProj);
  const Vec3 camPos = cam->transform().position();
  out.camPos = camPos;
  out.skyDistance = std::min(cam->farClipPlane, 60.0f);
  out.background = ToLinear(cam->backgroundColor);
  out.ambient = ToLinear(RenderSettings::Get().ambientLight);
  out.fogColor = ToLinear(RenderSettings::Get().fogColor);
  out.fogDensity = RenderSettings::Get().fog ? std::max(RenderSettings::Get().fogDensity, 0.0f) : 0.0f;
  // The air scatters more the thicker the fog; a faint floor keeps beams visible in thin fog.
  out.scatter = RenderSettings::Get().fog ? 0.004f + out.fogDensity * 0.15f : 0.0f;
  // exp(-(density * d)^2) = share  =>  d = sqrt(-ln share) / density
  if (out.fogDensity > 0 && fogCulling) out.fogOpaqueDistance = std::sqrt(-std::log(kFogOpaqueShare)) / out.fogDensity;

  // Lights, and the spot light casting the shadow: the strongest near the eye.
  const Light* shadowLight = nullptr;
  if (q.shadowMapSize > 0) {
    float best = -1;
    for (Component* c : engine_.AllOfKind(Light::StaticKind())) {
      auto* l = static_cast<Light*>(c);
      if (l->destroyRequested() || !l->isActiveAndEnabled() || l->intensity <= 0 || !l->shadows ||
          l->type != LightType::Spot)
        continue;
      const float strength = l->intensity / (1 + glm::distance(l->transform().position(), camPos));
      if (strength > best) shadowLight = l, best = strength;
    }
  }
  for (Component* c : engine_.AllOfKind(Light::StaticKind())) {
    auto* l = static_cast<Light*>(c);
    if (l->destroyRequested() || !l->isActiveAndEnabled() || l->intensity <= 0) continue;
    ++out.sceneLights;
    RenderLight g;
    const Transform& t = l->transform();
    g.position = t.position();
    g.range = std::max(l->range, 0.01f);
    const Vec3 rad = ToLinear(l->color) * l->intensity;
    g.strength = l->intensity * std::max({l->color.r, l->color.g, l->color.b});
    const Vec3 fwd = Normalize(t.forward());
    const float outer = std::clamp(l->spotAngle, 1.0f, 179.0f) * 0.5f * kDeg2Rad;
    const float inner = outer * (1 - std::clamp(l->spotSoftness, 0.0f, 1.0f));
    switch (l->type) {
      case LightType::Directional:
        g.directional = true;
        g.pos = Vec4(-fwd, 1);
        break;
      case LightType::Spot: g.pos = Vec4(g.position, 0); break;
      case LightType::Point: g.pos = Vec4(g.position, 2); break;
    }
    g.color = Vec4(rad, 1.0f / g.range);
    g.spot = Vec4(fwd, std::cos(outer));
    g.spot2 = Vec4(std::cos(std::min(inner, outer - 0.001f)), l == shadowLight ? 1 : 0, 0, 0);
    out.lights.push_back(g);
    if (!g.directional && l->scattering > 0 && out.fogDensity > 0) {
      RenderLight b = g;
      b.color = Vec4(rad * l->scattering, 1.0f / g.range);
      // Lights near the eye matter most to what the view ray crosses.
      const float d = std::max(glm::distance(g.position, camPos) - g.range, 0.0f);
      b.strength = g.strength * l->scattering / (1 + d * d);
      out.beams.push_back(b);
    }
  }
  std::sort(out.beams.begin(), out.beams.end(),
            [](const RenderLight& a, const RenderLight& b) { return a.strength > b.strength; });
  if (out.beams.size() > static_cast<size_t>(kMaxBeams)) out.beams.resize(kMaxBeams);

  // The shadow map sees every opaque lit surface in the light's cone, whatever the camera sees.
  if (shadowLight) {
    out.shadows = true;
    const Transform& t = shadowLight->transform();
    const Mat4 world = glm::translate(Mat4(1), t.position()) * glm::mat4_cast(t.rotation());
    const Mat4 view = glm::scale(Mat4(1), Vec3{1, 1, -1}) * glm::inverse(world);
    const float fov = std::clamp(shadowLight->spotAngle + 2.0f, 2.0f, 170.0f) * kDeg2Rad;
    out.shadowViewProj = glm::perspective(fov, 1.0f, 0.05f, std::max(shadowLight->range, 0.1f)) * view;
    const Mat4 bias = glm::translate(Mat4(1), Vec3(0.5f)) * glm::scale(Mat4(1), Vec3(0.5f));
    out.shadowMatrix = bias * out.shadowViewProj;
    Vec4 planes[6];
    ExtractPlanes(out.shadowViewProj, planes);
    for (Component* c : engine_.AllOfKind(MeshRenderer::StaticKind())) {
      auto* r = static_cast<MeshRenderer*>(c);
      if (r->destroyRequested() || !r->isActiveAndEnabled() || !r->castShadows || !r->mesh ||
          r->mesh->subMeshes.empty())
        continue;
      const Bounds b = r->bounds();
      if (!SphereVisible(planes, b.center, glm::length(b.extents))) continue;
      const Mesh* mesh = r->mesh.get();
      const Mat4 model = r->transform().localToWorld();
      for (size_t i = 0; i < r->sharedMaterials.size(); ++i) {
        const Material* m = r->sharedMaterials[i].get();
        if (!m || m->blended() || m->shader == MaterialShader::Unlit) continue;
        const SubMesh& sub = mesh->subMeshes[std::min(i, mesh->subMeshes.size() - 1)];
        out.casters.push_back({mesh, sub.firstIndex, sub.indexCount, model});
      }
    }
  }

  Vec4 planes[6];
  ExtractPlanes(out.viewProj, planes);
  // Out of view or lost in the fog: the box's nearest point past the opaque distance.
  auto culled = [&](const Vec3& center, const Vec3& extents, float radius) {
    if (!SphereVisible(planes, center, radius)) return ++out.culledFrustum, true;
    if (out.fogOpaqueDistance > 0 &&
        glm::length(glm::max(glm::abs(camPos - center) - extents, Vec3(0))) > out.fogOpaqueDistance)
      return ++out.culledFog, true;
    return false;
  };
  // Dust the beams catch (each DustMotes keeps only what its cone lights).
  for (Component* c : engine_.AllOfKind(DustMotes::StaticKind())) {
    auto* dm = static_cast<DustMotes*>(c);
    if (!dm || dm->destroyRequested() || !dm->isActiveAndEnabled() || dm->visible().empty()) continue;
    const Light* l = dm->light ? dm->light.get() : dm->object().Get<Light>();
    if (!l) continue;
    const Vec3 tint = ToLinear(l->color);
    for (const DustMotes::Mote& m : dm->visible())
      if (SphereVisible(planes, m.position, dm->size)) out.motes.push_back({m.position, dm->size, tint * m.light});
  }
  // Decals in view, with their world boxes for finding the surfaces they lie on.
  decalBoxes_.clear();
  for (Component* c : engine_.AllOfKind(Decal::StaticKind())) {
    auto* dc = static_cast<Decal*>(c);
    if (!dc || dc->destroyRequested() || !dc->isActiveAndEnabled() || !dc->texture || dc->color.a <= 0) continue;
    if (out.decals.size() >= 255) break;
    Vec3 center, extents;
    dc->WorldBox(center, extents);
    if (!SphereVisible(planes, center, glm::length(extents))) continue;
    if (!out.decalSheet) out.decalSheet = dc->texture.get();
    out.decals.push_back({dc->worldToBox(), dc->rect, dc->color});
    decalBoxes_.push_back({center, extents});
  }
  for (Component* c : engine_.AllOfKind(MeshRenderer::StaticKind())) {
    auto* r = static_cast<MeshRenderer*>(c);
    if (r->destroyRequested() || !r->isActiveAndEnabled() || !r->mesh || r->mesh->subMeshes.empty()) continue;
    const Mesh* mesh = r->mesh.get();
    const Bounds b = r->bounds();
    const float radius = glm::length(b.extents);
    if (culled(b.center, b.extents, radius)) continue;
    // The decals whose boxes meet this one (opaque lit surfaces take them).
    uint8_t decalCount = 0, decals[kMaxDecalsPerItem] = {};
    for (size_t k = 0; k < decalBoxes_.size() && decalCount < kMaxDecalsPerItem; ++k) {
      const Vec3 gap = glm::abs(decalBoxes_[k].center - b.center) - decalBoxes_[k].extents - b.extents;
      if (gap.x <= 0 && gap.y <= 0 && gap.z <= 0) decals[decalCount++] = static_cast<uint8_t>(k);
    }
    const Mat4 model = r->transform().localToWorld();
    const bool mirrored = glm::determinant(glm::mat3(model)) < 0;
    const float depth = glm::distance(b.center, camPos);
    ++out.objects;
    for (size_t i = 0; i < r->sharedMaterials.size(); ++i) {
      const Material* m = r->sharedMaterials[i].get();
      if (!m) continue;
      RenderItem d;
      const SubMesh& sub = mesh->subMeshes[std::min(i, mesh->subMeshes.size() - 1)];
      d.mesh = mesh;
      d.firstIndex = sub.firstIndex;
      d.indexCount = sub.indexCount;
      d.material = m;
      d.model = model;
      d.mirrored = mirrored;
      d.uvTransform = Vec4(m->tiling, 0, 0);
      d.color = Color(m->color.r, m->color.g, m->color.b, m->opacity());
      if (d.color.a <= 0.002f) continue;
      d.maps[static_cast<int>(MaterialMap::Albedo)] = m->mainTexture.get();
      d.maps[static_cast<int>(MaterialMap::Normal)] = m->normalMap.get();
      d.texMode = m->mainTexture ? TexMode::Texture : TexMode::None;
      d.worldUv = m->worldMapped;
      d.emission = ToLinear(m->emission);
      const float smooth = std::clamp(m->smoothness, 0.0f, 1.0f);
      const float exponent = std::exp2(10.0f * smooth + 1.0f);
      d.specular = {exponent, smooth * (exponent + 8.0f) / 64.0f};
      d.lit = m->shader == MaterialShader::Lit;
      d.cull = !m->doubleSided;
      d.blended = m->blended();
      d.depth = depth;
      d.center = b.center;
      d.extents = b.extents;
      d.radius = radius;
      if (!d.blended && d.lit) {
        d.decalCount = decalCount;
        std::copy(decals, decals + decalCount, d.decals);
      }
      (d.blended ? out.blended : out.opaque).push_back(d);
    }
  }
  for (Component* c : engine_.AllOfKind(SpriteRenderer::StaticKind())) {
    auto* s = static_cast<SpriteRenderer*>(c);
    if (s->destroyRequested() || !s->isActiveAndEnabled() || !s->sprite || !s->sprite->texture) continue;
    const Sprite& sp = *s->sprite;
    const Bounds b = s->bounds();
    const float radius = glm::length(b.extents);
    if (culled(b.center, b.extents, radius)) continue;
    const Bounds local = sp.bounds();
    const Mesh* quad = Mesh::Primitive("quad").get();
    RenderItem d;
    d.mesh = quad;
    d.firstIndex = quad->subMeshes[0].firstIndex;
    d.indexCount = quad->subMeshes[0].indexCount;
    d.model = s->transform().localToWorld() *
              glm::scale(Mat4(1), Vec3{local.size().x * (s->flipX ? -1 : 1), local.size().y * (s->flipY ? -1 : 1), 1});
    d.mirrored = glm::determinant(glm::mat3(d.model)) < 0;
    const float tw = static_cast<float>(sp.texture->width()), th = static_cast<float>(sp.texture->height());
    d.uvTransform = Vec4(sp.rect.z / tw, sp.rect.w / th, sp.rect.x / tw, sp.rect.y / th);
    d.color = s->color;
    d.maps[static_cast<int>(MaterialMap::Albedo)] = sp.texture.get();
    d.texMode = TexMode::Texture;
    d.blended = true;
    d.center = b.center;
    d.extents = b.extents;
    d.radius = radius;
    d.depth = glm::distance(b.center, camPos);
    ++out.objects;
    out.blended.push_back(d);
  }
  for (Component* c : engine_.AllOfKind(TextMesh::StaticKind())) {
    auto* t = static_cast<TextMesh*>(c);
    if (t->destroyRequested() || !t->isActiveAndEnabled() || !t->visible || t->text.empty()) continue;
    RenderItem d;
    using A = TextMeshAnchor;
    const A a = t->anchor;
    d.text = {t->text, t->font, t->characterSize, a == A::UpperCenter || a == A::MiddleCenter || a == A::LowerCenter,
              static_cast<uint8_t>(a == A::UpperLeft || a == A::UpperCenter ? 0 : a == A::MiddleLeft || a == A::MiddleCenter ? 1 : 2)};
    d.model = t->transform().localToWorld();
    d.mirrored = glm::determinant(glm::mat3(d.model)) < 0;
    d.color = t->color;
    d.texMode = TexMode::Glyphs;
    d.blended = true;
    d.center = t->transform().position();
    d.depth = glm::distance(d.center, camPos);
    ++out.objects;
    out.blended.push_back(d);
  }

  const int maxLights = q.pixelLightCount;
  for (std::vector<const void*>& o : ordinals_) o.clear();
  uint32_t order = 0;
  for (RenderItem& d : out.opaque) {
    if (d.lit) PickLights(out.lights, d, maxLights), ++out.litItems, out.litItemLights += d.lightCount;
    // 12 bits each of texture, material and mesh, then the top 28 bits of the depth.
    const uint64_t tex = std::min<uint64_t>(Ordinal(ordinals_[0], d.maps[0]), 0xfff);
    const uint64_t mat = std::min<uint64_t>(Ordinal(ordinals_[1], d.material), 0xfff);
    const uint64_t mesh = std::min<uint64_t>(Ordinal(ordinals_[2], d.mesh), 0xfff);
    d.sortKey = tex << 52 | mat << 40 | mesh << 28 | DepthBits(d.depth) >> 4;
    d.order = order++;
  }
  for (RenderItem& d : out.blended) {
    if (d.lit) PickLights(out.lights, d, maxLights), ++out.litItems, out.litItemLights += d.lightCount;
    d.sortKey = static_cast<uint64_t>(~DepthBits(d.depth)) << 32;
    d.order = order++;
  }
  // The gather order breaks ties, so equal keys draw the same way every run.
  auto byKey = [](const RenderItem& a, const RenderItem& b) {
    return a.sortKey != b.sortKey ? a.sortKey < b.sortKey : a.order < b.order;
  };
  std::sort(out.opaque.begin(), out.opaque.end(), byKey);
  std::sort(out.blended.begin(), out.blended.end(), byKey);
}

}  // namespace engine
