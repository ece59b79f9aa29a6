// Wavefront OBJ models: what the renderer draws and what a mesh collider given the file collides
// with come from this one reader.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "geometry/triangle_mesh.h"

namespace engine {

// Reads the model into `surface` (z mirrored into this left-handed world, flat normals where the
// file has none) with one range per non-empty material group ("usemtl" or "g"). False with
// `error` as "line N: why" (or "no faces"); `surface` and `groups` are then unspecified.
bool ReadObj(std::string_view text, Surface& surface, std::vector<SurfaceRange>& groups, std::string& error);

}  // namespace engine
