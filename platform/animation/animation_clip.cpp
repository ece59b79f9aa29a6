// Clip files: parsing with line/column errors, key sampling and event windows.
#include "animation/animation_clip.h"

#include "content/loader.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Turns the text of a clip file into an AnimationClip and answers a playhead's questions about the
// finished clip. Text is read through the schemas into plain ClipFile records, which Build then
// turns into tracks and resolved events, so LoadAsset leads to Parse and Parse to Build. Problems
// gather in an error list on the way, and a clip with errors comes back as null. Sampling, time
// wrapping and event collection only read the clip, and they lean on what loading established:
// keys in time order and events sorted by time.
const char* AnimPropertyName(AnimProperty p) {
  switch (p) {
    case AnimProperty::LocalPosition: return "localPosition";
    case AnimProperty::LocalEulerAngles: return "localEulerAngles";
    case AnimProperty::LocalScale: return "localScale";
  }
  return "?";
}

const std::vector<std::pair<const char*, AnimProperty>>& EnumNames<AnimProperty>::values() {
  static const std::vector<std::pair<const char*, AnimProperty>> v{{"localPosition", AnimProperty::LocalPosition},
                                                                    {"localEulerAngles", AnimProperty::LocalEulerAngles},
                                                                    {"localScale", AnimProperty::LocalScale}};
  return v;
}

void ClipFileKey::Describe(Schema<ClipFileKey>& s) {
  s.at(&ClipFileKey::at);
  s.field("time", &ClipFileKey::time).doc("when the key is reached").mustBeGiven().min(0).unit("s");
  s.field("value", &ClipFileKey::value).doc("the property's value there").mustBeGiven();
}

void ClipFileTrack::Describe(Schema<ClipFileTrack>& s) {
  s.at(&ClipFileTrack::at);
  s.field("path", &ClipFileTrack::path)
      .doc("a descendant (\"Arm/Hand\"); empty for the animated object itself");
  s.field("property", &ClipFileTrack::property)
      .doc("localPosition, localEulerAngles or localScale")
      .mustBeGiven();
  s.field("keys", &ClipFileTrack::keys).doc("at least one, in time order").mustBeGiven();
  s.check([](ClipFileTrack& t, const SourceMark& at, LoadContext& ctx) {
    const std::string& p = t.path.value;
    if (!p.empty() && (p.front() == '/' || p.back() == '/'))
      ctx.Error(t.path.at, "path names descendants, like \"Arm/Hand\" (no leading or trailing '/')");
    // Compared as a number, so this relies on LocalScale staying the last enumerator; a property
    // added after it would be refused here.
    if (static_cast<int>(t.property) > static_cast<int>(AnimProperty::LocalScale))
      ctx.Error(at, "property must be localPosition, localEulerAngles or localScale");
    // Equal times pass, so two keys may share a moment and make the value jump. The binary search
    // in Sample needs this order.
    for (size_t k = 1; k < t.keys.size(); ++k)
      if (t.keys[k].time < t.keys[k - 1].time) ctx.Error(t.keys[k].at, "keys must be in time order");
  });
}

void ClipFileEvent::Describe(Schema<ClipFileEvent>& s) {
  s.at(&ClipFileEvent::at);
  s.field("time", &ClipFileEvent::time)
      .doc("when it fires, within the clip's length")
      .mustBeGiven()
      .min(0)
      .unit("s");
  s.field("call", &ClipFileEvent::call).doc("\"Kind.Operation\" on the animated object").mustBeGiven();
  s.field("arg", &ClipFileEvent::arg).doc("the operation's argument, when it takes one");
}

void ClipFile::Describe(Schema<ClipFile>& s) {
  s.field("length", &ClipFile::length)
      .doc("the clip's duration, 0 or more; else its last key or event")
      .unit("s");
  s.field("tracks", &ClipFile::tracks).doc("animated properties");
  s.field("events", &ClipFile::events).doc("operations called as the playhead passes");
  s.check([](ClipFile& c, const SourceMark&, LoadContext& ctx) {
    if (c.length.given && c.length.value < 0) ctx.Error(c.length.at, "length must be a number of seconds, 0 or more");
  });
}

namespace {

std::string Where(const std::string& file, const SourceMark& at) {
  return file + ":" + std::to_string(at.line) + ":" + std::to_string(at.column);
}

}  // namespace

std::shared_ptr<AnimationClip> AnimationClip::Build(const ClipFile& written, LoadContext& ctx) {
  // The context may already hold errors, as when a controller reads an inline clip, so success is
  // judged by whether this list has grown and not by its being empty.
  const size_t errorsBefore = ctx.errors.size();
  auto clip = std::make_shared<AnimationClip>();
  clip->file = ctx.file;
  for (const ClipFileTrack& t : written.tracks) {
    // Leaving such a track out also lets the length calculation below call keys.back() on the
    // tracks that were kept.
    if (t.keys.empty()) {
      ctx.Error(t.at, "a track needs a list of keys {time, value}");
      continue;
    }
    AnimTrack track{t.path.value, t.property, {}};
    for (const ClipFileKey& k : t.keys) track.keys.push_back({k.time, k.value});
    clip->tracks.push_back(std::move(track));
  }
  for (const ClipFileEvent& e : written.events) {
    ClipEvent ev;
    ev.time = e.time;
    ev.where = Where(ctx.file, e.at);
    ev.arg = e.arg;
    const std::string& c = e.call.value;
    const size_t dot = c.find('.');
    // Exactly one dot with text on both sides: "Door.Open" passes, while ".Open", "Door." and
    // "A.B.C" are refused.
    if (dot == std::string::npos || dot == 0 || dot + 1 == c.size() || c.find('.', dot + 1) != std::string::npos) {
      ctx.Error(e.call.at, "call must be \"Kind.Operation\"");
      continue;
    }
    ev.call = c;
    // Kinds are registered before main and schemas are built under a lock, so names can be
    // checked here, on the loader's thread.
    const std::string kindName = c.substr(0, dot), opName = c.substr(dot + 1);
    const bool hasArg = !std::holds_alternative<std::monostate>(ev.arg);
    if (kindName == "SceneObject") {
      // This case leaves kind and op null, and Animator::Fire recognises it by the null kind.
      if (opName != "SetActive" || !std::holds_alternative<bool>(ev.arg)) {
        ctx.Error(e.call.at, "SceneObject only offers SetActive, with arg: true or false");
        continue;
      }
    } else {
      ev.kind = Kinds::Find(kindName);
      ev.op = ev.kind ? SchemaOf(*ev.kind).FindOp(opName) : nullptr;
      if (!ev.kind) {
        ctx.Error(e.call.at, "unknown component kind '" + kindName + "'");
        continue;
      }
      if (!ev.op) {
        ctx.Error(e.call.at, kindName + " has no operation '" + opName + "'");
        continue;
      }
      // An arity mismatch is reported without skipping the event, which does no harm because the
      // error makes Build return null at the end.
      if (ev.op->arity == 0 && hasArg) ctx.Error(e.call.at, c + " takes no arg");
      if (ev.op->arity == 1 && !hasArg) ctx.Error(e.call.at, c + " needs an arg");
    }
    clip->events.push_back(std::move(ev));
  }
  // The sort is stable so that events with the same time keep their file order, which is also the
  // order they are collected and fired in.
  std::stable_sort(clip->events.begin(), clip->events.end(),
                   [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });

  // Without a length the clip ends at its last key or event.
  float last = 0;
  for (auto& t : clip->tracks) last = std::max(last, t.keys.back().time);
  for (auto& e : clip->events) last = std::max(last, e.time);
  clip->length = written.length.given ? written.length.value : last;
  // Goes through the written events because they still carry their source marks. With length 0.9,
  // an event at 1.0 is an error and one at exactly 0.9 is accepted.
  for (const ClipFileEvent& e : written.events)
    if (e.time > clip->length)
      ctx.Error(e.at, "event at " + std::to_string(e.time) + " s lies past the clip's length (" +
                          std::to_string(clip->length) + " s)");
  if (ctx.errors.size() != errorsBefore) return nullptr;
  return clip;
}

std::shared_ptr<AnimationClip> AnimationClip::Parse(const std::string& text, const std::string& file,
                                                    std::vector<ContentError>& errors) {
  ClipFile written;
  if (!ReadRecordText(text, file, "clip", written, errors)) return nullptr;
  LoadContext ctx;
  ctx.file = file;
  auto clip = Build(written, ctx);
  for (auto& e : ctx.errors) errors.push_back(e);
  return clip;
}

std::shared_ptr<AnimationClip> AnimationClip::LoadAsset(const std::string& fullPath, const std::string& relPath,
                                                        std::string& error) {
  const std::string shown = "content/" + relPath;
  std::string text, why;
  if (!ReadFileText(fullPath, text, why)) {
    error = shown + ": " + why;
    return nullptr;
  }
  std::vector<ContentError> errors;
  auto clip = Parse(text, shown, errors);
  if (!clip) error = JoinErrors(errors);
  return clip;
}

Vec3 AnimTrack::Sample(float t) const {
  if (keys.empty()) return Vec3{0};
  // The two end tests leave a t strictly between the first and last key times, so the search below
  // finds a key that has another before it.
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  // First key later than t; the one before it is at or before t.
  auto hi = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const AnimKey& k) { return v < k.time; });
  auto lo = hi - 1;
  const float span = hi->time - lo->time;
  // Keys at 0 and 0.4 with t = 0.1 give f = 0.25, a quarter of the way from the earlier value to
  // the later one.
  const float f = span > 0 ? (t - lo->time) / span : 1.0f;
  return lo->value + (hi->value - lo->value) * f;
}

float AnimationClip::LocalTime(double t, bool loop) const {
  if (length <= 0 || t <= 0) return 0;
  // With length 0.5, t = 1.75 wraps to 0.25. An exact multiple of the length wraps to 0, whereas a
  // clip that does not loop stays on its length.
  if (loop) return static_cast<float>(std::fmod(t, static_cast<double>(length)));
  return t >= length ? length : static_cast<float>(t);
}

void AnimationClip::CollectEvents(double from, double to, bool loop, bool fromStart,
                                  std::vector<const ClipEvent*>& out) const {
  if (events.empty() || to < from) return;
  const double L = length;
  if (!loop || L <= 0) {
    // The window stops at the clip's end, so once the playhead has passed it, further steps
    // collect nothing and the last events do not repeat.
    const double hi = std::min(to, L);
    for (const ClipEvent& e : events)
      if ((fromStart ? e.time >= from : e.time > from) && e.time <= hi) out.push_back(&e);
    return;
  }
  // One window per pass; a frame that spans very many passes (a tiny clip) fires a bounded
  // number of them, the latest ones.
  constexpr double kMaxPasses = 64;
  // Passes are numbered from 0. With L = 1, moving from 0.8 to 2.3 covers passes 0 to 2: an event
  // at 0.9 is collected in passes 0 and 1, and one at 0.2 in passes 1 and 2.
  double p0 = std::floor(from / L);
  const double p1 = std::floor(to / L);
  // With L = 0.5 and a step from 0 to 50, p1 is 100, so p0 becomes 36 and from becomes 18. The
  // real start is then outside the window, hence fromStart is dropped.
  if (p1 - p0 > kMaxPasses) p0 = p1 - kMaxPasses, fromStart = false, from = p0 * L;
  for (double p = p0; p <= p1; ++p) {
    const double base = p * L;
    const double lo = from - base, hi = to - base;
    // Only the first pass can contain the start. In later passes lo is negative, so an event at
    // time 0 is picked up without the inclusive test.
    const bool inclusive = fromStart && p == p0;
    for (const ClipEvent& e : events)
      if ((inclusive ? e.time >= lo : e.time > lo) && e.time <= hi) out.push_back(&e);
  }
}

}  // namespace engine
