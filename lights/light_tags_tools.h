// Content tools of the light toolkit: the content checker's light checks and the tag list fixer
// behind `gloam fix-light-tags FILE`.
#pragma once
#include <string>

namespace engine {
class Scene;
class LoadContext;
}  // namespace engine

namespace Quorvel {

// Rewrites a tag list file with its validated names (leading comment lines kept), printing
// every change. 0 when the file is valid or was rewritten, 1 when it cannot be read, parsed or
// written (the file is then left as it was).
int FixLightTagsFile(const std::string& path);

// Warnings for one loaded scene: tag lists its managers use that validation would change,
// light tags stored in Tag fields that no declared list holds, group lights also driven by a
// LightController, and switch off angles that can never be read back. Changes nothing.
void CheckLightContent(engine::Scene& scene, engine::LoadContext& ctx);

// Registers CheckLightContent with the content checker once; later calls do nothing. The
// toolkit calls it at start-up, so wiring it again is harmless.
void RegisterLightContentCheck();

}  // namespace Quorvel
