// The AdMob adapter: banner, interstitial and rewarded video with the network's event handlers
// and their log lines. Its interstitial show answers whether an ad went on screen, which is what
// lets the placement logic walk its network orders.
#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "packages/ads/AdMob.h"

namespace sdk {

class ZoGoogleAds : public engine::Component {
  LR_COMPONENT(ZoGoogleAds)
 public:
  static engine::Ref<ZoGoogleAds> instance;

  std::string appId;
  std::shared_ptr<ads::admob::BannerView> bannerView;
  std::string bannerId;
  std::string interstitialUnitId;
  std::string rewardedUnitId;
  bool isInterstitialAdLoading = false;
  std::shared_ptr<ads::admob::InterstitialAd> interstitial;
  ads::admob::RewardBasedVideoAd* rewardBasedVideo = nullptr;
  bool isRewardedVideoLoading = false;

  void Awake() override;

  void InitializeAll();
  void InitializeInterstisial();
  void InitializeRewardedVideo();
  void RequestBanner();
  bool ShowInterstitialAd();
  void ShowRewardedVideoAd();
  void ShowBanner();
  void HideBanner();
  void CreateBanner() {}
  void LoadRewardedVideo() {}

  // Banner handlers.
  void HandleAdLoaded();
  void HandleAdFailedToLoad(const ads::admob::AdFailedToLoadEventArgs& args);
  void HandleAdOpened();
  void HandleAdClosed();
  void HandleAdLeftApplication();
  // Interstitial handlers.
  void HandleInterstitialLoaded();
  void HandleInterstitialFailedToLoad(const ads::admob::AdFailedToLoadEventArgs& args);
  void HandleInterstitialOpened();
  void HandleInterstitialClosed();
  void HandleInterstitialLeftApplication();
  // Rewarded handlers.
  void HandleRewardBasedVideoLoaded();
  void HandleRewardBasedVideoFailedToLoad(const ads::admob::AdFailedToLoadEventArgs& args);
  void HandleRewardBasedVideoOpened();
  void HandleRewardBasedVideoStarted();
  void HandleRewardBasedVideoClosed();
  void HandleRewardBasedVideoRewarded(const ads::admob::Reward& reward);
  void HandleRewardBasedVideoLeftApplication();

 private:
  bool rewardedSubscribed_ = false;
};

}  // namespace sdk
