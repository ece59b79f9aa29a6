// InterstitialAds: the full-screen unit. ShowAd shows what is loaded and then loads the next one;
// the caller does not wait for the ad.
#pragma once
#include <string>

#include "content/schema.h"

class InterstitialAds : public engine::Component {
  GLOAM_COMPONENT(InterstitialAds, engine::Component)
 public:
  std::string androidAdUnitId = "Interstitial_Android";

  static void Describe(engine::Schema<InterstitialAds>& s);
  void OnCreate() override;
  void OnDestroy() override;

  void LoadAd();
  void ShowAd();
  const std::string& unitId() const { return adUnitId; }
  bool loaded() const { return isLoaded; }

 private:
  std::string adUnitId;
  bool isLoaded = false;
  int shows = 0;
  engine::Ref<engine::SceneObject> placeholder;
};
