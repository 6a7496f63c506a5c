// Where level play reaches the monetisation and services layer. That layer is not in the build
// yet, so each call is a seam that does nothing: when the layer arrives, each function becomes
// its "if the component's instance exists, call it" test, and the level code calling it stays
// as it is. The layer's calls back into the level (a watched video, a completed purchase) are
// plain public methods of GameManager: OnCallBackVideo() and OnCallBackPurchasedItem(n).
#pragma once
#include <string>

namespace game::services {

// Hides the banner advert (the ad controller's HideBanner, when the ad controller exists).
inline void HideBanner() {}

// Shows the banner advert (the ad controller's ShowBanner, when the ad controller exists).
inline void ShowBanner() {}

// Whether the services facade exists in this run; the level's advert routine waits its random
// delay either way and only then asks the facade.
inline bool FacadeExists() { return false; }

// Asks the facade for the interstitial placement `at` ("levelCom", "levelFail", "paused",
// "loading"); the delay bounds go along as the facade takes them.
inline void ShowAdAt(const std::string& /*at*/, float /*xval*/, float /*yval*/) {}

// Asks the video-advert adapter for a rewarded video; false when the adapter is absent, in
// which case no callback will come.
inline bool GiveRewards() { return false; }

// Starts a store purchase of item i through the facade; false when the facade is absent. A
// completed purchase calls GameManager::OnCallBackPurchasedItem.
inline bool PurchaseItem(int /*i*/) { return false; }

// Shows a toast through the notification component; false when it is absent, and the caller
// falls back on the engine's toast.
inline bool ToastMessage(const std::string& /*text*/) { return false; }

// Hides every promotion view (the promotion handler's HideAll, when it exists).
inline void HideAllPromotions() {}

// Shows the more-games page (the promotion handler's ShowMoreGame, when it exists).
inline void ShowMoreGame() {}

// The game's package id on the phone store, a per-title setting of the services layer; empty
// while that layer is absent, and the rating button then opens nothing.
inline std::string StorePackageId() { return ""; }

}  // namespace game::services
