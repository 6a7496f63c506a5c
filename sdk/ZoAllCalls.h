// The one door through which the game's menus, pages and level controller reach the services
// layer. Every operation forwards only when its target component exists, so the game may call
// it from any scene and on any build.
#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
struct Texture2D;
}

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
  // The return to the game from a flow that left it (share sheet, channel page).
  void OnApplicationFocus(bool focus) override;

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
  // Promotion views.
  void ShowCSmallBanner();
  void ShowBigAd();
  void ShowMoreGames();
  void ShowExitPage();
  void ShowExitPage2();
  void HideAll();
  void ShowFreeCredit();

  // Social.
  void Share();
  void OnWhatsAppShare();
  std::shared_ptr<engine::Texture2D> GetFbProfileImage();
  bool IsConnectedWithFacebook() { return false; }
  void LikeFBPage();
  void OnRate();
  void InitFacebook() {}
  void SignInFacebook() {}
  void SignOutFacebook() {}
  void GetUserData() {}
  void LoadFriendsApps() {}
  void GetFriendList() {}
  void OnInviteFriends() {}
  void CallBackOnInviteSucc() {}
  void CallBackSignInFacebook() {}
  void SendAnalyticsUserAt(const std::string&) {}

  // Purchases.
  void InitStore();
  void PurchaseItem(const std::string& id);
  void PurchaseItem(int no);
  void CallBackItemPurchased(int itemNo);
  void RestorePurchases() {}

  // Free credits.
  void WhatsAppGroupShareToGetCoins();
  void WhatsAppNormalShareToGetCoins();
  void OnYoutubeSubscribeClick();
  void OnYoutubeSubscribeBy();
  void SetSubscriptionOnOverCount();

  // Messages.
  void ToastMessage(const std::string& msg);

  // The application's own identifier (its store id), from the settings.
  static std::string ApplicationIdentifier();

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
  void ShareToGetCoins(const char* type);
  void ReturnFromShare(const char* key, int32_t& count, int coins);
};

}  // namespace sdk
