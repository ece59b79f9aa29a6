// State dumps and field reads through the component schemas: every object with its placement and
// every schema field (run-time state included), with nothing written per component kind.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "content/field_value.h"

namespace engine {
class Engine;
class SceneObject;
}  // namespace engine

namespace gloam {

// One frame's state (scene, render settings, every object) as the text of a YAML list with that
// one entry.
std::string DumpStateList(engine::Engine& engine, long long frame);

// That frame's state as DumpStateList gives it, written to `path` whole or not at all; false
// (with a message on stderr) when it cannot be.
bool WriteStateDump(engine::Engine& engine, long long frame, const std::string& path);

// Reads `field` of the object at `path`: "Kind.field[.key...]" through the schema (keys descend
// into records), or "active", "activeSelf", "tag", "layer", "position", "rotation", "scale".
// Path "render" reads the scene's render settings ("fogDensity", "fog"); "scene" reads "name".
// False with `error` set when the object, component or field is not there.
bool ReadField(engine::Engine& engine, const std::string& path, const std::string& field, engine::FieldValue& value,
               std::string& error);

// `--dump 0,60,600 --dump-out FILE`: a YAML list with one entry per listed frame (the state after
// that many frames), written when the run ends.
class DumpWriter {
 public:
  DumpWriter();
  ~DumpWriter();
  // Parses "N[,N...]" (whole numbers >= 0); false on anything else.
  bool Parse(const std::string& frames);
  bool enabled() const { return !frames_.empty(); }
  // Call after each frame with the number of frames run so far (and with 0 before the first).
  void AfterFrame(engine::Engine& engine, long long framesRun);
  // Writes the file whole or not at all; false (with a message on stderr) when it cannot.
  bool Write(const std::string& path);
  // The listed frames after `framesRun` ("20, 30"), empty when the run reached them all.
  std::string Unreached(long long framesRun) const;
  long long LastFrame() const;  // -1 when none is listed

 private:
  std::vector<long long> frames_;
  struct Out;
  std::unique_ptr<Out> out_;
  bool open_ = false;
  int written_ = 0;
};

}  // namespace gloam
