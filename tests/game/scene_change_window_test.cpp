// Every route from one scene to the next, in a real window, checked against what the display
// shows: after the change the window must present the frame the game drew, and that frame must be
// the new scene. Grabs come from the X server (ImageMagick's import), not from the game.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "content/loader.h"
#include "game/flow/settings_menu.h"
#include "game/flow/start_of_game.h"
#include "game/items/end_door.h"
#include "game/player/health_bar.h"
#include "host/window.h"
#include "core/ref.h"
#include "flow_support.h"
#include "window_picture.h"
#include "input/input.h"
#include "ui/rect_transform.h"
#include "ui/ui_world.h"
#include "game/display/player_options.h"
#include "storage/prefs.h"

namespace {

using windowtest::Picture;

// What the X server shows in the window, as a binary PPM from `import`.
bool GrabFromDisplay(uint64_t windowId, Picture& out, std::string& error) {
  char cmd[96];
  std::snprintf(cmd, sizeof cmd, "import -window 0x%llx -depth 8 ppm:- 2>/dev/null", static_cast<unsigned long long>(windowId));
  FILE* f = popen(cmd, "r");
  if (!f) return error = "cannot run import", false;
  int maxval = 0;
  const bool header = std::fscanf(f, "P6 %d %d %d", &out.w, &out.h, &maxval) == 3 && std::fgetc(f) != EOF;
  if (header && maxval == 255 && out.w > 0 && out.h > 0) {
    out.px.resize(size_t(out.w) * out.h * 3);
    out.px.resize(std::fread(out.px.data(), 1, out.px.size(), f));
  }
  const int rc = pclose(f);
  if (!header || maxval != 255 || out.px.size() != size_t(out.w) * out.h * 3 || rc != 0)
    return error = "import gave no picture (is ImageMagick installed?)", false;
  return true;
}

Picture FromRgba(const std::vector<uint8_t>& rgba, int w, int h) {
  Picture p;
  p.w = w;
  p.h = h;
  p.px.resize(size_t(w) * h * 3);
  for (size_t i = 0, n = size_t(w) * h; i < n; ++i)
    for (int c = 0; c < 3; ++c) p.px[3 * i + c] = rgba[4 * i + c];
  return p;
}

// Root-mean-square difference of two same-sized pictures, 0..1.
double Rmse(const Picture& a, const Picture& b) {
  if (a.w != b.w || a.h != b.h) return 1;
  double sum = 0;
  for (size_t i = 0; i < a.px.size(); ++i) {
    const double d = (double(a.px[i]) - b.px[i]) / 255.0;
    sum += d * d;
  }
  return std::sqrt(sum / double(a.px.size()));
}

// Presses and releases the pointer over the middle of the laid-out element at `path`.
bool Click(engine::Engine& e, const std::string& path) {
  auto* o = e.FindObject(path);
  auto* rt = o ? o->Get<engine::RectTransform>() : nullptr;
  if (!rt || !o->activeInHierarchy()) return false;
  if (auto* ui = engine::UiWorld::Get()) ui->Layout();
  const engine::Vec2 p = rt->ScreenCenter();
  engine::Input::InjectPointerDown(engine::kMousePointerId, p);
  engine::Input::InjectPointerUp(engine::kMousePointerId, p);
  return true;
}

struct Route {
  const char* name;
  const char* from;
  std::function<bool(engine::Engine&)> prepare;  // before the first frames (null: nothing)
  std::function<bool(engine::Engine&)> go;       // starts the change; false when it could not
  const char* to;
  std::function<void(const Picture&)> showsNewScene;
};

void ExpectRed(const Picture& p, float x0, float y0, float x1, float y1, const char* what) {
  EXPECT_GT(p.RedShare(x0, y0, x1, y1), 0.04f) << what;
}

const Route kRoutes[] = {
    {"death", "1_MainGame", nullptr,
     [](engine::Engine& w) {
       auto* player = w.FindObject("/Player");
       auto* health = player ? player->Get<HealthBar>() : nullptr;
       if (health) health->TakeDamage(1000);
       return health != nullptr;
     },
     "GameOverScene", [](const Picture& p) { ExpectRed(p, 0.35f, 0.26f, 0.65f, 0.38f, "\"You died\""); }},
    {"Settings Back", "SettingsScene", nullptr, [](engine::Engine& w) { return Click(w, "/Canvas/Back"); },
     "Start", [](const Picture& p) { ExpectRed(p, 0.07f, 0.17f, 0.37f, 0.31f, "\"GLOAM\""); }},
    {"end panel Menu", "1_MainGame",
     [](engine::Engine& w) {
       // The panel as the exit door leaves it: shown, with the controls it puts away gone.
       auto* door = w.FindObject("/ExitDoor");
       auto* end = door ? door->Get<EndDoor>() : nullptr;
       if (!end || !end->objectToActivate.present()) return false;
       for (auto& o : end->objectsToDisable)
         if (o.present()) o->SetActive(false);
       end->objectToActivate->SetActive(true);
       return true;
     },
     [](engine::Engine& w) { return Click(w, "/EndPanel/Menu"); },
     "Start", [](const Picture& p) { ExpectRed(p, 0.07f, 0.17f, 0.37f, 0.31f, "\"GLOAM\""); }},
    {"pause Retry", "1_MainGame", nullptr,
     [](engine::Engine& w) {
       w.FindObject("/PauseMenu")->Get<SettingsMenu>()->OpenSettings();
       return Click(w, "/PauseCanvas/Panel/Retry");
     },
     "1_MainGame",
     [](const Picture& p) {
       // The level opens on black: no panel, no "Paused" heading.
       EXPECT_LT(p.RedShare(0.4f, 0.13f, 0.6f, 0.27f), 0.005f) << "the pause panel is gone";
     }},
    {"pause Menu", "1_MainGame", nullptr,
     [](engine::Engine& w) {
       w.FindObject("/PauseMenu")->Get<SettingsMenu>()->OpenSettings();
       return Click(w, "/PauseCanvas/Panel/Menu");
     },
     "Start", [](const Picture& p) { ExpectRed(p, 0.07f, 0.17f, 0.37f, 0.31f, "\"GLOAM\""); }},
    {"death screen Retry", "GameOverScene", nullptr,
     [](engine::Engine& w) { return Click(w, "/Canvas/Buttons/Retry"); }, "GameScene",
     [](const Picture& p) { ExpectRed(p, 0.35f, 0.38f, 0.65f, 0.47f, "\"Loading...\""); }},
};

TEST(SceneChangeWindow, TheWindowShowsTheNewSceneAfterEveryRoute) {
  StartOfGame::hasPlayed = true;  // Start as a returning player sees it
  const std::string dir = std::string(GLOAM_BINARY_DIR) + "/scene_change";
  std::filesystem::create_directories(dir);
  for (const Route& r : kRoutes) {
    SCOPED_TRACE(r.name);
    char prefs[] = "/tmp/gloam-scene-change-XXXXXX";
    ASSERT_NE(mkdtemp(prefs), nullptr);
    engine::EngineOptions o;
    o.headless = false;
    o.prefsDir = prefs;
    o.contentDir = engine::ContentDir();
    engine::InstallContent(o.contentDir);
    engine::Engine w(o);
    engine::Prefs::SetInt(PlayerOptions::CalibratedKey, 1);  // the first run's calibration is behind it
    ASSERT_TRUE(w.scenes().LoadNow(r.from));
    engine::host::GameWindow window;
    engine::WindowOptions wo;
    wo.width = 640;
    wo.height = 360;
    wo.vsync = false;
    std::string error;
    ASSERT_TRUE(window.Open(w, wo, error)) << error;
    const uint64_t id = window.displayWindowId();
    ASSERT_NE(id, 0u) << "not an X window";
    const float dt = 1.0f / 60;
    auto frame = [&] {
      window.PumpEvents();
      window.Step(dt);
      window.Present();
    };
    if (r.prepare) ASSERT_TRUE(r.prepare(w));
    // Ten seconds in long frames: the level's opening is over and its overlay takes no touches.
    for (int i = 0; i < 40; ++i) {
      window.PumpEvents();
      window.Step(0.25f);
      window.Present();
    }
    // An object of the old scene reads as absent once the new one has replaced it.
    const auto roots = w.scene().roots();
    ASSERT_FALSE(roots.empty());
    const engine::Ref<engine::SceneObject> old(roots.front());
    ASSERT_TRUE(r.go(w));
    for (int i = 0; i < 600 && old.present(); ++i) frame();
    ASSERT_FALSE(old.present()) << "no scene change";
    ASSERT_EQ(w.scenes().activeName(), r.to);
    for (int i = 0; i < 3; ++i) frame();
    // The frame as the game drew it, then as the display shows it once presented.
    window.PumpEvents();
    window.Step(dt);
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    ASSERT_TRUE(window.ReadPixels(rgba, width, height));
    window.Present();
    window.Finish();
    const Picture drawn = FromRgba(rgba, width, height);
    Picture shown;
    ASSERT_TRUE(GrabFromDisplay(id, shown, error)) << error;
    window.Close();
    std::error_code ignored;
    std::filesystem::remove_all(prefs, ignored);
    const std::string base = dir + "/" + std::string(r.to) + "_after_" + std::to_string(&r - kRoutes);
    engine::host::WritePng(base + "_shown.png", [&] {
      std::vector<uint8_t> out(size_t(shown.w) * shown.h * 4, 255);
      for (size_t i = 0, n = size_t(shown.w) * shown.h; i < n; ++i)
        for (int c = 0; c < 3; ++c) out[4 * i + c] = shown.px[3 * i + c];
      return out;
    }(), shown.w, shown.h);
    const double rmse = Rmse(drawn, shown);
    std::printf("%-20s -> %-14s RMSE drawn vs shown %.4f\n", r.name, r.to, rmse);
    EXPECT_LT(rmse, 0.01) << "the window still shows another picture than the frame drawn";
    r.showsNewScene(shown);
  }
}

// A playthrough in a window that stops a few frames after each scene change, so that what the
// display shows can be grabbed and held against the frame the game wrote.
struct Played {
  std::vector<std::string> scenes;  // reached, in order
  std::vector<double> rmse;         // drawn against shown, per change
  std::string summary;
  int code = -1;
};

Played PlayInWindow(const std::string& script, const std::string& dir) {
  Played out;
  char prefs[] = "/tmp/gloam-scene-play-XXXXXX";
  if (!mkdtemp(prefs)) return out;
  int toChild[2], fromChild[2];
  if (pipe(toChild) != 0 || pipe(fromChild) != 0) return out;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(toChild[0], 0);
    dup2(fromChild[1], 1);
    close(toChild[1]);
    close(fromChild[0]);
    execl(GLOAM_EXE, GLOAM_EXE, "--play", script.c_str(), "--size", "640x360", "--dt", "0.0333333", "--prefs-dir", prefs,
          "--screenshot-dir", dir.c_str(), "--present-handshake", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(toChild[0]);
  close(fromChild[1]);
  FILE* from = fdopen(fromChild[0], "r");
  char line[4096];
  while (from && std::fgets(line, sizeof line, from)) {
    unsigned long long id = 0;
    char scene[256], png[2048];
    if (std::sscanf(line, "gloam: presented 0x%llx %255s %2047s", &id, scene, png) == 3) {
      Picture shown, drawn;
      std::string error;
      const bool read = windowtest::Read(png, drawn);
      out.scenes.push_back(scene);
      out.rmse.push_back(read && GrabFromDisplay(id, shown, error) ? Rmse(drawn, shown) : 1.0);
      if (write(toChild[1], "\n", 1) != 1) break;
    } else if (std::strncmp(line, "gloam: play ", 12) == 0) {
      out.summary = line;
    }
  }
  if (from) std::fclose(from);
  close(toChild[1]);
  int status = 0;
  waitpid(pid, &status, 0);
  out.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::error_code ignored;
  std::filesystem::remove_all(prefs, ignored);
  return out;
}

TEST(SceneChangeWindow, PlaythroughsThatCrossScenesShowEveryScene) {
  struct Case {
    const char* script;
    std::vector<std::string> scenes;  // the first scene and every change, in order
  };
  const Case cases[] = {
      {"death.yaml", {"Start", "GameScene", "1_MainGame", "GameOverScene"}},
      {"exit_door.yaml", {"Start", "GameScene", "1_MainGame", "Start"}},
      {"settings.yaml", {"Start", "SettingsScene", "Start"}},
  };
  const std::string dir = std::string(GLOAM_BINARY_DIR) + "/scene_change_play";
  std::filesystem::create_directories(dir);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const Played p = PlayInWindow(std::string(GLOAM_SOURCE_DIR) + "/content/playthroughs/" + c.script, dir);
    EXPECT_EQ(p.code, 0) << p.summary;
    EXPECT_EQ(p.scenes, c.scenes);
    for (size_t i = 0; i < p.rmse.size(); ++i) {
      std::printf("%-16s -> %-14s RMSE drawn vs shown %.4f\n", c.script, p.scenes[i].c_str(), p.rmse[i]);
      EXPECT_LT(p.rmse[i], 0.01) << "after the change to " << p.scenes[i];
    }
  }
}

}  // namespace
