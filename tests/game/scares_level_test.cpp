// The real level, headless: walking the scare route (living room, the door north, the corridor
// east) sets off the jump scare, the gasp zone and the shadow at the corridor's end.
#include <gtest/gtest.h>

#include "audio/audio_source.h"
#include "core/time.h"
#include "game/creatures/gasp_trigger_zone.h"
#include "game/creatures/jumpscare_cube.h"
#include "game/presentation/audio_trigger.h"
#include "game/presentation/simple_bulb_flicker.h"
#include "input/input.h"
#include "render/camera.h"
#include "render/text_mesh.h"
#include "support/test_world.h"
#include "ui/text.h"

namespace {
using namespace engine;

constexpr float kDt = 1.0f / 30;
constexpr float kSpeed = 3;

TEST(ScaresLevel, WalkingTheRouteSetsOffTheScaresInTurn) {
  test::TestWorld w;
  Screen::Set(1920, 1080, 160);
  ASSERT_TRUE(w.LoadScene("1_MainGame")) << w.engine().scenes().lastError();
  for (const char* c : {"/Creature1", "/Creature2"})
    if (SceneObject* o = w.Find(c)) o->SetActive(false);  // this walk is about the scares
  w.Step(2, kDt);
  // The level's diagnostic line, once, with a count (what it counts is the level's business).
  int counts = 0;
  for (auto& line : w.logs.lines)
    counts += line.text.rfind("Active Objects: ", 0) == 0 && std::stoi(line.text.substr(16)) > 50;
  EXPECT_EQ(counts, 1);
  w.logs.Clear();
  Transform& player = w.Find("/Player")->transform();
  Transform& eye = w.Find("/Player/Camera")->transform();

  bool figureSeen = false, figureAhead = false, figureLanded = false, wordsShown = false, burstSeen = false;
  float firedAt = -1;
  // Walks in a straight line at walking speed, facing the way it goes; stops while a figure stands
  // in front (as anyone would).
  auto walk = [&](Vec3 to) {
    Vec3 at = player.position();
    const Vec3 dir = Normalize(Vec3{to.x - at.x, 0, to.z - at.z});
    player.SetRotation(LookRotation(dir, kUp));
    while (glm::length(Vec3{to.x - at.x, 0, to.z - at.z}) > 0.05f) {
      SceneObject* figure = w.Find("JumpscareFigure");
      if (!figure) at += dir * std::min(kSpeed * kDt, glm::length(Vec3{to.x - at.x, 0, to.z - at.z}));
      player.SetPosition({at.x, player.position().y, at.z});
      w.Step(1, kDt);
      if (figure && w.Find("JumpscareFigure")) {
        if (!figureSeen) {
          firedAt = Time::time();
          const Vec3 offset = figure->transform().position() - eye.position();
          figureAhead = glm::dot(Normalize(Vec3{offset.x, 0, offset.z}), dir) > 0.99f && offset.y > 1.5f;
        }
        figureSeen = true;
        figureLanded = figureLanded || figure->transform().position().y < 2.0f;
        EXPECT_GT(figure->transform().position().y, 1.0f) << "it stands on the floor, not through it";
      }
      if (w.Get<TextMesh>("/WallTextHall")->visible) wordsShown = true;
      burstSeen = burstSeen || w.Find("ShadowBurst");
    }
  };

  walk({-6.3f, 1, 1.5f});  // north through the living room door, past a creak and a gust of wind
  EXPECT_EQ(w.Get<AudioTrigger>("/CreakTrigger")->plays(), 1);
  EXPECT_EQ(w.Get<AudioTrigger>("/WindTrigger")->plays(), 1);
  EXPECT_TRUE(w.Find("/ShadowFigure") && !w.Find("/ShadowFigure")->activeSelf()) << "hidden until the gasp";

  walk({2.5f, 1, 1.5f});  // east along the corridor: the jump scare
  EXPECT_EQ(w.Find("/JumpscareTrigger"), nullptr);
  EXPECT_TRUE(figureSeen);
  EXPECT_TRUE(figureAhead) << "it drops ahead of and above the camera";
  EXPECT_TRUE(figureLanded);
  EXPECT_EQ(w.Find("JumpscareFigure"), nullptr) << "and is gone again";

  walk({6.0f, 1, 1.5f});  // the gasp zone
  auto* gasp = w.Get<GaspTriggerZone>("/GaspZone");
  ASSERT_NE(gasp, nullptr);
  EXPECT_TRUE(gasp->fired());
  EXPECT_EQ(w.Find("/HallLamp"), nullptr) << "the lamp goes out";
  EXPECT_TRUE(w.Find("/ShadowFigure")->activeSelf()) << "and the shadow stands at the end";
  EXPECT_EQ(w.Get<Text>("/ScareHUD/Message1")->text, "What was that?!");
  w.StepSeconds(2.0f, kDt);
  EXPECT_EQ(w.Get<Text>("/ScareHUD/Message2")->text, "Something is standing at the end of the hall\u2026");
  EXPECT_EQ(w.Get<Text>("/ScareHUD/Objective")->text, "Don't let it see you.");

  walk({9.5f, 1, 1.5f});  // towards the shadow: it dissolves into ash
  w.StepSeconds(0.6f, kDt);
  EXPECT_EQ(w.Find("/ShadowFigure"), nullptr);
  EXPECT_TRUE(burstSeen || w.Find("ShadowBurst")) << "ash is left where it stood";
  EXPECT_TRUE(wordsShown) << "the words on the end wall show when looked at";
  int flickers = 0;
  for (SimpleBulbFlicker* b : FindAll<SimpleBulbFlicker>()) flickers += b->flickerCount();
  EXPECT_GT(flickers, 0) << "the bulbs flickered along the way";
  EXPECT_GT(firedAt, 0);

  // The scene keeps its log clean: nothing the scares did warned or failed.
  for (auto& line : w.logs.lines) EXPECT_EQ(line.level, LogLevel::Info) << line.text;
}

}  // namespace
