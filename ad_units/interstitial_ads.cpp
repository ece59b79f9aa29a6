// InterstitialAds: show, then load the next ad at once; the placeholder card comes and goes with
// the service's start and complete callbacks.
#include "ad_units/interstitial_ads.h"

#include "ad_units/ad_placeholder.h"
#include "ads/ads_world.h"
#include "core/engine.h"

using namespace engine;

// Runs the full-screen unit through the ad service. A load callback marks an ad as ready. A show
// clears that mark, and its start and complete callbacks put up and take down the placeholder card
// while the next load is already under way.
void InterstitialAds::Describe(Schema<InterstitialAds>& s) {
  s.field("androidAdUnitId", &InterstitialAds::androidAdUnitId)
      .doc("the unit's identifier with the service on Android");
  s.state("adUnitId", &InterstitialAds::adUnitId).doc("the unit asked for: the platform's identifier");
  s.state("loaded", &InterstitialAds::isLoaded).doc("an ad is ready to show");
  s.state("shows", &InterstitialAds::shows).doc("ads shown so far");
  s.op("LoadAd", &InterstitialAds::LoadAd);
  s.op("ShowAd", &InterstitialAds::ShowAd);
}
GLOAM_REGISTER(InterstitialAds)

void InterstitialAds::OnCreate() { adUnitId = androidAdUnitId; }

void InterstitialAds::OnDestroy() {
  if (placeholder) Destroy(placeholder.get());
}

void InterstitialAds::LoadAd() {
  if (adUnitId.empty()) adUnitId = androidAdUnitId;  // asked before its own creation step
  auto* ads = AdsWorld::Get();
  if (!ads) return;
  Ref<InterstitialAds> self = this;
  ads->Load(adUnitId, {[self](const std::string&) {
                         if (self) self->isLoaded = true;
                       },
                       nullptr});
}

// isLoaded is not consulted here: the request goes to the service whether or not a load has come
// back.
void InterstitialAds::ShowAd() {
  if (adUnitId.empty()) adUnitId = androidAdUnitId;  // asked before its own creation step
  auto* ads = AdsWorld::Get();
  if (!ads) return;
  Ref<InterstitialAds> self = this;
  AdShowCallbacks cb;
  cb.start = [self](const std::string&) {
    if (!self) return;
    // Counted when the service reports a start, so a show that never starts adds nothing.
    ++self->shows;
    if (!self->placeholder) self->placeholder = ad_units::MakeInterstitial(self->transform());
  };
  cb.complete = [self](const std::string&) {
    if (self && self->placeholder) Destroy(self->placeholder.get());
  };
  // Cleared before the calls below. Clearing it after LoadAd would wipe out the mark of a load
  // that was answered at once.
  isLoaded = false;
  ads->Show(adUnitId, std::move(cb));
  LoadAd();
}
