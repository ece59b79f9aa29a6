// Pages, the closet, clickable inventory icons, and the desktop look and interact ray.
#include <gtest/gtest.h>

#include "game/items/closet_controller.h"
#include "game/items/icon_click_handler.h"
#include "game/items/inventory_slots.h"
#include "game/items/page_manager.h"
#include "game/items/page_pickup.h"
#include "game/player/flashlight_pickup.h"
#include "game/player/player_interact.h"
#include "game/player/player_look.h"
#include "input/input.h"
#include "items_fixtures.h"
#include "lights/light_controller.h"
#include "render/light.h"
#include "support/test_world.h"
#include "ui/button.h"
#include "ui/raw_image.h"
#include "ui/text.h"

namespace {
using namespace engine;
using namespace itemtest;

// Loads small scenes built from YAML fragments and drives them frame by frame, checking page
// volumes, the closet's lock, battery icons and the desktop camera. Each fragment is passed
// through ItemScene, which supplies the player and HUD that the paths refer to. A test then moves
// the player, calls a component directly or injects input, steps the world so that the change
// takes effect, and reads back object state. Input is held globally rather than in the world, so
// presses are released again within the helper or test that made them.
constexpr float kDt = 0.02f;

struct World {
  test::TestWorld w;
  // A scene that fails to load is reported here with the loader's text. The two frames let
  // components start and the volumes around the player's starting position register before a test
  // reads anything.
  explicit World(const std::string& extra, const std::string& playerExtra = "") {
    EXPECT_TRUE(w.LoadYaml(ItemScene(extra, playerExtra))) << w.ErrorText();
    w.Step(2, kDt);
  }
  void MoveTo(Vec3 p) {
    w.Find("/Player")->transform().SetPosition(p);
    w.Step(2, kDt);
  }
  // Reads the object's own flag, not its parents', and needs a path that exists.
  bool shown(const char* path) { return w.Find(path)->activeSelf(); }
  RawImage* icon(int i) { return w.Get<RawImage>("/HUD/Row/Slot" + std::to_string(i) + "/Icon"); }
  items::Picture Load(const char* path) {
    std::string error;
    return LoadAsset<Texture>(path, error);
  }
};

// Along z, Page1 spans -1.5 to 1.5 and Page2 spans 0 to 3, so they share 0 to 1.5. The Close
// button calls ClosePage on its own object, which names the panel to hide.
const char* const kPages = R"(
  - name: Pages
    components: {PageManager: {interactButton: /HUD/Use}}
  - name: Page1
    position: [0, 1, 0]
    components: {BoxCollider: {isTrigger: true, size: [2, 3, 2]}, PagePickup: {correspondingUIPage: /Panel1}}
  - name: Page2
    position: [0, 1, 1.5]
    components: {BoxCollider: {isTrigger: true, size: [2, 3, 2]}, PagePickup: {correspondingUIPage: /Panel2}}
  - name: Panel1
    active: false
    components: {RectTransform: {}}
    children:
      - name: Close
        components: {RectTransform: {}, Image: {}, Button: {onClick: [{target: ., call: ClosePage.ClosePageUI}]}, ClosePage: {pageUI: /Panel1}}
  - name: Panel2
    active: false
  - name: SecondManager
    components: {PageManager: {interactButton: /HUD/PickUp}}
)";

// The page entered last is the nearby one, and leaving an older page must not clear it.
TEST(Pages, OverlappingVolumesAndReadingAndClosing) {
  World p(kPages);
  EXPECT_EQ(p.w.Find("/SecondManager"), nullptr) << "a second manager removes itself";
  EXPECT_EQ(PageManager::Instance->GetNearbyPage(), p.w.Get<PagePickup>("/Page1"));
  p.MoveTo({0, 1, 0.8f});  // into the second too
  EXPECT_EQ(PageManager::Instance->GetNearbyPage(), p.w.Get<PagePickup>("/Page2"));
  p.MoveTo({0, 1, 2.2f});  // out of the first: the second stays nearby
  EXPECT_EQ(PageManager::Instance->GetNearbyPage(), p.w.Get<PagePickup>("/Page2"));
  EXPECT_TRUE(p.shown("/HUD/Use"));
  // Going back enters Page1 anew while Page2 was the nearby page, so the press below must open
  // Panel1.
  p.MoveTo({0, 1, 0});
  PageManager::Instance->OnInteractButtonPressed();
  EXPECT_TRUE(p.shown("/Panel1"));
  EXPECT_FALSE(p.shown("/HUD/Use")) << "a second press needs a new entry";
  p.w.Get<Button>("/Panel1/Close")->onClick.Invoke();
  EXPECT_FALSE(p.shown("/Panel1"));
}

// The closet's action refers to its own object, where LightAction toggles the lamp. One use
// therefore changes both the door state and the light.
const char* const kCloset = R"(
  - name: LightManager
    components: {LightManager: {}}
  - name: Lamp
    components: {Light: {}, LightController: {Tag: ALL}}
  - name: Closet
    position: [0, 1.7, 2]
    components:
      BoxCollider: {size: [1, 2, 0.5]}
      Animator: {controller: animations/closet.controller.yaml}
      LightAction: {Action: ToggleLight, ActionOn: Reference, LightReference: /Lamp}
      ClosetController: {_onInteractAction: .}
    children:
      - name: Door
)";

TEST(Closet, ASecondUseWithinTheLockIsDroppedAndReEnablingLiftsACutLock) {
  World c(kCloset);
  auto* closet = c.w.Get<ClosetController>("/Closet");
  auto* lamp = c.w.Get<Light>("/Lamp");
  const bool lit = lamp->enabled();
  closet->InteractWithCloset();
  EXPECT_TRUE(closet->isOpen());
  EXPECT_NE(lamp->enabled(), lit);
  // Half a second falls inside the lock. The further 0.52 s brings the total to 1.02 s, just past
  // it.
  c.w.StepSeconds(0.5f, kDt);
  closet->InteractWithCloset();
  EXPECT_TRUE(closet->isOpen()) << "dropped within the lock";
  c.w.StepSeconds(0.52f, kDt);
  closet->InteractWithCloset();
  EXPECT_FALSE(closet->isOpen());
  // This also proves that the dropped use left the lamp alone: an extra toggle would make three in
  // all and leave it different from the start.
  EXPECT_EQ(lamp->enabled(), lit);
  // Deactivated during the lock: the sequence ends, and the closet works again when back.
  c.w.Find("/Closet")->SetActive(false);
  // No time passes between the third use and this point, so its lock would still be running had
  // deactivation not ended it.
  c.w.Find("/Closet")->SetActive(true);
  closet->InteractWithCloset();
  EXPECT_TRUE(closet->isOpen());
}

// The argument is pasted straight after the texture path inside the YAML map, so it must start
// with a comma. An empty one leaves the handler without a flashlight.
std::string Icons(const std::string& flashlight) {
  return R"(
  - name: Icons
    components: {IconClickHandler: {batteryTexture: )" + std::string(kBattery) + flashlight +
         R"(, inventoryIcons: [/HUD/Row/Slot0/Icon, /HUD/Row/Slot1/Icon, /HUD/Row/Slot2/Icon]}}
  - name: Lying
)";
}

TEST(Icons, ABatteryIconChargesUpToTheMaximumAndFreesItsSlot) {
  World i(Icons(", flashlight: /Player"), "\n      FlashlightPickup: {pickupFlashlightModel: /Lying}");
  auto* f = i.w.Get<FlashlightPickup>("/Player");
  // A negative amount drains: 100 - 50 leaves 50, low enough for the battery's 70 to hit the cap.
  // The light is never switched on, so the charge can be compared exactly.
  f->AddBattery(-50);
  items::Place(*i.icon(0), i.Load(kKey));
  items::Place(*i.icon(1), i.Load(kBattery));
  auto* handler = i.w.Get<IconClickHandler>("/Icons");
  handler->OnIconClick(i.icon(0));
  EXPECT_TRUE(i.icon(0)->object().activeSelf()) << "other pictures stay";
  handler->OnIconClick(i.icon(2));  // hidden, empty
  EXPECT_EQ(f->charge(), 50);
  // Clicked through the interface: the row sits bottom left in the test HUD.
  Screen::Set(1920, 1080, 160);
  // Lays out the HUD for the new screen size, so that the point below falls on Slot1. Press and
  // release then get a frame each to register as a click.
  i.w.Step(1, kDt);
  const Vec2 at{220, 60};
  Input::InjectPointerDown(1, at);
  i.w.Step(1, kDt);
  Input::InjectPointerUp(1, at);
  i.w.Step(1, kDt);
  EXPECT_EQ(f->charge(), 100) << "50 + 70, capped";
  EXPECT_FALSE(i.icon(1)->object().activeSelf());
  EXPECT_FALSE(bool(i.icon(1)->texture));
}

// The battery must not be used up when there is nothing to charge.
TEST(Icons, ABatteryClickedWithNoFlashlightIsKept) {
  World i(Icons(""));
  items::Place(*i.icon(0), i.Load(kBattery));
  i.w.Get<IconClickHandler>("/Icons")->OnIconClick(i.icon(0));
  EXPECT_TRUE(i.icon(0)->object().activeSelf());
}

// The switch carries both a LightSwitchController and the LightAction it refers to, so one key
// press could reach the lamp by two routes.
const char* const kDesk = R"(
  - name: Cursor
    components: {RectTransform: {}, Text: {text: "+"}}
  - name: LightManager
    components: {LightManager: {}}
  - name: Lamp
    components: {Light: {}, LightController: {Tag: ALL}}
  - name: Glasses
  - name: Switch
    position: [0, 1.7, 2]
    components:
      BoxCollider: {size: [1, 1, 0.2]}
      LightAction: {Action: ToggleLight, ActionOn: Reference, LightReference: /Lamp}
      LightSwitchController: {_axisToRotate: z, _objectToRotate: /Switch/Lever, _switchOffRotation: 0, _switchOnRotation: 90, _switchAction: /Switch}
    children:
      - name: Lever
)";

struct Desk : World {
  // World is built first, so the camera already exists here. The look and interact components are
  // added in code and given their references before the next frame runs them.
  Desk() : World(kDesk) {
    auto* cam = w.Find("/Player/Camera");
    look = cam->Add<PlayerLook>();
    look->Player = &w.Find("/Player")->transform();
    look->PlayerGlasses = &w.Find("/Glasses")->transform();
    interactRay = cam->Add<PlayerInteract>();
    interactRay->CursorText = w.Get<Text>("/Cursor");
    interactRay->maxInteractDistance = 3;
    w.Step(1, kDt);
  }
  PlayerLook* look = nullptr;
  PlayerInteract* interact() { return interactRay; }
  PlayerInteract* interactRay = nullptr;
  Color cursor() { return w.Get<Text>("/Cursor")->color; }
  // Down and up take separate frames, so each call is one distinct press.
  void Press(Key k) {
    Input::InjectKey(k, true);
    w.Step(1, kDt);
    Input::InjectKey(k, false);
    w.Step(1, kDt);
  }
};

TEST(DesktopLook, PitchStopsAtExactlyNinetyAndEscapeFreezesWhereItWas) {
  // Each direction starts from a fresh, level view. Thirty moves of 400 go far past the limit, so
  // the pitch has to be clamped. Upward pitch is -90, which reads back as 270 in Euler angles.
  for (const float dir : {1.0f, -1.0f}) {
    Desk d;
    for (int i = 0; i < 30; ++i) {
      Input::InjectMouseDelta({0, dir * 400});
      d.w.Step(1, kDt);
    }
    EXPECT_EQ(d.look->pitch(), -90 * dir) << "mouse forward looks up";
    EXPECT_NEAR(d.w.Find("/Glasses")->transform().localEulerAngles().x, dir > 0 ? 270 : 90, 1e-3);
  }
  Desk d;
  EXPECT_TRUE(Input::pointerLocked());
  Input::InjectMouseDelta({500, -100});
  d.w.Step(1, kDt);
  const float pitch = d.look->pitch();
  const float yaw = d.w.Find("/Player")->transform().eulerAngles().y;
  EXPECT_GT(yaw, 0) << "mouse right turns right";
  d.Press(Key::Escape);
  Input::InjectMouseDelta({500, -100});
  d.w.Step(1, kDt);
  EXPECT_EQ(d.look->pitch(), pitch);
  // The second Escape resumes looking. The movement made while frozen must be discarded, not
  // applied now.
  d.Press(Key::Escape);
  EXPECT_EQ(d.look->pitch(), pitch);
  EXPECT_TRUE(Input::pointerLocked());
}

TEST(DesktopInteract, ASwitchWithALightActionIsToggledOnceNotAlsoPerformed) {
  Desk d;
  EXPECT_EQ(d.cursor(), PlayerInteract::kUsable);
  auto* lamp = d.w.Get<Light>("/Lamp");
  const bool lit = lamp->enabled();
  d.Press(Key::E);
  EXPECT_NE(lamp->enabled(), lit) << "toggled exactly once (twice would restore it)";
  EXPECT_EQ(d.w.Find("/Switch/Lever")->transform().eulerAngles().z, 90);
  // Beyond reach, or looking away: black, and E does nothing.
  d.interact()->maxInteractDistance = 0.2f;
  d.w.Step(1, kDt);
  EXPECT_EQ(d.cursor(), PlayerInteract::kIdle);
  d.Press(Key::E);
  // Still differs from the start, so the second press did not toggle the lamp back.
  EXPECT_NE(lamp->enabled(), lit);
}

TEST(DesktopInteract, ANonPositiveReachIsAContentError) {
  // Uses TestWorld directly because World expects its scene to load. Zero is the boundary value,
  // and the cursor reference is valid, so the reach is what gets rejected.
  test::TestWorld w;
  EXPECT_FALSE(w.LoadYaml(ItemScene(std::string(kDesk) + R"(
  - name: Ray
    components: {PlayerInteract: {CursorText: /Cursor, maxInteractDistance: 0}}
)")));
  EXPECT_NE(w.ErrorText().find("maxInteractDistance must be greater than 0"), std::string::npos) << w.ErrorText();
}

}  // namespace
