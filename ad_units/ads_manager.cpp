// AdsManager: the banner's show follows its load at once; the service shows it when loaded.
#include "ad_units/ads_manager.h"

#include "ad_units/banner_ads.h"
#include "ad_units/interstitial_ads.h"
#include "ad_units/rewarded_ads.h"
#include "core/engine.h"

using namespace engine;

// Lets one manager survive scene loads and start the three units, which do the talking to the ad
// service.
void AdsManager::Describe(Schema<AdsManager>& s) {
  s.field("bannerAds", &AdsManager::bannerAds).doc("the banner unit").required();
  s.field("interstitialAds", &AdsManager::interstitialAds).doc("the full-screen unit Play shows").required();
  s.field("rewardedAds", &AdsManager::rewardedAds).doc("the rewarded unit").required();
  s.op("ShowInterstitialAd", &AdsManager::ShowInterstitialAd);
}
GLOAM_REGISTER(AdsManager)

void AdsManager::OnCreate() {
  if (instance.present() && instance.get() != this) {
    // Returning before the loads keeps a copy from asking for ads. BannerAds::OnCreate makes the
    // matching check through destroyRequested.
    Destroy(&object());
    return;
  }
  instance = this;
  DontDestroyOnLoad(object());
  // The units may not have run OnCreate yet, so each load method fills in its own identifier.
  bannerAds->LoadBanner();
  interstitialAds->LoadAd();
  rewardedAds->LoadAd();
  bannerAds->ShowBannerAd();
}

void AdsManager::ShowInterstitialAd() {
  interstitialAds->ShowAd();
  interstitialAds->LoadAd();
}
