// The `render:` scene section and the global render settings.
#include "render/render_settings.h"

#include <mutex>
#include <unordered_map>

#include "content/loader.h"
#include "core/scene.h"

namespace engine {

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
  RenderSettings::fogDensity = fogDensity < 0 ? 0 : fogDensity;
}

void RenderSettings::Reset() { RenderSettingsData{}.Apply(); }

namespace {
// Sections by the scene they were read for; kept until that scene unloads. (Scenes are built on
// the main thread, but the map is guarded anyway: it costs nothing.)
std::mutex mu;
std::unordered_map<const Scene*, RenderSettingsData>& Sections() {
  static std::unordered_map<const Scene*, RenderSettingsData> m;
  return m;
}

[[maybe_unused]] const bool registered = [] {
  RegisterSceneSection({"render", [](const YAML::Node& node, Scene& scene, LoadContext& ctx) {
                          RenderSettingsData d;
                          FieldCodec<RenderSettingsData>::Read(node, d, ctx);
                          if (d.fogDensity < 0) ctx.Error(node["fogDensity"], "fogDensity must be 0 or more");
                          std::lock_guard lock(mu);
                          Sections()[&scene] = d;
                        }});
  return true;
}();
}  // namespace

void ApplySceneRenderSettings(const Scene& scene) {
  std::lock_guard lock(mu);
  auto it = Sections().find(&scene);
  if (it != Sections().end()) it->second.Apply();
  else RenderSettings::Reset();
}

void ForgetSceneRenderSettings(const Scene& scene) {
  std::lock_guard lock(mu);
  Sections().erase(&scene);
}

}  // namespace engine
