// Scare events: the jump scare's timing and drop, the shadow figure's fade and burst, the gasp
// zone's order of work.
#include <gtest/gtest.h>

#include "audio/audio_source.h"
#include "core/time.h"
#include "game/creatures/gasp_trigger_zone.h"
#include "game/creatures/jumpscare_cube.h"
#include "game/creatures/shadow_figure.h"
#include "game/presentation/typewriter_effect.h"
#include "physics/rigidbody.h"
#include "render/mesh_renderer.h"
#include "support/test_world.h"
#include "ui/text.h"

namespace {
using namespace engine;

// Moving bodies: kinematic, so the test places them and the physics step reports the overlaps.
const char* kBodies = R"(
  - name: Player
    tag: Player
    position: [0, 1, -20]
    components: {SphereCollider: {radius: 0.3}, Rigidbody: {isKinematic: true}}
  - name: Stranger
    position: [0, 1, -40]
    components: {SphereCollider: {radius: 0.3}, Rigidbody: {isKinematic: true}}
)";

// Goes by the temporary flag and the clip path alone and does not ask isPlaying, so a source
// counts for as long as it exists. The clip is tested before its path is read, because a source
// may have none.
int TemporarySourcesPlaying(const std::string& clipPath) {
  int n = 0;
  for (AudioSource* s : FindAll<AudioSource>())
    if (s->temporary() && s->clip && s->clip.path() == clipPath) ++n;
  return n;
}

struct JumpscareWorld {
  test::TestWorld w;
  // The camera stands at (4, 1.7, 2), away from the cube, so a figure dropped relative to the cube
  // would be seen at once as wrong. It is turned before the first frame. kBodies continues the
  // objects list, so it has to be appended after the last entry.
  explicit JumpscareWorld(Vec3 cameraEuler) {
    EXPECT_TRUE(w.LoadYaml(std::string(R"(
objects:
  - name: Eye
    tag: MainCamera
    position: [4, 1.7, 2]
    components: {Camera: {}}
  - name: Cube
    position: [0, 1, 0]
    components:
      BoxCollider: {isTrigger: true, size: [2, 2, 2]}
      JumpscareCube: {enemyTemplate: templates/JumpscareFigure.yaml, scareSound: sounds/jumpscare_sting.wav}
)") + kBodies)) << w.ErrorText();
    w.Find("/Eye")->transform().SetEulerAngles(cameraEuler);
    w.Step(1, 0.02f);
  }
  // Enter and Leave only move the body; the cube learns of it in the next frame, so a test has to
  // step before it checks anything.
  void Enter(const char* who) { w.Find(who)->transform().SetPosition({0, 1, 0}); }
  void Leave(const char* who) { w.Find(who)->transform().SetPosition({0, 1, -20}); }
};

TEST(Jumpscare, FiresOneSecondAfterTheFirstPlayerEntryAndNeverAgain) {
  JumpscareWorld j({0, 0, 0});
  j.Enter("/Stranger");
  // Half a second longer than the delay, so a countdown wrongly started by the stranger would have
  // run out by now.
  j.w.StepSeconds(1.5f, 0.02f);
  EXPECT_FALSE(j.w.Get<JumpscareCube>("/Cube")->fired()) << "only the tag Player sets it off";
  j.Leave("/Stranger");
  j.Enter("/Player");
  j.w.Step(1, 0.02f);
  // Taken after the frame in which the cube noticed the player, which is the moment the delay
  // counts from.
  const float entered = Time::time();
  ASSERT_TRUE(j.w.Get<JumpscareCube>("/Cube")->fired());
  j.Leave("/Player");  // leaving during the delay does not cancel it
  j.w.Step(2, 0.02f);
  j.Enter("/Player");  // nor does a second entry start another
  while (!j.w.Find("JumpscareFigure") && Time::time() < entered + 2) j.w.Step(1, 0.02f);
  // The loop looks once per 0.02 s frame, so the measured delay can be off by one frame; 0.021
  // allows that and a little rounding. The loop itself gives up after two seconds.
  EXPECT_NEAR(Time::time() - entered, 1.0f, 0.021f);
  EXPECT_EQ(j.w.Find("/Cube"), nullptr) << "the cube is gone by the end of the frame it fires in";
  EXPECT_EQ(TemporarySourcesPlaying("sounds/jumpscare_sting.wav"), 1);
  // A figure lives 1.5 s, so three seconds after the drop the scene must hold none. All objects
  // are gone through here, and each name that matches adds 1.
  j.w.StepSeconds(3, 0.02f);
  int figures = 0;
  for (auto& o : j.w.scene().objects()) figures += o->name() == "JumpscareFigure";
  EXPECT_EQ(figures, 0);
}

struct DropCase {
  const char* view;
  Vec3 cameraEuler;
  Vec3 offset;  // from the camera to the spawn point
};

TEST(Jumpscare, DropsTheFigureAheadAndAboveTheCameraThenRemovesIt) {
  // The spawn point is 2 units ahead on the level plus 3 units up. Tilt must not count: at 30
  // degrees down and 90 to the right the offset is still a full 2 along x, not 2 times the cosine
  // of 30. Looking straight up or down leaves no level direction, so only the 3 units up remain,
  // whatever the turn.
  const DropCase cases[] = {
      {"level", {0, 0, 0}, {0, 3, 2}},
      {"turned right and tilted down", {30, 90, 0}, {2, 3, 0}},
      {"straight down", {90, 0, 0}, {0, 3, 0}},
      {"straight up, turned", {-90, 45, 0}, {0, 3, 0}},
  };
  for (const DropCase& c : cases) {
    SCOPED_TRACE(c.view);
    JumpscareWorld j(c.cameraEuler);
    const Vec3 eye = j.w.Find("/Eye")->transform().position();
    j.Enter("/Player");
    j.w.Step(1, 0.02f);
    // Set by the loop below, which ends at the frame the figure appears, so the position is read
    // before it has fallen far. The time limit of 3 s turns a missing figure into a failed
    // assertion instead of an endless loop.
    SceneObject* figure = nullptr;
    while (!(figure = j.w.Find("JumpscareFigure")) && Time::time() < 3) j.w.Step(1, 0.02f);
    ASSERT_NE(figure, nullptr);
    const float spawned = Time::time();
    const Vec3 at = figure->transform().position();
    EXPECT_NEAR(at.x, eye.x + c.offset.x, 1e-4f);
    EXPECT_NEAR(at.y, eye.y + c.offset.y, 1e-4f);
    EXPECT_NEAR(at.z, eye.z + c.offset.z, 1e-4f);
    EXPECT_NE(figure->tag(), "Enemy");
    // It faces the camera and falls fast.
    const Vec3 toEye = Normalize(eye - at);
    // A dot product above 0.999 means less than about 2.6 degrees off. In the straight up and
    // straight down cases the figure hangs right above the eye and has to face vertically
    // downwards.
    EXPECT_GT(glm::dot(figure->transform().forward(), toEye), 0.999f);
    ASSERT_NE(figure->Get<Rigidbody>(), nullptr);
    EXPECT_NEAR(figure->Get<Rigidbody>()->velocity().y, -20, 1e-3f);
    j.w.StepSeconds(0.1f, 0.02f);
    // At 20 units per second it falls about 2 units in 0.1 s; 1.8 leaves some room for how the
    // steps line up.
    EXPECT_LT(figure->transform().position().y, at.y - 1.8f);
    while (Time::time() < spawned + 1.46f) j.w.Step(1, 0.02f);
    EXPECT_NE(j.w.Find("JumpscareFigure"), nullptr) << "still there just before 1.5 s";
    // The loop stopped at 1.46 s or up to a frame later, so three more frames carry the time past
    // 1.5 s.
    j.w.StepSeconds(0.06f, 0.02f);
    EXPECT_EQ(j.w.Find("JumpscareFigure"), nullptr) << "gone 1.5 s after the drop";
  }
}

// The figure's AudioSource is given spatialBlend 0 and playOnAwake true on purpose, the opposite
// of what the test expects after start. Twin uses the same material file, far outside the trigger,
// to show whether a fade leaks into the shared material.
struct ShadowWorld {
  test::TestWorld w;
  ShadowFigure* figure = nullptr;
  ShadowWorld() {
    EXPECT_TRUE(w.LoadYaml(std::string(R"(
objects:
  - name: Shadow
    position: [0, 0, 0]
    components:
      AudioSource: {spatialBlend: 0, playOnAwake: true}
      BoxCollider: {isTrigger: true, size: [2, 2, 2], center: [0, 1, 0]}
      ShadowFigure:
        shadowMesh: Mesh
        vanishSound: sounds/vanish_whoosh.wav
        vanishParticles: templates/ShadowBurst.yaml
        safeZone: /Player
    children:
      - name: Mesh
        components: {MeshRenderer: {mesh: capsule, materials: [materials/scares/shadow.yaml]}}
  - name: Twin
    position: [0, 0, 30]
    components: {MeshRenderer: {mesh: capsule, materials: [materials/scares/shadow.yaml]}}
)") + kBodies)) << w.ErrorText();
    figure = w.Get<ShadowFigure>("/Shadow");
    w.Step(1, 0.02f);
  }
};

TEST(ShadowFigure, FadesOnlyForItsSafeZoneAndLeavesABurst) {
  ShadowWorld s;
  // Kept as a handle of its own, so "_Alpha" can still be read after the figure has been
  // destroyed.
  Asset<Material> own = s.w.Get<MeshRenderer>("/Shadow/Mesh")->materials()[0];
  EXPECT_EQ(own->GetFloat("_Alpha"), 1);
  AudioSource* source = s.w.Get<AudioSource>("/Shadow");
  // The scene says otherwise for both values, so ShadowFigure must have set them itself by the end
  // of the first frame.
  EXPECT_EQ(source->spatialBlend, 1);
  EXPECT_FALSE(source->playOnAwake);

  s.w.Find("/Stranger")->transform().SetPosition({0, 1, 0});
  // With fadeSpeed 2 a full fade takes half a second, so a fade set off by the stranger would be
  // over by now.
  s.w.StepSeconds(1, 0.02f);
  EXPECT_FALSE(s.figure->vanishing()) << "another collider, even inside, changes nothing";
  EXPECT_EQ(own->GetFloat("_Alpha"), 1);

  // Frames of 0.3 s with fadeSpeed 2: "_Alpha" 0.4, then -0.2 and the figure is gone.
  s.w.Find("/Player")->transform().SetPosition({0, 1, 0});
  // Entry, sound and first fade step fall into the same frame: 1 - 2 * 0.3 = 0.4. The pitch
  // varies, so only its range is checked, and the sound has been started exactly once.
  s.w.Step(1, 0.3f);
  ASSERT_TRUE(s.figure->vanishing());
  EXPECT_GE(source->pitch, 0.8f);
  EXPECT_LE(source->pitch, 1.2f);
  EXPECT_EQ(source->oneShotCount(), 1);
  EXPECT_NEAR(own->GetFloat("_Alpha"), 0.4f, 1e-5f);
  EXPECT_EQ(s.w.Find("ShadowBurst"), nullptr);
  s.w.Step(1, 0.3f);
  // 0.4 - 0.6 is -0.2: the value is not clamped at 0 before the figure goes. The figure's removal
  // and the burst's appearance both happen within this frame, the burst at the place where the
  // figure stood.
  EXPECT_NEAR(own->GetFloat("_Alpha"), -0.2f, 1e-5f);
  EXPECT_EQ(s.w.Find("/Shadow"), nullptr);
  SceneObject* burst = s.w.Find("ShadowBurst");
  ASSERT_NE(burst, nullptr);
  EXPECT_EQ(burst->transform().position(), (Vec3{0, 0, 0}));
  EXPECT_EQ(s.w.Get<MeshRenderer>("/Twin")->sharedMaterial()->GetFloat("_Alpha"), 1)
      << "the fade works on the figure's own material";

  // The burst flies apart, fades and removes itself.
  Transform* piece = burst->transform().GetChild(0);
  const Vec3 start = piece->localPosition();
  s.w.StepSeconds(0.7f, 0.02f);
  EXPECT_GT(glm::length(piece->localPosition() - start), 0.3f);
  EXPECT_LT(piece->object().Get<MeshRenderer>()->materials()[0]->GetFloat("_Alpha"), 0.6f);
  s.w.StepSeconds(1.0f, 0.02f);
  EXPECT_EQ(s.w.Find("ShadowBurst"), nullptr);
}

// Line1, Line2 and Shown are written as active, so finding them hidden later shows that the zone
// hid them. Goal has a typewriter and Plain has only a label, which gives the two ways a text can
// be replaced. OnlyText leaves its other targets and replacementText unset.
const char* kGaspScene = R"(
objects:
  - name: HUD
    components: {Canvas: {}, RectTransform: {}}
    children:
      - name: Line1
        components:
          RectTransform: {}
          Text: {}
          TypewriterEffect: {textComponent: ., fullText: "Hi", typingSpeed: 0.1}
      - name: Line2
        components:
          RectTransform: {}
          Text: {}
          TypewriterEffect: {textComponent: ., fullText: "Yo", typingSpeed: 0.1}
      - name: Goal
        components:
          RectTransform: {}
          Text: {}
          TypewriterEffect: {textComponent: ., fullText: "old goal", typingSpeed: 0.1}
      - name: Plain
        components: {RectTransform: {}, Text: {text: "before"}}
  - name: Shown
  - name: Doomed
  - name: Zone
    position: [0, 1, 0]
    components:
      BoxCollider: {isTrigger: true, size: [2, 2, 2]}
      GaspTriggerZone:
        textObject: /HUD/Line1
        textObject2: /HUD/Line2
        textToChange: /HUD/Goal
        replacementText: "Run."
        objectToActivate: /Shown
        objectToDestroy: /Doomed
  - name: OnlyText
    position: [10, 1, 0]
    components:
      BoxCollider: {isTrigger: true, size: [2, 2, 2]}
      GaspTriggerZone: {textToChange: /HUD/Plain}
)";

TEST(GaspTriggerZone, FiresOnceInOrderAndTypesTheReplacement) {
  test::TestWorld w;
  ASSERT_TRUE(w.LoadYaml(std::string(kGaspScene) + kBodies)) << w.ErrorText();
  w.Step(1, 0.02f);
  for (const char* hidden : {"/HUD/Line1", "/HUD/Line2", "/Shown"}) EXPECT_FALSE(w.Find(hidden)->activeSelf()) << hidden;
  // Lets Goal finish typing its eight letters first, so the replacement starts over a complete old
  // text.
  w.StepSeconds(1, 0.02f);
  EXPECT_EQ(w.Get<Text>("/HUD/Goal")->text, "old goal");

  // The stranger stays inside the zone for the rest of the test, so the later firing has to come
  // from the player's entry alone.
  w.Find("/Stranger")->transform().SetPosition({0, 1, 0});
  w.Step(2, 0.02f);
  EXPECT_FALSE(w.Get<GaspTriggerZone>("/Zone")->fired());

  w.Find("/Player")->transform().SetPosition({0, 1, 0});
  // One frame must do all of it: show the hidden objects, destroy Doomed and restart the typing.
  // Each label then holds just its first letter.
  w.Step(1, 0.02f);
  ASSERT_TRUE(w.Get<GaspTriggerZone>("/Zone")->fired());
  for (const char* shown : {"/HUD/Line1", "/HUD/Line2", "/Shown"}) EXPECT_TRUE(w.Find(shown)->activeSelf()) << shown;
  EXPECT_EQ(w.Find("/Doomed"), nullptr);
  EXPECT_EQ(w.Get<Text>("/HUD/Line1")->text, "H") << "typing starts over from an empty label";
  EXPECT_EQ(w.Get<Text>("/HUD/Goal")->text, "R");
  // The typewriter's source text has to change along with the label; otherwise the effect would
  // type the old goal back over it.
  EXPECT_EQ(w.Get<TypewriterEffect>("/HUD/Goal")->fullText, "Run.");
  w.StepSeconds(1, 0.02f);
  EXPECT_EQ(w.Get<Text>("/HUD/Line1")->text, "Hi");
  EXPECT_EQ(w.Get<Text>("/HUD/Line2")->text, "Yo");
  EXPECT_EQ(w.Get<Text>("/HUD/Goal")->text, "Run.") << "the replacement is not typed over by the old text";

  // Once only: hide what it showed, walk out and in again.
  w.Find("/Shown")->SetActive(false);
  w.Find("/Player")->transform().SetPosition({0, 1, -20});
  w.Step(2, 0.02f);
  w.Find("/Player")->transform().SetPosition({0, 1, 0});
  w.Step(2, 0.02f);
  EXPECT_FALSE(w.Find("/Shown")->activeSelf());
  EXPECT_EQ(w.Get<Text>("/HUD/Goal")->text, "Run.");

  // A zone with only a plain label changes that label and nothing else.
  EXPECT_EQ(w.Get<Text>("/HUD/Plain")->text, "before");
  w.Find("/Player")->transform().SetPosition({10, 1, 0});
  w.Step(1, 0.02f);
  // replacementText is not set for this zone, so the component's default text appears. Plain has
  // no typewriter, so the whole text is there after one frame instead of its first letter.
  EXPECT_EQ(w.Get<Text>("/HUD/Plain")->text, "New message goes here");
  EXPECT_EQ(w.Get<Text>("/HUD/Goal")->text, "Run.");
}

}  // namespace

namespace {

// Waits, chances and speeds that would stall a fade, spin a routine without waiting or divide by
// zero are refused at the value, whichever scare, flow or display component holds them.
TEST(ScareFlowDisplayLimits, ValuesOutsideTheirLimitsAreContentErrors) {
  // "must be greater than 0" marks values for which 0 itself is refused; "below the minimum 0"
  // marks those that accept 0, such as typingSpeed and flickerChance. drag and volume also have an
  // upper limit of 1.
  struct Case {
    const char* component;
    const char* expected;
  } cases[] = {
      {"ParticleBurst: {lifetime: 0}", "ParticleBurst.lifetime: lifetime must be greater than 0, got 0"},
      {"ParticleBurst: {drag: 1.5}", "ParticleBurst.drag: 1.5 is above the maximum 1"},
      {"SimpleBulbFlicker: {flickerSpeed: 0}", "SimpleBulbFlicker.flickerSpeed: flickerSpeed must be greater than 0"},
      {"SimpleBulbFlicker: {flickerChance: -0.1}", "SimpleBulbFlicker.flickerChance: -0.1 is below the minimum 0"},
      {"AudioTrigger: {volume: 2}", "AudioTrigger.volume: 2 is above the maximum 1"},
      {"TextRotate: {maxDistance: -1}", "TextRotate.maxDistance: maxDistance must be greater than 0"},
      {"TypewriterEffect: {typingSpeed: -0.05}", "TypewriterEffect.typingSpeed: -0.05 is below the minimum 0"},
      {"SceneFader: {fadeSpeed: 0}", "SceneFader.fadeSpeed: fadeSpeed must be greater than 0"},
      {"StartOfGame: {fadeInSpeed: -1}", "StartOfGame.fadeInSpeed: fadeInSpeed must be greater than 0"},
      {"FPSCounter: {updateInterval: 0}", "FPSCounter.updateInterval: updateInterval must be greater than 0"},
  };
  for (const Case& c : cases) {
    test::TestWorld w;
    // Each component text becomes the single entry of a one-line mapping, so it must be complete
    // with its own braces. The load itself has to fail; no frame is run.
    EXPECT_FALSE(w.LoadYaml(std::string("objects: [{name: O, components: {") + c.component + "}}]")) << c.component;
    EXPECT_NE(w.ErrorText().find(c.expected), std::string::npos) << c.component << "\n got: " << w.ErrorText();
  }
}

}  // namespace
