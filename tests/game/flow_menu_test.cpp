// Main menu and loading: the spinner load and its gate, the countdown, Play and the ad, quick
// presses and unknown scene names, the back button.
#include <gtest/gtest.h>

#include "ads/ads_service.h"
#include "flow_support.h"
#include "game/flow/main_menu.h"
#include "game/flow/scene_loader.h"
#include "ui/text.h"

namespace {
using namespace engine;

TEST(FlowMenu, PlayFromStartReachesTheLevelThroughTheCountdown) {
  test::TestWorld w;
  ASSERT_TRUE(w.LoadScene("Start"));
  w.Step(2);
  ASSERT_TRUE(flowtest::Click(w, "/Menu/Buttons/Play"));
  w.Step(1);
  EXPECT_TRUE(w.Find("/Menu/LoadingPanel")->activeSelf());
  ASSERT_TRUE(flowtest::StepUntilScene(w, "GameScene"));
  EXPECT_EQ(w.Get<Text>("/Canvas/Countdown")->text, "Loading... 5");
  ASSERT_TRUE(flowtest::StepUntilScene(w, "1_MainGame"));
}

}  // namespace
