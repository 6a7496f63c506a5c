// Interstitial placements: the gates, the page values, the three timers and the network orders.
#include <array>

#include "tests/sdk/SdkFixture.h"

using sdk::ZoAdController;

namespace sdktest {
namespace {

// Asks for interstitials by placement name and checks which network, if any, put up a screen.
// Start applies a configuration text with page values and intervals; Place then calls ShowAd,
// steps the frames the ad needs and returns the name of the new screen. A request has to pass the
// gates, find an operation for its page value and find its timer run out before the networks are
// tried in order. Tests that cover many cases rebuild the world for each one, since timers, loaded
// ads and saved keys carry over.
class ZoAdControllerTest : public SdkWorld {
 protected:
  ZoAdController* c = nullptr;
  // Both intervals default to 0, so unless a test passes others, no timer holds a placement back.
  void Start(const std::string& pages, const std::string& timing = "i:0|v:0") {
    c = StartLayer(ConfigText(pages, timing));
    ASSERT_NE(c, nullptr);
  }
  // Shows `at` and lets the headless ad answer; the network that showed, or "".
  std::string Place(const std::string& at) {
    // Compares counts because LastShown would still name an earlier ad when nothing new appears.
    size_t before = Shown();
    c->ShowAd(at);
    Frames(2);
    return Shown() > before ? LastShown() : "";
  }
};

TEST_F(ZoAdControllerTest, NothingBeforeTheConfigurationButTheDirectAds) {
  MakeLayer(ConfigText("levelCom:ad", "i:0|v:0"));
  Frames(1);  // the start-up is waiting for the request
  auto* ctl = ZoAdController::instance.Get();
  ASSERT_NE(ctl, nullptr);
  ASSERT_FALSE(ctl->ConfigApplied());
  // The page value and the zero intervals would allow this ad, so only the unfinished
  // configuration can be holding it back.
  ctl->ShowAd("levelCom");
  ctl->ShowLoadingAds();
  ctl->ShowBanner();
  ctl->GiveRewards();
  EXPECT_EQ(Shown(), 0u);
  EXPECT_FALSE(net->BannerVisible());
}

TEST_F(ZoAdControllerTest, NoAdsStopsInterstitialsButNotTheBanner) {
  Start("menu:ad|settings:ad|levelSel:ad|upgrade:ad|store:ad|loading:ad|modeSel:ad|levelCom:ad|levelFail:ad|"
        "gameWin:ad|paused:ad|other:ad");
  // Every page is set to "ad" with zero intervals, so nothing but this purchase can explain the
  // empty results below.
  ZoAdController::SetNoAdsPurchased();
  EXPECT_TRUE(ZoAdController::IsNoAdsPurchased());
  for (const char* at : {"menu", "levelCom", "loading", "Null"}) EXPECT_EQ(Place(at), "") << at;
  c->ShowLoadingAds();
  c->ShowDirectAds();
  Frames(2);
  EXPECT_EQ(Shown(), 0u);
  c->ShowBanner();
  Frames(2);
  EXPECT_TRUE(net->BannerVisible());
}

TEST_F(ZoAdControllerTest, NoAdsKeyMeansExactlyOne) {
  // The key is compared with 1, not tested for being non-zero: 2 and -1 count as not purchased,
  // and so does a missing key.
  struct {
    int stored;
    bool set, purchased;
  } cases[] = {{0, false, false}, {1, true, true}, {2, true, false}, {-1, true, false}};
  for (const auto& k : cases) {
    if (k.set) engine::Prefs::SetInt("NoAds", k.stored);
    else engine::Prefs::DeleteKey("NoAds");
    EXPECT_EQ(ZoAdController::IsNoAdsPurchased(), k.purchased) << k.stored;
  }
}

TEST_F(ZoAdControllerTest, GatesOfTheBuild) {
  Start("levelCom:ad");
  // A static flag that outlives the controller; SdkWorld resets it in SetUp and TearDown so that
  // it cannot reach other tests.
  ZoAdController::IsAdsdisable = true;
  EXPECT_EQ(Place("levelCom"), "");
  c->ShowDirectAds();
  Frames(2);
  EXPECT_EQ(Shown(), 0u);
  ZoAdController::IsAdsdisable = false;
  // With "-1" the placement is silent; "0" lets the same placement show again, with nothing else
  // changed.
  c->initializeType = "-1";
  EXPECT_EQ(Place("levelCom"), "");
  c->initializeType = "0";
  EXPECT_EQ(Place("levelCom"), "admob interstitial");
  c->ShowAd(static_cast<const std::string*>(nullptr));  // a null name shows nothing
}

TEST_F(ZoAdControllerTest, PlacementNamesAreCaseSensitive) {
  Start("menu:ad|settings:ad|levelSel:ad|upgrade:ad|store:ad|loading:ad|modeSel:ad|levelCom:ad|levelFail:ad|"
        "gameWin:ad|paused:ad|other:ad");
  // Wrong case, an empty name and a trailing space each miss the table; "null" differs from the
  // valid name "Null" just by its first letter.
  for (const char* at : {"levelsel", "LevelSel", "MENU", "null", "Loading", "", "levelSel "})
    EXPECT_EQ(Place(at), "") << at;
  int shown = 0;
  for (const auto& [name, n] : *ZoAdController::PlacementTable()) {
    // AdMob's next interstitial needs a load after each show.
    Frames(2);
    shown += Place(name) != "";
  }
  // Thirteen names, one more than the twelve pages of the configuration text, and each of them can
  // show an ad here.
  EXPECT_EQ(shown, 13);
  EXPECT_EQ(ZoAdController::PlacementTable()->size(), 13u);
}

TEST_F(ZoAdControllerTest, PageValuesSelectTheOperation) {
  // One row gives the page value, the shouldShowAdcolony text and the expected screen. Values are
  // case-sensitive: "ad" shows AdMob, while "Ad" and "AD" do nothing, like an unknown or empty
  // value. "apl" also needs the flag to be "true".
  struct {
    const char* value;
    const char* adcolony;
    const char* shown;
  } cases[] = {
      {"0", "true", ""},
      {"c", "true", "admob interstitial"},
      {"ad", "true", "admob interstitial"},
      {"apl", "false", ""},
      {"apl", "true", "applovin interstitial"},
      {"u", "true", "video rewarded"},  // the video service's non-rewarded video
      {"ui", "true", "video interstitial"},
      {"zz", "true", ""},
      {"", "true", ""},
      {"Ad", "true", ""},
      {"AD", "true", ""},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string(k.value) + " adcolony=" + k.adcolony);
    TearDown();
    SetUp();
    Start(std::string("levelCom:") + k.value);
    c->shouldShowAdcolony = k.adcolony;
    // The timed check writes the remaining seconds to currentTime, so an unchanged value shows
    // that the request was turned away earlier.
    float before = c->currentTime;
    EXPECT_EQ(Place("levelCom"), k.shown);
    if (std::string(k.value) == "apl" && std::string(k.adcolony) != "true") {
      EXPECT_EQ(c->currentTime, before);  // not even the timed check ran
    }
  }
}

TEST_F(ZoAdControllerTest, TimerAWaitsAFullIntervalAfterTheConfiguration) {
  Start("levelCom:ad|levelFail:c", "i:120|v:30");
  double applied = c->previousTime;
  EXPECT_EQ(Place("levelCom"), "");
  // A refused request leaves the time still to wait in currentTime: 120 less the seconds since the
  // configuration was applied.
  EXPECT_NEAR(c->currentTime, 120 - (engine::Time::Now() - applied), 0.3);
  // Only about 0.1 s has passed so far, so this reaches roughly 118.1 s and is refused; 2.5 s more
  // gives about 120.6 s, past the interval of 120.
  Run(118);
  EXPECT_EQ(Place("levelCom"), "");
  Run(2.5);
  EXPECT_EQ(Place("levelCom"), "admob interstitial");
  Run(60);
  EXPECT_EQ(Place("levelCom"), "");  // at most one per interval
  Run(61);
  // AdMob reloads only when asked after its ad closed, so the next network in the order shows.
  EXPECT_EQ(Place("levelCom"), "applovin interstitial");
}

TEST_F(ZoAdControllerTest, TimerCCountsFromEngineStart) {
  // With these 119 s and the 1.5 s below the engine is past 120 s, although the layer itself has
  // run for less than the interval. The "c" page may therefore show.
  Run(119);  // the engine has been running before the layer starts
  Start("levelFail:c|levelCom:ad", "i:120|v:30");
  Run(1.5);
  EXPECT_EQ(Place("levelFail"), "admob interstitial");
  // "c" also restarts timer A.
  Frames(3);
  EXPECT_NEAR(c->previousTime, c->previousTimec, 0.001);
  // Timer A was set to the same moment as timer C, so the "ad" page now has nearly its whole 120 s
  // ahead.
  EXPECT_EQ(Place("levelCom"), "");
}

TEST_F(ZoAdControllerTest, NoFillStillRestartsTheTimer) {
  // All three networks that could serve this page are left without an ad, set before the layer
  // starts and makes its first loads.
  ads::DesktopAdsConfig none = AllFilled();
  none.admobInterstitial.fill = none.appLovinInterstitial.fill = none.videoDisplay.fill = false;
  net->Configure(none);
  Start("levelCom:ad", "i:10|v:10");
  Run(11);
  EXPECT_EQ(Place("levelCom"), "");
  // The attempt found nothing to show, yet it counts: previousTime has moved to now.
  float restarted = c->previousTime;
  EXPECT_NEAR(restarted, engine::Time::Now(), 0.05);
  // The next attempt waits a full interval from the failed one.
  Run(5);
  EXPECT_EQ(Place("levelCom"), "");
  EXPECT_EQ(c->previousTime, restarted);
  // About 5 of the 10 seconds are left, since the refused request did not restart the timer.
  EXPECT_GT(c->currentTime, 4);
  // About 11 s after the failed attempt the interval is over, so the next call tries again and
  // moves previousTime once more.
  Run(6);
  Place("levelCom");
  EXPECT_GT(c->previousTime, restarted + 10);
}

TEST_F(ZoAdControllerTest, UiWithoutTheVideoAdapterShowsNothingAndRestartsTimerU) {
  Start("levelCom:ui", "i:5|v:5");
  // The component is gone after the next frame, and its instance reads as empty.
  eng->Destroy(sdk::ZoVideoAds::instance.Get());
  Frames(1);
  ASSERT_FALSE(sdk::ZoVideoAds::instance);
  Run(6);
  EXPECT_EQ(Place("levelCom"), "");
  // The timer restarts even though there was no adapter to ask, so the page waits a full interval
  // again.
  EXPECT_NEAR(c->previousTimeu, engine::Time::Now(), 0.05);
}

TEST_F(ZoAdControllerTest, LoadingOffInAnyCase) {
  // Case does not matter for this value, unlike the other page values, and ShowLoadingAds obeys it
  // as well as the "loading" placement.
  for (const char* value : {"OFF", "off", "Off", "oFf"}) {
    SCOPED_TRACE(value);
    TearDown();
    SetUp();
    Start(std::string("loading:") + value);
    EXPECT_EQ(Place("loading"), "");
    c->ShowLoadingAds();
    Frames(2);
    EXPECT_EQ(Shown(), 0u);
  }
  // Everything that is not exactly "off" in some case leaves the loading ad on: "0", an empty
  // value, and even "OFF " with a trailing space.
  for (const char* value : {"0", "ad", "", "OFF "}) {
    SCOPED_TRACE(value);
    TearDown();
    SetUp();
    Start(std::string("loading:") + value, "i:9999|v:9999");
    EXPECT_EQ(Place("loading"), "admob interstitial");  // no interval for the loading ad
  }
}

TEST_F(ZoAdControllerTest, NullUsesTimerAWhateverThePages) {
  // The loading page is off and the others are "0", yet "Null" shows once 30 s are over, so it
  // depends on no page value.
  Start("loading:OFF", "i:30|v:1");
  EXPECT_EQ(Place("Null"), "");
  Run(31);
  EXPECT_EQ(Place("Null"), "admob interstitial");
  EXPECT_NEAR(c->previousTime, engine::Time::Now(), 0.05);
}

TEST_F(ZoAdControllerTest, IntervalZeroShowsEveryTime) {
  // An interval that is not a number acts as 0 and does not block the placement, so all four
  // requests show.
  Start("levelCom:ad", "i:abc|v:0");
  int shown = 0;
  for (int i = 0; i < 4; ++i) {
    shown += Place("levelCom") != "";
    Frames(2);  // AdMob reloads after each close; AppLovin never does
  }
  EXPECT_EQ(shown, 4);
}

// Which network each order asks first, against every fill combination of the three networks.
TEST_F(ZoAdControllerTest, NetworkOrdersAgainstEveryFill) {
  // A null entry ends the list early: "c" asks AdMob alone and has no second choice.
  struct Order {
    const char* what;
    std::array<const char*, 3> order;  // networks by the name their screen logs
  };
  const Order orders[] = {
      {"ad", {"admob", "applovin", "video"}},  {"apl", {"applovin", "video", "admob"}},
      {"ui", {"video", "applovin", "admob"}},  {"c", {"admob", nullptr, nullptr}},
      {"loading", {"admob", "applovin", "video"}}, {"direct", {"video", "applovin", "admob"}},
  };
  for (const auto& o : orders) {
    // Bits 1, 2 and 4 stand for AdMob, AppLovin and the video service. Mask 6 leaves AdMob empty:
    // "ad" must show AppLovin, "ui" the video service, and "c" nothing.
    for (int mask = 0; mask < 8; ++mask) {
      bool admob = mask & 1, applovin = mask & 2, video = mask & 4;
      SCOPED_TRACE(std::string(o.what) + " admob=" + std::to_string(admob) + " applovin=" +
                   std::to_string(applovin) + " video=" + std::to_string(video));
      TearDown();
      SetUp();
      ads::DesktopAdsConfig cfg = AllFilled();
      cfg.admobInterstitial.fill = admob;
      cfg.appLovinInterstitial.fill = applovin;
      cfg.videoDisplay.fill = video;
      // Done before Start, because the first loads already depend on which networks have an ad.
      net->Configure(cfg);
      std::string what = o.what;
      // "loading" and "direct" are not page values but separate methods, so their page stays "0".
      Start(what == "loading" || what == "direct" ? "levelCom:0" : "levelCom:" + what);
      // Needed for the "apl" rows, which show nothing without it.
      c->shouldShowAdcolony = "true";
      std::string expected;
      for (const char* n : o.order) {
        if (!n) break;
        std::string name = n;
        if ((name == "admob" && admob) || (name == "applovin" && applovin) || (name == "video" && video)) {
          expected = name + " interstitial";
          break;
        }
      }
      size_t before = Shown();
      if (what == "loading") c->ShowLoadingAds();
      else if (what == "direct") c->ShowDirectAds();
      else c->ShowAd("levelCom");
      Frames(2);
      EXPECT_EQ(Shown() > before ? LastShown() : "", expected);
      // Exactly one screen may appear: once a network has shown its ad, the later ones in the
      // order must stay silent.
      EXPECT_EQ(Shown() - before, expected.empty() ? 0u : 1u);
    }
  }
}

TEST_F(ZoAdControllerTest, BannerAndRewardedGates) {
  // All networks have ads ready, so the two switches in the text are what keeps banner and
  // rewarded videos away.
  c = StartLayer(ConfigText("menu:0", "i:0|v:0", /*banner=*/false, /*rewarded=*/false));
  c->ShowBanner();
  c->GiveRewards();
  c->ShowRewardedAdGoolge();
  c->ShowRewardedAdApplovin();
  Frames(3);
  EXPECT_FALSE(net->BannerVisible());
  EXPECT_EQ(Shown(), 0u);
  EXPECT_EQ(calls.menuVideo + calls.levelVideo, 0);
}

TEST_F(ZoAdControllerTest, StartUpOrderAndTheSurvivingObject) {
  c = StartLayer(ConfigText("menu:0", "i:0|v:0"));
  // The failed request's error is logged, then the networks are initialised in order.
  auto lines = engine::LogLines();
  // Gives the position of the first line containing the fragment, or -1 if there is none.
  auto at = [&](const std::string& frag) {
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].find(frag) != std::string::npos) return static_cast<int>(i);
    return -1;
  };
  // The fragment leaves out the first letter so that it matches "Connect" as well as "connect".
  int error = at("onnect"), video = at("ADS: [video] initialised"), admob = at("ADS: [admob] initialised");
  // These checks come before the comparisons, because a missing line gives -1 and would otherwise
  // count as the earliest.
  ASSERT_GE(error, 0);
  ASSERT_GE(video, 0);
  ASSERT_GE(admob, 0);
  EXPECT_LT(error, video);
  EXPECT_LT(video, admob);
  EXPECT_EQ(c->imagePathUrl, sdk::ZoAds::imagePathUrl);
  // With the request failed, the default text given to the layer is the one in use.
  EXPECT_EQ(sdk::AdsDataHelper::instance->strFull, ConfigText("menu:0", "i:0|v:0"));
  // The layer survives a scene change.
  engine::Engine::RegisterScene("EmptyForAds", [](engine::Scene&) {});
  eng->LoadScene("EmptyForAds");
  Frames(2);
  EXPECT_TRUE(ZoAdController::instance);
  EXPECT_EQ(eng->Find("AdController"), ZoAdController::instance->gameObject);
}

TEST_F(ZoAdControllerTest, NoOpOperations) {
  Start("menu:0");
  c->c();
  EXPECT_EQ(LogCount("Chart B load"), 1);
  // The configuration allows banners, so the banner staying hidden below shows that this call does
  // nothing.
  c->CreateBanner();
  c->Show0();
  Frames(1);
  EXPECT_EQ(Shown(), 0u);
  EXPECT_FALSE(net->BannerVisible());
}

}  // namespace
}  // namespace sdktest
