// The interface facility: layout pass, raycasts, pointer routing, draw list.
#include "ui/ui_world.h"

#include <algorithm>
#include <cmath>

#include "core/time.h"
#include "ui/canvas.h"
#include "ui/canvas_group.h"
#include "ui/canvas_scaler.h"
#include "ui/console.h"
#include "ui/dropdown.h"
#include "ui/stack_layout.h"
#include "ui/graphic.h"
#include "ui/pointer.h"
#include "ui/rect_transform.h"
#include "ui/safe_area.h"
#include "ui/selectable.h"
#include "geometry/world_to_screen.h"
#include "ui/text.h"

namespace engine {

// Lays out canvases into a flat list of entries, then uses that list in two directions: forwards
// to draw, backwards to find what lies under a pointer. Layout rebuilds canvases_, entries_ and
// openDropdowns_ from the live components, walking each root canvas depth first, so it must run
// before a raycast, a routed event or a drawing. OnInput lays out and then routes the frame's
// events; Route keeps a slot per held pointer, so that drags and the release reach the object that
// took the press. BuildDrawList lays out again, because handlers may have changed the scene since.
void RegisterUiWorld() {
  // After input, whose pointers it routes.
  RegisterSubsystem({"ui", 200, [](Engine& e) -> std::unique_ptr<Subsystem> {
                       return std::make_unique<UiWorld>(e);
                     }});
}

namespace {

// Selects the PointerHandler call that Dispatch makes; the header passes it as a plain int because
// this enum is local to the file.
enum Which { kPress, kDrag, kRelease, kClick };
constexpr float kThreeFingerWindow = 0.4f;  // seconds between the first and the third finger

// Turns the x axis by q and measures where it lands in the xy plane: a quarter turn about z gives
// (0, 1, 0), hence 90 degrees.
float ZAngle(const Quat& q) {
  const Vec3 x = q * Vec3(1, 0, 0);
  return Atan2(x.y, x.x) * kRad2Deg;
}

// A canvas below another enabled canvas is drawn by that one's walk, so laying it out separately
// would enter its graphics twice. A disabled ancestor does not count.
bool IsRootCanvas(const Canvas& c) {
  for (Transform* t = c.transform().parent(); t; t = t->parent())
    if (auto* other = t->object().Get<Canvas>(); other && other->enabled()) return false;
  return true;
}
}  // namespace

UiWorld::UiWorld(Engine& engine) : engine_(engine), console_(std::make_unique<DevConsole>()) {
  canvases_.reserve(16);
  entries_.reserve(256);
  openDropdowns_.reserve(4);
}

// Defined here because the header only forward-declares DevConsole, and unique_ptr needs the
// complete type to delete it.
UiWorld::~UiWorld() = default;

UiWorld* UiWorld::Get() {
  if (!Engine::HasCurrent()) return nullptr;
  return Engine::Current().GetSubsystem<UiWorld>();
}

void UiWorld::OnInput() {
  auto* in = engine_.GetSubsystem<InputWorld>();
  if (in && in->KeyDown(Key::BackQuote)) console_->open = !console_->open;
  // Must precede routing: the hit tests below read the rectangles and open lists that this pass
  // writes.
  Layout();
  if (!in) return;
  for (const PointerEvent& e : in->framePointerEvents()) Route(e);
}

// Entries are nulled in place, since their readers test for null; the other two lists are read
// without such a test, so the pointer has to be erased.
void UiWorld::OnComponentDestroyed(Component& c) {
  for (auto& e : entries_)
    if (e.graphic == &c) e.graphic = nullptr;
  std::erase(canvases_, &c);
  std::erase(openDropdowns_, &c);
}

int UiWorld::pointersDown() const {
  int n = 0;
  for (auto& p : pointers_) n += p.down ? 1 : 0;
  return n;
}

// ---- layout ----

void UiWorld::Layout() {
  // Rectangles reached by this pass get this stamp; one with an older stamp was skipped, for
  // example under an inactive parent.
  ++layoutStamp_;
  canvases_.clear();
  entries_.clear();
  openDropdowns_.clear();
  for (Component* c : engine_.AllOfKind(StackLayout::StaticKind()))
    if (c && !c->destroyRequested() && c->isActiveAndEnabled()) static_cast<StackLayout*>(c)->Arrange();
  for (Component* c : engine_.AllOfKind(Canvas::StaticKind())) {
    if (!c || c->destroyRequested() || !c->isActiveAndEnabled()) continue;
    auto* canvas = static_cast<Canvas*>(c);
    if (IsRootCanvas(*canvas)) canvases_.push_back(canvas);
  }
  // Insertion sort: stable, and unlike std::stable_sort it needs no scratch buffer.
  for (size_t i = 1; i < canvases_.size(); ++i)
    for (size_t j = i; j > 0 && canvases_[j - 1]->sortingOrder > canvases_[j]->sortingOrder; --j)
      std::swap(canvases_[j - 1], canvases_[j]);
  const Vec2 screen{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
  for (Canvas* c : canvases_) LayoutCanvas(*c, screen);
}

// Screen canvases are laid out in units of scale pixels: at factor 2 a 1920x1080 screen becomes a
// 960x540 rectangle, and the matrix doubles it back. World canvases keep an identity matrix, so
// their "screen" space is the canvas's own plane until ProjectWorld is applied.
void UiWorld::LayoutCanvas(Canvas& canvas, Vec2 screen) {
  SceneObject& o = canvas.object();
  auto* rt = o.Get<RectTransform>();
  const bool world = canvas.renderMode == RenderMode::WorldSpace;
  Rect rect;
  Mat3 m(1.0f);
  float scale = 1;
  if (!world) {
    if (auto* sc = o.Get<CanvasScaler>(); sc && sc->enabled()) scale = sc->FactorFor(screen);
    // The negated test also catches NaN; a zero factor would divide the screen size by zero below.
    if (!(scale > 0) || !std::isfinite(scale)) scale = 1;
    rect = {{0, 0}, screen / scale};
    m[0][0] = m[1][1] = scale;
    const SafeInsets in = Screen::safeInsets();
    safeRect_ = {Vec2{in.left, in.bottom} / scale, (screen - Vec2{in.right, in.top}) / scale};
  } else {
    const Vec2 size = rt ? rt->sizeDelta : Vec2{100, 100};
    const Vec2 pivot = rt ? rt->pivot : Vec2{0.5f, 0.5f};
    // Puts the pivot at the origin: size 100x100 with pivot (0.5, 0.5) spans -50 to 50 on both
    // axes.
    rect = {-pivot * size, (Vec2{1, 1} - pivot) * size};
  }
  canvas.scaleFactor_ = scale;
  if (rt) {
    rt->rect_ = rect;
    rt->toScreen_ = m;
    rt->worldSpace_ = world;
    rt->laidOutFrame_ = layoutStamp_;
  }
  // Visit compares each parent with this pointer, so SafeArea takes effect on direct children of a
  // screen canvas and is ignored in world canvases.
  safeRoot_ = world ? nullptr : &o.transform();
  Visit(o.transform(), rect, m, 1, true, true, world, world ? &o.transform() : nullptr);
  safeRoot_ = nullptr;
}

// `rect` and `toScreen` are this node's own; children are placed inside `rect`.
void UiWorld::Visit(Transform& t, const Rect& rect, const Mat3& toScreen, float alpha,
                     bool interactable, bool blocks, bool world, Transform* canvasTransform) {
  SceneObject& o = t.object();
  // Groups multiply down the tree: alpha 0.5 inside 0.5 gives 0.25, and one parent that blocks
  // nothing or is not interactable wins. With ignoreParentGroups the group's own values replace
  // the inherited ones, leaving 0.5.
  if (auto* g = o.Get<CanvasGroup>(); g && g->enabled()) {
    if (g->ignoreParentGroups) {
      alpha = g->alpha, interactable = g->interactable, blocks = g->blocksRaycasts;
    } else {
      alpha *= g->alpha, interactable = interactable && g->interactable,
                         blocks = blocks && g->blocksRaycasts;
    }
  }
  for (auto& up : o.components()) {
    Component* c = up.get();
    if (c->destroyRequested()) continue;
    if (c->kind().IsA(Selectable::StaticKind())) {
      auto* s = static_cast<Selectable*>(c);
      // Set before the enabled check, so a disabled control also holds the current group state
      // when it is enabled later.
      s->groupInteractable_ = interactable;
      if (c->kind().IsA(Dropdown::StaticKind()) && c->enabled() &&
          static_cast<Dropdown*>(c)->expanded())
        openDropdowns_.push_back(static_cast<Dropdown*>(c));
    }
    if (!c->enabled() || !c->kind().IsA(Graphic::StaticKind())) continue;
    auto* g = static_cast<Graphic*>(c);
    g->groupAlpha_ = alpha;
    // Parents are entered before their children and siblings in order, so a later entry lies on
    // top. Raycast depends on this order as much as drawing does.
    entries_.push_back({g, rect, toScreen, alpha, blocks, world, canvasTransform});
  }
  for (Transform* ch : t.children()) {
    SceneObject& co = ch->object();
    if (!co.activeInHierarchy() || co.destroyRequested()) continue;
    // A child without a RectTransform passes its parent's rectangle and matrix through unchanged
    // to its own children.
    Rect crect = rect;
    Mat3 cm = toScreen;
    if (auto* crt = co.Get<RectTransform>()) {
      const SafeArea* safe = &t == safeRoot_ ? co.Get<SafeArea>() : nullptr;
      const Rect& within = safe && safe->enabled() ? safeRect_ : rect;
      const RectLayout L = ComputeRect(within, crt->anchorMin, crt->anchorMax, crt->pivot,
                                       crt->anchoredPosition, crt->sizeDelta);
      const Vec3 s = ch->localScale();
      // The child's matrix is applied first and the parent's after it, so turning or scaling a
      // node carries its whole subtree along.
      cm = toScreen * ElementToParent(L.pivotInParent, ZAngle(ch->localRotation()), {s.x, s.y});
      crect = L.rect;
      crt->rect_ = crect;
      crt->toScreen_ = cm;
      crt->worldSpace_ = world;
      crt->laidOutFrame_ = layoutStamp_;
    }
    Visit(*ch, crect, cm, alpha, interactable, blocks, world, canvasTransform);
  }
}

// ---- raycasts and routing ----

bool UiWorld::ProjectWorld(const Vec3& world, Vec2& screen) const {
  if (projectWorld) return projectWorld(world, screen);
  const auto* view = engine_.GetSubsystem<WorldToScreen>();
  return view && view->ProjectToScreen(world, screen);
}

Graphic* UiWorld::Raycast(Vec2 screen) const {
  // Overlays first, topmost down; then world-space canvases, seen through the camera.
  for (int pass = 0; pass < 2; ++pass)
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
      const Entry& e = *it;
      // Pass 0 takes the overlays, pass 1 the world canvases. Entries whose graphic was destroyed
      // since the layout are null here.
      if (!e.graphic || e.world != (pass == 1) || !e.blocks) continue;
      Graphic* g = e.graphic;
      if (!g->raycastTarget || !g->isActiveAndEnabled() || g->destroyRequested()) continue;
      if (!e.world) {
        // Bringing the point into the element's own space keeps the test a plain rectangle check,
        // even when the element is rotated or scaled.
        if (e.rect.Contains(Apply(glm::inverse(e.toScreen), screen))) return g;
        continue;
      }
      // The projected rectangle is a convex quad: inside when on the same side of every edge.
      const Vec2 local[4] = {
          e.rect.min, {e.rect.min.x, e.rect.max.y}, e.rect.max, {e.rect.max.x, e.rect.min.y}};
      Vec2 q[4];
      // All four corners must project; a rectangle with a corner behind the view cannot be hit.
      bool visible = true;
      for (int i = 0; i < 4 && visible; ++i)
        visible = ProjectWorld(
            e.canvasTransform->TransformPoint(Vec3(Apply(e.toScreen, local[i]), 0)), q[i]);
      if (!visible) continue;
      int pos = 0, neg = 0;
      for (int i = 0; i < 4; ++i) {
        const Vec2 a = q[i], b = q[(i + 1) % 4];
        const float cross = (b.x - a.x) * (screen.y - a.y) - (b.y - a.y) * (screen.x - a.x);
        // Zero counts for both sides, so a point on an edge still hits. Accepting either sign
        // makes the winding irrelevant, as when a canvas is seen from behind.
        pos += cross >= 0, neg += cross <= 0;
      }
      if (pos == 4 || neg == 4) return g;
    }
  return nullptr;
}

// Climbs from the hit graphic to the nearest object with an enabled PointerHandler, so a press on
// a button's label reaches the button. The root canvas is the last object tried.
SceneObject* UiWorld::HandlerObjectAt(Vec2 screen) const {
  Graphic* g = Raycast(screen);
  if (!g) return nullptr;
  for (Transform* t = &g->transform(); t; t = t->parent()) {
    SceneObject& o = t->object();
    for (auto& c : o.components())
      if (c->enabled() && !c->destroyRequested() && dynamic_cast<PointerHandler*>(c.get()))
        return &o;
    if (auto* canvas = o.Get<Canvas>(); canvas && IsRootCanvas(*canvas)) break;
  }
  return nullptr;  // a plain graphic still blocks what lies below it
}

// Calls at most eight handlers per object; further ones are left out.
void UiWorld::Dispatch(SceneObject& o, int which, const PointerEventData& data) {
  // Collect first: a handler may add or remove components on the object.
  constexpr int kMax = 8;
  Ref<Component> handlers[kMax];
  int n = 0;
  for (auto& c : o.components())
    if (n < kMax && !c->destroyRequested() && dynamic_cast<PointerHandler*>(c.get()))
      handlers[n++] = c.get();
  for (int i = 0; i < n; ++i) {
    Component* c = handlers[i].get();
    // Checked again because an earlier handler in this loop may have destroyed or disabled this
    // one.
    if (!c || c->destroyRequested() || !c->isActiveAndEnabled()) continue;
    auto* h = dynamic_cast<PointerHandler*>(c);
    switch (which) {
      case kPress:
        h->OnPointerDown(data);
        break;
      case kDrag:
        h->OnDrag(data);
        break;
      case kRelease:
        h->OnPointerUp(data);
        break;
      default:
        h->OnPointerClick(data);
        break;
    }
  }
}

// Matches held slots only, so an id left in a free slot is not mistaken for a live press.
UiWorld::Pointer* UiWorld::Find(int id) {
  for (auto& p : pointers_)
    if (p.down && p.id == id) return &p;
  return nullptr;
}

// The dropdown must have a RectTransform; both callers check. Row 0 is next to the control either
// way. For a control from y 100 to 130 with four options at scale 1, the list below would end at
// -20, so it goes above, with row 0 at 130 to 160, if 250 fits the screen. When neither side fits,
// it stays below.
void UiWorld::DropdownRows(const Dropdown& dd, int index, Rect& row, Mat3& toScreen) const {
  auto* rt = dd.Get<RectTransform>();
  const Rect r = rt->rect();
  const float h = r.size().y;
  toScreen = rt->localToScreen();
  // Below the control, unless the list would run off the bottom of the screen: then above it.
  const float n = static_cast<float>(dd.options.size());
  if (Apply(toScreen, {r.min.x, r.min.y - n * h}).y < 0 &&
      Apply(toScreen, {r.min.x, r.max.y + n * h}).y <= Screen::height())
    row = {{r.min.x, r.max.y + index * h}, {r.max.x, r.max.y + (index + 1) * h}};
  else
    row = {{r.min.x, r.min.y - (index + 1) * h}, {r.max.x, r.min.y - index * h}};
}

bool UiWorld::DropdownListAt(Vec2 screen, Dropdown*& dd, int& index) const {
  // Backwards, because the list drawn last is on top where two overlap.
  for (auto it = openDropdowns_.rbegin(); it != openDropdowns_.rend(); ++it) {
    Dropdown* d = *it;
    auto* rt = d->Get<RectTransform>();
    if (!rt || !rt->laidOut() || rt->worldSpace()) continue;
    for (int i = 0; i < static_cast<int>(d->options.size()); ++i) {
      Rect row;
      Mat3 m;
      DropdownRows(*d, i, row, m);
      if (row.Contains(Apply(glm::inverse(m), screen))) {
        dd = d, index = i;
        return true;
      }
    }
  }
  return false;
}

void UiWorld::Route(const PointerEvent& e) {
  const float now = Time::unscaledTime();
  PointerEventData data;
  data.pointerId = e.id;
  data.position = e.position;
  Pointer* p = Find(e.id);
  switch (e.type) {
    case PointerEvent::Type::Down: {
      if (p) {  // a release we never heard of: end the old press without a click
        data.pressPosition = p->pressPosition;
        if (SceneObject* o = p->press.get()) Dispatch(*o, kRelease, data);
        *p = Pointer{};
      }
      for (auto& slot : pointers_)
        if (!slot.down) {
          p = &slot;
          break;
        }
      if (!p) return;  // more fingers than we track
      *p = Pointer{};
      // The slot is taken before anyone claims the press, so the later moves and release of this
      // pointer are matched to it even when the console or a list takes it.
      p->id = e.id;
      p->down = true;
      p->position = p->pressPosition = e.position;
      p->downTime = now;
      data.pressPosition = e.position;
      // The new finger counts too. Presses at 10.0, 10.1 and 10.3 toggle the console; at 10.0,
      // 10.2 and 10.5 the first is 0.5 seconds old and they do not. A fourth finger makes total 4
      // and does not toggle again.
      int recent = 0, total = 0;
      for (auto& q : pointers_) {
        total += q.down ? 1 : 0;
        recent += (q.down && now - q.downTime <= kThreeFingerWindow) ? 1 : 0;
      }
      if (total == 3 && recent == 3) console_->open = !console_->open;
      const int w = Screen::width(), h = Screen::height();
      // The console is asked first, then open lists, then controls: the reverse of the drawing
      // order, so what is on top gets the press.
      if (console_->open && console_->HandlePress(e.position, w, h, Screen::dpi())) {
        p->console = true;
        return;
      }
      Dropdown* dd = nullptr;
      int index = -1;
      if (DropdownListAt(e.position, dd, index)) {
        // Only remembered here; the value changes on release, if that falls on the same row.
        p->listRef = dd;
        p->listIndex = index;
        return;
      }
      if (!openDropdowns_.empty()) {  // a press beside an open list closes it and goes no further
        for (Dropdown* d : openDropdowns_) d->Hide();
        // Cleared at once, so another press in the same frame is not swallowed by a list that has
        // just closed.
        openDropdowns_.clear();
        return;
      }
      SceneObject* o = HandlerObjectAt(e.position);
      p->press = o;
      if (o) Dispatch(*o, kPress, data);
      return;
    }
    case PointerEvent::Type::Move: {
      if (!p) return;
      data.pressPosition = p->pressPosition;
      data.delta = e.position - p->position;
      p->position = e.position;
      if (data.delta == Vec2{0, 0}) return;
      // The object that took the press gets the drag wherever the pointer is now.
      SceneObject* o = p->press.get();
      if (o && o->activeInHierarchy()) Dispatch(*o, kDrag, data);
      return;
    }
    case PointerEvent::Type::Up: {
      if (!p) return;
      data.pressPosition = p->pressPosition;
      data.delta = e.position - p->position;
      // The slot is freed before any handler runs, so pointersDown no longer counts this pointer
      // during the release and click.
      Pointer ended = *p;
      *p = Pointer{};
      if (ended.console) return;
      if (Dropdown* d = ended.listRef.get()) {
        Dropdown* at = nullptr;
        int index = -1;
        if (DropdownListAt(e.position, at, index) && at == d && index == ended.listIndex)
          d->SetValue(index);
        // Closes the list even when the release missed the row, which then leaves the value
        // unchanged.
        d->Hide();
        return;
      }
      SceneObject* o = ended.press.get();
      if (!o) return;
      Dispatch(*o, kRelease, data);
      // The release handler may have destroyed the object, so the reference is read again.
      // Comparing handler objects rather than graphics lets a press on a button's label and a
      // release on its background still click.
      if (ended.press.get() && HandlerObjectAt(e.position) == ended.press.get())
        Dispatch(*o, kClick, data);
      return;
    }
  }
}

// ---- drawing ----

const UiDrawList& UiWorld::BuildDrawList() {
  Layout();
  draw_.Clear();
  UiDrawContext ctx;
  ctx.list = &draw_;
  ctx.scratch = &scratch_;
  ctx.glyphs = &glyphs_;
  Transform* worldCanvas = nullptr;
  // Reads worldCanvas by reference, so one function serves every world canvas once the loop below
  // sets it.
  std::function<bool(Vec2, Vec2&)> project = [&](Vec2 p, Vec2& out) {
    return worldCanvas && ProjectWorld(worldCanvas->TransformPoint(Vec3(p, 0)), out);
  };
  // World-space canvases first: overlays always cover them.
  for (int pass = 0; pass < 2; ++pass)
    for (const Entry& e : entries_) {
      Graphic* g = e.graphic;
      if (!g || e.world != (pass == 0) || !g->isActiveAndEnabled()) continue;
      Color tint = g->color;
      // Only the graphic that the Selectable on the same object targets takes its state colour.
      if (auto* s = g->Get<Selectable>(); s && s->enabled() && s->ResolvedTarget() == g)
        tint *= s->CurrentTint();
      tint.a *= e.alpha;
      if (g->followsBrightness)
        tint = {Screen::ApplyBrightness(tint.r), Screen::ApplyBrightness(tint.g),
                Screen::ApplyBrightness(tint.b), tint.a};
      if (e.world) {
        worldCanvas = e.canvasTransform;
        ctx.project = &project;
        Vec2 a, b;
        // Pixels per local unit, measured by projecting two points one unit apart; 1 when either
        // fails to project.
        ctx.pixelScale =
            (project(Apply(e.toScreen, {0, 0}), a) && project(Apply(e.toScreen, {1, 0}), b))
                ? glm::length(b - a)
                : 1.0f;
      } else {
        ctx.project = nullptr;
        // The length of the x column is the scale whatever the rotation: scale 2 turned by 90
        // degrees gives (0, 2), still 2.
        ctx.pixelScale = glm::length(Vec2(e.toScreen[0]));
      }
      g->AppendDraw(ctx, e.rect, e.toScreen, tint);
    }
  ctx.project = nullptr;
  // Open dropdown lists over every canvas.
  for (Dropdown* d : openDropdowns_) {
    auto* rt = d->Get<RectTransform>();
    if (!rt || !rt->laidOut() || rt->worldSpace()) continue;
    Font* font = Font::Default();
    for (int i = 0; i < static_cast<int>(d->options.size()); ++i) {
      Rect row;
      Mat3 m;
      DropdownRows(*d, i, row, m);
      const bool selected = i == d->value();
      ctx.SolidQuad(row, m, selected ? Color{0.75f, 0.82f, 1, 1} : Color{0.95f, 0.95f, 0.95f, 1});
      if (!font) continue;
      const float k = glm::length(Vec2(m[0]));
      // Text is half a row high in screen pixels, at least 6: a 30-unit row at scale 2 asks for 30
      // pixels.
      const int px = std::max(6, static_cast<int>(std::lround(row.size().y * 0.5f * k)));
      const FontAtlas& atlas = font->Atlas(px);
      // Row units per atlas pixel. The second factor keeps the text at the wanted size when the
      // atlas has a different pixelSize. With 30 pixels at scale 2 and a matching atlas it is 0.5,
      // so a 200x30 row becomes a 400x60 box.
      const float upp = 1.0f / k * (static_cast<float>(px) / atlas.pixelSize);
      Rect box{row.min / upp, row.max / upp};
      box.min.x += 10;
      LayoutText(atlas, d->options[static_cast<size_t>(i)], {0.1f, 0.1f, 0.1f, 1}, false, false, 1,
                 TextAnchor::MiddleLeft, box, scratch_, glyphs_);
      ctx.Glyphs(atlas, glyphs_, upp, m, {1, 1, 1, 1});
    }
  }
  if (console_->open)
    console_->AppendDraw(draw_, scratch_, glyphs_, Screen::width(), Screen::height(),
                         Screen::dpi());
  // The list is a member that the next call clears, so use or copy it before then.
  return draw_;
}

}  // namespace engine
