// Keys, mouse axes and pointer lock: the input model game code reads, filled at frame
// step 3 from events injected by the window run (SDL) or by tests.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/engine.h"
#include "core/math.h"

namespace engine {

// clang-format off
enum class Key : uint8_t {
  None,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  Escape, Return, Space, Tab, Backspace, BackQuote, Delete,
  UpArrow, DownArrow, LeftArrow, RightArrow,
  LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Count
};
// clang-format on

// One pointer event as routed to the interface. Positions in pixels, origin bottom left, y up.
struct PointerEvent {
  enum class Type : uint8_t { Down, Move, Up };
  Type type = Type::Down;
  int id = 0;  // touch finger id; the mouse is kMousePointerId
  Vec2 position{0, 0};
};
constexpr int kMousePointerId = -1;

// What a phone does to an app, turned by the host into the same events on every target: the app
// went to the background (or the window was minimised or lost focus, or the page was hidden), it
// came back, the GL context was lost and remade, the screen changed size. Back (Android's key or
// gesture) arrives as Key::Escape, as on a desktop.
enum class AppEvent : uint8_t { Background, Foreground, ContextRestored, Resized, Count };

// Sees each frame's input as the input step applies it, in order (a record keeps it).
class InputObserver {
 public:
  virtual ~InputObserver() = default;
  virtual void OnFrameInput() {}  // at the start of every input step, before its events
  virtual void OnPointer(const PointerEvent& e) = 0;
  virtual void OnKey(Key key, bool down) = 0;
  virtual void OnMouseDelta(Vec2 pixels) = 0;
};

// The per-engine input state. Injected events queue up and take effect at the next frame's
// input step, in the order they were injected.
class InputWorld : public Subsystem {
 public:
  InputObserver* observer = nullptr;  // not owned
  static InputWorld* Get();  // of the current engine; null without one
  void OnInput() override;

  void Inject(const PointerEvent& e);
  void InjectKey(Key key, bool down);
  void InjectMouseDelta(Vec2 pixels);
  void InjectAppEvent(AppEvent e);

  // Pointer events applied this frame, in order (the interface routes them in the same step).
  const std::vector<PointerEvent>& framePointerEvents() const { return framePointers_; }

  bool KeyHeld(Key k) const { return held_[Index(k)]; }
  bool KeyDown(Key k) const { return down_[Index(k)]; }
  bool KeyUp(Key k) const { return up_[Index(k)]; }
  Vec2 mouseDelta() const { return mouseDelta_; }
  bool AppEventThisFrame(AppEvent e) const { return app_[static_cast<size_t>(e)]; }
  bool inBackground() const { return background_; }

  bool pointerLocked = false;

 private:
  static size_t Index(Key k) { return static_cast<size_t>(k) < kKeys ? static_cast<size_t>(k) : 0; }
  static constexpr size_t kKeys = static_cast<size_t>(Key::Count);
  struct Queued {
    enum class Kind : uint8_t { Pointer, Key, MouseDelta, App };
    Kind kind = Kind::Pointer;
    PointerEvent pointer;
    Key key = Key::None;
    bool down = false;
    Vec2 delta{0, 0};
    AppEvent app = AppEvent::Background;
  };
  std::vector<Queued> queue_;
  std::vector<Queued> applying_;
  std::vector<PointerEvent> framePointers_;
  bool held_[kKeys] = {};
  bool down_[kKeys] = {};
  bool up_[kKeys] = {};
  Vec2 mouseDelta_{0, 0};
  bool app_[static_cast<size_t>(AppEvent::Count)] = {};
  bool background_ = false;
};

// Static access to the current engine's input (reads are neutral when there is no engine).
class Input {
 public:
  static bool GetKey(Key key);      // held
  static bool GetKeyDown(Key key);  // went down this frame
  static bool GetKeyUp(Key key);    // went up this frame
  // "Mouse X" / "Mouse Y": mouse movement since the previous frame, in pixels × kMouseAxisScale,
  // y positive upwards. Any other name reads 0 (and warns once per name).
  static float GetAxis(std::string_view name);
  static constexpr float kMouseAxisScale = 0.1f;

  // Pointer lock: the window run hides the cursor and reports relative motion while locked.
  static void SetPointerLocked(bool locked);
  static bool pointerLocked();

  // Injection (tests, the window run); applied at the next frame's input step.
  static void InjectPointerDown(int id, Vec2 px);
  static void InjectPointerMove(int id, Vec2 px);
  static void InjectPointerUp(int id, Vec2 px);
  static void InjectKey(Key key, bool down);
  static void InjectMouseDelta(Vec2 px);
  static void InjectAppEvent(AppEvent e);

  // The app event arrived this frame (at most once a frame each).
  static bool GetAppEvent(AppEvent e);
  // Between a Background and the Foreground after it.
  static bool inBackground();
};

}  // namespace engine
