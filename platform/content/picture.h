// The picture type: render defines and loads it, the interface and the draw list only hold it.
// Named here, below both, so pictures load by name and the interface needs no render headers.
#pragma once
#include "content/codecs.h"

namespace engine {

class Texture;

template <>
struct AssetType<Texture> {
  static constexpr bool kByName = true;
  static const char* Name() { return "texture"; }
};

}  // namespace engine
