// Interstitial placements and the layer's start-up. The game names a placement ("levelCom",
// "paused", ...; exact case); the controller reads the page value the remote configuration gave
// that page and runs "Show" + value by name. Each of those applies its minimum interval on one of
// three timers and walks a fixed order of the networks until one shows an ad. Banners and the
// rewarded fallbacks are gated by the remote switches; the "NoAds" purchase stops interstitials.
#pragma once
#include <map>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "sdk/ZoAdsSettings.h"

namespace sdk {

class AdsDataHelper;

class ZoAdController : public engine::Component {
  LR_COMPONENT(ZoAdController)
  // Only the page operations are reachable by name: a page value from the server selects one of
  // these and nothing else.
  LR_METHODS(LR_METHOD(Show0), LR_METHOD(Showc), LR_METHOD(Showad), LR_METHOD(Showapl), LR_METHOD(Showu),
             LR_METHOD(Showui))
 public:
  static engine::Ref<ZoAdController> instance;
  std::shared_ptr<ZoAdsSettings> settings;
  std::string fbImageLink;
  static bool IsAdsdisable;
  std::string initializeType = "0";
  engine::Ref<AdsDataHelper> adsHelper;
  std::string imagePathUrl;
  std::string defaultServerData;  // the default configuration text among the game's assets
  std::string shouldShowAdcolony;
  float currentTime = 0;
  float previousTime = 0;
  float previousTimec = 0;
  float previousTimeu = 0;

  ZoAdController();
  void Awake() override;
  void Start() override;

  void ShowAd(const std::string& at);
  void ShowAd(const char* at) { ShowAd(at ? std::string(at) : std::string()); }
  // A placement name that may be absent (a null name shows nothing).
  void ShowAd(const std::string* at);
  void ShowLoadingAds();
  void ShowDirectAds();
  void ShowInterstialAppLovin();
  void ShowBanner();
  void HideBanner();
  void ShowRewardedAdGoolge();
  void ShowRewardedAdApplovin();
  void GiveRewards();
  void InitializeAds();
  static void SetNoAdsPurchased();
  static void NoAdsPurchasedSucc();
  static bool IsNoAdsPurchased();

  void Show0() {}
  void Showc();
  void Showad();
  void Showapl();
  void Showu();
  void Showui();
  void ShowChartBoost();
  void ShowAdmob();
  void ShowAdColony();

  void CreateBanner() {}
  void CreateFullAdmob() {}
  void LoadAdmob() {}
  void LoadAdColony() {}
  void menu0() {}
  void ad() {}
  void c();
  void adc() {}

  // The placement table (created on first use).
  static const std::map<std::string, int>* PlacementTable();
  // True once the configuration has been applied (start-up step 5).
  bool ConfigApplied() const;

 private:
  engine::Routine StartUp();
  engine::Routine CreateBannerLater();
  // remaining = interval - (now - last); runs `order` and restarts the timer when it is due.
  void Timed(int interval, float& timer, void (ZoAdController::*order)());
  void OrderVideoFirst();
  void OrderUVideo();
  static std::unique_ptr<std::map<std::string, int>> table_;
};

}  // namespace sdk
