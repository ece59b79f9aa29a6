// IconClickHandler: each icon gets its own click entry bound to that icon. A battery clicked
// with no flashlight to charge is kept rather than used up for nothing.
#include "game/items/icon_click_handler.h"

#include "game/items/inventory_slots.h"
#include "game/player/flashlight_pickup.h"
#include "ui/event_trigger.h"
#include "ui/raw_image.h"

using namespace engine;

// Turns inventory icons into buttons that spend batteries on the flashlight. OnStart binds one
// click listener per icon, and each click goes to OnIconClick, which checks the picture, then
// charges the flashlight and frees the slot.
void IconClickHandler::Describe(Schema<IconClickHandler>& s) {
  s.group("Settings");
  s.field("batteryTexture", &IconClickHandler::batteryTexture).doc("the battery's item picture").required();
  s.field("batteryIncrease", &IconClickHandler::batteryIncrease)
      .doc("charge added per battery, in the flashlight's charge units");
  s.group("References");
  s.field("flashlight", &IconClickHandler::flashlight)
      .doc("the flashlight recharged; without it battery icons are kept");
  s.field("inventoryIcons", &IconClickHandler::inventoryIcons)
      .doc("the icons of the inventory row made clickable");
}
GLOAM_REGISTER(IconClickHandler)

void IconClickHandler::OnStart() {
  Ref<IconClickHandler> self = this;
  for (const Ref<RawImage>& icon : inventoryIcons) {
    if (!icon) continue;
    // An existing trigger is reused, so listeners already on it keep working beside this one.
    EventTrigger* trigger = icon->object().Get<EventTrigger>();
    if (!trigger) trigger = icon->object().Add<EventTrigger>();
    // Each listener gets its own Ref copy, since the loop's reference ends with the pass; the copy
    // also reveals an icon destroyed later.
    Ref<RawImage> target = icon;
    trigger->AddListener(EventTriggerType::PointerClick, [self, target](Vec2) {
      if (self && target) self->OnIconClick(target.get());
    });
  }
}

void IconClickHandler::OnIconClick(RawImage* clickedIcon) {
  // A hidden icon is a free slot, so it is turned away whatever its picture says.
  if (!clickedIcon || !items::SamePicture(clickedIcon->texture, batteryTexture) ||
      !clickedIcon->object().activeSelf())
    return;
  if (!flashlight) return;
  flashlight->AddBattery(batteryIncrease);
  items::Clear(*clickedIcon);
}
