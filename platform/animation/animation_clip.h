// Keyframed transform clips with timed events, read from *.clip.yaml (or inline in a controller):
// the data, sampling between keys and finding the events a playhead passes.
//   length: 0.9                          # seconds; else the last key or event
//   tracks:
//     - {path: Body, property: localPosition, keys: [{time: 0, value: [0, 0, 0]}, {time: 0.45, value: [0, 0.3, 0.8]}]}
//     - {property: localEulerAngles, keys: [...]}   # path "" (or none): the animated object itself
//   events:
//     - {time: 0.45, call: EnemyChase.DealDamage}    # a schema operation on the animated object
//     - {time: 0.5, call: HealthBar.TakeDamage, arg: 10}
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "content/schema.h"
#include "core/math.h"

namespace engine {

enum class AnimProperty : uint8_t { LocalPosition, LocalEulerAngles, LocalScale };
const char* AnimPropertyName(AnimProperty p);
template <>
struct EnumNames<AnimProperty> {
  static const std::vector<std::pair<const char*, AnimProperty>>& values();
};

struct AnimKey {
  float time = 0;
  Vec3 value{0, 0, 0};
};

struct AnimTrack {
  std::string path;  // "" the animated object itself, else a descendant ("Arm/Hand")
  AnimProperty property = AnimProperty::LocalPosition;
  std::vector<AnimKey> keys;  // at least one, times non-decreasing
  // Linear between keys, held before the first and after the last.
  Vec3 Sample(float t) const;
};

// `call: Kind.Operation` on a component of the animated object, at `time` seconds of the clip
// ("SceneObject.SetActive" switches the object itself).
struct ClipEvent {
  float time = 0;
  std::string call;                      // as written
  const ComponentKind* kind = nullptr;   // null for SceneObject.SetActive
  const OpDesc* op = nullptr;
  OpArg arg;          // monostate when the file gives none
  std::string where;  // "file:line:col", for messages
};

// A clip as written (a clip file, or a controller state's inline clip).
struct ClipFileKey {
  float time = 0;
  Vec3 value{0, 0, 0};
  SourceMark at;
  static void Describe(Schema<ClipFileKey>& s);
};
struct ClipFileTrack {
  Marked<std::string> path;
  AnimProperty property = AnimProperty::LocalPosition;
  std::vector<ClipFileKey> keys;
  SourceMark at;
  static void Describe(Schema<ClipFileTrack>& s);
};
struct ClipFileEvent {
  float time = 0;
  Marked<std::string> call;
  OpArg arg;
  SourceMark at;
  static void Describe(Schema<ClipFileEvent>& s);
};
struct ClipFile {
  Marked<float> length;
  std::vector<ClipFileTrack> tracks;
  std::vector<ClipFileEvent> events;
  static void Describe(Schema<ClipFile>& s);
};

class AnimationClip {
 public:
  float length = 0;  // seconds
  std::vector<AnimTrack> tracks;
  std::vector<ClipEvent> events;  // sorted by time
  std::string file;               // as shown in messages

  static std::shared_ptr<AnimationClip> LoadAsset(const std::string& fullPath, const std::string& relPath,
                                                  std::string& error);
  // Reads the text of a clip file; problems are appended to `errors`.
  static std::shared_ptr<AnimationClip> Parse(const std::string& text, const std::string& file,
                                              std::vector<ContentError>& errors);
  // Makes a clip of what a file wrote, resolving event calls; null with errors in ctx.
  static std::shared_ptr<AnimationClip> Build(const ClipFile& written, LoadContext& ctx);

  // Clip time at unwrapped playhead time `t` (looping wraps, otherwise clamps to the length).
  float LocalTime(double t, bool loop) const;
  // Appends the events a playhead moving from `from` to `to` (unwrapped clip seconds) passes:
  // times in (from, to], or [from, to] when `fromStart` (a state just entered). A looping clip
  // yields each event once per pass, so a long step over several passes repeats them in order.
  void CollectEvents(double from, double to, bool loop, bool fromStart, std::vector<const ClipEvent*>& out) const;
};

}  // namespace engine
