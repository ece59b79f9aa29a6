// The render facility's kinds, world and scene section.
#include "render/kinds.h"

#include "content/kinds.h"
#include "render/camera.h"
#include "render/light.h"
#include "render/mesh_renderer.h"
#include "render/post_process_volume.h"
#include "render/sprite.h"
#include "render/text_mesh.h"

namespace engine {

void RegisterRenderWorld();
void RegisterRenderSection();

void RegisterRender() {
  RegisterContent();
  RegisterRenderWorld();
  RegisterRenderSection();
  Kinds::Add<Camera>();
  Kinds::Add<Light>();
  Kinds::Add<MeshRenderer>();
  Kinds::Add<PostProcessVolume>();
  Kinds::Add<SpriteRenderer>();
  Kinds::Add<TextMesh>();
}

}  // namespace engine
