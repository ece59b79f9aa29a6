// What one camera sees this frame, as plain data: the render world fills it from the scene's
// components and settings, the back end draws it and reads nothing else. Every array keeps its
// capacity from frame to frame, so a steady scene gathers without allocating.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/math.h"
#include "render/post_process_volume.h"

namespace engine {

class Mesh;
class Material;
class Texture;

constexpr int kMaxLightsPerItem = 8;  // point and spot lights per drawn item
constexpr int kMaxBeams = 4;          // lights scattering in fog, per frame
constexpr int kMaxDecalsPerItem = 4;  // decals laid on one drawn item

// One light in the form the shaders take it.
struct RenderLight {
  Vec4 pos;     // xyz position (directional: the direction towards the light), w type: 0 spot, 1 directional, 2 point
  Vec4 color;   // rgb linear radiance, w 1/range
  Vec4 spot;    // xyz direction, w cos(outer half-angle)
  Vec4 spot2;   // x cos(inner half-angle), y 1 for the light casting the frame's shadow
  Vec3 position;
  float range = 0;
  float strength = 0;  // intensity times the brightest channel, for picking
  bool directional = false;
};

// The pictures a material draws with, by slot. Slots a material does not use stay null.
enum class MaterialMap : uint8_t { Albedo, Normal, Count };
constexpr int kMaterialMaps = static_cast<int>(MaterialMap::Count);

enum class TexMode : uint8_t { None, Texture, Glyphs };

// A decal as the shaders take it.
struct RenderDecal {
  Mat4 worldToBox{1};     // world to the box's -0.5..0.5
  Vec4 rect{0, 0, 1, 1};  // its part of the sheet
  Color color{1, 1, 1, 1};
};

// A speck of dust in a beam: drawn as a soft point, added to what is behind it.
struct RenderMote {
  Vec3 position{0, 0, 0};
  float radius = 0.01f;  // world units
  Vec3 color{0, 0, 0};   // linear, the light it catches
};

// A world-space text run in the item's x/y plane; the back end lays out the glyphs with its font
// atlas, lines `characterSize` tall.
struct RenderText {
  std::string_view text, font;
  float characterSize = 0;
  bool centered = false;  // each line centred on x = 0, else starting there
  uint8_t vertical = 0;   // where y = 0 is: 0 the top line, 1 the middle, 2 under the bottom line
};

struct RenderItem {
  const Mesh* mesh = nullptr;  // null for text
  uint32_t firstIndex = 0, indexCount = 0;
  const Material* material = nullptr;  // null for sprites and text
  const Texture* maps[kMaterialMaps] = {};
  TexMode texMode = TexMode::None;
  RenderText text;
  Mat4 model{1};
  Vec4 uvTransform{1, 1, 0, 0};  // xy scale, zw offset
  Color color{1, 1, 1, 1};       // display space, a = opacity
  Vec3 emission{0, 0, 0};        // linear
  Vec2 specular{0, 0};           // x exponent, y strength
  bool lit = false, cull = true, blended = false, mirrored = false;
  bool worldUv = false;  // uv from world position (the material is worldMapped)
  Vec3 center{0, 0, 0}, extents{0, 0, 0};  // world box
  float radius = 0;
  float depth = 0;  // distance from the camera to the box's centre
  // Indices into RenderList::lights, strongest first but for the shadowing light, which goes
  // first when the item has it (shadowed); only lit items have any.
  uint8_t lightCount = 0;
  uint8_t lights[kMaxLightsPerItem] = {};
  bool shadowed = false;
  // Indices into RenderList::decals of the decals whose boxes meet this item's (opaque items).
  uint8_t decalCount = 0;
  uint8_t decals[kMaxDecalsPerItem] = {};
  // Opaque: state first (lit, texture, material, mesh), then near to far; blended: far to near.
  uint64_t sortKey = 0;
  uint32_t order = 0;  // gather order, for ties
};

// A depth-only draw from the shadowing light.
struct ShadowCaster {
  const Mesh* mesh = nullptr;
  uint32_t firstIndex = 0, indexCount = 0;
  Mat4 model{1};
};

// The frame's numbers for the back end: the quality level as it applies to this frame.
struct RenderQuality {
  float renderScale = 1;
  int msaa = 0;
  int anisotropicCap = 1;
  int beamSteps = 8;
  int beamDivisor = 4;
  int shadowMapSize = 0;
  bool normalMaps = false;  // surfaces lit through their normal maps (else flat)
};

struct RenderList {
  bool hasCamera = false;
  int width = 0, height = 0;  // the window, in pixels
  RenderQuality quality;
  // The camera.
  Mat4 view{1}, proj{1}, viewProj{1}, invViewProj{1};
  Vec3 camPos{0, 0, 0};
  float skyDistance = 60;    // how far view rays that hit nothing gather beams
  Vec3 background{0, 0, 0};  // linear, where nothing is drawn and there is no fog
  // Scene settings, linear.
  Vec3 ambient{0, 0, 0};
  Vec3 fogColor{0, 0, 0};
  float fogDensity = 0;  // 0 = no fog
  float scatter = 0;     // the air's scattering coefficient
  // Past this distance from the camera fog hides everything: nothing there is drawn.
  float fogOpaqueDistance = 0;  // 0 = no limit
  std::vector<RenderLight> lights;
  std::vector<RenderLight> beams;  // lights scattering in fog, strongest first, at most kMaxBeams
  // The spot light casting this frame's shadow, and what it sees.
  bool shadows = false;
  Mat4 shadowViewProj{1};
  Mat4 shadowMatrix{1};  // world to shadow-map texture space
  std::vector<ShadowCaster> casters;
  std::vector<RenderItem> opaque, blended;  // each sorted by its key
  std::vector<RenderDecal> decals;          // in view, at most 255
  const Texture* decalSheet = nullptr;      // the picture every decal takes its part of
  std::vector<RenderMote> motes;            // dust the beams catch
  PostProcessState post;
  float brightness = 1;  // the player's: the post pass raises the picture to 1 / this
  // Counters: renderers in the list, enabled lights in the scene, and what culling took out.
  int objects = 0, sceneLights = 0, culledFrustum = 0, culledFog = 0;
  int litItems = 0, litItemLights = 0;  // lit items, and the lights they were given in all

  void Clear();
};

}  // namespace engine
