// The render facility's kinds, world and scene section.
#include "render/kinds.h"

#include "content/kinds.h"
#include "render/camera.h"
#include "render/decal.h"
#include "render/dust_motes.h"
#include "render/light.h"
#include "render/mesh_renderer.h"
#include "render/post_process_volume.h"
#include "render/sprite.h"
#include "render/text_mesh.h"
#include "render/texture.h"

namespace engine {

void RegisterRenderWorld();
void RegisterRenderSection();

void RegisterRender() {
  RegisterContent();
  RegisterRenderWorld();
  RegisterRenderSection();
  // Pictures are loaded by name: the interface holds them without seeing this type.
  AssetCache::AddLoader(AssetType<Texture>::Name(),
                        [](const std::string& full, const std::string& rel, std::string& error) {
                          return std::static_pointer_cast<void>(Texture::LoadAsset(full, rel, error));
                        });
  Kinds::Add<Camera>();
  Kinds::Add<Decal>();
  Kinds::Add<DustMotes>();
  Kinds::Add<Light>();
  Kinds::Add<MeshRenderer>();
  Kinds::Add<PostProcessVolume>();
  Kinds::Add<SpriteRenderer>();
  Kinds::Add<TextMesh>();
}

}  // namespace engine
