// The interface facility: lays out every active canvas, routes this frame's pointer events to
// controls at the input step (several pointers at once), and builds the draw list.
#pragma once
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "core/engine.h"
#include "input/input.h"
#include "ui/draw_list.h"
#include "ui/layout.h"

namespace engine {

class Canvas;
class Graphic;
class RectTransform;
class Dropdown;
class DevConsole;

class UiWorld : public Subsystem {
 public:
  explicit UiWorld(Engine& engine);
  ~UiWorld() override;
  static UiWorld* Get();  // of the current engine; null without one

  void OnInput() override;
  void OnComponentDestroyed(Component& c) override;

  // Lays out every active canvas for the current screen (done at the input step and before
  // drawing; call it after changing layout in code when you need fresh rectangles at once).
  void Layout();
  // The topmost raycast target at a screen point (after Layout), or null: overlays first, then
  // world-space canvases. Inactive objects, disabled graphics and groups that do not block are
  // passed over.
  Graphic* Raycast(Vec2 screen) const;
  // The draw list for the current state (lays out first): world-space canvases, screen-space
  // canvases by sorting order, open dropdown lists, the console.
  const UiDrawList& BuildDrawList();

  DevConsole& console() { return *console_; }
  // Projects world points to screen pixels for world-space canvases (drawing and presses); false
  // for points behind the view. Unset: through the engine's WorldToScreen (render's world follows
  // the main camera).
  std::function<bool(const Vec3& world, Vec2& screen)> projectWorld;
  bool ProjectWorld(const Vec3& world, Vec2& screen) const;
  // Pointers currently held down.
  int pointersDown() const;

 private:
  struct Entry {
    Graphic* graphic;
    Rect rect;
    Mat3 toScreen;
    float alpha;
    bool blocks;
    bool world;
    Transform* canvasTransform;
  };
  struct Pointer {
    int id = 0;
    bool down = false;
    Ref<SceneObject> press;
    bool console = false;
    Ref<Dropdown> listRef;  // a press that began on an open dropdown list
    int listIndex = -1;
    Vec2 position{0, 0}, pressPosition{0, 0};
    float downTime = 0;
  };
  void LayoutCanvas(Canvas& canvas, Vec2 screen);
  void Visit(Transform& t, const Rect& parentRect, const Mat3& parentToScreen, float alpha,
             bool interactable, bool blocks, bool world, Transform* canvasTransform);
  void Route(const PointerEvent& e);
  SceneObject* HandlerObjectAt(Vec2 screen) const;
  void Dispatch(SceneObject& o, int which, const struct PointerEventData& data);
  Pointer* Find(int id);
  bool DropdownListAt(Vec2 screen, Dropdown*& dd, int& index) const;
  void DropdownRows(const Dropdown& dd, int index, Rect& rowLocal, Mat3& toScreen) const;

  Engine& engine_;
  std::vector<Canvas*> canvases_;
  std::vector<Entry> entries_;  // draw order
  std::vector<Dropdown*> openDropdowns_;
  std::array<Pointer, 16> pointers_{};
  uint64_t layoutStamp_ = 0;
  const Transform* safeRoot_ = nullptr;  // the screen-space canvas being laid out
  Rect safeRect_;                        // the safe area in that canvas's units
  UiDrawList draw_;
  TextLayoutScratch scratch_;
  std::vector<GlyphQuad> glyphs_;
  std::unique_ptr<DevConsole> console_;
};

}  // namespace engine
