// UIScaler: exactly 16:9 counts as wide; a zero-sized screen leaves the scaler alone.
#include "game/display/ui_scaler.h"

#include "core/log.h"
#include "input/input.h"
#include "ui/canvas_scaler.h"

// Chooses whether the canvas scaler matches the screen's width or height from the aspect ratio.
// OnStart finds the scaler and makes the first choice; OnUpdate repeats it on a resize and does
// nothing while no scaler is set.
void UIScaler::Describe(engine::Schema<UIScaler>& s) {
  s.field("canvasScaler", &UIScaler::canvasScaler).doc("the scaler; none: the one on this object");
}
GLOAM_REGISTER(UIScaler)

void UIScaler::OnStart() {
  if (!canvasScaler) canvasScaler = Get<engine::CanvasScaler>();
  if (!canvasScaler) {
    engine::Log::Error("UIScaler on '" + object().path() + "' has no CanvasScaler to set");
    return;
  }
  const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
  if (!(w > 0) || !(h > 0)) return;
  // 0 matches the width, 1 the height: 1024x768 gives 1.33, below 1.78, so 0; 2340x1080 gives
  // 2.17, so 1.
  canvasScaler->matchWidthOrHeight = w / h < 16.0f / 9.0f ? 0.0f : 1.0f;
}

void UIScaler::OnUpdate() {
  if (!canvasScaler || !engine::Input::GetAppEvent(engine::AppEvent::Resized)) return;
  const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
  if (!(w > 0) || !(h > 0)) return;
  canvasScaler->matchWidthOrHeight = w / h < 16.0f / 9.0f ? 0.0f : 1.0f;
}
