/*
 * Loads and shows three AdMob formats, each with its own life cycle. InitializeAll starts the SDK
 * and requests the interstitial and the rewarded video, while a banner is requested by the first
 * ShowBanner. The network answers through event handlers, and these keep the loading flags that
 * the show methods read. An interstitial or rewarded video that is not ready is not shown later by
 * itself: the show call requests a load, unless one is marked as under way, and the caller has to
 * ask again.
 */
#include "sdk/ZoGoogleAds.h"

#include "engine/core/Log.h"
#include "sdk/ZoAds.h"
#include "sdk/ZoVideoAds.h"

using ads::admob::AdFailedToLoadEventArgs;

namespace sdk {

engine::Ref<ZoGoogleAds> ZoGoogleAds::instance;

void ZoGoogleAds::Awake() { instance = this; }

// The SDK is initialized with the app id before the first ad request goes out.
void ZoGoogleAds::InitializeAll() {
  appId = ZoAds::googleAndroidAppId;
  ads::admob::MobileAds::Initialize(appId);
  interstitialUnitId = ZoAds::googleAndroidInterestitialId;
  rewardedUnitId = ZoAds::googleAndroidRewardedVideoId;
  InitializeInterstisial();
  InitializeRewardedVideo();
}

void ZoGoogleAds::InitializeInterstisial() {
  // A new ad object is built on each call, so its handlers start from none and cannot pile up as
  // they would on a reused object.
  interstitial = std::make_shared<ads::admob::InterstitialAd>(ZoAds::googleAndroidInterestitialId);
  // The handlers hold a weak reference: a load that ends after this component is gone is dropped.
  engine::Ref<ZoGoogleAds> self(this);
  interstitial->OnAdLoaded.Add([self] { if (self) self->HandleInterstitialLoaded(); });
  interstitial->OnAdFailedToLoad.Add([self](const AdFailedToLoadEventArgs& a) {
    if (self) self->HandleInterstitialFailedToLoad(a);
  });
  interstitial->OnAdOpening.Add([self] { if (self) self->HandleInterstitialOpened(); });
  interstitial->OnAdClosed.Add([self] { if (self) self->HandleInterstitialClosed(); });
  interstitial->OnAdLeavingApplication.Add([self] { if (self) self->HandleInterstitialLeftApplication(); });
  // The request goes out after the handlers are attached, so that no outcome of the load is
  // missed.
  interstitial->LoadAd(ads::admob::AdRequest{});
  isInterstitialAdLoading = true;
}

void ZoGoogleAds::InitializeRewardedVideo() {
  rewardBasedVideo = &ads::admob::RewardBasedVideoAd::Instance();
  // The rewarded video is one shared object that outlives a single load, so the handlers are added
  // on the first call only. If a reload after a failed load added them again, one watched video
  // would run HandleRewardBasedVideoRewarded twice and pay the reward twice.
  if (!rewardedSubscribed_) {
    rewardedSubscribed_ = true;
    engine::Ref<ZoGoogleAds> self(this);
    rewardBasedVideo->OnAdLoaded.Add([self] { if (self) self->HandleRewardBasedVideoLoaded(); });
    rewardBasedVideo->OnAdFailedToLoad.Add([self](const AdFailedToLoadEventArgs& a) {
      if (self) self->HandleRewardBasedVideoFailedToLoad(a);
    });
    rewardBasedVideo->OnAdOpening.Add([self] { if (self) self->HandleRewardBasedVideoOpened(); });
    rewardBasedVideo->OnAdStarted.Add([self] { if (self) self->HandleRewardBasedVideoStarted(); });
    rewardBasedVideo->OnAdClosed.Add([self] { if (self) self->HandleRewardBasedVideoClosed(); });
    rewardBasedVideo->OnAdRewarded.Add([self](const ads::admob::Reward& r) {
      if (self) self->HandleRewardBasedVideoRewarded(r);
    });
    rewardBasedVideo->OnAdLeavingApplication.Add([self] { if (self) self->HandleRewardBasedVideoLeftApplication(); });
  }
  rewardedUnitId = ZoAds::googleAndroidRewardedVideoId;
  rewardBasedVideo->LoadAd(ads::admob::AdRequest{}, rewardedUnitId);
  isRewardedVideoLoading = true;
}

void ZoGoogleAds::RequestBanner() {
  bannerId = ZoAds::googleAndroidBannerId;
  bannerView = std::make_shared<ads::admob::BannerView>(bannerId, ads::admob::AdSize::Banner,
                                                        ads::admob::AdPosition::Top);
  engine::Ref<ZoGoogleAds> self(this);
  bannerView->OnAdLoaded.Add([self] { if (self) self->HandleAdLoaded(); });
  bannerView->OnAdFailedToLoad.Add([self](const AdFailedToLoadEventArgs& a) {
    if (self) self->HandleAdFailedToLoad(a);
  });
  bannerView->OnAdOpening.Add([self] { if (self) self->HandleAdOpened(); });
  bannerView->OnAdClosed.Add([self] { if (self) self->HandleAdClosed(); });
  bannerView->OnAdLeavingApplication.Add([self] { if (self) self->HandleAdLeftApplication(); });
  bannerView->LoadAd(ads::admob::AdRequest{});
}

// True means Show was called on a loaded ad. False covers both a missing ad and one still loading,
// even when this call has just started a new request.
bool ZoGoogleAds::ShowInterstitialAd() {
  if (interstitial && interstitial->IsLoaded()) {
    interstitial->Show();
    return true;
  }
  if (!isInterstitialAdLoading) InitializeInterstisial();
  return false;
}

void ZoGoogleAds::ShowRewardedVideoAd() {
  // The pointer is null until InitializeRewardedVideo has run, so a show call that comes first
  // fetches the shared object itself. The component does not own that object and must not delete
  // it.
  if (!rewardBasedVideo) rewardBasedVideo = &ads::admob::RewardBasedVideoAd::Instance();
  if (rewardBasedVideo->IsLoaded()) {
    rewardBasedVideo->Show();
  } else if (!isRewardedVideoLoading) {
    InitializeRewardedVideo();
  }
}

// HideBanner destroys the view and clears the pointer, so showing a banner after hiding it goes
// through RequestBanner and loads a new ad.
void ZoGoogleAds::ShowBanner() {
  if (bannerView) bannerView->Show();
  else RequestBanner();
}

void ZoGoogleAds::HideBanner() {
  if (!bannerView) return;
  bannerView->Destroy();
  bannerView.reset();
}

void ZoGoogleAds::HandleAdLoaded() { engine::Log("HandleAdLoaded event received"); }
void ZoGoogleAds::HandleAdFailedToLoad(const AdFailedToLoadEventArgs& args) {
  engine::Log("HandleFailedToReceiveAd event received with message: " + args.Message);
}
void ZoGoogleAds::HandleAdOpened() { engine::Log("HandleAdOpened event received"); }
void ZoGoogleAds::HandleAdClosed() { engine::Log("HandleAdClosed event received"); }
void ZoGoogleAds::HandleAdLeftApplication() { engine::Log("HandleAdLeavingApplication event received"); }

void ZoGoogleAds::HandleInterstitialLoaded() {
  isInterstitialAdLoading = true;
  engine::Log("HandleAdLoaded event received");
}
void ZoGoogleAds::HandleInterstitialFailedToLoad(const AdFailedToLoadEventArgs& args) {
  // Clearing the flag lets the next ShowInterstitialAd try again; if it stayed set, one failed
  // load would block further requests.
  isInterstitialAdLoading = false;
  engine::Log("HandleFailedToReceiveAd event received with message: " + args.Message);
}
void ZoGoogleAds::HandleInterstitialOpened() { engine::Log("HandleAdOpened event received"); }
void ZoGoogleAds::HandleInterstitialClosed() {
  engine::Log("HandleAdClosed event received");
  if (interstitial) interstitial->Destroy();
  // No new ad is requested on closing; the cleared flag leaves that to the next ShowInterstitialAd
  // that finds nothing loaded.
  isInterstitialAdLoading = false;
}
void ZoGoogleAds::HandleInterstitialLeftApplication() { engine::Log("HandleAdLeavingApplication event received"); }

void ZoGoogleAds::HandleRewardBasedVideoLoaded() {
  isRewardedVideoLoading = false;
  engine::Log("HandleRewardBasedVideoLoaded event received");
}
void ZoGoogleAds::HandleRewardBasedVideoFailedToLoad(const AdFailedToLoadEventArgs& args) {
  isRewardedVideoLoading = false;
  engine::Log("HandleRewardBasedVideoFailedToLoad event received with message: " + args.Message);
}
void ZoGoogleAds::HandleRewardBasedVideoOpened() { engine::Log("HandleRewardBasedVideoOpened event received"); }
void ZoGoogleAds::HandleRewardBasedVideoStarted() { engine::Log("HandleRewardBasedVideoStarted event received"); }
void ZoGoogleAds::HandleRewardBasedVideoClosed() { engine::Log("HandleRewardBasedVideoClosed event received"); }
// The reward is paid from this event and not from the closed handler, which only logs. The amount
// the network sends is ignored; ZoVideoAds decides what is given.
void ZoGoogleAds::HandleRewardBasedVideoRewarded(const ads::admob::Reward&) {
  if (ZoVideoAds* v = ZoVideoAds::instance.Get()) v->GiveSomeReward();
}
void ZoGoogleAds::HandleRewardBasedVideoLeftApplication() {
  engine::Log("HandleRewardBasedVideoLeftApplication event received");
}

}  // namespace sdk
