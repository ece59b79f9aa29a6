// Decals: the box a mark is pressed through.
#include "render/decal.h"

#include <glm/gtc/matrix_transform.hpp>

#include "content/schema.h"

namespace engine {

// Derives, from the object's transform and size, a matrix into the decal's box and world-axis
// bounds round it.
GLOAM_REGISTER(Decal)

void Decal::Describe(Schema<Decal>& s) {
  s.field("texture", &Decal::texture).doc("the sheet of marks (all decals in view share the first one's)");
  s.field("rect", &Decal::rect).doc("the part of the sheet: x, y, width, height (0..1, y up)");
  s.field("size", &Decal::size).doc("the box: width, height, and the depth it presses through").unit("world units");
  s.field("color", &Decal::color).doc("tint; alpha is the mark's opacity (0..1 each)");
}

Mat4 Decal::worldToBox() const {
  // The floor of 1e-4 keeps a zero size from making the matrix impossible to invert.
  return glm::inverse(transform().localToWorld() * glm::scale(Mat4(1), glm::max(size, Vec3(1e-4f))));
}

void Decal::WorldBox(Vec3& center, Vec3& extents) const {
  const Mat4 m = transform().localToWorld() * glm::scale(Mat4(1), size);
  center = Vec3(m[3]);
  // Half the summed absolute edge vectors: an unturned, unscaled 1, 1, 0.2 box gives 0.5, 0.5,
  // 0.1.
  extents = 0.5f * (glm::abs(Vec3(m[0])) + glm::abs(Vec3(m[1])) + glm::abs(Vec3(m[2])));
}

}  // namespace engine
