// BannerAds: the banner unit. Placed at the bottom centre on creation; load and show go to the
// service, which shows the bar once the load has come back.
#pragma once
#include <string>

#include "ads/ads_world.h"
#include "content/schema.h"

template <>
struct engine::EnumNames<engine::BannerPosition> {
  static const std::vector<std::pair<const char*, engine::BannerPosition>>& values();
};

class BannerAds : public engine::Component {
  GLOAM_COMPONENT(BannerAds, engine::Component)
 public:
  std::string androidAdUnitId = "Banner_Android";
  engine::BannerPosition bannerPosition = engine::BannerPosition::BottomCenter;

  static void Describe(engine::Schema<BannerAds>& s);
  void OnCreate() override;
  void OnDestroy() override;

  void LoadBanner();
  void ShowBannerAd();
  void HideBannerAd();
  const std::string& unitId() const { return adUnitId; }

 private:
  // The banner is placed once, before anything else is asked of the service.
  void Place();
  std::string adUnitId;
  bool placed = false;
  bool loaded = false;
  bool shown = false;
  engine::Ref<engine::SceneObject> placeholder;
};
