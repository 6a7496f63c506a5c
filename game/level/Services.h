// Where level play reaches the monetisation and services layer. That layer is not in the build
// yet, so each call is a seam that does nothing: when the layer arrives, each function becomes
// its "if the component's instance exists, call it" test, and the level code calling it stays
// as it is.
#pragma once

namespace game::services {

// Hides the banner advert (the ad controller's HideBanner, when the ad controller exists).
inline void HideBanner() {}

}  // namespace game::services
