// AdsManager: the single live holder of the three ad units, kept across scene loads. The first
// one loads every unit and shows the banner; later copies destroy their own object untouched.
#pragma once
#include "content/schema.h"

class BannerAds;
class InterstitialAds;
class RewardedAds;

class AdsManager : public engine::Component {
  GLOAM_COMPONENT(AdsManager, engine::Component)
 public:
  static const engine::Ref<AdsManager>& Instance() { return instance; }

  engine::Ref<BannerAds> bannerAds;
  engine::Ref<InterstitialAds> interstitialAds;
  engine::Ref<RewardedAds> rewardedAds;

  static void Describe(engine::Schema<AdsManager>& s);
  void OnCreate() override;
  void ShowInterstitialAd();

 private:
  static inline engine::Ref<AdsManager> instance;
};
