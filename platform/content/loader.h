// Scene and template files: parsing, building objects from schemas, validation, instantiation.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/codecs.h"
#include "content/schema.h"
#include "core/engine.h"
#include "core/scene.h"

namespace engine {

// A stored scene object (content/templates/*.yaml) to copy at run time.
class ObjectTemplate {
 public:
  static std::shared_ptr<ObjectTemplate> LoadAsset(const std::string& full, const std::string& rel,
                                                   std::string& error);
  Node root;   // the object's map
  std::string file;  // for messages
};

// Creates a copy of `tmpl` in the current scene (under `parent` when given), at its stored
// placement or at `position`/`rotation`. The copy's OnCreate runs inside the call. Null (and
// the error logged) when the template does not build.
SceneObject* Instantiate(const Asset<ObjectTemplate>& tmpl, Transform* parent = nullptr);
SceneObject* Instantiate(const Asset<ObjectTemplate>& tmpl, const Vec3& position, const Quat& rotation,
                         Transform* parent = nullptr);

// Top-level sections of a scene file besides `objects` (render settings, navmesh settings...).
// `read` runs on the main thread once the objects are built and their references resolved,
// before they go live; it may attach data to the scene (`extras`).
struct SceneSection {
  std::string key;
  std::function<void(const Node& node, Scene& scene, LoadContext& ctx)> read;
};
void RegisterSceneSection(SceneSection section);

// Installs the content-backed scene loader into the engine's scene manager and reads
// content/build.yaml (build list, layers). Returns false with errors logged.
bool InstallContent(const std::string& contentDir);

// Checks every scene and template under the content folder; prints each problem as
// file:line:col and returns the number of errors.
int CheckAllContent(const std::string& contentDir, bool printWarnings = true);

// Builds a scene from YAML text (tests and tools) without making it live. Null with errors in
// `errors` on failure.
std::unique_ptr<Scene> BuildSceneFromText(const std::string& text, const std::string& fileName,
                                          std::vector<ContentError>& errors,
                                          std::vector<ContentError>* warnings = nullptr);
// Builds and makes it the engine's current scene (replacing the old one). False on errors.
bool LoadSceneFromText(const std::string& text, const std::string& fileName,
                       std::vector<ContentError>& errors);

// Content files that hold one record (materials, clips, controllers, light tag lists, the build
// list): the text must be a map of the record's fields; syntax, unknown keys, wrong types,
// limits, fields that must be given and the record's own checks are errors at file:line:column,
// their component shown as `label`. An empty text is an empty map when `emptyIsValid`.
bool ReadRecordText(const std::string& text, const std::string& file, const std::string& label,
                    const SchemaData& schema, void* record, std::vector<ContentError>& errors,
                    bool emptyIsValid = false);
template <ContentRecord R>
bool ReadRecordText(const std::string& text, const std::string& file, const std::string& label, R& record,
                    std::vector<ContentError>& errors, bool emptyIsValid = false) {
  return ReadRecordText(text, file, label, RecordSchemaOf<R>(), &record, errors, emptyIsValid);
}
// The same for a file on disk; a file that cannot be read is one error naming `shownFile`.
template <ContentRecord R>
bool ReadRecordFile(const std::string& fullPath, const std::string& shownFile, const std::string& label, R& record,
                    std::vector<ContentError>& errors, bool emptyIsValid = false) {
  std::string text, why;
  if (!ReadFileText(fullPath, text, why)) {
    errors.push_back({shownFile, 0, 0, why});
    return false;
  }
  return ReadRecordText(text, shownFile, label, record, errors, emptyIsValid);
}

// Hooks the content checker calls on every loaded scene (the light toolkit's tag warnings...).
using ContentCheck = std::function<void(Scene& scene, LoadContext& ctx)>;
void RegisterContentCheck(ContentCheck check);

}  // namespace engine
