// Scene files: parse, build, resolve and check, without making the scene live.
#include "content/loader.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::fuzz::Setup();
  std::vector<engine::ContentError> errors;
  engine::BuildSceneFromText(engine::fuzz::Text(data, size), "fuzz.yaml", errors);
  return 0;
}
