// The `render:` scene section and the global render settings.
#include "render/render_settings.h"

#include <memory>

#include "content/loader.h"
#include "core/scene.h"

namespace engine {

// Carries a scene's render section from its file to the global RenderSettings. Reading only stores
// the values with the scene; ApplySceneRenderSettings() copies them to the globals later, so
// building one scene does not alter the look of another.
void RenderSettingsData::Describe(Schema<RenderSettingsData>& s) {
  s.field("ambient", &RenderSettingsData::ambient);
  s.field("fog", &RenderSettingsData::fog);
  s.field("fogColor", &RenderSettingsData::fogColor);
  s.field("fogDensity", &RenderSettingsData::fogDensity);
}

void RenderSettingsData::Apply() const {
  RenderSettings::ambientLight = ambient;
  RenderSettings::fog = fog;
  RenderSettings::fogColor = fogColor;
  // A negative density is reported on load but still stored. Exp2 fog squares it, so -0.05 would
  // look like 0.05 without this floor.
  RenderSettings::fogDensity = fogDensity < 0 ? 0 : fogDensity;
}

void RenderSettings::Reset() { RenderSettingsData{}.Apply(); }

void RegisterRenderSection() {
  RegisterSceneSection({"render", [](const Node& node, Scene& scene, LoadContext& ctx) {
                          auto d = std::make_shared<RenderSettingsData>();
                          FieldCodec<RenderSettingsData>::Read(node, *d, ctx);
                          if (d->fogDensity < 0) ctx.Error(node["fogDensity"], "fogDensity must be 0 or more");
                          // Kept with the scene itself, so it goes when the scene goes.
                          scene.extras.emplace_back("render", d);
                        }});
}

void ApplySceneRenderSettings(const Scene& scene) {
  // The key must match the one used when storing. Without a section the defaults return, so the
  // previous scene's fog does not linger.
  if (auto d = scene.Extra<RenderSettingsData>("render")) d->Apply();
  else RenderSettings::Reset();
}

void ForgetSceneRenderSettings(const Scene&) {}

}  // namespace engine
