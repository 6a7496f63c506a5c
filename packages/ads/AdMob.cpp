/*
 * Implements the AdMob-style ad objects on top of DesktopAds. LoadAd queues a load there, and the
 * answer later sets loaded_ and fires OnAdLoaded, or fires OnAdFailedToLoad; Show then raises the
 * banner strip or a full-screen overlay. Banner and interstitial callbacks hold weak pointers, so
 * the ad has to be owned by a shared_ptr when LoadAd runs, and the answer is ignored once the ad
 * is dropped or destroyed. The rewarded video is a singleton kept by DesktopAds.
 */
#include "packages/ads/AdMob.h"

#include "engine/core/Log.h"
#include "packages/ads/DesktopAds.h"

namespace ads::admob {
namespace {
struct AdMobState {
  std::string appId;
};
const AdFailedToLoadEventArgs kNoFill{"No fill"};
}  // namespace

void MobileAds::Initialize(const std::string& appId) {
  DesktopAds::Current().Singleton<AdMobState>().appId = appId;
  engine::Log("ADS: [admob] initialised for " + appId);
}

const std::string& MobileAds::AppId() { return DesktopAds::Current().Singleton<AdMobState>().appId; }

// ---- banner ----

BannerView::BannerView(std::string adUnitId, AdSize, AdPosition) : unitId_(std::move(adUnitId)) {}

// The strip belongs to the overlay canvas; whoever drops a banner without Destroy leaves it to
// the next Destroy or Hide, as the vendor's view stays on screen until destroyed.
BannerView::~BannerView() = default;

void BannerView::LoadAd(const AdRequest&) {
  std::weak_ptr<BannerView> self = weak_from_this();
  DesktopAds& net = DesktopAds::Current();
  net.StartLoad(net.Config().admobBanner, [self](bool filled) {
    auto b = self.lock();
    if (!b || b->destroyed_) return;
    if (!filled) {
      b->OnAdFailedToLoad.Fire(kNoFill);
      return;
    }
    b->loaded_ = true;
    // A Hide made while the load was pending is remembered in hidden_, so the banner finishes
    // loading unseen and waits for Show.
    if (!b->hidden_) DesktopAds::Current().SetBannerVisible(true);
    b->OnAdLoaded.Fire();
  });
}

void BannerView::Show() {
  if (destroyed_) return;
  hidden_ = false;
  if (loaded_) DesktopAds::Current().SetBannerVisible(true);
}

void BannerView::Hide() {
  hidden_ = true;
  if (loaded_ && !destroyed_) DesktopAds::Current().SetBannerVisible(false);
}

void BannerView::Destroy() {
  if (destroyed_) return;
  // A banner that never loaded has not raised the strip, so it must not take down the one strip
  // that another banner may be using.
  if (loaded_) DesktopAds::Current().SetBannerVisible(false);
  destroyed_ = true;
}

// ---- interstitial ----

InterstitialAd::InterstitialAd(std::string adUnitId) : unitId_(std::move(adUnitId)) {}

void InterstitialAd::LoadAd(const AdRequest&) {
  std::weak_ptr<InterstitialAd> self = weak_from_this();
  DesktopAds& net = DesktopAds::Current();
  net.StartLoad(net.Config().admobInterstitial, [self](bool filled) {
    auto ad = self.lock();
    if (!ad || ad->destroyed_) return;
    if (!filled) {
      ad->OnAdFailedToLoad.Fire(kNoFill);
      return;
    }
    ad->loaded_ = true;
    ad->OnAdLoaded.Fire();
  });
}

void InterstitialAd::Show() {
  if (!IsLoaded() || shown_) return;
  std::weak_ptr<InterstitialAd> self = weak_from_this();
  bool up = DesktopAds::Current().ShowFullScreen(
      ScreenKind::Interstitial, "admob",
      [self] {
        if (auto ad = self.lock()) ad->OnAdOpening.Fire();
      },
      [self](ScreenResult) {
        if (auto ad = self.lock()) ad->OnAdClosed.Fire();
      });
  // With another full-screen ad up the request is refused; the flags then stay as they were, and
  // this ad can still be shown later.
  if (up) {
    shown_ = true;
    loaded_ = false;
  }
}

void InterstitialAd::Destroy() { destroyed_ = true; }

// ---- rewarded ----

RewardBasedVideoAd& RewardBasedVideoAd::Instance() { return DesktopAds::Current().Singleton<RewardBasedVideoAd>(); }

void RewardBasedVideoAd::LoadAd(const AdRequest&, const std::string&) {
  // A call made while a load is pending is dropped: it is not counted and gets no event of its
  // own.
  if (loading_) return;
  loading_ = true;
  ++loadsRequested_;
  uint64_t gen = ++generation_;
  DesktopAds& net = DesktopAds::Current();
  net.StartLoad(net.Config().admobRewarded, [gen](bool filled) {
    RewardBasedVideoAd& r = Instance();
    if (gen != r.generation_) return;
    r.loading_ = false;
    // A failure leaves loaded_ alone, so a video loaded earlier can still be shown.
    if (!filled) {
      r.OnAdFailedToLoad.Fire(kNoFill);
      return;
    }
    r.loaded_ = true;
    r.OnAdLoaded.Fire();
  });
}

void RewardBasedVideoAd::Show() {
  if (!loaded_) return;
  bool up = DesktopAds::Current().ShowFullScreen(
      ScreenKind::RewardedVideo, "admob",
      [] {
        RewardBasedVideoAd& r = Instance();
        r.OnAdOpening.Fire();
        r.OnAdStarted.Fire();
      },
      [](ScreenResult result) {
        RewardBasedVideoAd& r = Instance();
        // The reward fires before the close event, and only for a finished view; a skipped one
        // gets OnAdClosed alone.
        if (result == ScreenResult::Finished) r.OnAdRewarded.Fire(Reward{"coins", 1});
        r.OnAdClosed.Fire();
      });
  if (up) loaded_ = false;  // one load, one view
}

}  // namespace ads::admob
