// The items' kinds: pickups, the inventory, gated objects, pages and the closet.
#include "game/items/battery_pickup.h"
#include "game/items/car_keys.h"
#include "game/items/carscript.h"
#include "game/items/close_page.h"
#include "game/items/closet_controller.h"
#include "game/items/collectable_item.h"
#include "game/items/crate_change.h"
#include "game/items/end_door.h"
#include "game/items/hillend.h"
#include "game/items/icon_click_handler.h"
#include "game/items/interactive_object.h"
#include "game/items/multi_click_trigger.h"
#include "game/items/page_manager.h"
#include "game/items/page_pickup.h"
#include "game/items/pickup_manager.h"
#include "game/kinds.h"

// Adds the item component types to the engine's kind table, one Add call per type, in alphabetical
// order ignoring case. A new item component needs its header included above and its own Add line
// here. RegisterGame makes this call after the engine facilities and after the player and creature
// kinds, so those are already registered when the items are added.
void RegisterItemKinds() {
  engine::Kinds::Add<BatteryPickup>();
  engine::Kinds::Add<CarKeys>();
  engine::Kinds::Add<carscript>();
  engine::Kinds::Add<ClosePage>();
  engine::Kinds::Add<ClosetController>();
  engine::Kinds::Add<CollectableItem>();
  engine::Kinds::Add<CrateChange>();
  engine::Kinds::Add<EndDoor>();
  engine::Kinds::Add<Hillend>();
  engine::Kinds::Add<IconClickHandler>();
  engine::Kinds::Add<InteractiveObject>();
  engine::Kinds::Add<MultiClickTrigger>();
  engine::Kinds::Add<PageManager>();
  engine::Kinds::Add<PagePickup>();
  engine::Kinds::Add<PickupManager>();
}
