#include "animation/animator_controller.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace engine;
  fuzz::Setup();
  // Clip files named in the controller come from the content folder, as in the game.
  const AnimatorController::ClipLoader clips = [](const std::string& rel, std::string& error) {
    return LoadAsset<AnimationClip>(rel, error).shared();
  };
  std::vector<ContentError> errors;
  AnimatorController::Parse(fuzz::Text(data, size), "fuzz.yaml", clips, errors);
  return 0;
}
