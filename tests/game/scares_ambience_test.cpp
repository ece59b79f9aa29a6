// Ambience: bulb flicker timing and the restored intensity, the monitor's screen slot, sound and
// enable triggers, the active-object count.
#include <gtest/gtest.h>

#include <set>

#include "audio/audio_source.h"
#include "core/time.h"
#include "game/presentation/audio_trigger.h"
#include "game/presentation/itemscheck.h"
#include "game/presentation/simple_bulb_flicker.h"
#include "game/presentation/toggle_monitor_material.h"
#include "render/light.h"
#include "render/mesh_renderer.h"
#include "support/test_world.h"

namespace {
using namespace engine;

// Binary-exact times (1/32 s frames, waits of 1/8 s) so every wait ends on a known frame.
constexpr float kDt = 1.0f / 32;

// The resting intensity of 3 lies outside the flicker ranges used in these tests, so a reading of
// 3 means "at rest" and anything else means "flickering". Keep it that way when adding ranges, or
// the checks below can no longer tell the two apart.
struct BulbWorld {
  test::TestWorld w;
  Light* light = nullptr;
  SimpleBulbFlicker* bulb = nullptr;
  explicit BulbWorld(const std::string& fields, const std::string& range = "minIntensity: 0.5, maxIntensity: 1.5") {
    EXPECT_TRUE(w.LoadYaml(R"(
objects:
  - name: Bulb
    components:
      Light: {intensity: 3}
      SimpleBulbFlicker: {flickerSpeed: 0.125, timeBetweenFlickers: 1, )" + range + ", " +
                           fields + R"(}
)")) << w.ErrorText();
    light = w.Get<Light>("/Bulb");
    bulb = w.Get<SimpleBulbFlicker>("/Bulb");
    // Runs the first frame here, so that the tests start their clocks with the bulb's routine
    // already waiting.
    w.Step(1, kDt);
  }
};

TEST(BulbFlicker, FlickersOnScheduleThenRestoresItsOwnIntensity) {
  BulbWorld b("flickerChance: 1, flickerDuration: 0.25");
  const float start = Time::time();
  std::vector<float> values;
  // The 1e-4 keeps rounding from adding a frame after the full second. The inner check skips the
  // frame that reaches the second, because the flicker starts in that one.
  while (Time::time() < start + 1 - 1e-4f) {
    b.w.Step(1, kDt);
    if (Time::time() < start + 1 - 1e-4f) ASSERT_EQ(b.light->intensity, 3) << "quiet during the first wait";
  }
  // The timer grows by one frame (1/32) per change: 8 changes, 1/8 s apart, then the old value.
  EXPECT_TRUE(b.bulb->flickering());
  while (Time::time() < start + 2 - 1e-4f) {
    // Samples before stepping, so the last reading is one frame short of two seconds and the
    // restored 3 is not collected. Each value is held for four frames and stored once; the count
    // of 8 relies on neighbouring random values being different.
    if (values.empty() || values.back() != b.light->intensity) values.push_back(b.light->intensity);
    b.w.Step(1, kDt);
  }
  EXPECT_EQ(values.size(), 8u);
  for (float v : values) {
    EXPECT_GE(v, 0.5f);
    EXPECT_LE(v, 1.5f);
  }
  EXPECT_EQ(b.light->intensity, 3);
  EXPECT_FALSE(b.bulb->flickering());
  b.w.Step(1, kDt);
  EXPECT_EQ(b.light->intensity, 3) << "quiet again until the next chance";
  EXPECT_EQ(b.bulb->flickerCount(), 1);
}

TEST(BulbFlicker, ChanceAndRangeEdges) {
  struct Case {
    const char* fields;
    const char* range;
    int flickersIn10s;
    // Equal limits leave a single possible value, which lets the third case demand exactly 0.7 in
    // each flickering frame.
    float heldDuringFlicker;  // < 0: any value in range
  };
  const Case cases[] = {
      {"flickerChance: 0", "minIntensity: 0.5, maxIntensity: 1.5", 0, -1},
      // A 1 s wait and a 1 s flicker, over and over.
      {"flickerChance: 1, flickerDuration: 0.25", "minIntensity: 0.5, maxIntensity: 1.5", 5, -1},
      {"flickerChance: 1, flickerDuration: 0.25", "minIntensity: 0.7, maxIntensity: 0.7", 5, 0.7f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    BulbWorld b(c.fields, c.range);
    // 320 frames of 1/32 s are ten seconds. With chance 1 a cycle lasts two seconds, one waiting
    // and one flickering, so flickers start at about 1, 3, 5, 7 and 9 s: five in all.
    for (int i = 0; i < 320; ++i) {
      b.w.Step(1, kDt);
      const float v = b.light->intensity;
      if (c.heldDuringFlicker >= 0 && v != 3) EXPECT_EQ(v, c.heldDuringFlicker);
    }
    EXPECT_EQ(b.bulb->flickerCount(), c.flickersIn10s);
    if (!b.bulb->flickering()) EXPECT_EQ(b.light->intensity, 3);
  }
}

TEST(BulbFlicker, OverlappingFlickersRestoreTheIntensityFromBeforeEither) {
  BulbWorld b("flickerChance: 1, flickerDuration: 0.25");
  b.w.StepSeconds(1.25f, kDt);  // the random flicker is under way
  ASSERT_TRUE(b.bulb->flickering());
  ASSERT_NE(b.light->intensity, 3);
  // The random flicker runs from 1 s to 2 s. This one starts at 1.25 s and also takes a second,
  // eight changes of 1/8 s, so it ends at 2.25 s. Had it remembered the intensity it found, the
  // bulb would be left on a random value.
  b.bulb->TriggerFlicker(0.25f);  // starts on a random intensity and ends after the random one
  // Now at 2.125 s, between the two ends. The next step goes to 2.3125 s, past both, and only then
  // must the intensity be 3 again.
  b.w.StepSeconds(0.875f, kDt);    // the random flicker has ended, the manual one goes on
  EXPECT_TRUE(b.bulb->flickering());
  b.w.StepSeconds(0.1875f, kDt);
  EXPECT_FALSE(b.bulb->flickering());
  EXPECT_EQ(b.light->intensity, 3);
  // Paused, the bulb holds whatever it shows.
  b.w.StepSeconds(1.0f, kDt);
  ASSERT_TRUE(b.bulb->flickering());
  const float held = b.light->intensity;
  // With the scale at 0 game time stands still, so the waits do not run down however many frames
  // pass. The scale is static state of Time and not part of this world, so it has to be set back
  // to 1.
  Time::SetTimeScale(0);
  b.w.StepSeconds(2, kDt);
  EXPECT_EQ(b.light->intensity, held);
  Time::SetTimeScale(1);
  // Deactivated mid-flicker, it is put back as it was.
  b.w.Find("/Bulb")->SetActive(false);
  // Checked with no frame in between: the intensity must be restored by the deactivation itself,
  // since an inactive bulb gets no later chance.
  EXPECT_EQ(b.light->intensity, 3);
}

TEST(Monitor, SwitchesSlotTwoAndWarnsAboutShortLists) {
  test::TestWorld w;
  ASSERT_TRUE(w.LoadYaml(R"(
objects:
  - name: Monitor
    components:
      MeshRenderer: {mesh: meshes/monitor.obj, materials: [materials/scares/monitor_case.yaml, materials/scares/monitor_bezel.yaml, materials/scares/shadow.yaml]}
      ToggleMonitorMaterial: {mat1: materials/scares/screen_on.yaml, mat2: materials/scares/screen_off.yaml}
  - name: Short
    components:
      MeshRenderer: {mesh: cube, materials: [materials/scares/monitor_case.yaml, materials/scares/monitor_bezel.yaml]}
      ToggleMonitorMaterial: {mat1: materials/scares/screen_on.yaml, mat2: materials/scares/screen_off.yaml}
  - name: Bare
    components:
      ToggleMonitorMaterial: {mat1: materials/scares/screen_on.yaml, mat2: materials/scares/screen_off.yaml}
)")) << w.ErrorText();
  auto* monitor = w.Get<ToggleMonitorMaterial>("/Monitor");
  // A reference to the live list, so it shows the swaps made below, while before is a copy to
  // compare the untouched slots with.
  auto& slots = w.Get<MeshRenderer>("/Monitor")->sharedMaterials;
  const auto before = slots;
  monitor->TurnMonitorOn();
  EXPECT_EQ(slots[2], monitor->mat1);
  monitor->TurnMonitorOff();
  EXPECT_EQ(slots[2], monitor->mat2);
  EXPECT_EQ(slots[0], before[0]);
  EXPECT_EQ(slots[1], before[1]);

  const auto shortBefore = w.Get<MeshRenderer>("/Short")->sharedMaterials;
  // With two slots there is no index 2, and the bare object has no renderer at all. Both calls
  // must return without changing anything and leave a warning that names the object.
  w.Get<ToggleMonitorMaterial>("/Short")->TurnMonitorOn();
  w.Get<ToggleMonitorMaterial>("/Bare")->TurnMonitorOff();
  EXPECT_EQ(w.Get<MeshRenderer>("/Short")->sharedMaterials, shortBefore);
  EXPECT_TRUE(w.logs.Contains("ToggleMonitorMaterial on /Short needs 3 material slots, has 2"));
  EXPECT_TRUE(w.logs.Contains("ToggleMonitorMaterial on /Bare has no MeshRenderer"));
}

// The three zones are 10 units apart and reach one unit to each side, so a body stands in one at a
// time. Both bodies start well outside them and are kinematic: they stay where the test puts them
// and still cause trigger events.
const char* kTriggers = R"(
objects:
  - name: Sound
    position: [0, 1, 0]
    components:
      BoxCollider: {isTrigger: true, size: [2, 2, 2]}
      AudioTrigger: {soundToPlay: sounds/door_creak.wav, volume: 0.4}
  - name: Silent
    position: [10, 1, 0]
    components:
      BoxCollider: {isTrigger: true, size: [2, 2, 2]}
      AudioTrigger: {}
  - name: Enabler
    position: [20, 1, 0]
    components:
      BoxCollider: {isTrigger: true, size: [2, 2, 2]}
      EnableOnPlayer: {objectToEnable: /Hidden}
  - name: Hidden
    active: false
  - name: Player
    tag: Player
    position: [0, 1, -20]
    components: {SphereCollider: {radius: 0.3}, Rigidbody: {isKinematic: true}}
  - name: Stranger
    position: [0, 1, -40]
    components: {SphereCollider: {radius: 0.3}, Rigidbody: {isKinematic: true}}
)";

// Collects the sources flagged temporary, which keeps placed AudioSource components out, and
// matches them by clip path. It does not ask whether they are playing; the caller checks that.
std::vector<AudioSource*> Creaks() {
  std::vector<AudioSource*> out;
  for (AudioSource* s : FindAll<AudioSource>())
    if (s->temporary() && s->clip.path() == "sounds/door_creak.wav") out.push_back(s);
  return out;
}

TEST(Triggers, SoundPlaysOnEveryPlayerEntryAndEnableOnlyForThePlayer) {
  test::TestWorld w;
  ASSERT_TRUE(w.LoadYaml(kTriggers)) << w.ErrorText();
  w.Step(1, 0.02f);
  // Moves the body and runs two frames, so that the physics step sees the new place and the enter
  // or leave is handled before the next move.
  auto go = [&](const char* who, Vec3 p) {
    w.Find(who)->transform().SetPosition(p);
    w.Step(2, 0.02f);
  };
  for (Vec3 p : {Vec3{0, 1, 0}, Vec3{10, 1, 0}, Vec3{20, 1, 0}}) go("/Stranger", p);
  EXPECT_TRUE(Creaks().empty());
  EXPECT_FALSE(w.Find("/Hidden")->activeSelf());

  // Two entries in quick succession: two sounds at once, at the trigger, at its volume.
  go("/Player", {0, 1, 0});
  // Without this step outside, the second visit would be no new entry. The three moves take 0.12 s
  // together, so the first creak is still sounding when the second starts.
  go("/Player", {0, 1, -20});
  go("/Player", {0, 1, 0});
  auto creaks = Creaks();
  ASSERT_EQ(creaks.size(), 2u);
  for (AudioSource* s : creaks) {
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->transform().position(), (Vec3{0, 1, 0}));
    EXPECT_FLOAT_EQ(s->volume, 0.4f);
  }
  // This zone has no clip set; entering it must simply do nothing.
  go("/Player", {10, 1, 0});
  EXPECT_EQ(w.Get<AudioTrigger>("/Silent")->soundToPlay, Asset<AudioClip>{});
  go("/Player", {20, 1, 0});
  EXPECT_TRUE(w.Find("/Hidden")->activeSelf());
}

TEST(Itemscheck, LogsTheActiveObjectCount) {
  test::TestWorld w;
  ASSERT_TRUE(w.LoadYaml(R"(
objects:
  - name: Check
    components: {Itemscheck: {}, DummyScript: {}, FIX: {}}
  - name: A
  - name: Off
    active: false
    children:
      - name: UnderOff
  - name: On
    children:
      - name: UnderOn
      - name: OffChild
        active: false
)")) << w.ErrorText();
  w.Step(1);
  // Off and OffChild are inactive themselves, and UnderOff is inactive through its parent, so none
  // of them counts. The components on Check add nothing, since objects are counted. The second
  // check makes sure the line is logged once.
  EXPECT_TRUE(w.logs.Contains("Active Objects: 4")) << "Check, A, On and UnderOn";
  EXPECT_EQ(w.logs.Count("Active Objects: 4"), 1);
}

}  // namespace
