// Where the menu, the splash, the sign-in page and the level (game/level/Services.h) reach the monetisation and services layer.
// Each call goes through one slot of a hook table that the program fills at start-up with "if
// the component exists, call it"; an empty slot is an absent component: the call does nothing
// and the questions answer "absent" / "off". The front-end code stays the same whether the layer
// is in the build or not, and tests fill the slots to see what the menus ask for.
#pragma once
#include <functional>
#include <string>
#include <utility>

#include "engine/store/Prefs.h"

namespace game::services {

struct Hooks {
  // ZoAdController.HideBanner() / ShowBanner() / ShowAd(placement).
  std::function<void()> hideBanner, showBanner;
  std::function<void(const std::string& placement)> showAd;
  // ZoAllCalls.ShowAdAt(placement, xval, yval), ZoAllCalls.OnRate(), ZoAllCalls.SignInGoogle().
  std::function<void(const std::string& placement, float xval, float yval)> showAdAt;
  std::function<void()> onRate, signInGoogle;
  // ZoAdsHandler.ShowCBigAds() / ShowExitPage() / HideAll() / ShowMoreGame().
  std::function<void()> showCBigAds, showExitPage, hideAll, showMoreGame;
  // The remote configuration's rewarded-video switch.
  std::function<bool()> showRewardedVideo;
  // ZoVideoAds: set isRewarded and call GiveRewardsByVideo().
  std::function<void()> giveRewardsByVideo;
  // ZoNotification.ToastMessage(text).
  std::function<void(const std::string& text)> toastMessage;
  // ZoFacebook.PostMsg().
  std::function<void()> postMsg;
  // The maker's social-network page (a setting of the title), for the menu's visit offer.
  std::function<std::string()> socialPageUrl;
  // What only the level asks: whether the facade exists, ZoAllCalls.GiveRewards() and
  // PurchaseItem(i), and the game's id on the phone store (for the rating link).
  std::function<bool()> facadeExists;
  std::function<void()> giveRewards;
  std::function<void(int item)> purchaseItem;
  std::function<std::string()> storePackageId;
};

// The table the program fills; empty slots until it does.
inline Hooks& CurrentHooks() {
  static Hooks hooks;
  return hooks;
}

namespace detail {
template <typename F, typename... A>
inline bool Call(const F& f, A&&... a) {
  if (!f) return false;
  f(std::forward<A>(a)...);
  return true;
}
}  // namespace detail

inline void HideBanner() { detail::Call(CurrentHooks().hideBanner); }
inline void ShowBanner() { detail::Call(CurrentHooks().showBanner); }
inline void ShowAd(const std::string& placement) { detail::Call(CurrentHooks().showAd, placement); }
inline void ShowAdAt(const std::string& placement, float xval, float yval) {
  detail::Call(CurrentHooks().showAdAt, placement, xval, yval);
}
inline void OnRate() { detail::Call(CurrentHooks().onRate); }
// False when there is no facade (the sign-in button then does nothing).
inline bool SignInGoogle() { return detail::Call(CurrentHooks().signInGoogle); }
// The one-time sign-in credit flag. The facade keeps it under this stored string; the front end
// reads and writes the same entry, so the flag means the same with or without the layer.
inline bool IsSignInGoogleCreditGet() {
  return engine::Prefs::GetString("IsSignInGoogleCreditGet") == "true";
}
inline void SetIsSignInGoogleCreditGet(const std::string& val) {
  engine::Prefs::SetString("IsSignInGoogleCreditGet", val);
}
inline void ShowCBigAds() { detail::Call(CurrentHooks().showCBigAds); }
inline void ShowExitPage() { detail::Call(CurrentHooks().showExitPage); }
inline void HideAll() { detail::Call(CurrentHooks().hideAll); }
inline void ShowMoreGame() { detail::Call(CurrentHooks().showMoreGame); }
// Off while there is no configuration.
inline bool ShowRewardedVideo() {
  const auto& f = CurrentHooks().showRewardedVideo;
  return f && f();
}
// False when there is no video adapter (the offer then does nothing).
inline bool GiveRewardsByVideo() { return detail::Call(CurrentHooks().giveRewardsByVideo); }
// False when there is no notification component (nothing shown).
inline bool ToastMessage(const std::string& text) { return detail::Call(CurrentHooks().toastMessage, text); }
inline void PostMsg() { detail::Call(CurrentHooks().postMsg); }
// The menus' store buttons: ZoAllCalls.PurchaseItem(item) through the same slot the level uses;
// false when there is no facade (nothing is bought).
inline bool BuyItem(int item) { return detail::Call(CurrentHooks().purchaseItem, item); }
// Empty while the title names no social page.
inline std::string SocialPageUrl() {
  const auto& f = CurrentHooks().socialPageUrl;
  return f ? f() : std::string();
}

}  // namespace game::services
