#include "sdk/ZoAllCalls.h"

#include "engine/core/Engine.h"
#include "engine/store/Prefs.h"
#include "sdk/GameCallbacks.h"
#include "sdk/ZoAdController.h"
#include "sdk/ZoGameServices.h"
#include "sdk/ZoNotification.h"

namespace sdk {

engine::Ref<ZoAllCalls> ZoAllCalls::instance;

namespace {
ZoAdController* Ads() { return ZoAdController::instance.Get(); }
ZoGameServices* Services() { return ZoGameServices::instance.Get(); }
bool Flag(const char* key) { return engine::Prefs::GetString(key, "") == "true"; }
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

engine::Routine ZoAllCalls::ShowAd(std::string at, float xval, float yval) {
  float lo = std::min(xval, yval), hi = std::max(xval, yval);
  float delay = engine::Engine::Current().Rng().Range(lo, hi);
  // Real seconds: the "paused" placement is asked for while the pause page has stopped scaled
  // time, and must still come up on that page rather than after the player resumes.
  co_await engine::WaitForSecondsRealtime(delay);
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
bool ZoAllCalls::IsAdsDisable() { return Ads() && ZoAdController::IsAdsdisable; }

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
