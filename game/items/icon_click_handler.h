// IconClickHandler: makes the inventory icons clickable; a clicked battery icon recharges the
// flashlight and frees its slot.
#pragma once
#include <vector>

#include "content/codecs.h"
#include "content/schema.h"
#include "render/texture.h"

namespace engine {
class RawImage;
}
class FlashlightPickup;

class IconClickHandler : public engine::Component {
  GLOAM_COMPONENT(IconClickHandler, engine::Component)
 public:
  engine::Asset<engine::Texture> batteryTexture;
  float batteryIncrease = 70;
  engine::Ref<FlashlightPickup> flashlight;
  std::vector<engine::Ref<engine::RawImage>> inventoryIcons;

  static void Describe(engine::Schema<IconClickHandler>& s);
  void OnStart() override;
  void OnIconClick(engine::RawImage* clickedIcon);
};
