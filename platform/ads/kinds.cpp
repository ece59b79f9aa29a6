// The advertising service's registration.
#include "ads/kinds.h"

#include "core/kinds.h"

namespace engine {

void RegisterAdsWorld();

void RegisterAds() {
  RegisterCore();
  RegisterAdsWorld();
}

}  // namespace engine
