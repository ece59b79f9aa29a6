// The test world: a headless engine over the build's content, with log capture, YAML scenes and
// frame stepping.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "content/codecs.h"
#include "content/loader.h"
#include "core/engine.h"
#include "core/log.h"
#include "core/scene.h"

namespace engine::test {

// The text of a sample scene (content/scenes/samples/NAME) as written in the source tree; empty
// when it cannot be read.
std::string ReadSample(const std::string& name);

class TestWorld {
 public:
  // Headless, seeded (1), prefs in a fresh temporary folder, terminal log off.
  explicit TestWorld(EngineOptions options = {});
  ~TestWorld();

  Engine& engine() { return *engine_; }
  Scene& scene() { return engine_->scene(); }

  // Builds the YAML text as the current scene; false (with `errors`) when it does not load.
  bool LoadYaml(const std::string& text, const std::string& fileName = "test.yaml");
  // Loads a content scene by name now (not at the next frame).
  bool LoadScene(std::string_view name) { return engine_->scenes().LoadNow(name); }
  std::string ErrorText() const;

  void Step(int frames = 1, float dt = 1.0f / 60.0f);
  // Steps frames of `dt` until `seconds` of real time have passed.
  void StepSeconds(float seconds, float dt = 1.0f / 60.0f);

  SceneObject* Find(std::string_view path) const { return engine_->FindObject(path); }
  template <class T>
  T* Get(std::string_view path) const {
    SceneObject* o = Find(path);
    return o ? o->Get<T>() : nullptr;
  }
  // Creates an object in the current scene with a component of kind T.
  template <class T>
  T* Make(const std::string& name = "Object", Transform* parent = nullptr) {
    return engine_->CreateObject(name, parent)->Add<T>();
  }

  const std::string& prefsDir() const { return prefsDir_; }

  CaptureSink logs;
  std::vector<ContentError> errors;

 private:
  std::string prefsDir_;
  std::unique_ptr<Engine> engine_;
};

}  // namespace engine::test
