// The three network adapters: the rewarded cascade, the reward signals, AdMob's handlers and the
// load rules of its interstitial, rewarded video and banner.
#include "tests/sdk/SdkFixture.h"

using sdk::ZoGoogleAds;
using sdk::ZoRewardVideoHandler;
using sdk::ZoVideoAds;

namespace sdktest {
namespace {

// Runs the layer against a desktop ad configuration chosen by each test, then drives the adapters
// either through the controller in c or through their own instances. Outcomes are read from the
// recorded game callbacks and from the list of ads shown. Start has to run first, because c is
// null until then.
class AdaptersTest : public SdkWorld {
 protected:
  sdk::ZoAdController* c = nullptr;
  // Configures net before the layer starts, so that loads begun during start-up already meet the
  // chosen fills and delays. InterstitialLoadRules relies on this: its slow load is still running
  // when Start returns.
  void Start(const ads::DesktopAdsConfig& cfg, bool rewardedSwitch = true) {
    net->Configure(cfg);
    c = StartLayer(ConfigText("menu:0", "i:0|v:0", true, rewardedSwitch));
    ASSERT_NE(c, nullptr);
  }
  // Counts payments by the menu callback alone. The cascade test checks the level callback
  // separately and expects the same count there.
  int Rewards() const { return calls.menuVideo; }
};

TEST_F(AdaptersTest, RewardedCascadeAgainstEveryFill) {
  for (const char* answer : {"finished", "skipped"}) {
    // Each bit of mask fills one network: 1 is video, 2 is AppLovin, 4 is AdMob. Mask 6, for
    // example, leaves video empty and fills the other two, so the expected ad is "applovin
    // rewarded".
    for (int mask = 0; mask < 8; ++mask) {
      bool video = mask & 1, applovin = mask & 2, admob = mask & 4;
      SCOPED_TRACE(std::string(answer) + " video=" + std::to_string(video) + " applovin=" +
                   std::to_string(applovin) + " admob=" + std::to_string(admob));
      // The framework has already run SetUp once before the body, so each combination first closes
      // the current world and then opens a fresh one. The last world is closed by the framework's
      // own TearDown.
      TearDown();
      SetUp();
      ads::DesktopAdsConfig cfg = AllFilled();
      cfg.videoRewarded.fill = video;
      cfg.appLovinRewarded.fill = applovin;
      cfg.admobRewarded.fill = admob;
      cfg.headlessAnswer = answer;
      Start(cfg);
      // Taken after Start, so loads requested during start-up don't count towards the comparison
      // at the end of the loop.
      int admobLoads = ads::admob::RewardBasedVideoAd::Instance().LoadsRequested();
      c->GiveRewards();
      Frames(3);
      // The first filled network in the order video, AppLovin, AdMob wins, and the later ones must
      // stay untouched. The empty string stands for no ad at all.
      std::string expected = video ? "video rewarded" : applovin ? "applovin rewarded" : admob ? "admob rewarded" : "";
      EXPECT_EQ(Shown() ? LastShown() : "", expected);
      // A fallback must not run after an earlier network has shown its ad, so one request gives
      // one ad at most.
      EXPECT_LE(Shown(), 1u);
      // Payment needs both an ad and a finished view; a skipped ad is shown but pays neither
      // callback.
      bool paid = !expected.empty() && std::string(answer) == "finished";
      EXPECT_EQ(calls.menuVideo, paid ? 1 : 0);
      EXPECT_EQ(calls.levelVideo, paid ? 1 : 0);
      if (expected.empty()) {
        // Nothing anywhere: no callback, and AdMob is asked to load one.
        EXPECT_GT(ads::admob::RewardBasedVideoAd::Instance().LoadsRequested(), admobLoads);
      }
    }
  }
}

TEST_F(AdaptersTest, RewardedSwitchOffStopsTheFallbacks) {
  ads::DesktopAdsConfig cfg = AllFilled();
  // With no video fill, only the AppLovin and AdMob fallbacks could show something. Both are
  // filled, so an empty result can come only from the switch.
  cfg.videoRewarded.fill = false;
  Start(cfg, /*rewardedSwitch=*/false);
  ZoVideoAds::instance->GiveRewardsByVideo();  // the game may start it directly
  Frames(3);
  EXPECT_EQ(Shown(), 0u);
  EXPECT_EQ(Rewards(), 0);
}

// A loaded AdMob video serves one view. View 1 uses the one loaded during start-up; views 2 and 3
// need one call that finds nothing and starts a load, a few frames for it to finish, and a second
// call that shows it.
TEST_F(AdaptersTest, RepeatedAdmobRewardedVideosPayOnceEach) {
  ads::DesktopAdsConfig cfg = AllFilled();
  cfg.videoRewarded.fill = cfg.appLovinRewarded.fill = false;
  Start(cfg);
  for (int view = 1; view <= 3; ++view) {
    SCOPED_TRACE(view);
    c->GiveRewards();  // after the first view nothing is loaded: this starts the load
    Frames(3);
    if (view > 1) {
      c->GiveRewards();
      Frames(3);
    }
    EXPECT_EQ(Rewards(), view);
  }
  // RewardBasedVideoAd is one shared instance that outlives each load. Subscribing again on every
  // load would add handlers, and one view would then pay several times.
  EXPECT_EQ(ads::admob::RewardBasedVideoAd::Instance().OnAdRewarded.Count(), 1u);
}

TEST_F(AdaptersTest, AppLovinEventTable) {
  Start(AllFilled());
  ZoRewardVideoHandler* h = ZoRewardVideoHandler::instance.Get();
  // The event name decides the payment, not the amount it carries: "REWARDAPPROVEDINFO|10|coins"
  // calls back once, not ten times. Matching is case-sensitive, so "rewardapproved" pays nothing.
  struct {
    const char* event;
    int paid;
  } cases[] = {
      {"REWARDAPPROVEDINFO|10|coins", 1}, {"LOADEDREWARDED", 0}, {"LOADREWARDEDFAILED", 0},
      {"HIDDENREWARDED", 0},              {"REWARDAPPROVED", 1}, {"DISPLAYEDREWARDED", 0},
      {"LOADEDINTER", 0},                 {"", 0},               {"rewardapproved", 0},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.event);
    // Closing the previous view lets the handler pay again, so no row depends on the rows before
    // it.
    h->onAppLovinEventReceived("HIDDENREWARDED");  // a new view
    int before = Rewards();
    h->onAppLovinEventReceived(k.event);
    EXPECT_EQ(Rewards() - before, k.paid);
  }
  // Sent by name, as the plugin does.
  h->onAppLovinEventReceived("HIDDENREWARDED");
  h->gameObject->SendMessage("onAppLovinEventReceived", true, std::string("REWARDAPPROVEDINFO|1|coins"));
  // Two payments come from the table, one for each approved form, and the third from the event
  // sent by name.
  EXPECT_EQ(Rewards(), 3);
}

// The plugin may report one reward twice, as REWARDAPPROVEDINFO and again as REWARDAPPROVED. The
// handler pays for the first and ignores the second until HIDDENREWARDED ends the view.
TEST_F(AdaptersTest, OneAppLovinViewPaysOnceWhateverItSends) {
  Start(AllFilled());
  ZoRewardVideoHandler* h = ZoRewardVideoHandler::instance.Get();
  struct {
    std::vector<const char*> events;
    int paid;
  } views[] = {
      {{"DISPLAYEDREWARDED", "REWARDAPPROVEDINFO|1|coins", "HIDDENREWARDED"}, 1},
      {{"DISPLAYEDREWARDED", "REWARDAPPROVEDINFO|1|coins", "REWARDAPPROVED", "HIDDENREWARDED"}, 1},
      {{"DISPLAYEDREWARDED", "HIDDENREWARDED"}, 0},  // closed before the end
      {{"DISPLAYEDREWARDED", "REWARDAPPROVED", "HIDDENREWARDED"}, 1},
  };
  // The views run on one handler without a reset between them. Each list ends with HIDDENREWARDED,
  // which is what allows the next view to pay.
  for (const auto& v : views) {
    int before = Rewards();
    for (const char* e : v.events) h->onAppLovinEventReceived(e);
    EXPECT_EQ(Rewards() - before, v.paid) << v.events.size();
  }
  // And the desktop plugin's own events for one watched video.
  ads::DesktopAdsConfig cfg = AllFilled();
  cfg.videoRewarded.fill = false;
  net->Configure(cfg);
  int before = Rewards();
  // Calls the plugin directly and bypasses the cascade, so the single payment has to come from the
  // events that the plugin sends to the handler.
  ads::applovin::AppLovin::ShowRewardedInterstitial();
  Frames(3);
  EXPECT_EQ(LastShown(), "applovin rewarded");
  EXPECT_EQ(Rewards() - before, 1);
}

// Both the AppLovin and the AdMob reward handlers pay through ZoVideoAds. Once that object is
// destroyed, a late reward event must end quietly, without reaching the game.
TEST_F(AdaptersTest, AppLovinRewardWithoutTheVideoAdapterPaysNothing) {
  Start(AllFilled());
  eng->Destroy(ZoVideoAds::instance.Get());
  Frames(1);
  ZoRewardVideoHandler::instance->onAppLovinEventReceived("REWARDAPPROVEDINFO|1|coins");
  ZoGoogleAds::instance->HandleRewardBasedVideoRewarded({});
  EXPECT_EQ(Rewards(), 0);
}

TEST_F(AdaptersTest, AdmobHandlerLogLines) {
  Start(AllFilled());
  ZoGoogleAds* g = ZoGoogleAds::instance.Get();
  // bannerView is empty until a banner has been shown, and the first rows of the table fire events
  // on it.
  g->ShowBanner();
  Frames(2);
  ASSERT_TRUE(g->bannerView);
  ads::admob::AdFailedToLoadEventArgs why{"Network Error"};
  auto& rv = ads::admob::RewardBasedVideoAd::Instance();
  struct {
    std::function<void()> fire;
    const char* line;
  } cases[] = {
      {[&] { g->bannerView->OnAdLoaded.Fire(); }, "HandleAdLoaded event received"},
      {[&] { g->bannerView->OnAdFailedToLoad.Fire(why); },
       "HandleFailedToReceiveAd event received with message: Network Error"},
      {[&] { g->bannerView->OnAdOpening.Fire(); }, "HandleAdOpened event received"},
      {[&] { g->bannerView->OnAdClosed.Fire(); }, "HandleAdClosed event received"},
      {[&] { g->bannerView->OnAdLeavingApplication.Fire(); }, "HandleAdLeavingApplication event received"},
      {[&] { g->interstitial->OnAdLoaded.Fire(); }, "HandleAdLoaded event received"},
      {[&] { g->interstitial->OnAdFailedToLoad.Fire(why); },
       "HandleFailedToReceiveAd event received with message: Network Error"},
      {[&] { g->interstitial->OnAdOpening.Fire(); }, "HandleAdOpened event received"},
      {[&] { g->interstitial->OnAdLeavingApplication.Fire(); }, "HandleAdLeavingApplication event received"},
      {[&] { rv.OnAdLoaded.Fire(); }, "HandleRewardBasedVideoLoaded event received"},
      {[&] { rv.OnAdFailedToLoad.Fire(why); },
       "HandleRewardBasedVideoFailedToLoad event received with message: Network Error"},
      {[&] { rv.OnAdOpening.Fire(); }, "HandleRewardBasedVideoOpened event received"},
      {[&] { rv.OnAdStarted.Fire(); }, "HandleRewardBasedVideoStarted event received"},
      {[&] { rv.OnAdClosed.Fire(); }, "HandleRewardBasedVideoClosed event received"},
      {[&] { rv.OnAdLeavingApplication.Fire(); }, "HandleRewardBasedVideoLeftApplication event received"},
      {[&] { g->interstitial->OnAdClosed.Fire(); }, "HandleAdClosed event received"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.line);
    // Clearing before each event makes the count exact: a second subscription to the same event
    // would give two lines and fail the check.
    engine::ClearLog();
    k.fire();
    auto lines = engine::LogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], k.line);
  }
  // The rewarded handler pays and logs nothing.
  engine::ClearLog();
  rv.OnAdRewarded.Fire({"coins", 1});
  EXPECT_TRUE(engine::LogLines().empty());
  EXPECT_EQ(Rewards(), 1);
}

// The two loading flags mean different things. The interstitial flag covers both loading and
// loaded, so it stays set after success and is cleared by a failure or a close. The rewarded flag
// covers only the load itself and is cleared when the load completes.
TEST_F(AdaptersTest, AdmobFlagsFollowTheirEvents) {
  Start(AllFilled());
  ZoGoogleAds* g = ZoGoogleAds::instance.Get();
  EXPECT_TRUE(g->isInterstitialAdLoading);  // stays true after a successful load
  g->interstitial->OnAdFailedToLoad.Fire({"x"});
  EXPECT_FALSE(g->isInterstitialAdLoading);
  g->interstitial->OnAdLoaded.Fire();
  EXPECT_TRUE(g->isInterstitialAdLoading);
  g->InitializeRewardedVideo();
  EXPECT_TRUE(g->isRewardedVideoLoading);
  Frames(2);
  EXPECT_FALSE(g->isRewardedVideoLoading);
  EXPECT_EQ(g->appId, sdk::ZoAds::googleAndroidAppId);
  EXPECT_EQ(g->rewardedUnitId, sdk::ZoAds::googleAndroidRewardedVideoId);
}

TEST_F(AdaptersTest, InterstitialLoadRules) {
  ads::DesktopAdsConfig slow = AllFilled();
  // A five-second load keeps the first request pending while the test asks for an ad; Run(5.5)
  // then passes its end.
  slow.admobInterstitial.loadSeconds = 5;
  Start(slow);
  ZoGoogleAds* g = ZoGoogleAds::instance.Get();
  auto first = g->interstitial;
  // A load in progress: false, and no second load.
  EXPECT_FALSE(g->ShowInterstitialAd());
  EXPECT_EQ(g->interstitial, first);
  Run(5.5);
  EXPECT_TRUE(g->ShowInterstitialAd());
  Frames(2);  // shown and closed
  EXPECT_FALSE(g->isInterstitialAdLoading);
  EXPECT_FALSE(g->ShowInterstitialAd());  // the first call after a close starts a new load
  // A different object shows that the interstitial was replaced by a new request, while the
  // earlier call during loading kept the same one.
  EXPECT_NE(g->interstitial, first);
  EXPECT_TRUE(g->isInterstitialAdLoading);
}

// Hiding drops the banner view instead of keeping it for later, so showing again must create and
// load another one.
TEST_F(AdaptersTest, BannerShowHideShowRequestsANewBanner) {
  Start(AllFilled());
  ZoGoogleAds* g = ZoGoogleAds::instance.Get();
  EXPECT_FALSE(g->bannerView);  // nothing before the first show
  c->ShowBanner();
  Frames(2);
  auto first = g->bannerView;
  ASSERT_TRUE(first);
  EXPECT_TRUE(net->BannerVisible());
  EXPECT_EQ(g->bannerId, sdk::ZoAds::googleAndroidBannerId);
  c->HideBanner();
  EXPECT_FALSE(g->bannerView);
  EXPECT_FALSE(net->BannerVisible());
  c->ShowBanner();
  ASSERT_TRUE(g->bannerView);
  EXPECT_NE(g->bannerView, first);
  Frames(2);
  EXPECT_TRUE(net->BannerVisible());
  // The interstitial logs the same line when it loads, so the two banners give a lower bound and
  // not an exact count.
  EXPECT_GE(LogCount("HandleAdLoaded event received"), 2);
}

TEST_F(AdaptersTest, UnsupportedVideoServiceRetriesAndShowsNothing) {
  ads::DesktopAdsConfig cfg = AllFilled();
  cfg.videoSupported = false;
  // Empties the other interstitial sources too; otherwise the fallback from the video service
  // could show one of them and Shown would not stay at zero.
  cfg.appLovinInterstitial.fill = cfg.admobInterstitial.fill = false;
  Start(cfg);
  ZoVideoAds* v = ZoVideoAds::instance.Get();
  EXPECT_FALSE(v->isInitialized);
  EXPECT_FALSE(v->ShowInterstialAd());
  v->ShowAds();
  Frames(2);
  EXPECT_FALSE(v->isInitialized);
  // The game id is filled in even though initialization did not succeed.
  EXPECT_EQ(v->gameId, sdk::ZoAds::videoAdsAndroidId);
  EXPECT_EQ(Shown(), 0u);
}

// ShowAds first tries the default placement, which shares its fill with the rewarded video. With
// that empty it goes on to the direct cascade, and since this is not a rewarded request, the ad
// pays nothing.
TEST_F(AdaptersTest, NonRewardedVideoFallsBackToTheDirectCascade) {
  ads::DesktopAdsConfig cfg = AllFilled();
  cfg.videoRewarded.fill = false;  // the default placement
  Start(cfg);
  ZoVideoAds::instance->ShowAds();
  Frames(2);
  EXPECT_EQ(LastShown(), "video interstitial");  // the direct order starts with "display"
  EXPECT_FALSE(ZoVideoAds::instance->isRewarded);
  EXPECT_EQ(Rewards(), 0);
}

TEST_F(AdaptersTest, RewardGoesToTheMenuFirstAndSkipsMissingReceivers) {
  Start(AllFilled());
  ZoVideoAds::instance->GiveSomeReward();
  EXPECT_EQ(calls.order, (std::vector<std::string>{"menu", "level"}));
  // A missing menu receiver must not stop the level receiver, so the second reward adds just one
  // more "level" to the order.
  sdk::GameCallbacks::Get().menuOnCallBackVideo = nullptr;  // no menu in this scene
  ZoVideoAds::instance->GiveSomeReward();
  EXPECT_EQ(calls.order, (std::vector<std::string>{"menu", "level", "level"}));
  // Skipped and failed results reach neither receiver, which leaves the three recorded calls as
  // they were.
  ZoVideoAds::instance->HandleShowResults(ads::video::ShowResult::Skipped);
  ZoVideoAds::instance->HandleShowResults(ads::video::ShowResult::Failed);
  EXPECT_EQ(calls.order.size(), 3u);
}

}  // namespace
}  // namespace sdktest
