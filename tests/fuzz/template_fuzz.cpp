// Object templates: read as a template file is, then copied into the scene (OnCreate runs) and
// dropped again with the next scene.
#include "content/loader.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace engine;
  fuzz::Setup();
  auto t = std::make_shared<ObjectTemplate>();
  t->file = "fuzz.yaml";
  ContentError syntax;
  if (!ParseYaml(fuzz::Text(data, size), t->file, t->root, syntax) || !t->root.IsMap()) return 0;
  Instantiate(Asset<ObjectTemplate>(t, "fuzz.yaml"));
  std::vector<ContentError> errors;
  LoadSceneFromText("objects: []\n", "empty.yaml", errors);
  return 0;
}
