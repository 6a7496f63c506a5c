#include "sdk/ZoRewardVideoHandler.h"

#include "engine/core/Object.h"
#include "packages/ads/AppLovin.h"
#include "sdk/ZoAllCalls.h"
#include "sdk/ZoVideoAds.h"

using ads::applovin::AppLovin;

namespace sdk {

engine::Ref<ZoRewardVideoHandler> ZoRewardVideoHandler::instance;

void ZoRewardVideoHandler::Awake() {
  instance = this;
  AppLovin::InitializeSdk();
}

void ZoRewardVideoHandler::Start() {
  AppLovin::PreloadInterstitial();
  AppLovin::LoadRewardedInterstitial();
  AppLovin::SetUnityAdListener(gameObject->name);
}

bool ZoRewardVideoHandler::ShowInterstitailAdAppLovin() {
  if (AppLovin::HasPreloadedInterstitial()) {
    AppLovin::ShowInterstitial();
    return true;
  }
  return false;
}

void ZoRewardVideoHandler::ShowRewardedAdApplovin() {
  if (AppLovin::IsIncentInterstitialReady()) {
    AppLovin::ShowRewardedInterstitial();
  } else if (ZoAllCalls* calls = ZoAllCalls::instance.Get()) {
    calls->ShowRewardedAdGoolge();
  }
}

void ZoRewardVideoHandler::onAppLovinEventReceived(const std::string& ev) {
  auto has = [&](const char* s) { return ev.find(s) != std::string::npos; };
  // One rewarded view pays once, on its approval. A view that merely started (DISPLAYEDREWARDED)
  // has earned nothing yet: paying there as well would pay twice for one watched video and once
  // for a skipped one. The start and the end of a view re-arm the payment for the next view, so
  // an approval that comes as two events (with and without its details) still pays once.
  auto pay = [&] {
    if (paidThisView_) return;
    paidThisView_ = true;
    if (ZoVideoAds* v = ZoVideoAds::instance.Get()) v->GiveSomeReward();
  };
  if (has("REWARDAPPROVEDINFO")) pay();
  else if (has("LOADEDREWARDED")) {
  } else if (has("LOADREWARDEDFAILED")) {
  } else if (has("HIDDENREWARDED")) {
    paidThisView_ = false;
  } else if (has("REWARDAPPROVED")) pay();
  else if (has("DISPLAYEDREWARDED")) paidThisView_ = false;
}

}  // namespace sdk
