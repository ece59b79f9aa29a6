// The offline ad service and the game's ad units: the cold-start record, one manager per run,
// shows with nothing loaded, initialisation once.
#include <gtest/gtest.h>

#include "ad_units/ads_manager.h"
#include "ads/ads_world.h"
#include "ad_units/interstitial_ads.h"
#include "flow_support.h"

namespace {
using namespace engine;

// Formats the service's requests from index `from` on. A test can note the size of the record
// first and then compare only what was added since.
std::vector<std::string> Record(size_t from = 0) {
  std::vector<std::string> out;
  const auto& r = AdsWorld::Get()->requests();
  for (size_t i = from; i < r.size(); ++i) out.push_back(r[i].ToString());
  return out;
}

// Compares the whole record, so an extra request or a changed order fails as well. No step is
// taken before that check, which is why each entry belongs to frame 0.
TEST(FlowAds, ColdStartInitialisesLoadsEveryUnitAndShowsTheBanner) {
  test::TestWorld w;
  ASSERT_TRUE(flowtest::LoadMenu(w));
  EXPECT_EQ(Record(), (std::vector<std::string>{
                          "frame 0: initialize 5823417 (test mode)",
                          "frame 0: banner-position bottom-center",
                          "frame 0: banner-load Banner_Android",
                          "frame 0: load Interstitial_Android",
                          "frame 0: load Rewarded_Android",
                          "frame 0: banner-show Banner_Android",
                      }));
  auto* ads = AdsWorld::Get();
  EXPECT_FALSE(ads->isInitialized());
  EXPECT_TRUE(ads->testMode());
  w.Step(1);
  EXPECT_TRUE(ads->isInitialized()) << "completion comes in a later frame";
  EXPECT_EQ(w.logs.Count("Ads Initialized..."), 1);
  w.Step(1);
  EXPECT_TRUE(ads->IsLoaded("Interstitial_Android"));
  EXPECT_TRUE(ads->bannerVisible());
  EXPECT_EQ(ads->bannerPosition(), BannerPosition::BottomCenter);
  EXPECT_NE(w.Find("/AdsManager/BannerPlaceholder"), nullptr);
}

// Loading Start again brings a second copy of the manager into a run that already has one. The
// first instance must stay the only one, and the record must not grow past its size before the
// load.
TEST(FlowAds, ASecondManagerAndASecondStartAskTheServiceForNothing) {
  test::TestWorld w;
  ASSERT_TRUE(flowtest::LoadMenu(w));
  w.Step(3);
  AdsManager* first = AdsManager::Instance().get();
  const size_t before = AdsWorld::Get()->requests().size();
  w.engine().scenes().Load("Start");
  w.Step(3);
  EXPECT_EQ(AdsManager::Instance().get(), first);
  EXPECT_EQ(FindAll<AdsManager>().size(), 1u);
  EXPECT_EQ(Record(before), std::vector<std::string>{}) << "initialised once; the copy's units stay quiet";
  EXPECT_EQ(w.logs.Count("Ads Initialized..."), 1);
}

TEST(FlowAds, AShowWithNothingLoadedFailsAndAShownAdIsReplacedByANewLoad) {
  test::TestWorld w;
  ASSERT_TRUE(flowtest::LoadMenu(w));
  auto* unit = w.Get<InterstitialAds>("/AdsManager");
  unit->ShowAd();  // frame 0: the first load has not come back yet
  w.Step(3);
  const size_t before = AdsWorld::Get()->requests().size();
  unit->ShowAd();
  // No step lies between the show and this read, so both new entries carry this frame number.
  const uint64_t f = Time::frameCount();
  auto* ads = AdsWorld::Get();
  EXPECT_EQ(Record(before), (std::vector<std::string>{"frame " + std::to_string(f) + ": show Interstitial_Android",
                                                      "frame " + std::to_string(f) + ": load Interstitial_Android"}));
  // The six cold-start requests hold indexes 0 to 5, which makes the early show entry 6.
  EXPECT_EQ(ads->requests()[6].ToString(), "frame 0: show Interstitial_Android (failed)");
  EXPECT_EQ(ads->showing(), "Interstitial_Android");
  w.Step(1);
  EXPECT_NE(w.Find("/AdsManager/InterstitialPlaceholder"), nullptr);
  // The extra tenth of a second carries the run safely past the placeholder's full time.
  w.StepSeconds(AdsWorld::kPlaceholderSeconds + 0.1f);
  EXPECT_EQ(ads->showing(), "") << "the placeholder completes by itself";
  EXPECT_EQ(w.Find("/AdsManager/InterstitialPlaceholder"), nullptr);
}

// The interstitial card is on screen when the button is clicked, so the scene changes only if the
// press passes through the card to the menu.
TEST(FlowAds, ThePlaceholdersNeverCatchAPress) {
  test::TestWorld w;
  ASSERT_TRUE(flowtest::LoadMenu(w));
  w.Step(3);
  w.Get<InterstitialAds>("/AdsManager")->ShowAd();
  w.Step(2);
  ASSERT_NE(w.Find("/AdsManager/InterstitialPlaceholder"), nullptr);
  ASSERT_TRUE(flowtest::Click(w, "/Menu/Buttons/Settings"));
  EXPECT_TRUE(flowtest::StepUntilScene(w, "SettingsScene")) << "the menu under the card still works";
}

}  // namespace
