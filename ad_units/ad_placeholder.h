// The stand-ins the offline service shows in window runs: a plain banner bar and a full-screen
// card. Both sit on their own top canvas and never catch a press.
#pragma once
#include "ads/ads_world.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

namespace ad_units {

// Built under `parent` (the unit's object), so it lives and goes with the unit.
engine::SceneObject* MakeBanner(engine::Transform& parent, engine::BannerPosition position);
engine::SceneObject* MakeInterstitial(engine::Transform& parent);

}  // namespace ad_units
