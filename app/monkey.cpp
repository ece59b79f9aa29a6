// The monkey keeps up to five fingers, some held for long drags (walking and looking), and
// sprinkles keys, including the pause, console and interact keys, over the frames.
#include "app/monkey.h"

#include <cstdio>
#include <random>

#include "core/engine.h"
#include "core/scene.h"
#include "core/time.h"
#include "input/input.h"

namespace gloam {
using namespace engine;

int RunMonkey(Engine& engine, long long frames, uint64_t seed) {
  std::mt19937_64 rng(seed);
  auto uniform = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
  auto chance = [&](float p) { return uniform(0, 1) < p; };
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  struct Finger {
    bool down = false;
    Vec2 at{0, 0};
    Vec2 velocity{0, 0};
  } fingers[5];
  static constexpr Key kKeys[] = {Key::Escape, Key::E, Key::W, Key::A, Key::S, Key::D, Key::BackQuote,
                                  Key::Space, Key::Return, Key::UpArrow, Key::DownArrow, Key::Tab, Key::F1};
  bool keyHeld[std::size(kKeys)] = {};
  int scenes = 0, quits = 0;
  const std::string first = engine.scenes().activeName();
  std::string last = first;
  long long f = 0;
  for (; f < frames; ++f) {
    // A tap on Quit would end the run after a few hundred frames and leave the rest untested:
    // the app is started again on the first scene instead, as a player would.
    if (engine.quitRequested) {
      engine.quitRequested = false;
      ++quits;
      if (!engine.scenes().LoadNow(first)) break;
    }
    for (int i = 0; i < 5; ++i) {
      Finger& g = fingers[i];
      if (!g.down) {
        if (chance(i < 2 ? 0.08f : 0.02f)) {
          // Sometimes beyond the screen's edge: the interface must cope.
          g.at = {uniform(-20, w + 20), uniform(-20, h + 20)};
          g.velocity = {uniform(-40, 40), uniform(-40, 40)};
          g.down = true;
          Input::InjectPointerDown(i, g.at);
        }
      } else if (chance(i < 2 ? 0.03f : 0.3f)) {
        g.down = false;
        Input::InjectPointerUp(i, g.at);
      } else if (chance(0.8f)) {
        if (chance(0.05f)) g.velocity = {uniform(-60, 60), uniform(-60, 60)};
        g.at += g.velocity;
        Input::InjectPointerMove(i, g.at);
      }
    }
    if (chance(0.01f)) {  // a three-finger tap (the console) or a two-finger one
      const int n = chance(0.5f) ? 3 : 2;
      for (int i = 0; i < n; ++i) Input::InjectPointerDown(7 + i, {uniform(0, w), uniform(0, h)});
      for (int i = 0; i < n; ++i) Input::InjectPointerUp(7 + i, {uniform(0, w), uniform(0, h)});
    }
    for (size_t k = 0; k < std::size(kKeys); ++k)
      if (chance(keyHeld[k] ? 0.1f : 0.004f)) {
        keyHeld[k] = !keyHeld[k];
        Input::InjectKey(kKeys[k], keyHeld[k]);
      }
    if (chance(0.2f)) Input::InjectMouseDelta({uniform(-50, 50), uniform(-50, 50)});
    // Mostly steady frames, sometimes a stall (capped by the engine) or a tiny step.
    const float dt = chance(0.02f) ? uniform(0.2f, 2.0f) : chance(0.05f) ? uniform(0.0f, 0.002f) : 1.0f / 60.0f;
    engine.Frame(dt);
    if (engine.scenes().activeName() != last) last = engine.scenes().activeName(), ++scenes;
  }
  std::printf("gloam: monkey %lld frames, %d scene changes, %d quits, %.2f s simulated, scene %s\n", f, scenes,
              quits, static_cast<double>(Time::time()), last.c_str());
  return 0;
}

}  // namespace gloam
