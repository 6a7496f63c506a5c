// The desktop AppLovin-style plugin: one preloaded interstitial and one incentivised
// interstitial, shown on request, and events sent by name to a listener object as text
// ("onAppLovinEventReceived" with e.g. "LOADEDREWARDED" or "REWARDAPPROVEDINFO|1|coins").
//
// Events of one rewarded view: DISPLAYEDREWARDED when it starts, REWARDAPPROVEDINFO|amount|
// currency when it was watched to the end, HIDDENREWARDED when it closes. Interstitials send
// LOADEDINTER / LOADINTERFAILED, DISPLAYEDINTER and HIDDENINTER.
#pragma once
#include <string>

namespace ads::applovin {

class AppLovin {
 public:
  static void InitializeSdk();
  static void SetUnityAdListener(const std::string& gameObjectName);
  static void PreloadInterstitial();
  static bool HasPreloadedInterstitial();
  static void ShowInterstitial();
  static void LoadRewardedInterstitial();
  static bool IsIncentInterstitialReady();
  static void ShowRewardedInterstitial();
};

}  // namespace ads::applovin
