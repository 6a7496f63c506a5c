// The one door through which the game's menus, pages and level controller reach the services
// layer. Every operation forwards only when its target component exists, so the game may call
// it from any scene and on any build.
#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace sdk {

class ZoAllCalls : public engine::Component {
  LR_COMPONENT(ZoAllCalls)
 public:
  static engine::Ref<ZoAllCalls> instance;
  bool isRewardedJustWatched = false;
  bool isInitializeStore = false;
  int32_t whatsAppNCount = 0;
  int32_t whatsAppGCount = 0;
  std::string freeCreditType;
  float nativeOutTime = 0;
  int32_t subscriptionCount = 0;

  void Awake() override;

  // Game services.
  void SignInGoogle();
  bool IsConnectedWithGoogle();
  void CallBackSignInGoogle();
  void ShowLeaderboard();
  void ShowAchivements();
  void SubmitScore(int score);
  void UnlockAchivments(int n);
  void SignOutGoogle() {}
  void ResetAllAchivements() {}
  void ShowGPlus() {}
  void HideGPlus() {}
  void SetGPlus() {}
  void SetGPlus(float, float) {}

  // Ads.
  void ShowAdAt(const std::string& at, float xval, float yval);
  void ShowLoadingAds();
  void ShowDirectAds();
  void ShowBanner();
  void HideBanner();
  void GiveRewards();
  void ShowRewardedAdGoolge();
  void ShowRewardedAdApplovin();
  void ShowAfterFailRewardAds();
  bool IsAdsDisable();

  // Messages.
  void ToastMessage(const std::string& msg);

  // One-time credit flags kept in the save store ("true" when set).
  static bool IsWhatsAppGroupCreditGet();
  static bool IsWhatsAppNormalCreditGet();
  static bool IsSubscribeChannel();
  static bool IsSignInGoogleCreditGet();
  static bool IsSignInFacebookCreditGet();
  static void SetIsWhatsAppGroupCreditGet(const std::string& val);
  static void SetIsWhatsAppNormalCreditGet(const std::string& val);
  static void SetIsSubscribeChannelTo(const std::string& val);
  static void SetIsSignInGoogleCreditGet(const std::string& val);
  static void SetIsSignInFacebookCreditGet(const std::string& val);

 private:
  engine::Routine ShowAd(std::string at, float xval, float yval);
};

}  // namespace sdk
