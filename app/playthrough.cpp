// The playthrough runner: a step machine fed once per frame. Before each frame it injects this
// frame's touches and keys; after it, it tests whether the step is done.
#include "app/playthrough.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <vector>

#include "app/dump.h"
#include "app/input_names.h"
#include "app/playthrough_script.h"
#include "app/record.h"
#include "content/field_value.h"
#include "content/schema.h"
#include "core/file_write.h"
#include "core/log.h"
#include "core/scene.h"
#include "core/screen.h"
#include "core/time.h"
#include "game/display/player_options.h"
#include "host/phone_life.h"
#include "host/window.h"
#include "input/input.h"
#include "navigation/navigation_world.h"
#include "render/render_world.h"
#include "storage/prefs.h"
#include "ui/rect_transform.h"
#include "ui/ui_world.h"

namespace gloam {
using namespace engine;

namespace {

// The three pointer ids differ so that a walk can hold the stick and drag the look area in the
// same frame.
constexpr int kTapFinger = 11;
constexpr int kStickFinger = 12;
constexpr int kLookFinger = 13;

std::string Where(const std::string& file, int line) { return Printable(file) + ":" + std::to_string(line); }

// Every log line (level and text), for `log` steps and the error check.
class Recorder : public LogSink {
 public:
  // Lines are only ever appended, which keeps the runner's logSeen_ index valid. Errors are also
  // stored apart, for the verdict at the end of the run.
  void Write(LogLevel level, std::string_view message) override {
    lines.push_back({level, std::string(message)});
    if (level == LogLevel::Error) errors.push_back(std::string(message));
  }
  std::vector<CaptureSink::Line> lines;
  std::vector<std::string> errors;
};

// Hears the log for as long as it lives.
struct SinkScope {
  explicit SinkScope(LogSink* sink) : sink_(sink) { Log::AddSink(sink_); }
  ~SinkScope() { Log::RemoveSink(sink_); }
  SinkScope(const SinkScope&) = delete;
  SinkScope& operator=(const SinkScope&) = delete;
  LogSink* sink_;
};

float WrapDegrees(float a) {
  // Maps an angle into [-180, 180). fmod keeps the sign of its input, hence the correction for
  // negatives: 270 gives 450, then 90, then -90; -190 gives -10, then 350, then 170.
  a = std::fmod(a + 180.0f, 360.0f);
  if (a < 0) a += 360.0f;
  return a - 180.0f;
}

float YawTowards(const Vec3& d) { return Atan2(d.x, d.z) * 57.29578f; }


class Runner {
 public:
  Runner(Engine& engine, Script script, std::string file) : engine_(engine), s_(std::move(script)), file_(std::move(file)) {}

  // This frame's input for the current step. False once the run is over.
  bool BeforeFrame() {
    if (done_) return false;
    if (index_ >= s_.steps.size()) return Finish(true), false;
    Step& st = s_.steps[index_];
    if (!started_) {
      started_ = true;
      stepStart_ = Time::unscaledTime();
      phase_ = 0;
      repathAt_ = -1;
    }
    switch (st.kind) {
      case Step::Kind::Tap: Tap(st); break;
      case Step::Kind::Walk: Walk(st); break;
      case Step::Kind::Look: Look(st); break;
      case Step::Kind::Key:
        if (phase_ == 0) Input::InjectKey(KeyFromName(st.text), true), phase_ = 1;
        else if (phase_ == 1) Input::InjectKey(KeyFromName(st.text), false), phase_ = 2, stepDone_ = true;
        break;
      case Step::Kind::Back:  // Android's back arrives as Escape, as on a desktop
        if (phase_ == 0) Input::InjectKey(Key::Escape, true), phase_ = 1;
        else if (phase_ == 1) Input::InjectKey(Key::Escape, false), phase_ = 2, stepDone_ = true;
        break;
      case Step::Kind::Background:
        if (phase_ == 0 && life) life->EnterBackground();
        phase_ = 1;
        break;
      case Step::Kind::Foreground:
        if (phase_ == 0 && life) life->EnterForeground(), away_ = st.seconds;
        phase_ = 1;
        break;
      case Step::Kind::ContextLoss:
        if (phase_ == 0) {
          if (loseContext) loseContext();
          else Input::InjectAppEvent(AppEvent::ContextRestored);  // no device: the game hears of it all the same
        }
        phase_ = 1;
        break;
      case Step::Kind::Size:
        if (phase_ == 0 && resize) resize(st.width, st.height);
        phase_ = 1;
        break;
      default: break;
    }
    return true;
  }

  // The real seconds the next frame is given: a return from the background adds the time away,
  // which phone life caps.
  float NextDelta(float dt) {
    const float away = away_;
    away_ = 0;
    return life ? life->FrameDelta(dt + away) : dt;
  }
  bool appAway() const { return life && life->framesStopped(); }
  host::PhoneLife* life = nullptr;
  std::function<void()> loseContext;
  std::function<void(int, int)> resize;

  void AfterFrame() {
    if (done_ || index_ >= s_.steps.size()) return;
    Step& st = s_.steps[index_];
    switch (st.kind) {
      case Step::Kind::Scene: stepDone_ = engine_.scenes().activeName() == st.text; break;
      case Step::Kind::Log: stepDone_ = LoggedSince(st.text); break;
      case Step::Kind::Expect: stepDone_ = CheckExpect(st, false); break;
      case Step::Kind::Wait: stepDone_ = Time::unscaledTime() - stepStart_ >= st.seconds - 1e-5f; break;
      case Step::Kind::Screenshot: stepDone_ = true; break;
      case Step::Kind::Background:
      case Step::Kind::Foreground:
      case Step::Kind::ContextLoss:
      case Step::Kind::Size: stepDone_ = phase_ == 1; break;
      case Step::Kind::Back: stepDone_ = stepDone_ || engine_.quitRequested; break;  // Back at "Start" leaves
      case Step::Kind::Walk:
        if (!st.untilLog.empty() && LoggedSince(st.untilLog)) stepDone_ = true;
        break;
      case Step::Kind::Dump: {
        std::string error;
        if (!WriteFileReplacing(st.text, DumpStateList(engine_, -1) + "\n", error)) {
          std::printf("gloam: play %s: dump failed: %s\n", Where(file_, st.line).c_str(), Printable(error).c_str());
          return Finish(false);
        }
        stepDone_ = true;
        break;
      }
      default: break;
    }
    if (stepDone_) {
      ReleaseFingers();
      if (!st.shot.empty()) pendingShot = st.shot;
      std::printf("gloam: play %s step %zu (%s) done at %.2f s\n", Where(file_, st.line).c_str(), index_ + 1,
                  Describe(st).c_str(), static_cast<double>(Time::time()));
      NextStep();
      return;
    }
    // Away, no frame runs and no time passes: a step that waits would wait for ever.
    if (appAway() || Time::unscaledTime() - stepStart_ > st.timeout) {
      if (appAway()) failDetail_ += " (the app is in the background; add a foreground step)";
      if (st.kind == Step::Kind::Expect) CheckExpect(st, true);
      std::printf("gloam: play %s: step timed out after %g s waiting for %s%s\n", Where(file_, st.line).c_str(),
                  static_cast<double>(st.timeout), Describe(st).c_str(), failDetail_.c_str());
      Finish(false);
    }
  }

  bool done() const { return done_; }
  bool passed() const { return passed_; }
  Recorder recorder;
  // Name of a screenshot now due. The caller saves it and must clear it, or it would be saved
  // again after the next frame.
  std::string pendingShot;
  size_t logSeen_ = 0;

 private:
  // Whether a line logged since the last match contains `text`; a match is used up, so the next
  // step waits for a line of its own.
  bool LoggedSince(const std::string& text) {
    for (; logSeen_ < recorder.lines.size(); ++logSeen_)
      if (recorder.lines[logSeen_].text.find(text) != std::string::npos) {
        ++logSeen_;
        return true;
      }
    return false;
  }

  // Clearing started_ makes the next BeforeFrame note a new start time and reset the phase.
  void NextStep() {
    ++index_;
    started_ = false;
    stepDone_ = false;
    failDetail_.clear();
  }

  void Finish(bool ok) {
    ReleaseFingers();
    done_ = true;
    passed_ = ok;
  }

  std::string Describe(const Step& st) const { return Printable(DescribeRaw(st)); }
  std::string DescribeRaw(const Step& st) const {
    switch (st.kind) {
      case Step::Kind::Scene: return "scene " + st.text;
      case Step::Kind::Tap: return "tap " + st.text;
      case Step::Kind::Walk: return "walk to " + Target(st);
      case Step::Kind::Look: return "look at " + Target(st);
      case Step::Kind::Key: return "key " + st.text;
      case Step::Kind::Log: return "log \"" + st.text + "\"";
      case Step::Kind::Expect: return "expect " + st.text + " " + st.field;
      case Step::Kind::Wait: return "wait " + std::to_string(st.seconds) + " s";
      case Step::Kind::Screenshot: return "screenshot " + st.text;
      case Step::Kind::Dump: return "dump " + st.text;
      case Step::Kind::Background: return "background";
      case Step::Kind::Foreground: return "foreground";
      case Step::Kind::ContextLoss: return "contextloss";
      case Step::Kind::Back: return "back";
      case Step::Kind::Size: return "size " + std::to_string(st.width) + "x" + std::to_string(st.height);
    }
    return "?";
  }
  std::string Target(const Step& st) const {
    if (!st.point) return st.text;
    char b[96];
    std::snprintf(b, sizeof b, "(%g, %g, %g)", st.point->x, st.point->y, st.point->z);
    return b;
  }

  bool TargetPoint(const Step& st, Vec3& p) const {
    if (st.point) return p = *st.point, true;
    // Looked up anew on each call, so a moving object is followed and one that does not exist yet
    // can still appear before the timeout.
    SceneObject* o = engine_.FindObject(st.text);
    if (!o) return false;
    p = o->transform().position();
    return true;
  }

  // Returns null unless the object exists, is active along with its parents, has a RectTransform
  // and has been laid out. Callers treat null as not ready yet and try again next frame.
  RectTransform* Control(const std::string& path) const {
    SceneObject* o = engine_.FindObject(path);
    if (!o || !o->activeInHierarchy()) return nullptr;
    auto* rt = o->Get<RectTransform>();
    if (!rt) return nullptr;
    // Brings the layout up to date first, since the callers turn the rectangle into touch
    // positions at once.
    if (auto* ui = UiWorld::Get()) ui->Layout();
    return rt->laidOut() ? rt : nullptr;
  }

  void Tap(Step& st) {
    if (phase_ == 0) {
      RectTransform* rt = Control(st.text);
      if (!rt) {
        failDetail_ = " (no active control there)";
        return;
      }
      const Rect r = rt->rect();
      tapAt_ = Apply(rt->localToScreen(), r.min + r.size() * st.tapAt);
      Input::InjectPointerDown(kTapFinger, tapAt_);
      phase_ = 1;
    } else if (phase_ == 1) {
      Input::InjectPointerUp(kTapFinger, tapAt_);
      phase_ = 2;
      stepDone_ = true;
    }
  }

  SceneObject* Player() const { return engine_.FindObject(s_.player); }
  // The HUD controls every first-person body here reads: the joystick and the look area.
  std::string Hud(const char* leaf) const { return "/HUD/" + std::string(leaf); }

  float Sensitivity() const {
    if (const ComponentKind* k = Kinds::Find("SettingsManager"))
      for (Component* c : engine_.AllOfKind(*k))
        if (const FieldDesc* f = SchemaOf(*k).FindField("lookSensitivity")) {
          // Text that is not a number reads as 0 and is passed over like any value that is not
          // positive; if nothing usable is found, 500 is returned.
          const float v = std::strtof(f->show(c).c_str(), nullptr);
          if (v > 0) return v;
        }
    return 500;
  }

  // Moves the look finger so the body turns by about `yawDeg` and the camera by `pitchDeg` this
  // frame (drags convert to degrees through the screen density and the sensitivity).
  void LookDrag(float yawDeg, float pitchDeg) {
    RectTransform* area = Control(Hud("LookArea"));
    if (!area) return;
    Vec2 c[4];
    area->GetScreenCorners(c);
    const float perDegree = Screen::dpi() / (Sensitivity() * s_.dt);
    // The player's invert look turns the drag's vertical sense round; the script means the view.
    const float vertical = PlayerOptions::Get(PlayerSwitch::InvertLook) ? 1.0f : -1.0f;
    Vec2 d{yawDeg * perDegree, vertical * pitchDeg * perDegree};
    const float maxStep = (c[2].x - c[0].x) * 0.2f;
    d.x = Clamp(d.x, -maxStep, maxStep), d.y = Clamp(d.y, -maxStep, maxStep);
    const Vec2 centre = area->ScreenCenter();
    if (!lookDown_) {
      Input::InjectPointerDown(kLookFinger, centre);
      lookAt_ = centre;
      lookDown_ = true;
      return;
    }
    Vec2 next = lookAt_ + d;
    if (next.x < c[0].x + 4 || next.x > c[2].x - 4 || next.y < c[0].y + 4 || next.y > c[2].y - 4) {
      // Out of room: lift the finger; it comes down at the centre next frame.
      Input::InjectPointerUp(kLookFinger, lookAt_);
      lookDown_ = false;
      return;
    }
    if (d.x != 0 || d.y != 0) Input::InjectPointerMove(kLookFinger, next);
    lookAt_ = next;
  }

  // Deflects the stick towards `dir` (x right, y forward, length 0..1).
  void Stick(Vec2 dir) {
    RectTransform* stick = Control(Hud("Stick"));
    if (!stick) return;
    Vec2 c[4];
    stick->GetScreenCorners(c);
    const float radius = (c[2].x - c[0].x) * 0.5f;
    const Vec2 centre = stick->ScreenCenter();
    const Vec2 at = centre + dir * radius;
    // The finger lands halfway to the wanted deflection and is moved the rest of the way below. It
    // then stays down between calls until ReleaseFingers; a zero direction only centres it.
    if (!stickDown_) {
      Input::InjectPointerDown(kStickFinger, centre + dir * (radius * 0.5f));
      stickDown_ = true;
    }
    Input::InjectPointerMove(kStickFinger, at);
  }

  // May be called repeatedly: the flags ensure that a finger which is not down gets no second
  // release.
  void ReleaseFingers() {
    if (stickDown_) Input::InjectPointerUp(kStickFinger, {0, 0}), stickDown_ = false;
    if (lookDown_) Input::InjectPointerUp(kLookFinger, lookAt_), lookDown_ = false;
  }

  void Walk(Step& st) {
    SceneObject* player = Player();
    Vec3 goal;
    if (!player || !TargetPoint(st, goal)) {
      failDetail_ = player ? " (no such object)" : " (no player " + s_.player + ")";
      // Without a player or a goal there is no direction to steer, so the stick is let go rather
      // than left deflected while the walk keeps trying.
      ReleaseFingers();
      return;
    }
    const Vec3 pos = player->transform().position();
    Vec3 flat = goal - pos;
    // Arrival is judged on the ground plane only, so a goal above or below the player counts as
    // reached once the horizontal distance is within range.
    flat.y = 0;
    if (glm::length(flat) <= st.within) {
      stepDone_ = true;
      Stick({0, 0});
      return;
    }
    auto* nav = engine_.GetSubsystem<NavigationWorld>();
    if (Time::time() >= repathAt_) {
      // Plans again every half second of simulated time, which lets the route follow a moving
      // goal.
      repathAt_ = Time::time() + 0.5f;
      if (!nav || !nav->FindPath(pos, goal, 2.5f, path_)) {
        path_ = {pos, goal};  // no mesh or no path: head straight for it
        failDetail_ = " (no navmesh path)";
      } else {
        failDetail_.clear();
      }
      // Entry 0 is the starting point, so steering begins with the next one.
      corner_ = 1;
    }
    // Passes corners closer than 0.35 units, but stops at the last entry so that there is still
    // something to steer for.
    while (corner_ + 1 < path_.size()) {
      Vec3 d = path_[corner_] - pos;
      d.y = 0;
      if (glm::length(d) > 0.35f) break;
      ++corner_;
    }
    Vec3 d = (corner_ < path_.size() ? path_[corner_] : goal) - pos;
    d.y = 0;
    const float yaw = player->transform().eulerAngles().y;
    // Direction of the next corner relative to where the body faces, in radians. The stick is
    // body-relative, so a corner 90 degrees to the right gives (1, 0), a pure sidestep.
    const float rel = WrapDegrees(YawTowards(d) - yaw) / 57.29578f;
    // Slows down near the goal: full deflection from 1.2 units away, half at 0.6, and never under
    // 0.45 so that the player keeps moving.
    const float speed = Clamp(glm::length(flat) / 1.2f, 0.45f, 1.0f);
    Stick(Vec2{std::sin(rel), std::cos(rel)} * speed);
    // Face the way we go, so the flashlight shows it; the camera drifts back to level.
    SceneObject* cam = CameraOf(*player);
    const float pitch = cam ? WrapDegrees(cam->transform().localEulerAngles().x) : 0;
    // Turns by 15 percent of the error each frame, at most 6 degrees: an error of 20 gives 3, one
    // of 90 gives 6. Pitch settles at 10 degrees, slightly downwards.
    LookDrag(Clamp(rel * 57.29578f * 0.15f, -6.0f, 6.0f), Clamp((10 - pitch) * 0.1f, -2.0f, 2.0f));
  }

  SceneObject* CameraOf(SceneObject& player) const {
    // Searches direct children only; a camera deeper in the hierarchy is not found, and the
    // callers then manage without one.
    for (Transform* t : player.transform().children())
      if (t->object().CompareTag("MainCamera")) return &t->object();
    return nullptr;
  }

  void Look(Step& st) {
    SceneObject* player = Player();
    Vec3 goal;
    if (!player || !TargetPoint(st, goal)) {
      failDetail_ = " (no such object)";
      return;
    }
    SceneObject* cam = CameraOf(*player);
    const Vec3 eye = cam ? cam->transform().position() : player->transform().position();
    const Vec3 d = goal - eye;
    const float flat = std::sqrt(d.x * d.x + d.z * d.z);
    const float wantYaw = YawTowards(d);
    const float wantPitch = -Atan2(d.y, flat) * 57.29578f;
    const float yawErr = WrapDegrees(wantYaw - player->transform().eulerAngles().y);
    const float pitch = cam ? WrapDegrees(cam->transform().localEulerAngles().x) : 0;
    const float pitchErr = Clamp(wantPitch, -80.0f, 80.0f) - pitch;
    if (std::fabs(yawErr) < 3 && std::fabs(pitchErr) < 3) {
      if (++settled_ > 10) stepDone_ = true;
      LookDrag(0, 0);
      return;
    }
    settled_ = 0;
    Stick({0, 0});
    LookDrag(Clamp(yawErr * 0.15f, -6.0f, 6.0f), Clamp(pitchErr * 0.15f, -4.0f, 4.0f));
  }

  bool CheckExpect(const Step& st, bool report) {
    std::string error;
    FieldValue v;
    if (!ReadField(engine_, st.text, st.field, v, error)) {
      if (report) failDetail_ = " (" + error + ")";
      return false;
    }
    bool ok = true;
    const bool numeric = v.IsNumber();
    const double x = numeric ? v.AsNumber() : 0;
    if (st.hasEquals) ok = ok && SameValue(v, ValueOfNode(st.equals), 1e-4);
    if (st.min) ok = ok && numeric && x >= *st.min;
    if (st.max) ok = ok && numeric && x <= *st.max;
    if (st.near) ok = ok && numeric && std::fabs(x - *st.near) <= st.tolerance;
    if (!ok && report) {
      failDetail_ = " (read " + FieldYaml(v) + ")";
    }
    return ok;
  }

  Engine& engine_;
  Script s_;
  std::string file_;
  size_t index_ = 0;
  bool started_ = false, stepDone_ = false, done_ = false, passed_ = false;
  float stepStart_ = 0;
  int phase_ = 0;
  int settled_ = 0;
  Vec2 tapAt_{0, 0}, lookAt_{0, 0};
  bool stickDown_ = false, lookDown_ = false;
  std::vector<Vec3> path_;
  size_t corner_ = 1;
  float repathAt_ = -1;
  std::string failDetail_;
  float away_ = 0;
};

// Writes the drawn frame as <dir>/<name>.png; false with `error` set when it could not.
bool WriteShot(host::GameWindow& window, const std::string& dir, const std::string& name, std::string& path,
               std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  path = (std::filesystem::path(dir) / (name + ".png")).string();
  if (ec) return error = "cannot make the folder: " + ec.message(), false;
  return window.SaveScreenshot(path, error);
}

// Once per scene that goes live (the first included), presents the frame itself, so the grab on
// the other side of the handshake sees this frame and no later one: 1 when it did, 0 when no
// handshake was due, -1 when the frame could not be written or the other side has gone.
int PresentHandshake(host::GameWindow& window, Engine& engine, const PlayOptions& o, long long frame,
                     uint64_t& shownActivation) {
  if (engine.scenes().activations() == shownActivation) return 0;
  shownActivation = engine.scenes().activations();
  std::string path, error;
  if (!WriteShot(window, o.screenshotDir, "presented_" + std::to_string(frame), path, error)) {
    std::fprintf(stderr, "gloam: screenshot %s failed: %s\n", Printable(path).c_str(), Printable(error).c_str());
    return -1;
  }
  window.Present();
  window.Finish();
  std::printf("gloam: presented 0x%llx %s %s\n", static_cast<unsigned long long>(window.displayWindowId()),
              engine.scenes().activeName().c_str(), path.c_str());
  std::fflush(stdout);
  char line[64];
  return std::fgets(line, sizeof line, stdin) ? 1 : -1;
}

// A recorded run, frame by frame: each frame's screen, events and delta as recorded, the loads
// as the recording saw them, the settings it started with (in a pref folder of the replay's
// own unless one is given, so a replay never changes the player's settings).
int RunReplay(const PlayOptions& o, EngineOptions eo, const Script& script) {
  Record rec;
  std::string error;
  if (!ReadRecord(script.record, rec, error)) {
    std::fprintf(stderr, "gloam: %s: %s\n", Printable(o.file).c_str(), error.c_str());
    return 2;
  }
  std::string scratch;
  if (eo.prefsDir.empty()) {
    char tmpl[] = "/tmp/gloam-replay-prefs-XXXXXX";
    if (!mkdtemp(tmpl)) {
      std::fprintf(stderr, "gloam: %s: cannot make a pref folder for the replay\n", Printable(o.file).c_str());
      return 1;
    }
    eo.prefsDir = scratch = tmpl;
  }
  struct Scratch {
    std::string dir;
    ~Scratch() {
      std::error_code ignored;
      if (!dir.empty()) std::filesystem::remove_all(dir, ignored);
    }
  } cleanup{scratch};
  {
    std::string text;
    for (const std::string& line : rec.settings) text += line + "\n";
    std::filesystem::create_directories(eo.prefsDir);
    Prefs::SetDirectory(eo.prefsDir);
    if (!rec.settings.empty() && !WriteFileReplacing(Prefs::FilePath(), text, error)) {
      std::fprintf(stderr, "gloam: %s: cannot write the recorded settings: %s\n", Printable(o.file).c_str(), Printable(error).c_str());
      return 1;
    }
  }
  const std::string here = ContentHash(eo.contentDir.empty() ? ContentDir() : eo.contentDir);
  if (!rec.contentHash.empty() && rec.contentHash != here)
    std::printf("gloam: play %s: recorded on other content (%s, here %s): the replay may go its own way\n",
                Printable(o.file).c_str(), rec.contentHash.c_str(), here.c_str());
  eo.headless = true;
  eo.seed = script.seed;
  eo.seedSet = true;
  Engine engine(eo);
  engine.scenes().SetLoadTiming(LoadTiming::kScripted);
  engine.scenes().SetScriptedSightings(rec.loads);
  RunRecorder again(engine, script.start, script.seed, here, rec.settings);
  again.FailAt(rec.failFrame, rec.fail);
  Recorder log;
  SinkScope hearing(&log);
  if (!engine.scenes().LoadNow(script.start)) {
    std::fprintf(stderr, "gloam: %s: cannot start scene '%s'\n", Printable(o.file).c_str(), script.start.c_str());
    return 1;
  }
  again.Attach();
  size_t screen = 0, event = 0;
  long long frames = 0;
  for (size_t f = 0; f < rec.deltas.size() && !engine.quitRequested; ++f) {
    for (; screen < rec.screens.size() && rec.screens[screen].frame <= f; ++screen)
      Screen::Set(rec.screens[screen].width, rec.screens[screen].height, rec.screens[screen].dpi);
    for (; event < rec.events.size() && rec.events[event].frame <= f; ++event) {
      const RecordedEvent& e = rec.events[event];
      const Vec2 at{e.x, e.y};
      switch (e.kind) {
        case RecordedEvent::Kind::Down: Input::InjectPointerDown(e.id, at); break;
        case RecordedEvent::Kind::Move: Input::InjectPointerMove(e.id, at); break;
        case RecordedEvent::Kind::Up: Input::InjectPointerUp(e.id, at); break;
        case RecordedEvent::Kind::Key: Input::InjectKey(static_cast<Key>(e.id), e.down); break;
        case RecordedEvent::Kind::Mouse: Input::InjectMouseDelta(at); break;
      }
    }
    engine.Frame(rec.deltas[f]);
    ++frames;
  }
  int code = !script.allowErrors && !log.errors.empty() ? 1 : 0;
  if (!o.dumpOut.empty() && !WriteStateDump(engine, frames, o.dumpOut)) code = 1;
  std::printf("gloam: play %s %s: replayed %lld of %zu recorded frames, %.2f s simulated, scene %s\n", Printable(o.file).c_str(),
              code == 0 ? "passed" : "FAILED", frames, rec.deltas.size(), static_cast<double>(Time::time()),
              engine.scenes().activeName().c_str());
  return code;
}

}  // namespace

int RunPlaythrough(const PlayOptions& given, EngineOptions eo) {
  // Everything the run's frames use. In the page they run after this call has gone back to the
  // browser (RunFrames), when its own locals are gone, so it all lives here, on the heap, and
  // the frames' functions hold references into it or copies.
  struct State {
    PlayOptions o;
    Script script;
    std::string error;
    DumpWriter dump;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<Runner> runner;
    std::unique_ptr<host::PhoneLife> life;
    host::GameWindow window;
    size_t steps = 0;
    int code = 0;
    long long frames = 0;
    uint64_t shownActivation = ~0ull;  // the first scene counts as a change
    RenderWorld* world = nullptr;
    RenderDevice* device = nullptr;
  };
  auto state = std::make_unique<State>();
  state->o = given;
  const PlayOptions& o = state->o;
  Script& script = state->script;
  std::string& error = state->error;
  if (!LoadScript(o.file, o.dt, script, error)) {
    std::fprintf(stderr, "gloam: %s\n", error.c_str());
    return 2;
  }
  if (o.seedSet) script.seed = o.seed;
  if (script.hasRecord) return RunReplay(o, std::move(eo), script);
  DumpWriter& dump = state->dump;
  if (!o.dumpFrames.empty() && !dump.Parse(o.dumpFrames)) {
    std::fprintf(stderr, "gloam: --dump needs frame numbers such as 0,60,600\n");
    return 2;
  }
  eo.headless = o.headless;
  eo.seed = script.seed;
  eo.seedSet = true;
  const size_t& steps = state->steps = script.steps.size();
  Engine& engine = *(state->engine = std::make_unique<Engine>(eo));
  // Unless the script plays a first run, the store is as an earlier run left it: the brightness
  // calibration done, so the menu takes presses at once.
  if (!script.firstRun) Prefs::SetInt(PlayerOptions::CalibratedKey, 1);
  Runner& runner = *(state->runner = std::make_unique<Runner>(engine, script, o.file));
  SinkScope hearing(&runner.recorder);
  if (!engine.scenes().LoadNow(script.start)) {
    std::fprintf(stderr, "gloam: %s: cannot start scene '%s'\n", Printable(o.file).c_str(), Printable(script.start).c_str());
    return 1;
  }

  int& code = state->code;
  long long& frames = state->frames;
  dump.AfterFrame(engine, 0);
  // The end of the run, passed or not: the state, the failures and the summary line.
  auto summary = [&]() -> int {
    if (dump.enabled()) {
      if (const std::string missed = dump.Unreached(frames); !missed.empty()) {
        std::fprintf(stderr, "gloam: --dump frames %s were never reached (the run ended after %lld)\n", missed.c_str(),
                     frames);
        code = 1;
      }
      if (!dump.Write(o.dumpOut)) code = 1;
    } else if (!o.dumpOut.empty() && !WriteStateDump(engine, frames, o.dumpOut)) {
      code = 1;
    }
    if (!runner.done()) {
      std::printf("gloam: play %s: stopped before the last step (window closed or quit)\n", o.file.c_str());
      code = 1;
    } else if (!runner.passed()) {
      code = 1;
    }
    if (!script.allowErrors && !runner.recorder.errors.empty()) {
      for (const auto& e : runner.recorder.errors)
        std::printf("gloam: play %s: error logged: %s\n", Printable(o.file).c_str(), Printable(e).c_str());
      code = 1;
    }
    std::printf("gloam: play %s %s: %zu steps, %lld frames, %.2f s simulated, scene %s\n", o.file.c_str(),
                code == 0 ? "passed" : "FAILED", steps, frames, static_cast<double>(Time::time()),
                engine.scenes().activeName().c_str());
    return code;
  };
  host::PhoneLife& life = *(state->life = std::make_unique<host::PhoneLife>(engine));
  runner.life = &life;
  if (o.headless) {
    Screen::Set(o.width, o.height, 0);
    life.SetSafeInsets(o.safeArea);
    runner.resize = [&life](int w, int h) { life.Resize(w, h, Screen::reportedDpi()); };
    while (runner.BeforeFrame() && !engine.quitRequested) {
      if (!runner.appAway()) {
        engine.Frame(runner.NextDelta(script.dt));
        ++frames;
        dump.AfterFrame(engine, frames);
      }
      runner.AfterFrame();
      runner.pendingShot.clear();
    }
    return summary();
  }
  uint64_t& shownActivation = state->shownActivation;
  host::GameWindow& window = state->window;
  WindowOptions w;
  w.width = o.width, w.height = o.height, w.gles = o.gles, w.fixedDt = script.dt, w.safeArea = o.safeArea;
  if (!window.Open(engine, w, error)) {
    std::fprintf(stderr, "gloam: %s; use --headless to run without a window\n", error.c_str());
    return 1;
  }
  runner.life = &window.life();
  runner.loseContext = [&window] {
    std::string why;
    if (!window.RecreateDevice(why)) Log::Error("the GL context could not be made again: " + why);
  };
  runner.resize = [&window](int w, int h) { window.SetSize(w, h); };
  // --shots-only: frames run without the device; a frame a screenshot keeps is drawn again with it.
  RenderWorld*& world = state->world;
  world = engine.GetSubsystem<RenderWorld>();
  RenderDevice*& device = state->device;
  // One frame of the script; `draw` false leaves the picture as it was (unless a screenshot
  // wants this frame).
  auto step = [&](bool draw) -> bool {
    if (!(window.PumpEvents() && runner.BeforeFrame() && !engine.quitRequested)) return false;
    if (o.shotsOnly && world) {
      if (world->device()) device = world->device();  // a new context brings a new device
      world->DetachDevice();
    }
    if (!runner.appAway()) {
      window.Step(runner.NextDelta(script.dt), draw);
      ++frames;
      dump.AfterFrame(engine, frames);
    }
    runner.AfterFrame();
    if (!runner.pendingShot.empty()) {
      if (o.shotsOnly && world && device) {
        world->AttachDevice(device, window.width(), window.height());
        window.Draw();
      } else if (!draw) {
        window.Draw();
      }
      std::string path;
      if (WriteShot(window, o.screenshotDir, runner.pendingShot, path, error)) {
        std::printf("gloam: play screenshot %s\n", Printable(path).c_str());
      } else {
        std::fprintf(stderr, "gloam: screenshot %s failed: %s\n", Printable(path).c_str(), Printable(error).c_str());
        code = 1;
      }
      runner.pendingShot.clear();
    }
    const int shake = o.presentHandshake ? PresentHandshake(window, engine, o, frames, shownActivation) : 0;
    if (shake < 0) return false;
    if (shake == 0) window.Present();
    return true;
  };
  // The window's frames: a loop on the desktop, the page's animation frame in the browser (where
  // the summary is printed when the last step ends).
#ifdef __EMSCRIPTEN__
  // The page gets one animation frame at a time, and software WebGL takes seconds to draw one
  // frame of the level (in the browser's GPU process, so the wait shows up before the next
  // animation frame, not in the drawing calls). The script's frames run undrawn for 40 ms of each
  // animation frame, and one is drawn only once the wait for the last picture is under a tenth
  // of the time since, so a run lasts about as long as its simulation takes. What a frame
  // computes never depends on whether it was drawn.
  constexpr double kSliceMs = 40;
  auto frame = [step, nextDraw = 0.0, drewAt = -1.0]() mutable -> bool {
    const double begin = emscripten_get_now();
    if (drewAt >= 0) nextDraw = begin + 9 * (begin - drewAt), drewAt = -1;
    while (emscripten_get_now() < begin + kSliceMs)
      if (!step(false)) return false;
    if (emscripten_get_now() < nextDraw) return true;
    if (!step(true)) return false;
    drewAt = emscripten_get_now();
    return true;
  };
#else
  auto frame = [step]() -> bool { return step(true); };
#endif
#ifdef __EMSCRIPTEN__
  state.release();  // the page's end takes the whole program with it
#endif
  return RunFrames(frame, [&window, summary] {
#ifdef __EMSCRIPTEN__
    window.Draw();  // the page goes on showing where the run ended
#else
    window.Close();
#endif
    return summary();
  });
}

}  // namespace gloam
