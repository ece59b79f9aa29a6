// The items on the real level, headless, through taps on the HUD and key presses: the flashlight,
// a page read and closed, a battery icon used from the row, both item chains (the hall key on the
// hall door, the stuck drawer's front-door key; the crowbar on the garage boards, the crate off
// the car keys) and the closet with E.
#include <gtest/gtest.h>

#include <cmath>

#include "animation/animator.h"
#include "audio/audio_source.h"
#include "game/creatures/enemy_chase.h"
#include "game/items/closet_controller.h"
#include "game/items/hillend.h"
#include "game/items/inventory_slots.h"
#include "game/player/flashlight_pickup.h"
#include "input/input.h"
#include "render/light.h"
#include "support/test_world.h"
#include "ui/raw_image.h"
#include "ui/rect_transform.h"

namespace {
using namespace engine;

constexpr float kDt = 1.0f / 30;

struct Level {
  test::TestWorld w;
  Level() {
    Screen::Set(1920, 1080, 160);
    EXPECT_TRUE(w.LoadScene("1_MainGame")) << w.engine().scenes().lastError();
    w.Step(2, kDt);
    // The creatures would interrupt the errand; they have their own scenario.
    for (auto& o : w.engine().scene().objects())
      if (o->Get<EnemyChase>()) o->SetActive(false);
    w.StepSeconds(4, kDt);  // past the wake-up, which turns the camera
  }
  bool shown(const std::string& path) {
    SceneObject* o = w.Find(path);
    return o && o->activeInHierarchy();
  }
  void Tap(const std::string& path) {
    ASSERT_TRUE(shown(path)) << path;
    w.Step(1, kDt);  // lays out what was shown last frame
    const Vec2 at = w.Get<RectTransform>(path)->ScreenCenter();
    Input::InjectPointerDown(3, at);
    w.Step(1, kDt);
    Input::InjectPointerUp(3, at);
    w.Step(1, kDt);
  }
  void Press(Key k) {
    Input::InjectKey(k, true);
    w.Step(1, kDt);
    Input::InjectKey(k, false);
    w.Step(1, kDt);
  }
  // Stands the body at `feet` + 1 and points the camera at `target`.
  void StandAndLook(Vec3 body, Vec3 target) {
    w.Find("/Player")->transform().SetPosition(body);
    const Vec3 eye = body + Vec3{0, 0.7f, 0};
    const Vec3 d = target - eye;
    const float yaw = std::atan2(d.x, d.z) * kRad2Deg;
    const float pitch = std::atan2(-d.y, std::hypot(d.x, d.z)) * kRad2Deg;
    w.Find("/Player")->transform().SetRotation(Euler(0, yaw, 0));
    w.Find("/Player/Camera")->transform().SetLocalRotation(Euler(pitch, 0, 0));
    w.StepSeconds(0.3f, kDt);
  }
  RawImage* icon(int i) { return w.Get<RawImage>("/ItemHUD/Row/Slot" + std::to_string(i) + "/Icon"); }
  items::Picture picture(const char* path) {
    std::string error;
    return LoadAsset<Texture>(path, error);
  }
  bool holds(const char* path) {
    return items::Holds(std::vector<items::Icon>{icon(0), icon(1), icon(2)}, picture(path));
  }
};

TEST(LevelItems, BothChainsThroughTheHouse) {
  Level l;
  auto* flashlight = l.w.Get<FlashlightPickup>("/Player");
  ASSERT_NE(flashlight, nullptr);
  auto* beam = l.w.Get<Light>("/Player/Camera/Flashlight");
  EXPECT_FALSE(beam->enabled()) << "the level starts dark";
  EXPECT_FALSE(l.shown("/ItemHUD/FlashlightButton"));

  // The flashlight on the coffee table, then switched on.
  l.StandAndLook({-8, 1, -5.45f}, {-8, 0.53f, -4.5f});
  EXPECT_TRUE(flashlight->hasFlashlightNow());
  EXPECT_TRUE(l.shown("/Player/Camera/HeldFlashlight"));
  l.Tap("/ItemHUD/FlashlightButton");
  EXPECT_TRUE(beam->enabled());

  // The crowbar on the bedroom floor.
  l.StandAndLook({-6.6f, 1, 5.9f}, {-6.6f, 0.02f, 6.9f});
  l.Tap("/ItemHUD/PickUp");
  EXPECT_TRUE(l.holds("textures/items/crowbar.png"));

  // The page on the bed: read and closed.
  l.StandAndLook({-9, 1, 4.75f}, {-9, 0.61f, 6.2f});
  l.Tap("/ItemHUD/Read");
  EXPECT_TRUE(l.shown("/PageHUD/BedPagePanel"));
  l.Tap("/PageHUD/BedPagePanel/Close");
  EXPECT_FALSE(l.shown("/PageHUD/BedPagePanel"));

  // A spare battery into the row, used from its icon on a drained flashlight.
  l.StandAndLook({-10.7f, 1, 4.2f}, {-11.3f, 0.02f, 4.2f});
  l.w.StepSeconds(0.3f, kDt);
  l.Tap("/ItemHUD/PickUp");
  ASSERT_TRUE(l.holds("textures/items/battery.png"));
  flashlight->AddBattery(20 - flashlight->charge());
  const float low = flashlight->charge();
  int slot = 0;
  while (slot < 3 && l.icon(slot)->texture != l.picture("textures/items/battery.png")) ++slot;
  ASSERT_LT(slot, 3);
  l.Tap("/ItemHUD/Row/Slot" + std::to_string(slot) + "/Icon");
  EXPECT_NEAR(flashlight->charge(), low + 70, 1.0f) << "less the few frames of drain";
  EXPECT_FALSE(l.holds("textures/items/battery.png"));

  // The way out. The key on the study desk opens the hall door: used up, the door swings open
  // and the wind behind it stops.
  l.StandAndLook({10.2f, 1, 6.4f}, {9.75f, 0.8f, 7.15f});
  l.Tap("/ItemHUD/PickUp");
  EXPECT_TRUE(l.holds("textures/items/key.png"));
  l.StandAndLook({-10.7f, 1, 1.5f}, {-12, 1.2f, 1.7f});
  EXPECT_TRUE(l.shown("/ItemHUD/Use"));
  l.Tap("/ItemHUD/Use");
  EXPECT_FALSE(l.holds("textures/items/key.png"));
  EXPECT_EQ(l.w.Find("/HallDoorLock"), nullptr);
  EXPECT_EQ(l.w.Find("/HallDoor/Behind")->Get<AudioSource>(), nullptr);
  l.w.StepSeconds(2, kDt);
  EXPECT_EQ(l.w.Get<Animator>("/HallDoor")->currentStateName(), "open");
  // The stuck drawer in the hall: three pulls a second apart give the front-door key.
  l.StandAndLook({-15, 1, -1.6f}, {-15, 0.6f, -2.4f});
  for (int i = 0; i < 3; ++i) {
    l.Tap("/ItemHUD/Use");
    if (i < 2) l.w.StepSeconds(1.05f, kDt);
  }
  EXPECT_TRUE(l.holds("textures/items/exit_key.png"));
  EXPECT_EQ(l.w.Find("/Dresser/StuckDrawer"), nullptr);

  // The car. The crowbar prises the boards off the garage door and is used up.
  l.StandAndLook({10.9f, 1, -2.2f}, {12, 1.2f, -2.2f});
  l.Tap("/ItemHUD/Use");
  EXPECT_TRUE(l.w.Get<Hillend>("/GarageBoardsNails")->won());
  EXPECT_FALSE(l.shown("/GarageBoards"));
  EXPECT_TRUE(l.shown("/GarageBoardsBroken"));
  EXPECT_FALSE(l.holds("textures/items/crowbar.png"));
  // The crate stands on the car keys: pressed against it, nothing to pick up until it is pushed.
  const Vec3 crate = l.w.Find("/Crate")->transform().position();
  l.StandAndLook({19.25f, 1, -3.3f}, crate);
  EXPECT_FALSE(l.shown("/ItemHUD/PickUp"));
  l.Tap("/ItemHUD/Push");
  EXPECT_GT(Distance(l.w.Find("/Crate")->transform().position(), crate), 2.0f);
  l.StandAndLook({19.9f, 1, -3.3f}, {20.2f, 0.02f, -3.3f});
  l.Tap("/ItemHUD/PickUp");
  EXPECT_TRUE(l.holds("textures/items/car_keys.png"));

  // The closet, with E: it opens and its lamp goes out.
  auto* closet = l.w.Get<ClosetController>("/Closet");
  auto* lamp = l.w.Get<Light>("/Closet/Lamp");
  const bool lit = lamp->enabled();
  l.StandAndLook({-10, 1, -5.6f}, {-11.45f, 1.6f, -5.6f});
  l.Press(Key::E);
  EXPECT_TRUE(closet->isOpen());
  EXPECT_NE(lamp->enabled(), lit);
}

}  // namespace
