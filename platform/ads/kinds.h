// What the advertising service brings to a program: its world.
#pragma once

namespace engine {

// Registers core and the ad service. Safe to call more than once.
void RegisterAds();

}  // namespace engine
