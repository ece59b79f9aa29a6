/*
 * Parses the input as an OBJ mesh, without setting up an engine.
 */
#include "fuzz_support.h"
#include "render/mesh.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  engine::Mesh::ParseObj(engine::fuzz::Text(data, size), error);
  return 0;
}
