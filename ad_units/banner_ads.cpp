// BannerAds: the service's callbacks come back in later frames; a Ref guards each one.
#include "ad_units/banner_ads.h"

#include "ad_units/ad_placeholder.h"
#include "core/engine.h"

using namespace engine;

// Gives the banner positions their text names and runs the banner through the ad service. Loading
// and showing both make sure of the identifier and the placement first, then hand the service
// callbacks. Those callbacks, not the calls themselves, change the loaded and shown flags and
// build or destroy the placeholder bar.
const std::vector<std::pair<const char*, BannerPosition>>& EnumNames<BannerPosition>::values() {
  static const std::vector<std::pair<const char*, BannerPosition>> v{
      {"TopLeft", BannerPosition::TopLeft},         {"TopCenter", BannerPosition::TopCenter},
      {"TopRight", BannerPosition::TopRight},       {"BottomLeft", BannerPosition::BottomLeft},
      {"BottomCenter", BannerPosition::BottomCenter}, {"BottomRight", BannerPosition::BottomRight},
      {"Center", BannerPosition::Center}};
  return v;
}

void BannerAds::Describe(Schema<BannerAds>& s) {
  s.field("androidAdUnitId", &BannerAds::androidAdUnitId)
      .doc("the unit's identifier with the service on Android");
  s.field("bannerPosition", &BannerAds::bannerPosition).doc("where the service puts the banner");
  s.state("adUnitId", &BannerAds::adUnitId).doc("the unit asked for: the platform's identifier");
  s.state("loaded", &BannerAds::loaded).doc("a banner is ready");
  s.state("shown", &BannerAds::shown).doc("the banner is on screen");
  s.op("LoadBanner", &BannerAds::LoadBanner);
  s.op("ShowBannerAd", &BannerAds::ShowBannerAd);
  s.op("HideBannerAd", &BannerAds::HideBannerAd);
}
GLOAM_REGISTER(BannerAds)

void BannerAds::OnCreate() {
  adUnitId = androidAdUnitId;
  // A copy that its manager is already throwing away asks the service for nothing.
  if (object().destroyRequested()) return;
  Place();
}

// OnCreate, LoadBanner and ShowBannerAd all come through here, and whichever is first sends the
// position. Changing bannerPosition afterwards does not reach the service.
void BannerAds::Place() {
  if (placed) return;
  placed = true;
  if (auto* ads = AdsWorld::Get()) ads->SetBannerPosition(bannerPosition);
}

void BannerAds::OnDestroy() {
  if (placeholder) Destroy(placeholder.get());
}

void BannerAds::LoadBanner() {
  if (adUnitId.empty()) adUnitId = androidAdUnitId;  // asked before its own creation step
  Place();
  auto* ads = AdsWorld::Get();
  if (!ads) return;
  Ref<BannerAds> self = this;
  // loaded turns true only when this callback runs, and hiding the banner does not set it back.
  ads->LoadBanner(adUnitId, {[self](const std::string&) {
                               if (self) self->loaded = true;
                             },
                             nullptr});
}

void BannerAds::ShowBannerAd() {
  if (adUnitId.empty()) adUnitId = androidAdUnitId;  // asked before its own creation step
  Place();
  auto* ads = AdsWorld::Get();
  if (!ads) return;
  Ref<BannerAds> self = this;
  BannerCallbacks cb;
  cb.shown = [self] {
    if (!self) return;
    self->shown = true;
    // A repeated shown callback keeps the bar that is already there instead of stacking a second
    // one.
    if (!self->placeholder) self->placeholder = ad_units::MakeBanner(self->transform(), self->bannerPosition);
  };
  cb.hidden = [self] {
    if (!self) return;
    self->shown = false;
    // The Ref is not reset here. The next shown callback builds a new bar only if the Ref reads
    // empty by then.
    if (self->placeholder) Destroy(self->placeholder.get());
  };
  ads->ShowBanner(adUnitId, std::move(cb));
}

void BannerAds::HideBannerAd() {
  // shown and the placeholder stay as they are until the service runs the hidden callback given in
  // ShowBannerAd.
  if (auto* ads = AdsWorld::Get()) ads->HideBanner();
}
