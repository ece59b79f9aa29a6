/*
 * Parses the input as a list of light tags after the shared setup, dropping the result.
 */
#include "fuzz_support.h"
#include "lights/light_tags.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::fuzz::Setup();
  std::vector<std::string> tags;
  std::string error;
  Quorvel::LightTagsContainer::Parse(engine::fuzz::Text(data, size), tags, error);
  return 0;
}
