/*
 * Forwards the game's requests to service components looked up at the moment of each call, so a
 * component that is absent turns the request into a no-op. Share and subscribe credits take two
 * steps. The starting method records freeCreditType and nativeOutTime and then leaves the game;
 * OnApplicationFocus later reads both, decides by the time spent away whether to pay, and clears
 * the type. One-time credits are remembered as strings in Prefs, while the retry counts live only
 * in this component.
 */
#include "sdk/ZoAllCalls.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/os/OS.h"
#include "engine/store/Prefs.h"
#include "game/state/GameData.h"
#include "sdk/SdkSettings.h"
#include "sdk/ZoAds.h"
#include "sdk/ZoAdsHandler.h"
#include "sdk/ZoFacebook.h"
#include "sdk/ZoInApp.h"
#include "sdk/GameCallbacks.h"
#include "sdk/ZoAdController.h"
#include "sdk/ZoGameServices.h"
#include "sdk/ZoNotification.h"

namespace sdk {

engine::Ref<ZoAllCalls> ZoAllCalls::instance;

namespace {
ZoAdController* Ads() { return ZoAdController::instance.Get(); }
ZoGameServices* Services() { return ZoGameServices::instance.Get(); }
// A key that was never saved reads as "" and so as false. The match is exact: "True" or "1" would
// also read as false.
bool Flag(const char* key) { return engine::Prefs::GetString(key, "") == "true"; }
float Now() { return static_cast<float>(engine::Time::Now()); }
void Toast(const std::string& msg) {
  if (ZoNotification* n = ZoNotification::instance.Get()) n->ToastMessage(msg);
}
void AddCoins(int amount) { game::GameData::SetCoins(game::GameData::GetCoins() + amount); }
}  // namespace

void ZoAllCalls::Awake() { instance = this; }

// ---- game services ----

void ZoAllCalls::SignInGoogle() {
  if (ZoGameServices* s = Services()) s->SignIn();
}

bool ZoAllCalls::IsConnectedWithGoogle() { return Services() && Services()->IsConnected(); }

void ZoAllCalls::CallBackSignInGoogle() {
  if (auto& cb = GameCallbacks::Get().signInPageOnCallBackSignWithGoogle) cb();
}

void ZoAllCalls::ShowLeaderboard() {
  if (ZoGameServices* s = Services()) s->ShowLeaderBoard();
}

void ZoAllCalls::ShowAchivements() {
  if (ZoGameServices* s = Services()) s->ShowAchivements();
}

void ZoAllCalls::SubmitScore(int score) {
  if (ZoGameServices* s = Services()) s->SubmitScore(score);
}

void ZoAllCalls::UnlockAchivments(int n) {
  if (ZoGameServices* s = Services()) s->UnlockAchivements(n);
}

// ---- ads ----

void ZoAllCalls::ShowAdAt(const std::string& at, float xval, float yval) { StartCoroutine(ShowAd(at, xval, yval)); }

// The placement is taken by value because the coroutine outlives ShowAdAt's caller, whose string
// may be gone when the wait ends. The bounds may come in either order: 2 and 0.5 give a delay
// drawn between 0.5 and 2.
engine::Routine ZoAllCalls::ShowAd(std::string at, float xval, float yval) {
  float lo = std::min(xval, yval), hi = std::max(xval, yval);
  float delay = engine::Engine::Current().Rng().Range(lo, hi);
  // Real seconds: the "paused" placement is asked for while the pause page has stopped scaled
  // time, and must still come up on that page rather than after the player resumes.
  co_await engine::WaitForSecondsRealtime(delay);
  // Looked up only after the wait, so a controller that went away during the delay is not called.
  if (ZoAdController* a = Ads()) a->ShowAd(at);
}

void ZoAllCalls::ShowLoadingAds() {
  if (ZoAdController* a = Ads()) a->ShowLoadingAds();
}
void ZoAllCalls::ShowDirectAds() {
  if (ZoAdController* a = Ads()) a->ShowDirectAds();
}
void ZoAllCalls::ShowBanner() {
  if (ZoAdController* a = Ads()) a->ShowBanner();
}
void ZoAllCalls::HideBanner() {
  if (ZoAdController* a = Ads()) a->HideBanner();
}
void ZoAllCalls::GiveRewards() {
  if (ZoAdController* a = Ads()) a->GiveRewards();
}
void ZoAllCalls::ShowRewardedAdGoolge() {
  if (ZoAdController* a = Ads()) a->ShowRewardedAdGoolge();
}
void ZoAllCalls::ShowRewardedAdApplovin() {
  if (ZoAdController* a = Ads()) a->ShowRewardedAdApplovin();
}
void ZoAllCalls::ShowAfterFailRewardAds() {
  if (ZoAdController* a = Ads()) a->ShowInterstialAppLovin();
}
// Without a controller the answer is false, whatever the static flag holds.
bool ZoAllCalls::IsAdsDisable() { return Ads() && ZoAdController::IsAdsdisable; }

// ---- promotion views ----

namespace {
// Null until a handler exists, which is why each forwarder below tests it.
ZoAdsHandler* Views() { return ZoAdsHandler::instance.Get(); }
}  // namespace

void ZoAllCalls::ShowCSmallBanner() {
  if (ZoAdsHandler* v = Views()) v->ShowCBannerAds();
}
void ZoAllCalls::ShowBigAd() {
  if (ZoAdsHandler* v = Views()) v->ShowCBigAds();
}
void ZoAllCalls::ShowMoreGames() {
  if (ZoAdsHandler* v = Views()) v->ShowMoreGame();
}
void ZoAllCalls::ShowExitPage() {
  if (ZoAdsHandler* v = Views()) v->ShowExitPage();
}
void ZoAllCalls::ShowExitPage2() {
  if (ZoAdsHandler* v = Views()) v->ShowExitPage2();
}
void ZoAllCalls::HideAll() {
  if (ZoAdsHandler* v = Views()) v->HideAll();
}
void ZoAllCalls::ShowFreeCredit() {
  if (ZoAdsHandler* v = Views()) v->ShowFreeCredit();
}

// ---- social ----

void ZoAllCalls::Share() {
  if (ZoFacebook* f = ZoFacebook::instance.Get()) f->OnShareNative();
}
// Opens the same general share sheet as Share(), which returns nothing about the target picked.
// The credit flow therefore has only the time away to go by.
void ZoAllCalls::OnWhatsAppShare() { Share(); }

std::shared_ptr<engine::Texture2D> ZoAllCalls::GetFbProfileImage() {
  ZoFacebook* f = ZoFacebook::instance.Get();
  return f ? f->_UserProfileImage : nullptr;
}

void ZoAllCalls::LikeFBPage() { engine::OpenURL(ZoAds::facebookPage); }

void ZoAllCalls::OnRate() { engine::OpenURL("market://details?id=" + ApplicationIdentifier()); }

std::string ZoAllCalls::ApplicationIdentifier() { return SdkSettings::GetString("applicationIdentifier"); }

// ---- purchases ----

void ZoAllCalls::InitStore() {
  if (isInitializeStore) return;
  // Set before init() runs, so a repeated call, even one made from inside init(), returns at once.
  isInitializeStore = true;
  if (ZoInApp* s = ZoInApp::instance.Get()) s->init();
}

void ZoAllCalls::PurchaseItem(const std::string& id) {
  if (ZoInApp* s = ZoInApp::instance.Get()) s->PurchaseItem(id);
}

// Purchase by number checks for an earlier purchase first; the overload taking a string id passes
// the request straight on.
void ZoAllCalls::PurchaseItem(int no) {
  ZoInApp* s = ZoInApp::instance.Get();
  if (!s) return;
  if (ZoInApp::IsProductPurchased(no)) {
    Toast("Already Purchased");
    return;
  }
  s->PurchaseItem(no);
}

void ZoAllCalls::CallBackItemPurchased(int itemNo) {
  // Item 1 is the one that turns ads off. This is done before the callbacks, so a page that
  // redraws itself in one already sees the new state. Both callbacks run if set, and either may be
  // empty.
  if (itemNo == 1 && Ads()) ZoAdController::SetNoAdsPurchased();
  GameCallbacks& cb = GameCallbacks::Get();
  if (cb.menuOnCallBackPurchasedItem) cb.menuOnCallBackPurchasedItem(itemNo);
  if (cb.gameManagerOnCallBackPurchasedItem) cb.gameManagerOnCallBackPurchasedItem(itemNo);
}

// ---- free credits ----

void ZoAllCalls::ShareToGetCoins(const char* type) {
  // Converted to std::string because == on two char pointers would compare addresses rather than
  // text.
  bool group = std::string(type) == "WhatsAppGroup";
  // Each kind of share has its own flag, so the group and the normal credit can each be earned
  // once, independently.
  if (group ? IsWhatsAppGroupCreditGet() : IsWhatsAppNormalCreditGet()) {
    Toast("Already Rewarded for sharing");
    return;
  }
  // Type and time must be stored before the sheet opens, since the focus event on return depends
  // on them.
  freeCreditType = type;
  nativeOutTime = Now();
  OnWhatsAppShare();
}

void ZoAllCalls::WhatsAppGroupShareToGetCoins() { ShareToGetCoins("WhatsAppGroup"); }
void ZoAllCalls::WhatsAppNormalShareToGetCoins() { ShareToGetCoins("WhatsAppNormal"); }

void ZoAllCalls::OnYoutubeSubscribeClick() {
  freeCreditType = "YouTube";
  nativeOutTime = Now();
  engine::OpenURL(ZoAds::youTubeSubUrl);
}

void ZoAllCalls::OnYoutubeSubscribeBy() {
  freeCreditType = "YouTubeBy";
  nativeOutTime = Now();
  engine::OpenURL(ZoAds::youTubeSubUrl);
}

void ZoAllCalls::SetSubscriptionOnOverCount() { SetIsSubscribeChannelTo("true"); }

// Settles a share once the player is back. An absence of at least 3 on the Now() clock pays at
// once. A shorter one is refused the first time and paid the next: with count 0, a return after 2
// shows the retry message and makes count 1; another return after 2 then finds count 1, stores the
// flag and pays. The count is taken by reference so that it survives between the two returns in
// the caller's field.
void ZoAllCalls::ReturnFromShare(const char* key, int32_t& count, int coins) {
  std::string paid = "Successfully Rewarded " + std::to_string(coins) + " Coins";
  if (Now() - nativeOutTime >= 3) {
    nativeOutTime = Now();
    // Storing the flag is what makes ShareToGetCoins refuse this kind of share from now on.
    engine::Prefs::SetString(key, "true");
    AddCoins(coins);
    Toast(paid);
  } else {
    if (count <= 0) {
      Toast("Must Share With Group, Try Again");
    } else {
      engine::Prefs::SetString(key, "true");
      AddCoins(coins);
      Toast(paid);
    }
    ++count;
  }
}

void ZoAllCalls::OnApplicationFocus(bool focus) {
  // An empty type means no credit flow is pending, so ordinary switches away from the game and
  // back pay nothing. Losing focus is ignored too, as the reward is settled on return.
  if (!focus || freeCreditType.empty()) return;
  if (freeCreditType == "WhatsAppGroup") {
    // A group share is worth 1000 coins, a normal one 200, each with its own flag and retry count.
    ReturnFromShare("IsWhatsAppGroupCreditGet", whatsAppGCount, 1000);
  } else if (freeCreditType == "WhatsAppNormal") {
    ReturnFromShare("IsWhatsAppNormalCreditGet", whatsAppNCount, 200);
  } else if (freeCreditType == "YouTube" || freeCreditType == "YouTubeBy") {
    if (Now() - nativeOutTime >= 3) {
      nativeOutTime = Now();
      Toast("You just rewarded 1,000 coins for subscribing our channel");
      AddCoins(1000);
      SetIsSubscribeChannelTo("true");
      // Called last, so the menu finds the coins added and the subscription flag stored when it
      // refreshes.
      if (auto& cb = GameCallbacks::Get().menuCallBackOnYouTubeSubscripe) cb();
    } else {
      if (subscriptionCount > 0) {
        SetSubscriptionOnOverCount();
        subscriptionCount = 0;
      }
      ++subscriptionCount;
      Toast("Must subscribe to channel, Try Again");
    }
  }
  // Each start is good for one return. Without this, the next focus gain would settle the same
  // flow again.
  freeCreditType.clear();
}

// ---- messages ----

void ZoAllCalls::ToastMessage(const std::string& msg) {
  if (ZoNotification* n = ZoNotification::instance.Get()) n->ToastMessage(msg);
}

// ---- one-time credit flags ----

bool ZoAllCalls::IsWhatsAppGroupCreditGet() { return Flag("IsWhatsAppGroupCreditGet"); }
bool ZoAllCalls::IsWhatsAppNormalCreditGet() { return Flag("IsWhatsAppNormalCreditGet"); }
bool ZoAllCalls::IsSubscribeChannel() { return Flag("IsSubscribeChannel"); }
bool ZoAllCalls::IsSignInGoogleCreditGet() { return Flag("IsSignInGoogleCreditGet"); }
bool ZoAllCalls::IsSignInFacebookCreditGet() { return Flag("IsSignInFacebookCreditGet"); }
void ZoAllCalls::SetIsWhatsAppGroupCreditGet(const std::string& v) { engine::Prefs::SetString("IsWhatsAppGroupCreditGet", v); }
void ZoAllCalls::SetIsWhatsAppNormalCreditGet(const std::string& v) { engine::Prefs::SetString("IsWhatsAppNormalCreditGet", v); }
void ZoAllCalls::SetIsSubscribeChannelTo(const std::string& v) { engine::Prefs::SetString("IsSubscribeChannel", v); }
void ZoAllCalls::SetIsSignInGoogleCreditGet(const std::string& v) { engine::Prefs::SetString("IsSignInGoogleCreditGet", v); }
void ZoAllCalls::SetIsSignInFacebookCreditGet(const std::string& v) { engine::Prefs::SetString("IsSignInFacebookCreditGet", v); }

}  // namespace sdk
