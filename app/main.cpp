// The gloam executable: window runs, headless runs and the content tools.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/dump.h"
#include "app/fields.h"
#include "app/monkey.h"
#include "app/playthrough.h"
#include "app/record.h"
#include "app/report.h"
#include "content/codecs.h"
#include "content/loader.h"
#include "content/files.h"
#include "core/engine.h"
#include "core/file_write.h"
#include "core/log.h"
#include "core/scene.h"
#include "core/time.h"
#include "game/kinds.h"
#include "host/phone_life.h"
#include "render/device.h"
#include "host/window.h"
#include "lights/kinds.h"
#include "lights/light_tags_tools.h"
#include "storage/prefs.h"
#include "render/quality_settings.h"
#include "render/texture.h"
#if defined(__ANDROID__)
#include <SDL_main.h>  // SDL's activity calls the game's main as SDL_main
#endif
#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

#include "ui/rect_transform.h"
#include "ui/ui_world.h"

// What the page's test driver (scripts/web-test) may ask of the running game: the active scene,
// a field as a playthrough's expect reads it, and where a control is on the screen. Answers stay
// valid until the next call.
namespace {
engine::Engine* g_pageEngine = nullptr;
std::string g_answer;
}  // namespace
extern "C" {
EMSCRIPTEN_KEEPALIVE const char* gloam_scene() {
  g_answer = g_pageEngine ? g_pageEngine->scenes().activeName() : "";
  return g_answer.c_str();
}
EMSCRIPTEN_KEEPALIVE const char* gloam_read(const char* path, const char* field) {
  std::string error;
  engine::FieldValue value;
  g_answer.clear();
  if (g_pageEngine && gloam::ReadField(*g_pageEngine, path, field, value, error)) g_answer = engine::FieldText(value);
  return g_answer.c_str();
}
// "x y height": the control's centre in drawable pixels (origin bottom left) and the screen's
// height; empty when it is not on the screen.
EMSCRIPTEN_KEEPALIVE const char* gloam_locate(const char* path) {
  g_answer.clear();
  engine::SceneObject* o = g_pageEngine ? g_pageEngine->FindObject(path) : nullptr;
  auto* rt = o && o->activeInHierarchy() ? o->Get<engine::RectTransform>() : nullptr;
  if (!rt) return g_answer.c_str();
  if (auto* ui = engine::UiWorld::Get()) ui->Layout();
  if (!rt->laidOut()) return g_answer.c_str();
  const engine::Vec2 c = rt->ScreenCenter();
  g_answer = std::to_string(c.x) + " " + std::to_string(c.y) + " " + std::to_string(engine::Screen::height());
  return g_answer.c_str();
}
}
#endif

namespace {

// The scenes a newcomer can start: the build list's and the samples (by file name).
std::string SceneNames(const std::string& content, const char* folder) {
  std::vector<std::string> names;
  std::error_code ec;
  // With the error code, a missing folder gives an empty walk instead of an exception, and the
  // result reads "(none found)".
  for (const auto& e : std::filesystem::directory_iterator(content + "/" + folder, ec))
    if (e.path().extension() == ".yaml") names.push_back(e.path().stem().string());
  // A directory walk has no promised order, so the names are sorted to keep the text stable.
  std::sort(names.begin(), names.end());
  std::string out;
  for (auto& n : names) out += (out.empty() ? "" : ", ") + n;
  return out.empty() ? "(none found)" : out;
}

void Usage(FILE* to, const std::string& content) {
  std::fprintf(to,
               "usage: gloam [--scene NAME] [--headless] [--frames N] [--dt S] [--seed N] [--prefs-dir D]\n"
               "             [--content DIR] [--screenshot out.png] [--size WxH] [--fullscreen] [--gles | --gl]\n"
               "             [--show-fps] [--quality N] [--safe-area L,T,R,B] [--dump N[,N...] --dump-out FILE] [--record FILE] [--monkey N]\n"
               "       gloam --play content/playthroughs/FILE.yaml [--headless] [--screenshot-dir D] [--shots-only]\n"
               "       gloam check-content [--content DIR]\n"
               "       gloam fields [KIND...]\n"
               "       gloam shaders            (every GL ES shader text, as JSON)\n"
               "       gloam fix-light-tags FILE\n"
               "scenes:  %s\n"
               "samples: %s\n",
               SceneNames(content, "scenes").c_str(), SceneNames(content, "scenes/samples").c_str());
}

bool ParseInt(const char* s, long long& out) {
  char* end = nullptr;
  errno = 0;
  out = std::strtoll(s, &end, 10);
  return end && *end == 0 && end != s && errno != ERANGE;
}

// Limits of the numeric flags: a window run counts frames in an int, the engine caps a frame's
// delta at a third of a second, and no display is wider than this.
constexpr long long kMaxFrames = 1000000000;
constexpr int kMaxSide = 16384;

struct Args {
  std::string command;
  std::string scene = "Start";
  bool headless = false;
  long long frames = -1;
  float dt = 0;
  bool seedSet = false;
  long long seed = 0;
  std::string prefsDir, contentDir, screenshot, file;
  int width = 1280, height = 720;
  bool fullscreen = false, gles = engine::kGlesByDefault, presentHandshake = false;
  bool help = false, usageOnError = false, showFps = false, shotsOnly = false;
  std::string dumpFrames, dumpOut, play, screenshotDir = ".";
  long long monkey = -1;
  long long quality = -1;  // -1: the stored level (or the default)
  engine::SafeInsets safeArea;
  std::vector<std::string> kinds;  // of `fields`
  std::string record;
  long long failFrame = -1;  // --debug-fail-at N:KIND (not in the usage: for the report tests)
  gloam::DebugFail fail = gloam::DebugFail::None;
};

bool ParseArgs(int argc, char** argv, Args& a) {
  for (int i = 1; i < argc; ++i) {
    const std::string s = argv[i];
    auto value = [&](const char* what) -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "gloam: %s needs a value\n", what);
        return nullptr;
      }
      return argv[++i];
    };
    const char* v = nullptr;
    if (s == "check-content" || s == "fix-light-tags" || s == "fields" || s == "shaders") {
      a.command = s;
    } else if (s == "--scene") {
      if (!(v = value("--scene"))) return false;
      a.scene = v;
    } else if (s == "--headless") {
      a.headless = true;
    } else if (s == "--frames") {
      if (!(v = value("--frames"))) return false;
      if (!ParseInt(v, a.frames) || a.frames < 0 || a.frames > kMaxFrames) {
        std::fprintf(stderr, "gloam: --frames needs a whole number from 0 to %lld, got '%s'\n", kMaxFrames, engine::Printable(v).c_str());
        return false;
      }
    } else if (s == "--dt") {
      if (!(v = value("--dt"))) return false;
      const float maxDt = engine::Time::maxDelta();
      if (!engine::ParseNumber(v, a.dt) || !(a.dt >= gloam::kMinDt) || a.dt > maxDt) {
        std::fprintf(stderr, "gloam: --dt needs seconds from %g to %.4f, got '%s'\n", static_cast<double>(gloam::kMinDt),
                     static_cast<double>(maxDt), engine::Printable(v).c_str());
        return false;
      }
    } else if (s == "--seed") {
      if (!(v = value("--seed"))) return false;
      if (!ParseInt(v, a.seed)) {
        std::fprintf(stderr, "gloam: --seed needs a whole number (64-bit), got '%s'\n", engine::Printable(v).c_str());
        return false;
      }
      a.seedSet = true;
    } else if (s == "--prefs-dir") {
      if (!(v = value("--prefs-dir"))) return false;
      // An empty folder would quietly mean the player's own settings, which a run asking for
      // another folder never wants.
      if (!*v) {
        std::fprintf(stderr, "gloam: --prefs-dir needs a folder, got ''\n");
        return false;
      }
      a.prefsDir = v;
    } else if (s == "--content") {
      if (!(v = value("--content"))) return false;
      a.contentDir = v;
    } else if (s == "--screenshot") {
      if (!(v = value("--screenshot"))) return false;
      a.screenshot = v;
    } else if (s == "--size") {
      if (!(v = value("--size"))) return false;
      const char* x = std::strchr(v, 'x');
      long long w = 0, h = 0;
      if (!x || !ParseInt(std::string(v, x).c_str(), w) || !ParseInt(x + 1, h) || w < 1 || h < 1 || w > kMaxSide ||
          h > kMaxSide) {
        std::fprintf(stderr, "gloam: --size needs WIDTHxHEIGHT, each from 1 to %d, got '%s'\n", kMaxSide, engine::Printable(v).c_str());
        return false;
      }
      a.width = static_cast<int>(w);
      a.height = static_cast<int>(h);
    } else if (s == "--safe-area") {
      if (!(v = value("--safe-area"))) return false;
      if (!engine::host::ParseSafeInsets(v, a.safeArea)) {
        std::fprintf(stderr, "gloam: --safe-area needs LEFT,TOP,RIGHT,BOTTOM in pixels (each >= 0), got '%s'\n", v);
        return false;
      }
    } else if (s == "--dump" || s == "--dump-out" || s == "--play" || s == "--screenshot-dir") {
      if (!(v = value(s.c_str()))) return false;
      (s == "--dump" ? a.dumpFrames : s == "--dump-out" ? a.dumpOut : s == "--play" ? a.play : a.screenshotDir) = v;
    } else if (s == "--monkey") {
      if (!(v = value("--monkey")) || !ParseInt(v, a.monkey) || a.monkey < 0) {
        std::fprintf(stderr, "gloam: --monkey needs a whole number of frames >= 0\n");
        return false;
      }
    } else if (s == "--quality") {
      long long top = 0;
      for (const engine::QualityLevel& l : engine::QualitySettings::levels()) top = std::max<long long>(top, l.id);
      if (!(v = value("--quality")) || !ParseInt(v, a.quality) || a.quality < 0 || a.quality > top) {
        std::fprintf(stderr, "gloam: --quality needs a level from 0 to %lld\n", top);
        return false;
      }
    } else if (s == "--present-handshake") {  // for the suite's window tests; not in --help
      a.presentHandshake = true;
    } else if (s == "--record") {
      if (!(v = value("--record"))) return false;
      a.record = v;
    } else if (s == "--debug-fail-at") {
      if (!(v = value("--debug-fail-at"))) return false;
      const char* colon = std::strchr(v, ':');
      if (!colon || !ParseInt(std::string(v, colon).c_str(), a.failFrame) || a.failFrame < 0 ||
          (a.fail = gloam::DebugFailFromName(colon + 1)) == gloam::DebugFail::None) {
        std::fprintf(stderr, "gloam: --debug-fail-at needs FRAME:error, FRAME:throw or FRAME:crash, got '%s'\n", v);
        return false;
      }
    } else if (s == "--fullscreen") {
      a.fullscreen = true;
    } else if (s == "--shots-only") {
      a.shotsOnly = true;
    } else if (s == "--gles") {
      a.gles = true;
    } else if (s == "--gl") {
      a.gles = false;
    } else if (s == "--show-fps") {
      a.showFps = true;
    } else if (s == "--help" || s == "-h") {
      a.help = true;
    } else if (a.command == "fix-light-tags" && a.file.empty() && s[0] != '-') {
      a.file = s;
    } else if (a.command == "fields" && s[0] != '-') {
      a.kinds.push_back(s);
    } else {
      std::fprintf(stderr, "gloam: unknown argument '%s'\n", engine::Printable(s).c_str());
      a.usageOnError = true;
      return false;
    }
  }
  return true;
}

// The generator's state when nothing seeds it (core/random.cpp).
constexpr uint64_t kDefaultSeed = 0x9e3779b97f4a7c15ull;

// The pref file's lines as the run starts (none when there is no file yet).
std::vector<std::string> SettingsLines() {
  std::string text, error;
  std::vector<std::string> lines;
  if (!engine::ReadFile(engine::Prefs::FilePath(), text, error)) return lines;
  size_t at = 0;
  while (at < text.size()) {
    const size_t nl = text.find('\n', at);
    lines.push_back(text.substr(at, nl == std::string::npos ? std::string::npos : nl - at));
    at = nl == std::string::npos ? text.size() : nl + 1;
  }
  return lines;
}

std::string KnownScenes(engine::Engine& e) {
  std::string names;
  for (auto& b : e.scenes().buildList()) names += (names.empty() ? "" : ", ") + b.name;
  return names;
}

}  // namespace

int main(int argc, char** argv) {
  // Whole lines to standard output, each as it is made, so they never split around the log's
  // lines on standard error when both go to one file.
  static char outBuffer[1 << 16];
  std::setvbuf(stdout, outBuffer, _IOLBF, sizeof outBuffer);
  Args a;
  const bool parsed = ParseArgs(argc, argv, a);
#if defined(GLOAM_NODE_CONTENT_DIR)
  // The Node build reads the build tree's content and keeps its settings there, never in a
  // folder of the user's.
  if (a.contentDir.empty()) a.contentDir = GLOAM_NODE_CONTENT_DIR;
  if (a.prefsDir.empty()) a.prefsDir = GLOAM_NODE_CONTENT_DIR "/../prefs";
#elif defined(__EMSCRIPTEN__)
  // The page's settings folder, kept in IndexedDB (mounted before the program starts).
  if (a.prefsDir.empty()) a.prefsDir = "/prefs";
#endif
  RegisterGame();
  Quorvel::RegisterLights();
  const std::string content = a.contentDir.empty() ? engine::ContentDir() : a.contentDir;
  if (!parsed) {
    if (a.usageOnError) Usage(stderr, content);
    return 2;
  }
  if (a.help) {
    Usage(stdout, content);
    return 0;
  }

  // A content folder that is not there would otherwise pass as one with nothing in it.
  if (std::error_code ec; !a.contentDir.empty() && !std::filesystem::is_directory(a.contentDir, ec)) {
    std::fprintf(stderr, "gloam: --content '%s' is not a folder%s\n", engine::Printable(a.contentDir).c_str(),
                 std::filesystem::exists(a.contentDir, ec) ? "" : " (not found)");
    return 2;
  }

  if (a.command == "check-content") {
    // The source content as it stands, not the build's copy of it (which lags until the next
    // build); generated assets come from the build.
    std::string checked = content;
#ifdef GLOAM_SOURCE_CONTENT_DIR
    std::error_code ec;
    if (a.contentDir.empty() && std::filesystem::is_directory(GLOAM_SOURCE_CONTENT_DIR, ec))
      checked = GLOAM_SOURCE_CONTENT_DIR;
#endif
    if (checked != engine::ContentDir()) engine::SetContentFallbackDir(engine::ContentDir());
    std::printf("check-content: %s\n", checked.c_str());
    const int errors = engine::CheckAllContent(checked);
    return errors == 0 ? 0 : 1;
  }
  if (a.command == "fields") return gloam::ListFields(a.kinds);
  if (a.command == "shaders") {
    // Every GL ES shader text as JSON, for the browser test to compile in WebGL 2.
    auto json = [](const std::string& t) {
      std::string o = "\"";
      for (char c : t) {
        if (c == '"' || c == '\\') o += '\\', o += c;
        else if (c == '\n') o += "\\n";
        else if (static_cast<unsigned char>(c) < 0x20) o += ' ';
        else o += c;
      }
      return o + "\"";
    };
    std::printf("[\n");
    const auto all = engine::render::EveryShader(true);
    for (size_t i = 0; i < all.size(); ++i)
      std::printf("  {\"name\": %s, \"stage\": \"%s\", \"text\": %s}%s\n", json(all[i].name).c_str(),
                  all[i].vertex ? "vertex" : "fragment", json(all[i].text).c_str(), i + 1 < all.size() ? "," : "");
    std::printf("]\n");
    return 0;
  }
  if (a.command == "fix-light-tags") {
    if (a.file.empty()) {
      std::fprintf(stderr, "gloam: fix-light-tags needs a FILE\n");
      return 2;
    }
    engine::SetContentDir(content);
    return Quorvel::FixLightTagsFile(a.file);
  }

  engine::EngineOptions opts;
  opts.headless = a.headless;
  // Nothing will draw: textures go back to their files once decoded (a headless run's largest heap).
  if (a.headless) engine::Texture::KeepDecodedPixels(false);
  opts.contentDir = content;
  opts.prefsDir = a.prefsDir;
  opts.seed = static_cast<uint64_t>(a.seed);
  opts.seedSet = a.seedSet;
  if (!engine::InstallContent(content)) return 1;
  if (a.quality >= 0) engine::QualitySettings::HoldLevel(static_cast<int>(a.quality));
  gloam::DumpWriter dump;
  if (!a.dumpFrames.empty() && !dump.Parse(a.dumpFrames)) {
    std::fprintf(stderr, "gloam: --dump needs frame numbers such as 0,60,600\n");
    return 2;
  }
  // A playthrough writes its end state to --dump-out alone; listed frames always need a file.
  if (dump.enabled() ? a.dumpOut.empty() : !a.dumpOut.empty() && a.play.empty() && a.record.empty()) {
    std::fprintf(stderr, "gloam: --dump and --dump-out go together\n");
    return 2;
  }
  const long long runFrames = a.frames >= 0 ? a.frames : a.headless ? 600 : -1;
  if (a.play.empty() && a.headless && a.monkey >= 0 && dump.enabled()) {
    std::fprintf(stderr, "gloam: --dump does not go with --monkey\n");
    return 2;
  }
  if (a.play.empty() && runFrames >= 0 && dump.LastFrame() > runFrames) {
    std::fprintf(stderr, "gloam: --dump frame %lld is past the run's last frame (%lld)\n", dump.LastFrame(), runFrames);
    return 2;
  }
  if (!a.play.empty()) {
    gloam::PlayOptions p;
    p.file = a.play, p.headless = a.headless, p.screenshotDir = a.screenshotDir, p.dumpOut = a.dumpOut;
    p.dumpFrames = a.dumpFrames;
    p.width = a.width, p.height = a.height, p.gles = a.gles, p.dt = a.dt, p.presentHandshake = a.presentHandshake,
      p.safeArea = a.safeArea;
    p.shotsOnly = a.shotsOnly;
    p.seedSet = a.seedSet, p.seed = static_cast<unsigned long long>(a.seed);
    return gloam::RunPlaythrough(p, opts);
  }
  // A player's window loads in the background; headless runs fix the frame a load ends in.
  opts.backgroundLoads = !a.headless;
  // The generator's own starting state, named so that a record can give it back.
  if (!opts.seedSet) opts.seed = kDefaultSeed, opts.seedSet = true;
  engine::Engine engine(opts);
  engine.screen().safe = a.safeArea;
  // Every window and headless run keeps its record, for --record and for crash reports; the
  // settings are taken before the first scene can change them.
  const bool recording = a.monkey < 0;
  const std::vector<std::string> settingsAtStart = recording ? SettingsLines() : std::vector<std::string>{};

  if (!engine.scenes().LoadNow(a.scene)) {
    std::fprintf(stderr, "gloam: cannot start scene '%s' (build list: %s; samples: %s)\n", engine::Printable(a.scene).c_str(),
                 KnownScenes(engine).c_str(), SceneNames(content, "scenes/samples").c_str());
    return 1;
  }

  gloam::RunRecorder recorder(engine, a.scene, opts.seed, recording ? gloam::ContentHash(content) : "",
                              settingsAtStart);
  const std::string prefsFolder = std::filesystem::path(engine::Prefs::FilePath()).parent_path().string();
  gloam::CrashReports reports(engine, recorder, prefsFolder);
  if (recording) {
    recorder.FailAt(a.failFrame, a.fail);
    recorder.Attach();
    reports.Install();
  }
  // The record and the state at the end, when asked for.
  auto finish = [&](int code) {
    if (!a.record.empty()) {
      if (recorder.WriteTo(a.record.c_str())) {
        std::printf("gloam: record of %lld frames written to %s\n", recorder.frames(), a.record.c_str());
      } else {
        std::fprintf(stderr, "gloam: cannot write the record to %s: %s\n", a.record.c_str(), std::strerror(errno));
        code = code ? code : 1;
      }
      if (!dump.enabled() && !a.dumpOut.empty() && !gloam::WriteStateDump(engine, recorder.frames(), a.dumpOut))
        code = code ? code : 1;
    }
    return code;
  };

  if (!a.headless) {
#if defined(__EMSCRIPTEN__)
    g_pageEngine = &engine;
#endif
    engine::WindowOptions w;
    w.width = a.width;
    w.height = a.height;
    w.fullscreen = a.fullscreen;
    w.gles = a.gles;
    w.frames = static_cast<int>(a.frames);
    w.screenshot = a.screenshot;
    w.fixedDt = a.dt;
    w.showFps = a.showFps;
    w.safeArea = a.safeArea;
    long long framesRun = 0;
    if (dump.enabled()) engine.onInput = [&] { dump.AfterFrame(engine, framesRun++); };
    int code = engine::RunWindow(engine, w);
    if (dump.enabled()) {
      dump.AfterFrame(engine, framesRun);
      if (const std::string missed = dump.Unreached(framesRun); !missed.empty()) {
        std::fprintf(stderr, "gloam: --dump frames %s were never reached (the window closed after %lld)\n",
                     missed.c_str(), framesRun);
        code = 1;
      }
      if (!dump.Write(a.dumpOut)) code = 1;
    }
    return finish(code);
  }

  if (a.monkey >= 0) return gloam::RunMonkey(engine, a.monkey, static_cast<uint64_t>(a.seed));
  const float dt = a.dt > 0 ? a.dt : 1.0f / 60.0f;
  const long long frames = a.frames >= 0 ? a.frames : 600;
  dump.AfterFrame(engine, 0);
  long long ran = 0;
  for (; ran < frames && !engine.quitRequested; ++ran) engine.Frame(dt), dump.AfterFrame(engine, ran + 1);
  if (dump.enabled()) {
    const std::string missed = dump.Unreached(ran);
    if (!missed.empty())
      std::fprintf(stderr, "gloam: --dump frames %s were never reached (the game quit after %lld)\n", missed.c_str(), ran);
    if (!dump.Write(a.dumpOut) || !missed.empty()) return 1;
  }
  std::printf("gloam: scene %s, %lld frames, %.2f s simulated\n", engine.scenes().activeName().c_str(), frames,
              static_cast<double>(engine::Time::time()));
  return finish(0);
}
