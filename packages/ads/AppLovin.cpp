/*
 * Implements the AppLovin-style calls as static functions over one AppLovinState, which DesktopAds
 * keeps as a singleton. Each ad kind has a loading and a ready flag: a load request sets the
 * first, the answer clears it and stores its result in the second, and a successful show clears
 * that. Load answers and screen events leave through Send. InitializeSdk has to come first,
 * because load requests made before it are dropped.
 */
#include "packages/ads/AppLovin.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "packages/ads/DesktopAds.h"

namespace ads::applovin {
namespace {

struct AppLovinState {
  bool initialized = false;
  std::string listener;
  bool interLoading = false, interReady = false;
  bool rewardLoading = false, rewardReady = false;
};

AppLovinState& State() { return DesktopAds::Current().Singleton<AppLovinState>(); }

// Events go to the listener object by method name, like the vendor's plugin does; an object that
// is gone or has no receiver simply misses them.
void Send(const std::string& ev) {
  const std::string& name = State().listener;
  if (name.empty()) return;
  // The object is looked up by name for each event, so it may be created after its name was
  // registered.
  if (engine::Object* o = engine::Engine::Current().Find(name))
    o->SendMessage("onAppLovinEventReceived", false, std::string(ev));
}

}  // namespace

void AppLovin::InitializeSdk() {
  if (State().initialized) return;
  State().initialized = true;
  engine::Log("ADS: [applovin] initialised");
}

void AppLovin::SetUnityAdListener(const std::string& gameObjectName) { State().listener = gameObjectName; }

void AppLovin::PreloadInterstitial() {
  AppLovinState& s = State();
  // A request that is too early, already pending or already satisfied returns silently, without an
  // event.
  if (!s.initialized || s.interLoading || s.interReady) return;
  s.interLoading = true;
  DesktopAds& net = DesktopAds::Current();
  net.StartLoad(net.Config().appLovinInterstitial, [](bool filled) {
    AppLovinState& st = State();
    st.interLoading = false;
    // Both flags are settled before Send, so a listener that asks for readiness sees this answer.
    st.interReady = filled;
    Send(filled ? "LOADEDINTER" : "LOADINTERFAILED");
  });
}

bool AppLovin::HasPreloadedInterstitial() { return State().interReady; }

void AppLovin::ShowInterstitial() {
  if (!State().interReady) return;
  bool up = DesktopAds::Current().ShowFullScreen(
      ScreenKind::Interstitial, "applovin", [] { Send("DISPLAYEDINTER"); },
      [](ScreenResult) { Send("HIDDENINTER"); });
  // Stays ready when another full-screen ad blocked this one, so the show can be tried again.
  if (up) State().interReady = false;
}

void AppLovin::LoadRewardedInterstitial() {
  AppLovinState& s = State();
  if (!s.initialized || s.rewardLoading || s.rewardReady) return;
  s.rewardLoading = true;
  DesktopAds& net = DesktopAds::Current();
  net.StartLoad(net.Config().appLovinRewarded, [](bool filled) {
    AppLovinState& st = State();
    st.rewardLoading = false;
    st.rewardReady = filled;
    Send(filled ? "LOADEDREWARDED" : "LOADREWARDEDFAILED");
  });
}

bool AppLovin::IsIncentInterstitialReady() { return State().rewardReady; }

void AppLovin::ShowRewardedInterstitial() {
  if (!State().rewardReady) return;
  bool up = DesktopAds::Current().ShowFullScreen(
      ScreenKind::RewardedVideo, "applovin", [] { Send("DISPLAYEDREWARDED"); },
      [](ScreenResult r) {
        // The reward goes out ahead of HIDDENREWARDED; a skipped view sends only the latter.
        if (r == ScreenResult::Finished) Send("REWARDAPPROVEDINFO|1|coins");
        Send("HIDDENREWARDED");
      });
  if (up) State().rewardReady = false;
}

}  // namespace ads::applovin
