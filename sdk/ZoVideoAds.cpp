/*
 * Plays video ads and turns a finished rewarded view into the game's reward. Awake publishes the
 * component through instance, and ShowInterstialAd and ShowAds show nothing until Initialize has
 * found the platform supported. GiveRewardsByVideo plays the rewarded zone, whose result goes
 * through HandleShowResults to GiveSomeReward; when no ad is ready it passes the request on
 * through ZoAllCalls.
 */
#include "sdk/ZoVideoAds.h"

#include "sdk/GameCallbacks.h"
#include "sdk/ZoAds.h"
#include "sdk/ZoAllCalls.h"

using ads::video::Advertisement;
using ads::video::ShowOptions;
using ads::video::ShowResult;

namespace sdk {

engine::Ref<ZoVideoAds> ZoVideoAds::instance;

void ZoVideoAds::Awake() { instance = this; }

void ZoVideoAds::Initialize() {
  gameId = ZoAds::videoAdsAndroidId;
  if (Advertisement::isSupported()) {
    isInitialized = true;
    Advertisement::Initialize(gameId);
  }
}

bool ZoVideoAds::isReadyAds() { return Advertisement::IsReady(); }

bool ZoVideoAds::ShowInterstialAd() {
  // The first call only starts the service and reports false. On an unsupported platform
  // isInitialized stays false, so each call tries again.
  if (!isInitialized) {
    Initialize();
    return false;
  }
  isRewarded = false;
  if (Advertisement::IsReady("display")) {
    Advertisement::Show("display");
    return true;
  }
  return false;
}

void ZoVideoAds::GiveRewards() {
  isRewarded = true;
  GiveRewardsByVideo();
}

void ZoVideoAds::GiveRewardsByVideo() {
  if (!isInitialized) Initialize();
  if (Advertisement::IsReady()) {
    isRewarded = true;
    engine::Ref<ZoVideoAds> self(this);
    ShowOptions opt;
    opt.resultCallback = [self](ShowResult r) {
      // The result comes by callback, so the Ref is tested before use.
      if (self) self->HandleShowResults(r);
    };
    Advertisement::Show(zoneId, opt);
    return;
  }
  if (ZoAllCalls* calls = ZoAllCalls::instance.Get()) calls->ShowRewardedAdApplovin();
}

void ZoVideoAds::ShowAds() {
  if (!isInitialized) {
    Initialize();
    return;
  }
  isRewarded = false;
  if (Advertisement::IsReady()) {
    ShowOptions opt;
    opt.resultCallback = [](ShowResult) {};
    Advertisement::Show(zoneId, opt);
  } else if (ZoAllCalls* calls = ZoAllCalls::instance.Get()) {
    calls->ShowDirectAds();
  }
}

void ZoVideoAds::HandleShowResults(ShowResult result) {
  if (result == ShowResult::Finished) GiveSomeReward();
}

void ZoVideoAds::GiveSomeReward() {
  GameCallbacks& cb = GameCallbacks::Get();
  if (cb.menuOnCallBackVideo) cb.menuOnCallBackVideo();
  if (cb.gameManagerOnCallBackVideo) cb.gameManagerOnCallBackVideo();
}

}  // namespace sdk
