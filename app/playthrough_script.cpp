// The records a playthrough file is read into, their checks, and the steps they become.
#include "app/playthrough_script.h"

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/input_names.h"
#include "content/codecs.h"
#include "content/loader.h"
#include "content/schema.h"
#include "core/log.h"
#include "core/time.h"

namespace gloam {
using namespace engine;

namespace {

// %g keeps six significant digits, so a dt of 1/60 appears in messages as 0.0166667.
std::string Num(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%g", v);
  return b;
}

// What one step may wait [simulated s], and the frames a whole script may run at the most (every
// step taking its full timeout): a check that can never end is worse than none.
constexpr float kMaxStepSeconds = 3600;
// At a dt of 1/60 s a step with the full 3600 s timeout counts for about 216,000 frames, so four
// such steps fit and a fifth goes over.
constexpr double kMaxScriptFrames = 1e6;

// A screenshot is a file in --screenshot-dir, never a path out of it.
bool PlainFileName(const std::string& name) {
  // Refusing a leading dot rules out "." and ".." as well as hidden files. The length limit counts
  // bytes, not characters.
  if (name.empty() || name.size() > 128 || name[0] == '.') return false;
  // The colon is refused because it marks a drive on Windows. The cast matters where char is
  // signed: bytes of UTF-8 text from 0x80 up would be negative there and fail the control
  // character test.
  for (const char c : name)
    if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
  return true;
}

// Reads [x, z] or [x, y, z]. Returns false for any other shape or for an element that is not a
// number, and leaves `v` as it was, since the numbers are gathered in `f` first.
bool ParseVec(const Node& n, Vec3& v) {
  if (!n.IsSequence() || (n.size() != 2 && n.size() != 3)) return false;
  float f[3] = {0, 0, 0};
  for (size_t i = 0; i < n.size(); ++i) {
    if (!n[i].IsScalar()) return false;
    try {
      f[i] = YAML::Node(n[i].Scalar()).as<float>();
    } catch (const YAML::Exception&) {
      return false;
    }
  }
  // Two numbers are a point on the ground plane: [3, 4] becomes x 3, y 0, z 4. Callers that mean a
  // two-dimensional position therefore find its second number in z.
  v = n.size() == 2 ? Vec3{f[0], 0, f[1]} : Vec3{f[0], f[1], f[2]};
  return true;
}

}  // namespace
}  // namespace gloam

namespace gloam::script_file {
// Numbers a script compares at full width (expect bounds) or that do not fit a float (the seed).
template <class T>
struct Exact {
  T value{};
  // Becomes true as soon as the key is read, even when its value is malformed, so a bad `min` is
  // not also reported as a missing bound.
  bool given = false;
};
}  // namespace gloam::script_file

namespace engine {
// Lets a schema field be an Exact<T>. The specialisation has to come before the records below,
// whose Describe functions bind such fields.
template <class T>
struct FieldCodec<gloam::script_file::Exact<T>> : ScalarCodecBase<gloam::script_file::Exact<T>> {
  static const char* TypeName() { return "number"; }
  static void Read(const Node& n, gloam::script_file::Exact<T>& v, LoadContext& ctx) {
    v.given = true;
    if (n.IsScalar()) {
      try {
        // A failed conversion throws and falls through to the error at the end, which non-scalar
        // nodes reach as well. `value` then keeps its default.
        v.value = YAML::Node(n.Scalar()).as<T>();
        return;
      } catch (const YAML::Exception&) {
      }
    }
    ctx.Error(n, "expected a number" + (n.IsScalar() ? ", got '" + n.Scalar() + "'" : std::string()));
  }
  static FieldValue Value(const gloam::script_file::Exact<T>& v) {
    if constexpr (std::is_floating_point_v<T>) return FieldValue::Double(v.value);
    else return FieldValue::Int(static_cast<long long>(v.value));
  }
};
}  // namespace engine

namespace gloam {
namespace {
using script_file::Exact;

// An error at `at` unless the loader already reported one there (a value of the wrong shape).
void ErrorOnce(LoadContext& ctx, const SourceMark& at, const std::string& message) {
  // Matches on line and column only, not on the text: whatever was reported first at a position
  // wins.
  for (const ContentError& e : ctx.errors)
    if (e.line == at.line && e.column == at.column) return;
  ctx.Error(at, message);
}

struct StepFile;
// Declared early because the check in StepFile::Describe converts the step to learn its effective
// timeout, while ToStep itself needs the complete StepFile.
Step ToStep(const StepFile& f);

// The `expect` part of a step. `at.line` stays 0 when the value was not read as a map, which the
// check in StepFile relies on.
struct ExpectFile {
  SourceMark at;
  Marked<std::string> object;
  Marked<std::string> field;
  Marked<Node> equals;  // compared with whatever the field shows, so kept as written
  Exact<double> min, max, near;
  // The default applies without setting `given`, and ToStep copies the value in either case.
  Exact<double> tolerance{1e-3};
  Marked<float> timeout;
  static void Describe(Schema<ExpectFile>& s) {
    s.at(&ExpectFile::at);
    s.field("object", &ExpectFile::object);
    s.field("field", &ExpectFile::field);
    s.field("equals", &ExpectFile::equals);
    s.field("min", &ExpectFile::min);
    s.field("max", &ExpectFile::max);
    s.field("near", &ExpectFile::near);
    s.field("tolerance", &ExpectFile::tolerance);
    s.field("timeout", &ExpectFile::timeout);
    // At least one comparison is required; a tolerance alone does not count as one. Missing names
    // are reported first, and then the missing comparison is not.
    s.check([](ExpectFile& e, const SourceMark& at, LoadContext& ctx) {
      if (!e.object.given || !e.field.given) ctx.Error(at, "expect needs {object: PATH, field: Kind.field, ...}");
      else if (!e.equals.given && !e.min.given && !e.max.given && !e.near.given)
        ctx.Error(at, "expect needs equals, near, min or max");
    });
  }
};

// One entry of `steps`, as written in the file. It holds one action plus modifiers such as
// timeout; a screenshot may stand alone or go along with an action. ToStep turns it into the Step
// that is run.
struct StepFile {
  SourceMark at;
  Marked<std::string> scene, tap, key, log, dump;
  Marked<Node> walk, look;  // an object path or [x, z] / [x, y, z]
  Marked<ExpectFile> expect;
  Marked<float> wait;
  Marked<std::string> screenshot, untilLog;
  Marked<float> within, timeout;
  // Phone life: `background`, `foreground` (`away: S` seconds elapse before the next frame),
  // `contextloss`, `back`, `size: [W, H]`.
  Marked<Node> background, foreground, contextloss, back;
  Marked<float> away;
  Marked<std::vector<int>> size;
  Marked<Node> tapAt;
  static void Describe(Schema<StepFile>& s) {
    s.at(&StepFile::at);
    s.field("scene", &StepFile::scene);
    s.field("tap", &StepFile::tap);
    s.field("walk", &StepFile::walk);
    s.field("look", &StepFile::look);
    s.field("key", &StepFile::key);
    s.field("log", &StepFile::log);
    s.field("expect", &StepFile::expect);
    s.field("wait", &StepFile::wait);
    s.field("screenshot", &StepFile::screenshot);
    s.field("dump", &StepFile::dump);
    s.field("untilLog", &StepFile::untilLog);
    s.field("within", &StepFile::within).unit("units");
    // The file's key is `at`, but the member is tapAt because `at` already holds the step's own
    // position.
    s.field("at", &StepFile::tapAt);
    s.field("timeout", &StepFile::timeout).unit("s");
    s.field("background", &StepFile::background);
    s.field("foreground", &StepFile::foreground);
    s.field("contextloss", &StepFile::contextloss);
    s.field("back", &StepFile::back);
    s.field("away", &StepFile::away).unit("s");
    s.field("size", &StepFile::size).unit("px");
    s.check([](StepFile& f, const SourceMark& at, LoadContext& ctx) {
      // The second action in the file is the one reported, as a reader going down would.
      std::vector<SourceMark> actions;
      for (const SourceMark* m : {&f.scene.at, &f.tap.at, &f.walk.at, &f.look.at, &f.key.at, &f.log.at,
                                  &f.dump.at, &f.expect.at, &f.wait.at, &f.background.at, &f.foreground.at,
                                  &f.contextloss.at, &f.back.at, &f.size.at})
        if (m->line > 0) actions.push_back(*m);
      std::sort(actions.begin(), actions.end(), [](const SourceMark& x, const SourceMark& y) {
        return x.line != y.line ? x.line < y.line : x.column < y.column;
      });
      for (size_t i = 1; i < actions.size(); ++i) ctx.Error(actions[i], "one action per step");
      if (actions.empty() && !f.screenshot.given)
        ErrorOnce(ctx, at, "a step needs an action (scene, tap, walk, look, key, log, expect, wait, background, "
                           "foreground, contextloss, back, size)");
      // The element count is tested first, so the indexing after it stays in range.
      if (f.size.given && (f.size.value.size() != 2 || f.size.value[0] < 1 || f.size.value[1] < 1 ||
                           f.size.value[0] > 16384 || f.size.value[1] > 16384))
        ctx.Error(f.size.at, "size needs [WIDTH, HEIGHT], each from 1 to 16384 pixels");
      if (f.away.given && !f.foreground.given) ctx.Error(f.away.at, "away goes with foreground");
      // Written as a negated range so that NaN, which fails every comparison, is refused too. The
      // wait, timeout and dt checks use the same form.
      if (f.away.given && !(f.away.value >= 0 && f.away.value <= 1e6f))
        ctx.Error(f.away.at, "away must be seconds from 0 to 1000000");
      if (f.key.given && KeyFromName(f.key.value) == Key::None)
        ctx.Error(f.key.at, "unknown key '" + f.key.value + "'");
      // A sequence must parse as a point and a scalar is taken as an object path; a map or an
      // empty value is refused. The parsed point is dropped here, and ToStep parses it again.
      for (const Marked<Node>* target : {&f.walk, &f.look}) {
        Vec3 p;
        if (target->given && target->value.IsSequence() && !ParseVec(target->value, p))
          ctx.Error(target->at, "expected [x, z] or [x, y, z]");
        else if (target->given && !target->value.IsSequence() && !target->value.IsScalar())
          ctx.Error(target->at, "expected an object path, [x, z] or [x, y, z]");
      }
      Vec3 onControl;
      // ParseVec puts the second number into z, so z is the tap's y here. The size test refuses a
      // third number, which ParseVec would accept.
      if (f.tapAt.given && (!f.tap.given || !ParseVec(f.tapAt.value, onControl) || f.tapAt.value.size() != 2 ||
                            onControl.x < 0 || onControl.x > 1 || onControl.z < 0 || onControl.z > 1))
        ctx.Error(f.tapAt.at, "at is a tap's [x, y] on its control, each 0..1");
      if (f.expect.given && f.expect.value.at.line == 0)
        ErrorOnce(ctx, f.expect.at, "expect needs {object: PATH, field: Kind.field, ...}");
      if (f.wait.given && !(f.wait.value >= 0 && f.wait.value <= kMaxStepSeconds))
        ErrorOnce(ctx, f.wait.at, "wait must be from 0 to " + std::to_string(int(kMaxStepSeconds)) + " seconds");
      // Follows the precedence in ToStep, so the error points at the timeout that took effect: the
      // one inside expect, then the step's, then the step itself when neither is given.
      const SourceMark& timeoutAt =
          f.expect.given && f.expect.value.timeout.given ? f.expect.value.timeout.at : f.timeout.given ? f.timeout.at : at;
      // Tests the timeout the step ends up with, not just a written one. The extra second leaves
      // room for a wait, whose timeout is its length plus one: a wait of 3600 gives 3601.
      if (const Step st = ToStep(f); !(st.timeout >= 0 && st.timeout <= kMaxStepSeconds + 1))
        ErrorOnce(ctx, timeoutAt, "timeout must be from 0 to " + std::to_string(int(kMaxStepSeconds)) + " seconds");
      if (f.dump.given && f.dump.value.empty()) ctx.Error(f.dump.at, "dump needs a file path");
      if (f.screenshot.given && !PlainFileName(f.screenshot.value))
        ctx.Error(f.screenshot.at, "screenshot needs a plain file name (no folders, not starting with '.'), got '" +
                                       f.screenshot.value + "'");
    });
  }
};

// The top level of a script file. Only `steps` must be given; the other fields start from the
// defaults here.
struct ScriptFile {
  std::string start = "Start";
  Exact<unsigned long long> seed{1};
  Marked<float> dt{1.0f / 60.0f, {}, false};
  std::string player = "/Player";
  bool allowErrors = false;
  bool firstRun = false;
  std::vector<Marked<StepFile>> steps;
  Marked<Node> record;
  static void Describe(Schema<ScriptFile>& s) {
    s.field("start", &ScriptFile::start);
    s.field("seed", &ScriptFile::seed);
    s.field("dt", &ScriptFile::dt).unit("s");
    s.field("player", &ScriptFile::player);
    s.field("allowErrors", &ScriptFile::allowErrors);
    s.field("firstRun", &ScriptFile::firstRun);
    s.field("steps", &ScriptFile::steps).mustBeGiven();
    s.field("record", &ScriptFile::record);
    s.check([](ScriptFile& f, const SourceMark&, LoadContext& ctx) {
      if (!(f.dt.value >= kMinDt && f.dt.value <= Time::maxDelta()))
        ctx.Error(f.dt.at, "dt must be from " + Num(kMinDt) + " to " + Num(Time::maxDelta()) + " seconds");
      for (auto& st : f.steps)
        if (st.value.at.line == 0) ErrorOnce(ctx, st.at, "a step is a map such as {tap: /HUD/Button}");
    });
  }
};

// Also called from the step check, on records that may already have errors, so it must cope with
// bad points, wrong sizes and several actions at once. In that last case the first match in the
// chain below wins.
Step ToStep(const StepFile& f) {
  Step st;
  st.line = f.at.line;
  if (f.within.given) st.within = f.within.value;
  st.shot = f.screenshot.value;
  st.untilLog = f.untilLog.value;
  if (Vec3 at; f.tapAt.given && ParseVec(f.tapAt.value, at)) st.tapAt = {at.x, at.z};
  if (f.scene.given) st.kind = Step::Kind::Scene, st.text = f.scene.value;
  else if (f.tap.given) st.kind = Step::Kind::Tap, st.text = f.tap.value;
  else if (f.key.given) st.kind = Step::Kind::Key, st.text = f.key.value;
  else if (f.log.given) st.kind = Step::Kind::Log, st.text = f.log.value;
  else if (f.dump.given) st.kind = Step::Kind::Dump, st.text = f.dump.value;
  else if (f.walk.given || f.look.given) {
    const Marked<Node>& target = f.walk.given ? f.walk : f.look;
    st.kind = f.walk.given ? Step::Kind::Walk : Step::Kind::Look;
    Vec3 p;
    // A value that is neither a point nor a scalar gives an empty path; the step check reports it.
    if (ParseVec(target.value, p)) st.point = p;
    else st.text = target.value.IsScalar() ? target.value.Scalar() : std::string();
  } else if (f.expect.given) {
    const ExpectFile& e = f.expect.value;
    st.kind = Step::Kind::Expect;
    st.text = e.object.value;
    st.field = e.field.value;
    // Zero replaces the Step's own default when expect has no timeout. A timeout on the step
    // itself can still be applied at the end of this function.
    st.timeout = e.timeout.given ? e.timeout.value : 0;
    if (e.equals.given) st.equals = e.equals.value, st.hasEquals = true;
    // The bounds are copied only when given, so the Step's defaults keep marking the absent ones.
    if (e.min.given) st.min = e.min.value;
    if (e.max.given) st.max = e.max.value;
    if (e.near.given) st.near = e.near.value;
    st.tolerance = e.tolerance.value;
  } else if (f.background.given || f.foreground.given || f.contextloss.given || f.back.given) {
    st.kind = f.background.given   ? Step::Kind::Background
              : f.foreground.given ? Step::Kind::Foreground
              : f.back.given       ? Step::Kind::Back
                                   : Step::Kind::ContextLoss;
    st.seconds = f.away.given ? f.away.value : 0;
  } else if (f.size.given) {
    st.kind = Step::Kind::Size;
    // The check reports a list of the wrong length but this conversion still runs, so the count is
    // tested again before indexing.
    if (f.size.value.size() == 2) st.width = f.size.value[0], st.height = f.size.value[1];
  } else if (f.wait.given) {
    st.kind = Step::Kind::Wait;
    st.seconds = f.wait.value;
    // The timeout has to outlast the wait, or the step would fail just as it finished: a wait of 2
    // s gets 3 s.
    st.timeout = st.seconds + 1;
  } else {
    // No action was given, so the screenshot is the step itself. Returning here keeps its one
    // second whatever `timeout` says.
    st.kind = Step::Kind::Screenshot;
    st.text = st.shot;
    st.timeout = 1;
    return st;
  }
  // A timeout on the step replaces the one set above, except where expect carries its own.
  if (f.timeout.given && !(f.expect.given && f.expect.value.timeout.given)) st.timeout = f.timeout.value;
  return st;
}

}  // namespace

// Reads and checks the file, then fills `s`. On failure it returns false with the reason in
// `error`; `s` is untouched by read and parse errors but partly filled when the frame limit is
// exceeded. Steps are appended, so `s` should come in without any.
bool LoadScript(const std::string& file, float dt, Script& s, std::string& error) {
  std::string text, why;
  if (!engine::ReadFileText(file, text, why)) return error = Printable(file) + ": " + why, false;
  ScriptFile f;
  std::vector<ContentError> errors;
  if (!engine::ReadRecordText(text, file, "script", f, errors)) return error = JoinErrors(errors), false;
  s.start = f.start;
  s.seed = f.seed.value;
  // A positive `dt` from the caller overrides the script's; 0 means none was set. This must
  // precede the frame count below, which divides by it.
  s.dt = dt > 0 ? dt : f.dt.value;
  s.player = f.player;
  s.allowErrors = f.allowErrors;
  s.firstRun = f.firstRun;
  double frames = 0;
  for (const auto& st : f.steps) {
    s.steps.push_back(ToStep(st.value));
    // Each step counts for at least one frame, even with a timeout of 0. A wait of 2 s has a
    // timeout of 3 s, which at 1/60 s makes 180 + 1 frames.
    frames += std::ceil(s.steps.back().timeout / s.dt) + 1;
    // Tested inside the loop so that the error carries the position of the step that crosses the
    // limit.
    if (frames > kMaxScriptFrames) {
      const SourceMark& at = st.value.at;
      error = ContentError{file, at.line, at.column,
                           "the script could run for more than " + std::to_string(int(kMaxScriptFrames)) +
                               " frames by this step (every step's timeout at dt " + Num(s.dt) + " s)"}
                  .ToString();
      return false;
    }
  }
  s.record = f.record.value;
  // A `record:` key with nothing after it counts as absent.
  s.hasRecord = f.record.given && !f.record.value.IsNull();
  return true;
}

}  // namespace gloam
