// Placeholder ad pictures: drawn with the interface facility, raycast targets off throughout.
#include "ad_units/ad_placeholder.h"

#include "core/engine.h"
#include "ui/canvas.h"
#include "ui/canvas_group.h"
#include "ui/canvas_scaler.h"
#include "ui/image.h"
#include "ui/rect_transform.h"
#include "ui/text.h"

using namespace engine;

namespace ad_units {
namespace {

SceneObject* Overlay(Transform& parent, const char* name) {
  SceneObject* o = CreateObject(name, &parent);
  o->Add<RectTransform>();
  auto* canvas = o->Add<Canvas>();
  canvas->sortingOrder = 900;  // over every scene's interface
  auto* scaler = o->Add<CanvasScaler>();
  scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {1920, 1080};
  scaler->matchWidthOrHeight = 1;
  auto* group = o->Add<CanvasGroup>();
  // The images turn off their own raycastTarget, but Label leaves its text's setting alone, so the
  // words rely on this group to let presses through.
  group->interactable = false;
  group->blocksRaycasts = false;
  return o;
}

// Where the two anchors meet on an axis, size is the plain extent. Where they span the parent,
// size is added to that span, so 0 fills it.
RectTransform* Rect(SceneObject* o, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 pos, Vec2 size) {
  auto* r = o->Add<RectTransform>();
  r->anchorMin = anchorMin;
  r->anchorMax = anchorMax;
  r->pivot = pivot;
  r->anchoredPosition = pos;
  r->sizeDelta = size;
  return r;
}

// The box is as wide as the parent and 1.5 times the font size tall: size 22 gives 33. pos shifts
// it from the parent's centre.
void Label(Transform& parent, const char* text, int size, Color colour, Vec2 pos) {
  SceneObject* o = CreateObject("Label", &parent);
  Rect(o, {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, pos, {0, size * 1.5f});
  auto* t = o->Add<Text>();
  t->text = text;
  t->fontSize = size;
  t->color = colour;
  t->alignment = TextAnchor::MiddleCenter;
}

}  // namespace

SceneObject* MakeBanner(Transform& parent, BannerPosition position) {
  SceneObject* root = Overlay(parent, "BannerPlaceholder");
  SceneObject* bar = CreateObject("Bar", &root->transform());
  const bool top = position == BannerPosition::TopLeft || position == BannerPosition::TopCenter ||
                   position == BannerPosition::TopRight;
  const float x = (position == BannerPosition::TopLeft || position == BannerPosition::BottomLeft)    ? 0.0f
                  : (position == BannerPosition::TopRight || position == BannerPosition::BottomRight) ? 1.0f
                                                                                                      : 0.5f;
  const float y = position == BannerPosition::Center ? 0.5f : top ? 1.0f : 0.0f;
  // One point serves as both anchors and as pivot, so the bar's own corner or edge lies on the
  // matching one of the canvas. TopRight gives (1, 1) and BottomCenter (0.5, 0), and neither hangs
  // outside.
  Rect(bar, {x, y}, {x, y}, {x, y}, {0, 0}, {468, 40});
  auto* img = bar->Add<Image>();
  img->color = {0.11f, 0.11f, 0.12f, 0.92f};
  img->raycastTarget = false;
  Label(bar->transform(), "ad placeholder", 22, {0.45f, 0.45f, 0.47f, 1}, {0, 0});
  return root;
}

SceneObject* MakeInterstitial(Transform& parent) {
  SceneObject* root = Overlay(parent, "InterstitialPlaceholder");
  SceneObject* card = CreateObject("Card", &root->transform());
  Rect(card, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  auto* img = card->Add<Image>();
  // Opaque, as a real interstitial is: the screen's own texts never show through under its lines.
  img->color = {0.05f, 0.05f, 0.06f, 1};
  img->raycastTarget = false;
  // The offsets keep the two lines apart: this box is 60 tall and spans -10 to 50, the next is 39
  // tall and spans -59.5 to -20.5.
  Label(card->transform(), "advertisement placeholder", 40, {0.6f, 0.6f, 0.62f, 1}, {0, 20});
  Label(card->transform(), "closes by itself", 26, {0.4f, 0.4f, 0.42f, 1}, {0, -40});
  return root;
}

}  // namespace ad_units
