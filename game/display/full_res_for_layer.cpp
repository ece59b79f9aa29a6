// FullResForLayer: a texture shared by several images is treated once per image; repeats change
// nothing.
#include "game/display/full_res_for_layer.h"

#include "content/codecs.h"
#include "core/engine.h"
#include "core/log.h"
#include "render/texture.h"
#include "ui/image.h"

// Sharpens the textures of interface images on one named layer, once at start. OnStart turns the
// layer name into an index, and SetFullResForUI walks the images found and changes those on that
// layer.
void FullResForLayer::Describe(engine::Schema<FullResForLayer>& s) {
  s.field("targetLayerName", &FullResForLayer::targetLayerName)
      .doc("the layer whose interface images are treated");
  s.state("targetLayerIndex", &FullResForLayer::targetLayerIndex)
      .doc("the layer targetLayerName names; -1 when unknown");
}
GLOAM_REGISTER(FullResForLayer)

void FullResForLayer::OnStart() {
  targetLayerIndex = engine::Layers::NameToLayer(targetLayerName);
  // An unknown name ends the work here, before -1 could be compared with the images' layers.
  if (targetLayerIndex == -1) {
    engine::Log::Error("Layer not found: " + targetLayerName);
    return;
  }
  SetFullResForUI();
}

void FullResForLayer::SetFullResForUI() {
  for (engine::Image* image : engine::FindAll<engine::Image>()) {
    if (image->object().layer() != targetLayerIndex || !image->mainTexture()) continue;
    engine::Texture* tex = image->mainTexture().get();
    tex->filterMode = engine::FilterMode::Trilinear;
    tex->anisoLevel = 16;
    // Only 2D textures are applied again; other kinds still get the filter and anisotropy settings
    // above.
    if (tex->dimension() == engine::TextureDimension::Tex2D) tex->Apply(false, true);
  }
  engine::Log::Info("Full resolution applied to all UI textures in layer: " + targetLayerName);
}
