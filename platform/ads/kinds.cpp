// The advertising service's registration.
#include "ads/kinds.h"

#include "core/kinds.h"

namespace engine {

void RegisterAdsService();

void RegisterAds() {
  RegisterCore();
  RegisterAdsService();
}

}  // namespace engine
