#include "animation/animator_controller.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace engine;
  fuzz::Setup();
  YAML::Node root;
  ContentError syntax;
  if (!ParseYaml(fuzz::Text(data, size), "fuzz.yaml", root, syntax)) return 0;
  // Clip files named in the controller come from the content folder, as in the game.
  const AnimatorController::ClipLoader clips = [](const std::string& rel, std::string& error) {
    return LoadAsset<AnimationClip>(rel, error).shared();
  };
  std::vector<std::string> errors;
  AnimatorController::Parse(root, "fuzz.yaml", clips, errors);
  return 0;
}
