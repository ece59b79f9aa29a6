/*
 * Parses the input as a material after the shared setup, ignoring any error.
 */
#include "fuzz_support.h"
#include "render/material.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::fuzz::Setup();
  std::string error;
  engine::Material::Parse(engine::fuzz::Text(data, size), "fuzz.yaml", error);
  return 0;
}
