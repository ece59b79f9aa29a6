// Decal: a mark (blood, scratches, a handprint) laid on whatever surfaces its box meets, drawn by
// those surfaces' own shading: no geometry of its own. The box is the object's, `size` across;
// the picture lies in its x/y plane and is pressed along its z, fading out towards the box's
// faces in z. Up to four decals reach any one drawn item; they all take their picture from one
// sheet (the first decal's texture), cut by `rect`.
#pragma once
#include "content/codecs.h"
#include "core/object.h"
#include "render/texture.h"

namespace engine {

template <class T>
class Schema;

class Decal : public Component {
  GLOAM_COMPONENT(Decal, Component)
 public:
  Asset<Texture> texture;
  Vec4 rect{0, 0, 1, 1};  // the part of the sheet: x, y, width, height in 0..1 (y up)
  Vec3 size{1, 1, 0.2f};
  Color color{1, 1, 1, 1};

  static void Describe(Schema<Decal>& s);
  // World to the box's unit space (-0.5..0.5 on each axis).
  Mat4 worldToBox() const;
  // The box's world extent along the axes.
  void WorldBox(Vec3& center, Vec3& extents) const;
};

}  // namespace engine
