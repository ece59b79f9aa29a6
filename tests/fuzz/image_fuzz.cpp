// Textures: PNG, JPEG, TGA and BMP.
#include "fuzz_support.h"
#include "render/texture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  engine::Texture::Decode(data, size, error);
  return 0;
}
