// InitializeAds: a service already initialised (a later visit to the menu) is left alone.
#include "ad_units/initialize_ads.h"

#include "ads/ads_world.h"
#include "core/engine.h"
#include "core/log.h"

using namespace engine;

// Starts the ad service when the component is created, using the identifier and test flag set on
// it. The outcome arrives through one of two callbacks: success is logged and failure is ignored.
void InitializeAds::Describe(Schema<InitializeAds>& s) {
  s.field("androidGameId", &InitializeAds::androidGameId).doc("the game's identifier with the service");
  s.field("isTesting", &InitializeAds::isTesting).doc("run the service in test mode");
  s.state("gameId", &InitializeAds::gameId).doc("the identifier the service was started with");
}
GLOAM_REGISTER(InitializeAds)

void InitializeAds::OnCreate() {
  gameId = androidGameId;
  auto* ads = AdsWorld::Get();
  // The null test must come first, as the other two call through the pointer.
  if (!ads || ads->isInitialized() || !ads->isSupported()) return;
  Ref<InitializeAds> self = this;
  AdInitCallbacks cb;
  cb.complete = [self] {
    if (self) self->OnInitializationComplete();
  };
  cb.failed = [self](AdError e, const std::string& message) {
    // The handler takes a plain int, so the header needs no ad service types.
    if (self) self->OnInitializationFailed(static_cast<int>(e), message);
  };
  ads->Initialize(gameId, isTesting, std::move(cb));
}

void InitializeAds::OnInitializationComplete() { Log::Info("Ads Initialized..."); }

void InitializeAds::OnInitializationFailed(int, const std::string&) {}
