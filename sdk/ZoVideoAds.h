// The video-ad service adapter: its "display" placement as an interstitial, its rewarded zone,
// and the rewarded cascade across all three networks. Every network's reward ends in
// GiveSomeReward, the one place that tells the game.
#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "packages/ads/VideoAds.h"

namespace sdk {

class ZoVideoAds : public engine::Component {
  LR_COMPONENT(ZoVideoAds)
 public:
  std::string zoneId = "rewardedVideo";
  std::string gameId;
  static engine::Ref<ZoVideoAds> instance;
  bool isInitialized = false;
  bool isRewarded = false;

  void Awake() override;

  void Initialize();
  bool isReadyAds();
  bool ShowInterstialAd();
  void GiveRewards();
  void GiveRewardsByVideo();
  void ShowAds();
  void HandleShowResults(ads::video::ShowResult result);
  void GiveSomeReward();
};

}  // namespace sdk
