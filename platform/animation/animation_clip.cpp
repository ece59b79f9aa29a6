// Clip files: parsing with line/column errors, key sampling and event windows.
#include "animation/animation_clip.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace engine {

const char* AnimPropertyName(AnimProperty p) {
  switch (p) {
    case AnimProperty::LocalPosition: return "localPosition";
    case AnimProperty::LocalEulerAngles: return "localEulerAngles";
    case AnimProperty::LocalScale: return "localScale";
  }
  return "?";
}

namespace anim_detail {

std::string At(const std::string& file, const YAML::Mark& m, const std::string& message) {
  if (m.line < 0) return file + ": " + message;
  return file + ":" + std::to_string(m.line + 1) + ":" + std::to_string(m.column + 1) + ": " + message;
}

bool LoadYamlFile(const std::string& fullPath, const std::string& shownFile, YAML::Node& out, std::string& error) {
  std::string text, why;
  if (!ReadFileText(fullPath, text, why)) {
    error = shownFile + ": " + why;
    return false;
  }
  ContentError syntax;
  if (!ParseYaml(text, shownFile, out, syntax)) {
    error = syntax.ToString();
    return false;
  }
  if (!out.IsMap()) {
    error = At(shownFile, out.Mark(), "expected a map at the top of the file");
    return false;
  }
  return true;
}

std::string JoinErrors(const std::vector<std::string>& errors) {
  std::string out;
  for (auto& e : errors) out += (out.empty() ? "" : "\n") + e;
  return out;
}

// Scalars follow the content files' own rules (the shared codecs), reported here by the caller.
template <class T>
static bool ReadQuietly(const YAML::Node& n, T& out) {
  if (!n.IsDefined()) return false;  // a missing key: the node cannot even say where it is
  LoadContext quiet;
  T v = out;
  FieldCodec<T>::Read(n, v, quiet);
  if (quiet.failed()) return false;
  out = v;
  return true;
}

bool ReadFloat(const YAML::Node& n, float& out) { return ReadQuietly(n, out); }
bool ReadBool(const YAML::Node& n, bool& out) { return ReadQuietly(n, out); }
bool ReadInt(const YAML::Node& n, int& out) { return ReadQuietly(n, out); }
bool ReadVec3(const YAML::Node& n, Vec3& out) { return ReadQuietly(n, out); }

}  // namespace anim_detail

using anim_detail::At;

namespace {

bool ParseProperty(const std::string& s, AnimProperty& p) {
  for (AnimProperty c : {AnimProperty::LocalPosition, AnimProperty::LocalEulerAngles, AnimProperty::LocalScale})
    if (s == AnimPropertyName(c)) return p = c, true;
  return false;
}

// Plain scalars become bool, int or float when they read as one; quoted ones stay text.
OpArg ReadArg(const YAML::Node& n, bool& ok) {
  ok = true;
  if (n.IsSequence() && n.size() == 2) {
    float x, y;
    if (anim_detail::ReadFloat(n[0], x) && anim_detail::ReadFloat(n[1], y)) return Vec2{x, y};
  }
  if (!n.IsScalar()) return ok = false, OpArg{};
  const std::string& s = n.Scalar();
  if (n.Tag() == "!") return s;
  if (s == "true" || s == "false") return s == "true";
  try {
    size_t used = 0;
    long v = std::stol(s, &used);
    if (used == s.size() && v >= INT32_MIN && v <= INT32_MAX) return static_cast<int>(v);
  } catch (...) {
  }
  try {
    size_t used = 0;
    float f = std::stof(s, &used);
    if (used == s.size()) return f;
  } catch (...) {
  }
  return s;
}

void CheckKeys(const YAML::Node& map, std::initializer_list<const char*> allowed, const std::string& file,
               const char* what, std::vector<std::string>& errors) {
  for (auto it = map.begin(); it != map.end(); ++it) {
    const std::string key = it->first.Scalar();
    bool known = false;
    for (const char* a : allowed) known |= key == a;
    if (!known) errors.push_back(At(file, it->first.Mark(), std::string("unknown key '") + key + "' in " + what));
  }
}

}  // namespace

std::shared_ptr<AnimationClip> AnimationClip::Parse(const YAML::Node& node, const std::string& file,
                                                    std::vector<std::string>& errors) {
  const size_t errorsBefore = errors.size();
  auto clip = std::make_shared<AnimationClip>();
  clip->file = file;
  if (!node.IsMap()) {
    errors.push_back(At(file, node.Mark(), "expected a clip map {length, tracks, events}"));
    return nullptr;
  }
  CheckKeys(node, {"length", "tracks", "events"}, file, "a clip", errors);

  bool hasLength = false;
  if (const YAML::Node n = node["length"]) {
    if (!anim_detail::ReadFloat(n, clip->length) || clip->length < 0)
      errors.push_back(At(file, n.Mark(), "length must be a number of seconds, 0 or more"));
    hasLength = true;
  }

  if (const YAML::Node tracks = node["tracks"]) {
    if (!tracks.IsSequence()) errors.push_back(At(file, tracks.Mark(), "tracks must be a list"));
    for (size_t i = 0; tracks.IsSequence() && i < tracks.size(); ++i) {
      const YAML::Node t = tracks[i];
      if (!t.IsMap()) {
        errors.push_back(At(file, t.Mark(), "a track is a map {path, property, keys}"));
        continue;
      }
      CheckKeys(t, {"path", "property", "keys"}, file, "a track", errors);
      AnimTrack track;
      if (const YAML::Node p = t["path"]) {
        if (!p.IsScalar() && !p.IsNull()) errors.push_back(At(file, p.Mark(), "path must be text"));
        else if (p.IsScalar()) track.path = p.Scalar();
        if (!track.path.empty() && (track.path.front() == '/' || track.path.back() == '/'))
          errors.push_back(At(file, p.Mark(), "path names descendants, like \"Arm/Hand\" (no leading or trailing '/')"));
      }
      const YAML::Node prop = t["property"];
      if (!prop || !prop.IsScalar() || !ParseProperty(prop.Scalar(), track.property))
        errors.push_back(At(file, prop ? prop.Mark() : t.Mark(),
                            "property must be localPosition, localEulerAngles or localScale"));
      const YAML::Node keys = t["keys"];
      if (!keys || !keys.IsSequence() || keys.size() == 0) {
        errors.push_back(At(file, keys ? keys.Mark() : t.Mark(), "a track needs a list of keys {time, value}"));
        continue;
      }
      for (size_t k = 0; k < keys.size(); ++k) {
        const YAML::Node kn = keys[k];
        AnimKey key;
        if (!kn.IsMap()) {
          errors.push_back(At(file, kn.Mark(), "a key is {time: seconds, value: [x, y, z]}"));
          continue;
        }
        const YAML::Node time = kn["time"], value = kn["value"];
        const char* wrong = !time ? "time missing" : !anim_detail::ReadFloat(time, key.time) ? "time is not a number"
                          : !value ? "value missing" : !anim_detail::ReadVec3(value, key.value) ? "value is not [x, y, z]"
                          : nullptr;
        if (wrong) {
          errors.push_back(At(file, kn.Mark(), std::string("a key is {time: seconds, value: [x, y, z]} (") + wrong + ")"));
          continue;
        }
        CheckKeys(kn, {"time", "value"}, file, "a key", errors);
        if (key.time < 0) errors.push_back(At(file, kn.Mark(), "key time must be 0 or more"));
        if (!track.keys.empty() && key.time < track.keys.back().time)
          errors.push_back(At(file, kn.Mark(), "keys must be in time order"));
        track.keys.push_back(key);
      }
      if (!track.keys.empty()) clip->tracks.push_back(std::move(track));
    }
  }

  if (const YAML::Node events = node["events"]) {
    if (!events.IsSequence()) errors.push_back(At(file, events.Mark(), "events must be a list"));
    for (size_t i = 0; events.IsSequence() && i < events.size(); ++i) {
      const YAML::Node e = events[i];
      if (!e.IsMap()) {
        errors.push_back(At(file, e.Mark(), "an event is a map {time, call, arg}"));
        continue;
      }
      CheckKeys(e, {"time", "call", "arg"}, file, "an event", errors);
      ClipEvent ev;
      ev.where = At(file, e.Mark(), "");
      ev.where.resize(ev.where.size() - 2);  // drop the ": " left by the empty message
      if (const YAML::Node time = e["time"]; !anim_detail::ReadFloat(time, ev.time) || ev.time < 0)
        errors.push_back(At(file, time ? time.Mark() : e.Mark(), "an event needs a time in seconds, 0 or more"));
      const YAML::Node call = e["call"];
      const std::string c = call && call.IsScalar() ? call.Scalar() : "";
      const size_t dot = c.find('.');
      if (dot == std::string::npos || dot == 0 || dot + 1 == c.size() || c.find('.', dot + 1) != std::string::npos) {
        errors.push_back(At(file, call ? call.Mark() : e.Mark(), "call must be \"Kind.Operation\""));
        continue;
      }
      ev.call = c;
      if (const YAML::Node a = e["arg"]) {
        bool ok = true;
        ev.arg = ReadArg(a, ok);
        if (!ok) errors.push_back(At(file, a.Mark(), "arg must be a bool, number, text or [x, y]"));
      }
      // Kinds are registered before main and schemas are built under a lock, so names can be
      // checked here, on the loader's thread.
      const std::string kindName = c.substr(0, dot), opName = c.substr(dot + 1);
      const bool hasArg = !std::holds_alternative<std::monostate>(ev.arg);
      if (kindName == "SceneObject") {
        if (opName != "SetActive" || !std::holds_alternative<bool>(ev.arg)) {
          errors.push_back(At(file, call.Mark(), "SceneObject only offers SetActive, with arg: true or false"));
          continue;
        }
      } else {
        ev.kind = Kinds::Find(kindName);
        ev.op = ev.kind ? SchemaOf(*ev.kind).FindOp(opName) : nullptr;
        if (!ev.kind) {
          errors.push_back(At(file, call.Mark(), "unknown component kind '" + kindName + "'"));
          continue;
        }
        if (!ev.op) {
          errors.push_back(At(file, call.Mark(), kindName + " has no operation '" + opName + "'"));
          continue;
        }
        if (ev.op->arity == 0 && hasArg) errors.push_back(At(file, call.Mark(), c + " takes no arg"));
        if (ev.op->arity == 1 && !hasArg) errors.push_back(At(file, call.Mark(), c + " needs an arg"));
      }
      clip->events.push_back(std::move(ev));
    }
    std::stable_sort(clip->events.begin(), clip->events.end(),
                     [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
  }

  // Without a length the clip ends at its last key or event.
  float last = 0;
  for (auto& t : clip->tracks) last = std::max(last, t.keys.back().time);
  for (auto& e : clip->events) last = std::max(last, e.time);
  if (!hasLength) clip->length = last;
  for (auto& e : clip->events)
    if (e.time > clip->length)
      errors.push_back(e.where + ": event at " + std::to_string(e.time) + " s lies past the clip's length (" +
                       std::to_string(clip->length) + " s)");

  if (errors.size() != errorsBefore) return nullptr;
  return clip;
}

std::shared_ptr<AnimationClip> AnimationClip::LoadAsset(const std::string& fullPath, const std::string& relPath,
                                                        std::string& error) {
  const std::string shown = "content/" + relPath;
  YAML::Node root;
  if (!anim_detail::LoadYamlFile(fullPath, shown, root, error)) return nullptr;
  std::vector<std::string> errors;
  auto clip = Parse(root, shown, errors);
  if (!clip) error = anim_detail::JoinErrors(errors);
  return clip;
}

Vec3 AnimTrack::Sample(float t) const {
  if (keys.empty()) return Vec3{0};
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  // First key later than t; the one before it is at or before t.
  auto hi = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const AnimKey& k) { return v < k.time; });
  auto lo = hi - 1;
  const float span = hi->time - lo->time;
  const float f = span > 0 ? (t - lo->time) / span : 1.0f;
  return lo->value + (hi->value - lo->value) * f;
}

float AnimationClip::LocalTime(double t, bool loop) const {
  if (length <= 0 || t <= 0) return 0;
  if (loop) return static_cast<float>(std::fmod(t, static_cast<double>(length)));
  return t >= length ? length : static_cast<float>(t);
}

void AnimationClip::CollectEvents(double from, double to, bool loop, bool fromStart,
                                  std::vector<const ClipEvent*>& out) const {
  if (events.empty() || to < from) return;
  const double L = length;
  if (!loop || L <= 0) {
    const double hi = std::min(to, L);
    for (const ClipEvent& e : events)
      if ((fromStart ? e.time >= from : e.time > from) && e.time <= hi) out.push_back(&e);
    return;
  }
  // One window per pass; a frame that spans very many passes (a tiny clip) fires a bounded
  // number of them, the latest ones.
  constexpr double kMaxPasses = 64;
  double p0 = std::floor(from / L);
  const double p1 = std::floor(to / L);
  if (p1 - p0 > kMaxPasses) p0 = p1 - kMaxPasses, fromStart = false, from = p0 * L;
  for (double p = p0; p <= p1; ++p) {
    const double base = p * L;
    const double lo = from - base, hi = to - base;
    const bool inclusive = fromStart && p == p0;
    for (const ClipEvent& e : events)
      if ((inclusive ? e.time >= lo : e.time > lo) && e.time <= hi) out.push_back(&e);
  }
}

}  // namespace engine
