/*
 * Carries values from the settings store into the packages and components that use them.
 * ConfigureFromSettings has to run before CreateAdController, which reads the same store but does
 * not load it. The first fills ZoAds and configures the ads, game services and store singletons;
 * the second builds one object whose components find each other through GetComponent or their
 * static instances. The controller's start-up routine then takes over from there.
 */
#include "sdk/ServicesLayer.h"

#include "engine/core/Engine.h"
#include "packages/ads/DesktopAds.h"
#include "packages/gameservices/GameServices.h"
#include "packages/purchasing/Purchasing.h"
#include "sdk/AdsDataHelper.h"
#include "sdk/SdkSettings.h"
#include "sdk/ZoAdController.h"
#include "sdk/ZoAds.h"
#include "sdk/ZoAllCalls.h"
#include "sdk/ZoFacebook.h"
#include "sdk/ZoGameServices.h"
#include "sdk/ZoInApp.h"
#include "sdk/ZoAdsHandler.h"
#include "sdk/ZoMoreGameList.h"
#include "sdk/ZoGoogleAds.h"
#include "sdk/ZoNotification.h"
#include "sdk/ZoRewardVideoHandler.h"
#include "sdk/ZoVideoAds.h"

namespace sdk {
namespace {

// Each half falls back on its own: a settings file that gives only the seconds keeps the default
// fill.
ads::Fill ReadFill(const char* fillKey, const char* secondsKey, ads::Fill def) {
  ads::Fill f;
  f.fill = SdkSettings::GetBool(fillKey, def.fill);
  f.loadSeconds = SdkSettings::GetDouble(secondsKey, def.loadSeconds);
  return f;
}

}  // namespace

void ConfigureFromSettings(const std::string& shippedSettingsPath) {
  // Settings that are already loaded are left alone, so values changed with SdkSettings::Set after
  // a load survive.
  if (!SdkSettings::Loaded()) SdkSettings::Load(shippedSettingsPath, SdkSettings::DefaultUserPath());
  // Must come before the game services part below, which copies the leaderboard and achievement
  // identifiers out of ZoAds.
  ZoAds::Load();

  ads::DesktopAdsConfig a;
  // The config's own initial value serves as the default, so an absent key changes nothing. One
  // seconds key is shared by the three admob formats.
  a.admobBanner = ReadFill("admobBannerFill", "admobLoadSeconds", a.admobBanner);
  a.admobInterstitial = ReadFill("admobInterstitialFill", "admobLoadSeconds", a.admobInterstitial);
  a.admobRewarded = ReadFill("admobRewardedFill", "admobLoadSeconds", a.admobRewarded);
  a.videoSupported = SdkSettings::GetBool("videoAdsSupported", a.videoSupported);
  a.videoDisplay = ReadFill("videoAdsDisplayFill", "videoAdsLoadSeconds", a.videoDisplay);
  a.videoRewarded = ReadFill("videoAdsRewardedFill", "videoAdsLoadSeconds", a.videoRewarded);
  a.appLovinInterstitial = ReadFill("appLovinInterstitialFill", "appLovinLoadSeconds", a.appLovinInterstitial);
  a.appLovinRewarded = ReadFill("appLovinRewardedFill", "appLovinLoadSeconds", a.appLovinRewarded);
  a.closeDelaySeconds = SdkSettings::GetDouble("adCloseDelaySeconds", a.closeDelaySeconds);
  a.videoSeconds = SdkSettings::GetDouble("rewardedVideoSeconds", a.videoSeconds);
  a.headlessAnswer = SdkSettings::GetString("headlessAdAnswer", a.headlessAnswer);
  ads::DesktopAds::Current().Configure(a);

  gameservices::GameServicesConfig g;
  g.leaderboardId = ZoAds::googleLeaderBoardAndroidID;
  // Empty slots are copied too, so an achievement keeps its index.
  g.achievementIds.assign(ZoAds::googleAchievementIDs.begin(), ZoAds::googleAchievementIDs.end());
  g.achievementTitles = SdkSettings::GetStrings("achievementTitles");
  g.headlessAnswer = SdkSettings::GetString("headlessSignInAnswer", g.headlessAnswer);
  gameservices::GameServices::Current().Configure(g);

  purchasing::StoreConfig store;
  store.available = SdkSettings::GetBool("storeAvailable", store.available);
  store.headlessAnswer = SdkSettings::GetString("headlessPurchaseAnswer", store.headlessAnswer);
  nlohmann::json products = SdkSettings::GetObject("storeProducts");
  for (auto it = products.begin(); it != products.end(); ++it) {
    if (!it->is_object()) continue;
    purchasing::CatalogueEntry e;
    // The product's key stands in for a missing title: "coins": {"price": "1"} is listed as
    // "coins" with price "1".
    e.title = it->value("title", it.key());
    e.price = it->value("price", "");
    store.catalogue[it.key()] = e;
  }
  purchasing::DesktopStore::Current().Configure(store);
}

engine::Object* CreateAdController(const std::string& defaultServerData) {
  engine::Engine& eng = engine::Engine::Current();
  engine::Object* o = eng.CreateObject("AdController");
  eng.BeginBatch();
  auto* controller = o->AddComponent<ZoAdController>();
  // The controller's fields are filled inside the batch, before its start-up routine needs them;
  // defaultServerData is the text that routine begins with.
  controller->defaultServerData = defaultServerData;
  controller->settings = std::make_shared<ZoAdsSettings>(ZoAdsSettings::FromSettings());
  // "-1" turns off the placement, loading and direct interstitials in ZoAdController.
  controller->initializeType = SdkSettings::GetString("initializeType", "0");
  // Showapl compares this with the string "true". A JSON boolean is not a string, so it reads as
  // empty and leaves that page operation off.
  controller->shouldShowAdcolony = SdkSettings::GetString("shouldShowAdcolony", "");
  controller->fbImageLink = SdkSettings::GetString("fbImageLink");
  o->AddComponent<AdsDataHelper>();
  o->AddComponent<ZoMoreGameList>();
  auto* big = o->AddComponent<BigAd2017>();
  big->playMod = SdkSettings::GetString("bigAdPlayMod");
  big->canclickable = SdkSettings::GetBool("bigAdClickable", false);
  o->AddComponent<SmallAd2017>();
  // Added after BigAd2017, SmallAd2017 and ZoMoreGameList, because its Awake looks these up on the
  // same object and keeps the references.
  o->AddComponent<ZoAdsHandler>();
  o->AddComponent<ZoNotification>();
  o->AddComponent<ZoGoogleAds>();
  o->AddComponent<ZoVideoAds>();
  o->AddComponent<ZoRewardVideoHandler>();
  o->AddComponent<ZoGameServices>();
  o->AddComponent<ZoInApp>();
  o->AddComponent<ZoFacebook>();
  o->AddComponent<ZoAllCalls>();
  eng.EndBatch();
  return o;
}

}  // namespace sdk
