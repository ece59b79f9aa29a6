// The inventory slot row: the inventory is the state of on-screen slot icons, and an item is
// known by its picture. Every item component reads and writes the row through these calls.
//
// The rule that keeps the row consistent: a free slot's icon is hidden (its own active flag off)
// and has no picture; a taken slot's icon is shown and has one. Place and Clear keep it.
#pragma once
#include <span>
#include <vector>

#include "content/codecs.h"
#include "core/object.h"
#include "core/ref.h"
#include "render/texture.h"
#include "ui/image.h"
#include "ui/raw_image.h"

namespace items {

using Picture = engine::Asset<engine::Texture>;
using Icon = engine::Ref<engine::RawImage>;

// Same texture asset, or both absent.
inline bool SamePicture(const Picture& a, const Picture& b) { return a == b; }

// The icon of a slot frame: the first raw image in the frame's object and its descendants,
// depth first, inactive ones included. Null when the frame has none.
engine::RawImage* IconOf(const engine::SceneObject& frame);

// Free: the icon's own object is inactive (its parents' flags do not count).
inline bool IsFree(const engine::RawImage& icon) { return !icon.object().activeSelf(); }

// Gives the icon the picture and shows it.
void Place(engine::RawImage& icon, const Picture& picture);
// Takes the picture away and hides the icon: the slot is free again.
void Clear(engine::RawImage& icon);

// True when any present icon shows `picture` (shown or hidden is not tested). Absent entries
// are skipped. Callers must not pass an absent picture: it would match every empty slot.
bool Holds(std::span<const Icon> icons, const Picture& picture);
// Clears the first present icon, in list order, whose picture is `picture`; later matches stay.
// False when none matched.
bool Consume(std::span<const Icon> icons, const Picture& picture);

// Over slot frames (each frame's icon looked up under it).
// Full when no frame's icon is free; an empty list is full. Frames without an icon are skipped.
bool IsFull(std::span<const engine::Ref<engine::Image>> frames);
// The first free icon in frame order, or null.
engine::RawImage* FirstFree(std::span<const engine::Ref<engine::Image>> frames);

}  // namespace items
