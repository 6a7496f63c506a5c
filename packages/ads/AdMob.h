// The desktop AdMob-style network: banner views, interstitials and the shared rewarded-video
// object, each with the vendor's events. Loads succeed or fail after the configured time; shown
// ads are the desktop overlays of DesktopAds. Main thread only.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "packages/ads/AdEvent.h"

namespace ads::admob {

struct AdRequest {
  std::vector<std::string> keywords;
  std::vector<std::string> testDevices;
};
enum class AdSize { Banner, SmartBanner };
enum class AdPosition { Top, Bottom };
struct AdFailedToLoadEventArgs {
  std::string Message;
};
struct Reward {
  std::string Type;
  double Amount = 0;
};

class MobileAds {
 public:
  static void Initialize(const std::string& appId);
  static const std::string& AppId();
};

class BannerView : public std::enable_shared_from_this<BannerView> {
 public:
  BannerView(std::string adUnitId, AdSize size, AdPosition position);
  ~BannerView();
  AdEvent<> OnAdLoaded, OnAdOpening, OnAdClosed, OnAdLeavingApplication;
  AdEvent<const AdFailedToLoadEventArgs&> OnAdFailedToLoad;
  // The network shows the banner as soon as it has loaded (and Show was not countermanded).
  void LoadAd(const AdRequest& request);
  void Show();
  void Hide();
  void Destroy();
  bool IsLoaded() const { return loaded_; }
  const std::string& AdUnitId() const { return unitId_; }

 private:
  std::string unitId_;
  bool loaded_ = false;
  bool hidden_ = false;
  bool destroyed_ = false;
};

class InterstitialAd : public std::enable_shared_from_this<InterstitialAd> {
 public:
  explicit InterstitialAd(std::string adUnitId);
  AdEvent<> OnAdLoaded, OnAdOpening, OnAdClosed, OnAdLeavingApplication;
  AdEvent<const AdFailedToLoadEventArgs&> OnAdFailedToLoad;
  void LoadAd(const AdRequest& request);
  bool IsLoaded() const { return loaded_ && !destroyed_; }
  // Shows a loaded ad; does nothing otherwise. An interstitial shows once.
  void Show();
  void Destroy();
  const std::string& AdUnitId() const { return unitId_; }

 private:
  std::string unitId_;
  bool loaded_ = false;
  bool shown_ = false;
  bool destroyed_ = false;
};

// The network's single rewarded-video object.
class RewardBasedVideoAd {
 public:
  static RewardBasedVideoAd& Instance();
  AdEvent<> OnAdLoaded, OnAdOpening, OnAdStarted, OnAdClosed, OnAdLeavingApplication;
  AdEvent<const AdFailedToLoadEventArgs&> OnAdFailedToLoad;
  AdEvent<const Reward&> OnAdRewarded;
  void LoadAd(const AdRequest& request, const std::string& adUnitId);
  bool IsLoaded() const { return loaded_; }
  void Show();
  int LoadsRequested() const { return loadsRequested_; }

 private:
  bool loaded_ = false;
  bool loading_ = false;
  int loadsRequested_ = 0;
  uint64_t generation_ = 0;
};

}  // namespace ads::admob
