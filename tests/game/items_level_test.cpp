// The items on the real level, headless, through taps on the HUD and key presses: the flashlight,
// the stuck drawer's key on the bedroom door, a page read and closed, the crate, the crowbar on
// the boards, the closet with E, and a battery icon used from the row.
#include <gtest/gtest.h>

#include <cmath>

#include "animation/animator.h"
#include "audio/audio_source.h"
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
    Input::SetScreen(1920, 1080, 160);
    EXPECT_TRUE(w.LoadScene("1_MainGame")) << w.engine().scenes().lastError();
    w.Step(2, kDt);
    // The creatures would interrupt the errand; they have their own scenario.
    for (const char* c : {"/Creature1", "/Creature2"})
      if (SceneObject* o = w.Find(c)) o->SetActive(false);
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
  bool holds(const char* picture) {
    std::string error;
    const auto p = LoadAsset<Texture>(picture, error);
    return inventory::Holds(std::vector<inventory::Icon>{icon(0), icon(1), icon(2)}, p);
  }
};

TEST(LevelItems, AnErrandThroughTheHouse) {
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

  // The stuck drawer: three pulls a second apart give the key.
  l.StandAndLook({-3.5f, 1, -6.5f}, {-3.5f, 0.6f, -7.5f});
  for (int i = 0; i < 3; ++i) {
    l.Tap("/ItemHUD/Use");
    if (i < 2) l.w.StepSeconds(1.05f, kDt);
  }
  EXPECT_TRUE(l.holds("textures/items/key.png"));
  EXPECT_EQ(l.w.Find("/Dresser/StuckDrawer"), nullptr);

  // The key on the bedroom door: used up, the door swings open, the breathing behind it stops.
  l.StandAndLook({-7.3f, 1, 1.9f}, {-7.0f, 1.4f, 3});
  EXPECT_TRUE(l.shown("/ItemHUD/Use"));
  l.Tap("/ItemHUD/Use");
  EXPECT_FALSE(l.holds("textures/items/key.png"));
  EXPECT_EQ(l.w.Find("/BedroomDoorLock"), nullptr);
  EXPECT_EQ(l.w.Find("/BedroomDoor/Behind")->Get<AudioSource>(), nullptr);
  l.w.StepSeconds(2, kDt);
  EXPECT_EQ(l.w.Get<Animator>("/BedroomDoor")->currentStateName(), "open");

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
  while (slot < 3 && !(l.icon(slot)->object().activeSelf())) ++slot;
  ASSERT_LT(slot, 3);
  l.Tap("/ItemHUD/Row/Slot" + std::to_string(slot) + "/Icon");
  EXPECT_NEAR(flashlight->charge(), low + 70, 1.0f) << "less the few frames of drain";
  EXPECT_FALSE(l.holds("textures/items/battery.png"));

  // The crate pushed aside, the crowbar behind it, the boards pried off the study door.
  l.StandAndLook({9.6f, 1, -4.6f}, {10.9f, 0.45f, -4.6f});
  l.Tap("/ItemHUD/Push");
  l.StandAndLook({10.8f, 1, -4.6f}, {11.55f, 0.02f, -4.6f});
  l.Tap("/ItemHUD/PickUp");
  EXPECT_TRUE(l.holds("textures/items/crowbar.png"));
  l.StandAndLook({7.7f, 1, 1.9f}, {7.7f, 1.2f, 3});
  l.Tap("/ItemHUD/Use");
  EXPECT_TRUE(l.w.Get<Hillend>("/StudyBoardsNails")->won());
  EXPECT_FALSE(l.shown("/StudyBoards"));
  EXPECT_TRUE(l.shown("/StudyBoardsBroken"));
  EXPECT_FALSE(l.holds("textures/items/crowbar.png"));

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
