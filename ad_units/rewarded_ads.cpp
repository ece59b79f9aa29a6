// RewardedAds: load only; the result comes back in a later frame.
#include "ad_units/rewarded_ads.h"

#include "ads/ads_world.h"
#include "core/engine.h"

using namespace engine;

// Loads the rewarded ad and remembers that it came back. The loaded state is set by the service's
// callback, and nothing in the class sets it back to false.
void RewardedAds::Describe(Schema<RewardedAds>& s) {
  s.field("androidAdUnitId", &RewardedAds::androidAdUnitId)
      .doc("the unit's identifier with the service on Android");
  s.state("adUnitId", &RewardedAds::adUnitId).doc("the unit asked for: the platform's identifier");
  s.state("loaded", &RewardedAds::isLoaded).doc("an ad is ready to show");
  s.op("LoadAd", &RewardedAds::LoadAd);
}
GLOAM_REGISTER(RewardedAds)

void RewardedAds::OnCreate() { adUnitId = androidAdUnitId; }

void RewardedAds::LoadAd() {
  if (adUnitId.empty()) adUnitId = androidAdUnitId;  // asked before its own creation step
  auto* ads = AdsWorld::Get();
  if (!ads) return;
  // The callback holds a Ref instead of this, so an answer that arrives after the component has
  // gone does nothing.
  Ref<RewardedAds> self = this;
  ads->Load(adUnitId, {[self](const std::string&) {
                         if (self) self->isLoaded = true;
                       },
                       nullptr});
}
