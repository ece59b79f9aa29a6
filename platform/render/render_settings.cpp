// The `render:` scene section and the global render settings.
#include "render/render_settings.h"

#include <memory>

#include "content/loader.h"
#include "content/record_names.h"
#include "core/engine.h"
#include "core/scene.h"

namespace engine {

// Scene settings pass through two stages: the section reader parses the node into a
// RenderSettingsData held in the scene's extras, and ApplySceneRenderSettings later copies it into
// the current engine's RenderSettings. Loading a scene therefore leaves the live values alone
// until it is applied. Nothing is copied back, so changes made during play do not alter the
// scene's stored data.
void RenderSettingsData::Describe(Schema<RenderSettingsData>& s) {
  s.field("ambient", &RenderSettingsData::ambient)
      .doc("light reaching every surface from everywhere (0..1 each)");
  s.field("fog", &RenderSettingsData::fog).doc("distance fog on");
  s.field("fogColor", &RenderSettingsData::fogColor).doc("colour far surfaces fade to (0..1 each)");
  s.field("fogDensity", &RenderSettingsData::fogDensity)
      .doc("exponential fog density")
      .unit("1/units")
      .min(0);
}

void RenderSettingsData::Apply() const {
  RenderSettings& r = RenderSettings::Get();
  r.ambientLight = ambient;
  r.fog = fog;
  r.fogColor = fogColor;
  r.fogDensity = fogDensity;
}

RenderSettings& RenderSettings::Get() {
  // One static shared by all callers outside an engine; values written there persist until
  // overwritten.
  static RenderSettings none;
  return Engine::HasCurrent() ? Engine::Current().State<RenderSettings>() : none;
}

// The defaults come from RenderSettingsData's initialisers, so those must stay equal to
// RenderSettings' own.
void RenderSettings::Reset() { RenderSettingsData{}.Apply(); }

void RegisterRenderSection() {
  NameRecord<RenderSettingsData>("RenderSettingsData");
  RegisterSceneSection({"render", [](const Node& node, Scene& scene, LoadContext& ctx) {
                          auto d = std::make_shared<RenderSettingsData>();
                          FieldCodec<RenderSettingsData>::Read(node, *d, ctx);
                          // Kept with the scene itself, so it goes when the scene goes.
                          scene.extras.emplace_back("render", d);
                        }});
}

void ApplySceneRenderSettings(const Scene& scene) {
  // The key must match the one the section reader stores under.
  if (auto d = scene.Extra<RenderSettingsData>("render")) d->Apply();
  else RenderSettings::Reset();
}

void ForgetSceneRenderSettings(const Scene&) {}

}  // namespace engine
