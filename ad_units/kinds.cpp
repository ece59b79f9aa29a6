// The game's ad components.
#include "ad_units/ads_manager.h"
#include "ad_units/banner_ads.h"
#include "ad_units/initialize_ads.h"
#include "ad_units/interstitial_ads.h"
#include "ads/kinds.h"
#include "ad_units/rewarded_ads.h"
#include "ad_units/kinds.h"
#include "ui/kinds.h"

// Registers the ad service and the interface first, then adds the five ad components built on
// them; a new ad component needs its own Add line here.
void RegisterAdUnits() {
  engine::RegisterAds();
  engine::RegisterUi();
  engine::Kinds::Add<AdsManager>();
  engine::Kinds::Add<BannerAds>();
  engine::Kinds::Add<InitializeAds>();
  engine::Kinds::Add<InterstitialAds>();
  engine::Kinds::Add<RewardedAds>();
}
