// The playthrough runner: a step machine fed once per frame. Before each frame it injects this
// frame's touches and keys; after it, it tests whether the step is done.
#include "app/playthrough.h"

#include <yaml-cpp/yaml.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>
#include <chrono>
#include <vector>

#include "app/dump.h"
#include "app/input_names.h"
#include "content/codecs.h"
#include "content/loader.h"
#include "content/schema.h"
#include "core/log.h"
#include "core/scene.h"
#include "core/time.h"
#include "host/window.h"
#include "input/input.h"
#include "navigation/navigation_world.h"
#include "ui/rect_transform.h"
#include "ui/ui_world.h"

namespace gloam {
using namespace engine;

namespace {

constexpr int kTapFinger = 11;
constexpr int kStickFinger = 12;
constexpr int kLookFinger = 13;

struct Step {
  enum class Kind { Scene, Tap, Walk, Look, Key, Log, Expect, Wait, Screenshot, Dump };
  Kind kind = Kind::Wait;
  int line = 0;
  std::string text;  // scene, object path, log text, key name, screenshot name
  std::optional<Vec3> point;
  float within = 0.6f;
  float timeout = 30;
  float seconds = 0;
  std::string field;
  YAML::Node equals;
  bool hasEquals = false;
  std::optional<double> min, max, near;
  double tolerance = 1e-3;
  std::string shot;
  std::string untilLog;  // walk: also done when a log line contains this (the walk may end the game)
};

struct Script {
  std::string start = "Start";
  unsigned long long seed = 1;
  float dt = 1.0f / 60.0f;
  std::string player = "/Player";
  bool allowErrors = false;
  std::vector<Step> steps;
};

std::string Where(const std::string& file, int line) { return file + ":" + std::to_string(line); }

bool ParseVec(const YAML::Node& n, Vec3& v) {
  if (!n.IsSequence() || (n.size() != 2 && n.size() != 3)) return false;
  try {
    if (n.size() == 2) v = {n[0].as<float>(), 0, n[1].as<float>()};
    else v = {n[0].as<float>(), n[1].as<float>(), n[2].as<float>()};
  } catch (const YAML::Exception&) {
    return false;
  }
  return true;
}

bool LoadScript(const std::string& file, Script& s, std::string& error) {
  YAML::Node root;
  std::string text, why;
  if (!engine::ReadFileText(file, text, why)) return error = file + ": " + why, false;
  // The content rules first (no key given twice, no alias bombs), then the tree this reader walks.
  engine::Node checked;
  if (engine::ContentError syntax; !engine::ParseYaml(text, file, checked, syntax)) return error = syntax.ToString(), false;
  try {
    root = YAML::Load(text);
  } catch (const YAML::Exception& e) {
    return error = file + ":" + std::to_string(e.mark.line + 1) + ": " + e.msg, false;
  }
  auto fail = [&](const YAML::Node& n, const std::string& what) {
    error = file + ":" + std::to_string(n.Mark().line + 1) + ":" + std::to_string(n.Mark().column + 1) + ": " + what;
    return false;
  };
  if (!root.IsMap()) return fail(root, "expected a map with 'steps'");
  try {
    for (auto kv : root) {
      const std::string key = kv.first.as<std::string>();
      if (key == "start") s.start = kv.second.as<std::string>();
      else if (key == "seed") s.seed = kv.second.as<unsigned long long>();
      else if (key == "dt") s.dt = kv.second.as<float>();
      else if (key == "player") s.player = kv.second.as<std::string>();
      else if (key == "allowErrors") s.allowErrors = kv.second.as<bool>();
      else if (key != "steps") return fail(kv.first, "unknown key '" + key + "'");
    }
    if (!(s.dt > 0 && s.dt <= 1)) return fail(root["dt"], "dt must be in (0, 1] seconds");
    const YAML::Node steps = root["steps"];
    if (!steps || !steps.IsSequence()) return fail(root, "expected 'steps:' as a list");
    for (const YAML::Node& n : steps) {
      if (!n.IsMap()) return fail(n, "a step is a map such as {tap: /HUD/Button}");
      Step st;
      st.line = n.Mark().line + 1;
      bool action = false;
      for (auto kv : n) {
        const std::string key = kv.first.as<std::string>();
        const YAML::Node& v = kv.second;
        auto setAction = [&](Step::Kind k) {
          if (action) return fail(kv.first, "one action per step");
          action = true;
          st.kind = k;
          return true;
        };
        if (key == "scene" || key == "tap" || key == "key" || key == "log") {
          const Step::Kind k = key == "scene" ? Step::Kind::Scene
                               : key == "tap" ? Step::Kind::Tap
                               : key == "key" ? Step::Kind::Key
                                              : Step::Kind::Log;
          if (!setAction(k)) return false;
          st.text = v.as<std::string>();
          if (k == Step::Kind::Key && KeyFromName(st.text) == Key::None)
            return fail(v, "unknown key '" + st.text + "'");
        } else if (key == "walk" || key == "look") {
          if (!setAction(key == "walk" ? Step::Kind::Walk : Step::Kind::Look)) return false;
          Vec3 p;
          if (v.IsSequence()) {
            if (!ParseVec(v, p)) return fail(v, "expected [x, z] or [x, y, z]");
            st.point = p;
          } else {
            st.text = v.as<std::string>();
          }
        } else if (key == "expect") {
          if (!setAction(Step::Kind::Expect)) return false;
          if (!v.IsMap() || !v["object"] || !v["field"]) return fail(v, "expect needs {object: PATH, field: Kind.field, ...}");
          st.text = v["object"].as<std::string>();
          st.field = v["field"].as<std::string>();
          st.timeout = 0;
          for (auto e : v) {
            const std::string k = e.first.as<std::string>();
            if (k == "equals") st.equals.reset(e.second), st.hasEquals = true;
            else if (k == "min") st.min = e.second.as<double>();
            else if (k == "max") st.max = e.second.as<double>();
            else if (k == "near") st.near = e.second.as<double>();
            else if (k == "tolerance") st.tolerance = e.second.as<double>();
            else if (k == "timeout") st.timeout = e.second.as<float>();
            else if (k != "object" && k != "field") return fail(e.first, "unknown expect key '" + k + "'");
          }
          if (!st.hasEquals && !st.min && !st.max && !st.near) return fail(v, "expect needs equals, near, min or max");
        } else if (key == "wait") {
          if (!setAction(Step::Kind::Wait)) return false;
          st.seconds = v.as<float>();
          st.timeout = st.seconds + 1;
        } else if (key == "screenshot") {
          st.shot = v.as<std::string>();
        } else if (key == "dump") {
          if (!setAction(Step::Kind::Dump)) return false;
          st.text = v.as<std::string>();
        } else if (key == "untilLog") {
          st.untilLog = v.as<std::string>();
        } else if (key == "within") {
          st.within = v.as<float>();
        } else if (key == "timeout") {
          st.timeout = v.as<float>();
        } else {
          return fail(kv.first, "unknown step key '" + key + "'");
        }
      }
      if (!action) {
        if (st.shot.empty()) return fail(n, "a step needs an action (scene, tap, walk, look, key, log, expect, wait)");
        st.kind = Step::Kind::Screenshot;
        st.text = st.shot;
        st.timeout = 1;
      }
      if (!(st.timeout >= 0) || !std::isfinite(st.timeout)) return fail(n, "timeout must be a number of seconds >= 0");
      s.steps.push_back(std::move(st));
    }
  } catch (const YAML::Exception& e) {
    error = file + ":" + std::to_string(e.mark.line + 1) + ":" + std::to_string(e.mark.column + 1) + ": " + e.msg;
    return false;
  }
  return true;
}

// Every log line (level and text), for `log` steps and the error check.
class Recorder : public LogSink {
 public:
  void Write(LogLevel level, std::string_view message) override {
    lines.push_back({level, std::string(message)});
    if (level == LogLevel::Error) errors.push_back(std::string(message));
  }
  std::vector<CaptureSink::Line> lines;
  std::vector<std::string> errors;
};

float WrapDegrees(float a) {
  a = std::fmod(a + 180.0f, 360.0f);
  if (a < 0) a += 360.0f;
  return a - 180.0f;
}

float YawTowards(const Vec3& d) { return std::atan2(d.x, d.z) * 57.29578f; }

bool ValuesEqual(const YAML::Node& a, const YAML::Node& b) {
  if (a.IsScalar() && b.IsScalar()) {
    try {
      return std::fabs(a.as<double>() - b.as<double>()) <= 1e-4;
    } catch (const YAML::Exception&) {
      return a.Scalar() == b.Scalar();
    }
  }
  if (a.IsSequence() && b.IsSequence()) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (!ValuesEqual(a[i], b[i])) return false;
    return true;
  }
  if (a.IsNull() || b.IsNull()) return a.IsNull() && b.IsNull();
  return YAML::Dump(a) == YAML::Dump(b);
}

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
      stepStart_ = Time::time();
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
      default: break;
    }
    return true;
  }

  void AfterFrame() {
    if (done_ || index_ >= s_.steps.size()) return;
    Step& st = s_.steps[index_];
    switch (st.kind) {
      case Step::Kind::Scene: stepDone_ = engine_.scenes().activeName() == st.text; break;
      case Step::Kind::Log:
        for (; logSeen_ < recorder.lines.size(); ++logSeen_)
          if (recorder.lines[logSeen_].text.find(st.text) != std::string::npos) {
            stepDone_ = true;
            ++logSeen_;
            break;
          }
        break;
      case Step::Kind::Expect: stepDone_ = CheckExpect(st, false); break;
      case Step::Kind::Wait: stepDone_ = Time::time() - stepStart_ >= st.seconds - 1e-5f; break;
      case Step::Kind::Screenshot: stepDone_ = true; break;
      case Step::Kind::Walk:
        if (!st.untilLog.empty())
          for (; logSeen_ < recorder.lines.size(); ++logSeen_)
            if (recorder.lines[logSeen_].text.find(st.untilLog) != std::string::npos) {
              stepDone_ = true;
              ++logSeen_;
              break;
            }
        break;
      case Step::Kind::Dump: {
        std::ofstream(st.text) << DumpStateList(engine_, -1) << "\n";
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
    if (Time::time() - stepStart_ > st.timeout) {
      if (st.kind == Step::Kind::Expect) CheckExpect(st, true);
      std::printf("gloam: play %s: step timed out after %g s waiting for %s%s\n", Where(file_, st.line).c_str(),
                  static_cast<double>(st.timeout), Describe(st).c_str(), failDetail_.c_str());
      Finish(false);
    }
  }

  bool done() const { return done_; }
  bool passed() const { return passed_; }
  Recorder recorder;
  std::string pendingShot;
  size_t logSeen_ = 0;

 private:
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

  std::string Describe(const Step& st) const {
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
    SceneObject* o = engine_.FindObject(st.text);
    if (!o) return false;
    p = o->transform().position();
    return true;
  }

  RectTransform* Control(const std::string& path) const {
    SceneObject* o = engine_.FindObject(path);
    if (!o || !o->activeInHierarchy()) return nullptr;
    auto* rt = o->Get<RectTransform>();
    if (!rt) return nullptr;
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
      tapAt_ = rt->ScreenCenter();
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
    Vec2 d{yawDeg * perDegree, -pitchDeg * perDegree};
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
    if (!stickDown_) {
      Input::InjectPointerDown(kStickFinger, centre + dir * (radius * 0.5f));
      stickDown_ = true;
    }
    Input::InjectPointerMove(kStickFinger, at);
  }

  void ReleaseFingers() {
    if (stickDown_) Input::InjectPointerUp(kStickFinger, {0, 0}), stickDown_ = false;
    if (lookDown_) Input::InjectPointerUp(kLookFinger, lookAt_), lookDown_ = false;
  }

  void Walk(Step& st) {
    SceneObject* player = Player();
    Vec3 goal;
    if (!player || !TargetPoint(st, goal)) {
      failDetail_ = player ? " (no such object)" : " (no player " + s_.player + ")";
      ReleaseFingers();
      return;
    }
    const Vec3 pos = player->transform().position();
    Vec3 flat = goal - pos;
    flat.y = 0;
    if (glm::length(flat) <= st.within) {
      stepDone_ = true;
      Stick({0, 0});
      return;
    }
    auto* nav = engine_.GetSubsystem<NavigationWorld>();
    if (Time::time() >= repathAt_) {
      repathAt_ = Time::time() + 0.5f;
      if (!nav || !nav->FindPath(pos, goal, 2.5f, path_)) {
        path_ = {pos, goal};  // no mesh or no path: head straight for it
        failDetail_ = " (no navmesh path)";
      } else {
        failDetail_.clear();
      }
      corner_ = 1;
    }
    while (corner_ + 1 < path_.size()) {
      Vec3 d = path_[corner_] - pos;
      d.y = 0;
      if (glm::length(d) > 0.35f) break;
      ++corner_;
    }
    Vec3 d = (corner_ < path_.size() ? path_[corner_] : goal) - pos;
    d.y = 0;
    const float yaw = player->transform().eulerAngles().y;
    const float rel = WrapDegrees(YawTowards(d) - yaw) / 57.29578f;
    const float speed = Clamp(glm::length(flat) / 1.2f, 0.45f, 1.0f);
    Stick(Vec2{std::sin(rel), std::cos(rel)} * speed);
    // Face the way we go, so the flashlight shows it; the camera drifts back to level.
    SceneObject* cam = CameraOf(*player);
    const float pitch = cam ? WrapDegrees(cam->transform().localEulerAngles().x) : 0;
    LookDrag(Clamp(rel * 57.29578f * 0.15f, -6.0f, 6.0f), Clamp((10 - pitch) * 0.1f, -2.0f, 2.0f));
  }

  SceneObject* CameraOf(SceneObject& player) const {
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
    const float wantPitch = -std::atan2(d.y, flat) * 57.29578f;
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
    std::string text, error;
    if (!ReadField(engine_, st.text, st.field, text, error)) {
      if (report) failDetail_ = " (" + error + ")";
      return false;
    }
    const YAML::Node v = YAML::Load(text);
    bool ok = true;
    double x = 0;
    const bool numeric = v.IsScalar() && YAML::convert<double>::decode(v, x);
    if (st.hasEquals) ok = ok && ValuesEqual(v, st.equals);
    if (st.min) ok = ok && numeric && x >= *st.min;
    if (st.max) ok = ok && numeric && x <= *st.max;
    if (st.near) ok = ok && numeric && std::fabs(x - *st.near) <= st.tolerance;
    if (!ok && report) {
      YAML::Emitter e;
      e << YAML::Flow << v;
      failDetail_ = std::string(" (read ") + e.c_str() + ")";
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
};

// A background load appears at the frame after its data is ready; waiting here (real time, not
// simulated) makes that frame the same on every machine.
void WaitForLoads(Engine& engine) {
  for (int i = 0; i < 60000 && engine.scenes().Preparing(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

}  // namespace

int RunPlaythrough(const PlayOptions& o, EngineOptions eo) {
  Script script;
  std::string error;
  if (!LoadScript(o.file, script, error)) {
    std::fprintf(stderr, "gloam: %s\n", error.c_str());
    return 2;
  }
  if (o.seedSet) script.seed = o.seed;
  if (o.dt > 0) script.dt = o.dt;
  eo.headless = o.headless;
  eo.seed = script.seed;
  eo.seedSet = true;
  const size_t steps = script.steps.size();
  Engine engine(eo);
  Runner runner(engine, script, o.file);
  Log::AddSink(&runner.recorder);
  struct Unhook {
    Recorder* r;
    ~Unhook() { Log::RemoveSink(r); }
  } unhook{&runner.recorder};
  if (!engine.scenes().LoadNow(script.start)) {
    std::fprintf(stderr, "gloam: %s: cannot start scene '%s'\n", o.file.c_str(), script.start.c_str());
    return 1;
  }

  int code = 0;
  long long frames = 0;
  if (o.headless) {
    Screen::Set(o.width, o.height, 0);
    while (runner.BeforeFrame() && !engine.quitRequested) {
      WaitForLoads(engine);
      engine.Frame(script.dt);
      ++frames;
      runner.AfterFrame();
      runner.pendingShot.clear();
    }
  } else {
    host::GameWindow window;
    WindowOptions w;
    w.width = o.width, w.height = o.height, w.gles = o.gles, w.fixedDt = script.dt;
    if (!window.Open(engine, w, error)) {
      std::fprintf(stderr, "gloam: %s; use --headless to run without a window\n", error.c_str());
      return 1;
    }
    while (window.PumpEvents() && runner.BeforeFrame() && !engine.quitRequested) {
      WaitForLoads(engine);
      window.Step(script.dt);
      ++frames;
      runner.AfterFrame();
      if (!runner.pendingShot.empty()) {
        std::filesystem::create_directories(o.screenshotDir);
        const std::string path = (std::filesystem::path(o.screenshotDir) / (runner.pendingShot + ".png")).string();
        if (window.SaveScreenshot(path, error)) std::printf("gloam: play screenshot %s\n", path.c_str());
        else std::fprintf(stderr, "gloam: screenshot %s failed: %s\n", path.c_str(), error.c_str());
        runner.pendingShot.clear();
      }
      window.Present();
    }
    window.Close();
  }
  if (!o.dumpOut.empty()) {
    std::ofstream(o.dumpOut) << DumpStateList(engine, frames) << "\n";
  }
  if (!runner.done()) {
    std::printf("gloam: play %s: stopped before the last step (window closed or quit)\n", o.file.c_str());
    code = 1;
  } else if (!runner.passed()) {
    code = 1;
  }
  if (!script.allowErrors && !runner.recorder.errors.empty()) {
    for (const auto& e : runner.recorder.errors) std::printf("gloam: play %s: error logged: %s\n", o.file.c_str(), e.c_str());
    code = 1;
  }
  std::printf("gloam: play %s %s: %zu steps, %lld frames, %.2f s simulated, scene %s\n", o.file.c_str(),
              code == 0 ? "passed" : "FAILED", steps, frames, static_cast<double>(Time::time()),
              engine.scenes().activeName().c_str());
  return code;
}

}  // namespace gloam
