// The game's ad components.
#include "ads/ads_manager.h"
#include "ads/banner_ads.h"
#include "ads/initialize_ads.h"
#include "ads/interstitial_ads.h"
#include "ads/kinds.h"
#include "ads/rewarded_ads.h"
#include "ads/unit_kinds.h"
#include "ui/kinds.h"

// Registers the ad service and the interface, then adds the game's ad components to Kinds, where
// the field listing can find them by name.
void RegisterAdUnits() {
  engine::RegisterAds();
  engine::RegisterUi();
  engine::Kinds::Add<AdsManager>();
  engine::Kinds::Add<BannerAds>();
  engine::Kinds::Add<InitializeAds>();
  engine::Kinds::Add<InterstitialAds>();
  engine::Kinds::Add<RewardedAds>();
}
