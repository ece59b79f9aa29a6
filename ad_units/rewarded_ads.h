// RewardedAds: the rewarded unit; the game only loads it.
#pragma once
#include <string>

#include "content/schema.h"

class RewardedAds : public engine::Component {
  GLOAM_COMPONENT(RewardedAds, engine::Component)
 public:
  std::string androidAdUnitId = "Rewarded_Android";

  static void Describe(engine::Schema<RewardedAds>& s);
  void OnCreate() override;

  void LoadAd();
  const std::string& unitId() const { return adUnitId; }

 private:
  std::string adUnitId;
  bool isLoaded = false;
};
