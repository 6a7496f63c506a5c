/*
 * Starts the services layer and chooses which network shows an interstitial. Start launches a
 * coroutine that fetches the configuration, hands it to AdsDataHelper and then wakes the
 * components that read it. Until that point adsHelper is null, which makes the placements, banners
 * and rewarded calls do nothing. ShowAd turns a placement into a "Show..." message to this object;
 * the operation behind it checks its timer through Timed and then tries the networks in its own
 * order.
 */
#include "sdk/ZoAdController.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/net/Web.h"
#include "engine/store/Prefs.h"
#include "sdk/AdsDataHelper.h"
#include "sdk/ZoAds.h"
#include "sdk/ZoGoogleAds.h"
#include "sdk/ZoAdsHandler.h"
#include "sdk/ZoMoreGameList.h"
#include "sdk/ZoNotification.h"
#include "sdk/ZoRewardVideoHandler.h"
#include "sdk/ZoVideoAds.h"

namespace sdk {

engine::Ref<ZoAdController> ZoAdController::instance;
bool ZoAdController::IsAdsdisable = false;
std::unique_ptr<std::map<std::string, int>> ZoAdController::table_;

namespace {
ZoGoogleAds* Google() { return ZoGoogleAds::instance.Get(); }
ZoVideoAds* Video() { return ZoVideoAds::instance.Get(); }
ZoRewardVideoHandler* AppLovinAds() { return ZoRewardVideoHandler::instance.Get(); }

// These helpers return false both when the handler does not exist and when it reports no ad shown.
// The chains below rely on that to move on to the next network.
bool AdmobInterstitial() { return Google() && Google()->ShowInterstitialAd(); }
bool AppLovinInterstitial() { return AppLovinAds() && AppLovinAds()->ShowInterstitailAdAppLovin(); }
bool VideoDisplay() { return Video() && Video()->ShowInterstialAd(); }

float Now() { return static_cast<float>(engine::Time::Now()); }
}  // namespace

ZoAdController::ZoAdController() = default;

void ZoAdController::Awake() {
  // The game is watched more than touched (a long drive, a video): the screen must not blank.
  SDL_DisableScreenSaver();
  instance = this;
}

void ZoAdController::Start() { StartCoroutine(StartUp()); }

engine::Routine ZoAdController::StartUp() {
  engine::Engine::Current().DontDestroyOnLoad(gameObject);
  imagePathUrl = ZoAds::imagePathUrl;
  // The default text is used unless the request succeeds, so start-up always goes on with some
  // configuration.
  std::string text = defaultServerData;
  auto request = engine::Web::PostForm(ZoAds::xmlUrlAndroid, {{"appid", ZoAds::appId}});
  // Polled frame by frame: g++ 12 destroys a capturing predicate's temporaries inside co_await
  // more than once, which frees the request under us.
  while (!request->IsDone()) co_await engine::NextFrame{};
  if (request->Ok()) {
    text = request->Text();
    engine::Log(text);
  } else {
    engine::Log(request->Error());
  }
  // The Showad and Showapl interval is counted from here, after the request, not from the launch.
  // The other two timers keep their initial 0.
  previousTime = Now();
  // Assigned only now, which is what opens the adsHelper checks in the rest of the class.
  adsHelper = AdsDataHelper::instance.Get();
  // Has to precede the steps below: BigAd2017::Initialize copies its entry out of this helper at
  // once.
  if (AdsDataHelper* h = adsHelper.Get()) h->Initialize(text);
  if (BigAd2017* big = gameObject->GetComponent<BigAd2017>()) big->Initialize();
  if (ZoMoreGameList* m = ZoMoreGameList::instance.Get()) m->FetchData();
  if (ZoNotification* n = ZoNotification::instance.Get()) n->InitializeNotification();
  InitializeAds();
  StartCoroutine(CreateBannerLater());
}

engine::Routine ZoAdController::CreateBannerLater() {
  co_await engine::WaitForSeconds(0.4);
  CreateBanner();
}

const std::map<std::string, int>* ZoAdController::PlacementTable() {
  if (!table_) {
    table_ = std::make_unique<std::map<std::string, int>>(std::map<std::string, int>{
        {"menu", 0},      {"settings", 1}, {"levelSel", 2}, {"upgrade", 3}, {"store", 4},
        {"loading", 5},   {"modeSel", 6},  {"levelCom", 7}, {"levelFail", 8}, {"paused", 9},
        {"gameWin", 10},  {"other", 11},   {"Null", 12}});
  }
  return table_.get();
}

// Unknown names, a different case and null show nothing. The pointer overload exists so that an
// absent name can be told from a text; the const char* one maps null to an empty string, which is
// not in the table.
void ZoAdController::ShowAd(const std::string* at) {
  if (IsAdsdisable || initializeType == "-1") return;
  if (IsNoAdsPurchased() || !at) return;
  AdsDataHelper* h = adsHelper.Get();
  if (!h) return;
  const auto* table = PlacementTable();
  auto it = table->find(*at);
  if (it == table->end()) return;
  const AdsPages& p = h->adsPages;
  const std::string* value = nullptr;
  switch (it->second) {
    case 0: value = &p.menu; break;
    case 1: value = &p.settings; break;
    case 2: value = &p.levelSel; break;
    case 3: value = &p.upgrade; break;
    case 4: value = &p.store; break;
    // This placement skips the timers. Its page value is an on/off switch read by ShowLoadingAds,
    // not the name of an operation.
    case 5: ShowLoadingAds(); return;
    case 6: value = &p.modeSel; break;
    case 7: value = &p.levelCom; break;
    case 8: value = &p.levelFail; break;
    case 9: value = &p.paused; break;
    case 10: value = &p.gameWin; break;
    case 11: value = &p.other; break;
    // The text "Null" is an ordinary table entry, unlike a null pointer, and goes straight to the
    // timed Showad.
    case 12: CallByName("Showad"); return;
  }
  // A page value of "ad" runs Showad and "u" runs Showu, while "0" runs Show0, which is empty and
  // so switches the page off.
  if (value) gameObject->SendMessage("Show" + *value, false);
}

void ZoAdController::ShowAd(const std::string& at) { ShowAd(&at); }

void ZoAdController::Timed(int interval, float& timer, void (ZoAdController::*order)()) {
  float now = Now();
  // With interval 30 and the timer at 100, a call at 120 leaves 10 and does nothing; a call at 130
  // leaves 0, runs the order and moves the timer to 130.
  float remaining = static_cast<float>(interval) - (now - timer);
  currentTime = remaining;
  if (remaining <= 0) {
    (this->*order)();
    // Restarted whether or not a network had an ad, so a failed attempt also waits out the full
    // interval.
    timer = now;
  }
}

void ZoAdController::Showc() {
  if (!adsHelper) return;
  Timed(adsHelper->adsTiming.interstitial, previousTimec, &ZoAdController::ShowChartBoost);
}

void ZoAdController::Showad() {
  if (!adsHelper) return;
  Timed(adsHelper->adsTiming.interstitial, previousTime, &ZoAdController::ShowAdmob);
}

// Shares previousTime with Showad, so running either one postpones the other.
void ZoAdController::Showapl() {
  if (shouldShowAdcolony != "true" || !adsHelper) return;
  Timed(adsHelper->adsTiming.interstitial, previousTime, &ZoAdController::ShowAdColony);
}

// Shares previousTimeu with Showui but measures it against the video interval. With video 60 and
// interstitial 30, a run at 100 makes Showui due again at 130 and Showu at 160.
void ZoAdController::Showu() {
  if (!adsHelper) return;
  Timed(adsHelper->adsTiming.video, previousTimeu, &ZoAdController::OrderUVideo);
}

void ZoAdController::Showui() {
  if (!adsHelper) return;
  Timed(adsHelper->adsTiming.interstitial, previousTimeu, &ZoAdController::OrderVideoFirst);
}

void ZoAdController::ShowChartBoost() {
  // Showc runs on its own timer, but an order from it also restarts the one used by Showad and
  // Showapl, so that two interstitials do not follow closely.
  previousTime = Now();
  AdmobInterstitial();
}

void ZoAdController::ShowAdmob() {
  // Short-circuiting gives the order: AdMob, then AppLovin, then the video network, stopping at
  // the first that shows.
  if (!AdmobInterstitial() && !AppLovinInterstitial()) VideoDisplay();
}

void ZoAdController::ShowAdColony() {
  if (!AppLovinInterstitial() && !VideoDisplay()) AdmobInterstitial();
}

void ZoAdController::OrderUVideo() {
  if (ZoVideoAds* v = Video()) v->ShowAds();
}

void ZoAdController::OrderVideoFirst() {
  // Without the video handler nothing is shown at all, even if the other networks are present.
  if (!Video()) return;
  if (!VideoDisplay() && !AppLovinInterstitial()) AdmobInterstitial();
}

void ZoAdController::ShowLoadingAds() {
  if (IsAdsdisable || initializeType == "-1" || IsNoAdsPurchased()) return;
  AdsDataHelper* h = adsHelper.Get();
  if (!h) return;
  std::string upper = h->adsPages.loading;
  // "off" and "Off" count as "OFF"; any other value, even an empty one, leaves loading ads on. The
  // unsigned char parameter keeps toupper defined for bytes above 127.
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char ch) { return std::toupper(ch); });
  if (upper == "OFF") return;
  if (!AdmobInterstitial() && !AppLovinInterstitial()) VideoDisplay();
}

// Needs no configuration and no timer: only the disable flag, the "-1" type and the purchase can
// stop it.
void ZoAdController::ShowDirectAds() {
  if (IsAdsdisable || initializeType == "-1" || IsNoAdsPurchased()) return;
  if (!VideoDisplay() && !AppLovinInterstitial()) AdmobInterstitial();
}

void ZoAdController::ShowInterstialAppLovin() { AppLovinInterstitial(); }

void ZoAdController::ShowBanner() {
  // Only the remote switch is tested here; the "NoAds" purchase is not consulted for banners.
  if (adsHelper && adsHelper->showBanner)
    if (ZoGoogleAds* g = Google()) g->ShowBanner();
}

void ZoAdController::HideBanner() {
  if (adsHelper && adsHelper->showBanner)
    if (ZoGoogleAds* g = Google()) g->HideBanner();
}

void ZoAdController::ShowRewardedAdGoolge() {
  if (adsHelper && adsHelper->showRewardedVideo)
    if (ZoGoogleAds* g = Google()) g->ShowRewardedVideoAd();
}

void ZoAdController::ShowRewardedAdApplovin() {
  if (adsHelper && adsHelper->showRewardedVideo)
    if (ZoRewardVideoHandler* a = AppLovinAds()) a->ShowRewardedAdApplovin();
}

void ZoAdController::GiveRewards() {
  if (adsHelper && adsHelper->showRewardedVideo)
    if (ZoVideoAds* v = Video()) v->GiveRewardsByVideo();
}

void ZoAdController::InitializeAds() {
  if (ZoVideoAds* v = Video()) v->Initialize();
  if (ZoGoogleAds* g = Google()) g->InitializeAll();
}

void ZoAdController::SetNoAdsPurchased() { engine::Prefs::SetInt("NoAds", 1); }
void ZoAdController::NoAdsPurchasedSucc() { engine::Prefs::SetInt("NoAds", 1); }
// Kept in the preferences, so the purchase outlives the run. Only the value 1 counts.
bool ZoAdController::IsNoAdsPurchased() { return engine::Prefs::GetInt("NoAds", 0) == 1; }

bool ZoAdController::ConfigApplied() const { return adsHelper.Get() != nullptr; }

void ZoAdController::c() { engine::Log("Chart B load"); }

}  // namespace sdk
