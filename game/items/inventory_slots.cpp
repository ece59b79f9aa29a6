// The inventory slot row's operations over icons and slot frames.
#include "game/items/inventory_slots.h"

namespace items {
using namespace engine;

// Keeps the inventory directly in the on-screen icons, with no separate item list. Place and Clear
// change picture and active flag together; Holds and Consume search by picture, while FirstFree
// and IsFull search by the flag.
RawImage* IconOf(const SceneObject& frame) { return frame.GetInChildren<RawImage>(true); }

void Place(RawImage& icon, const Picture& picture) {
  icon.texture = picture;
  icon.object().SetActive(true);
}

void Clear(RawImage& icon) {
  icon.texture = {};
  icon.object().SetActive(false);
}

bool Holds(std::span<const Icon> icons, const Picture& picture) {
  for (const Icon& icon : icons)
    if (icon && SamePicture(icon->texture, picture)) return true;
  return false;
}

bool Consume(std::span<const Icon> icons, const Picture& picture) {
  for (const Icon& icon : icons)
    if (icon && SamePicture(icon->texture, picture)) {
      // Stopping at the first match spends one item: with two equal keys in the row, the second
      // stays.
      Clear(*icon);
      return true;
    }
  return false;
}

RawImage* FirstFree(std::span<const Ref<Image>> frames) {
  for (const Ref<Image>& frame : frames) {
    if (!frame) continue;
    // IconOf has to include inactive objects, because a free icon is a hidden one.
    if (RawImage* icon = IconOf(frame->object()); icon && IsFree(*icon)) return icon;
  }
  return nullptr;
}

bool IsFull(std::span<const Ref<Image>> frames) { return FirstFree(frames) == nullptr; }

}  // namespace items
