// ScaleToFitScreen: a missing camera or sprite, a zero-sized screen or an empty sprite would make
// an infinite or NaN scale; the object is left as it is then.
#include "game/display/scale_to_fit_screen.h"

#include "core/log.h"
#include "input/input.h"
#include "render/camera.h"
#include "render/sprite.h"

void ScaleToFitScreen::Describe(engine::Schema<ScaleToFitScreen>&) {}
GLOAM_REGISTER(ScaleToFitScreen)

void ScaleToFitScreen::OnStart() {
  sr = Get<engine::SpriteRenderer>();
  engine::Camera* main = engine::Camera::main();
  if (!sr || !sr->sprite || !main) {
    engine::Log::Error("ScaleToFitScreen on '" + object().path() + "' needs a SpriteRenderer with a sprite and a main camera");
    return;
  }
  const float sw = static_cast<float>(engine::Screen::width()), sh = static_cast<float>(engine::Screen::height());
  const float h = main->orthographicSize;
  const float viewHeight = h + h;
  const float viewWidth = viewHeight / sh * sw;
  const engine::Vec3 size = sr->sprite->bounds().size();
  if (!(sw > 0) || !(sh > 0) || !(size.x > 0) || !(size.y > 0)) return;
  transform().SetLocalScale({viewWidth / size.x, viewHeight / size.y, 1});
}

void ScaleToFitScreen::OnUpdate() {
  if (sr && sr->sprite && engine::Input::GetAppEvent(engine::AppEvent::Resized)) OnStart();
}
