// Where the menu, the splash and the sign-in page reach the monetisation and services layer.
// That layer is not in the build yet, so each call is a seam: the ones that ask whether a
// component exists answer "absent", the rest do nothing. When the layer arrives each function
// becomes its "if the component's instance exists, call it" test (and the answers come from the
// components), and the front-end code calling it stays as it is.
#pragma once
#include <string>

#include "engine/store/Prefs.h"

namespace game::services {

// ---- ad controller ----
// ZoAdController.HideBanner() / ShowBanner(), when the ad controller exists.
inline void HideBanner() {}
inline void ShowBanner() {}
// ZoAdController.ShowAd(placement), when the ad controller exists.
inline void ShowAd(const std::string& /*placement*/) {}

// ---- services facade (ZoAllCalls) ----
// ZoAllCalls.ShowAdAt(placement, xval, yval), when the facade exists.
inline void ShowAdAt(const std::string& /*placement*/, float /*xval*/, float /*yval*/) {}
// ZoAllCalls.OnRate(), when the facade exists.
inline void OnRate() {}
// ZoAllCalls.SignInGoogle(); false when there is no facade (the button then does nothing).
inline bool SignInGoogle() { return false; }
// The one-time sign-in credit flag. The facade keeps it under this stored string; the seam reads
// and writes the same entry so the flag means the same before and after the layer arrives.
inline bool IsSignInGoogleCreditGet() {
  return engine::Prefs::GetString("IsSignInGoogleCreditGet") == "true";
}
inline void SetIsSignInGoogleCreditGet(const std::string& val) {
  engine::Prefs::SetString("IsSignInGoogleCreditGet", val);
}

// ---- promotion views (ZoAdsHandler) ----
inline void ShowCBigAds() {}
inline void ShowExitPage() {}
inline void HideAll() {}
inline void ShowMoreGame() {}

// ---- remote configuration ----
// The rewarded-video switch of the remote configuration; off while it does not exist.
inline bool ShowRewardedVideo() { return false; }

// ---- rewarded video (ZoVideoAds) ----
// Sets the adapter's isRewarded flag and calls GiveRewardsByVideo(); false when there is no
// adapter (the offer then does nothing).
inline bool GiveRewardsByVideo() { return false; }

// ---- notifications (ZoNotification) ----
// ZoNotification.ToastMessage(text); false when the component does not exist (nothing shown).
inline bool ToastMessage(const std::string& /*text*/) { return false; }

// ---- social (ZoFacebook) ----
inline void PostMsg() {}

}  // namespace game::services
