// The promotion views over the catalogue served by the local picture server: each page's gates,
// "NoAds", the big ad's close, the small banner and the facade's rows.
#include <filesystem>

#include "content/sdk/PromotionPages.h"
#include "engine/image/Image.h"
#include "engine/os/OS.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "sdk/ZoAdsHandler.h"
#include "tests/sdk/SdkFixture.h"
#include "tools/server/ConfigServer.h"

namespace fs = std::filesystem;
using sdk::ZoAdsHandler;

namespace sdktest {
namespace {

// Opens and closes the promotion pages through ZoAdsHandler, by message name and through the
// ZoAllCalls facade, and checks which page is up and which links were opened. SetUp starts the
// picture server and points the image address at it. Start then makes the layer from a
// configuration text, builds the pages on it and, unless told otherwise, waits for the downloads.
// A test must call Start before it uses `v`.
std::string Entry(const std::string& app, const std::string& show = "Yes") {
  return "c:com.m.|a:" + app + "|u:market://details?id=com.m." + app + "|e:icon|s:" + show;
}

class PromotionViewsTest : public SdkWorld {
 protected:
  fs::path dir;
  std::unique_ptr<lrserver::ConfigServer> server;
  std::vector<std::string> opened;
  // Null until Start has built the pages; borrowed from the singleton, not owned.
  ZoAdsHandler* v = nullptr;

  void SetUp() override {
    SdkWorld::SetUp();
    dir = fs::temp_directory_path() / ("lr-views-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir / "config");
    fs::create_directories(dir / "images");
    // File names are the app name plus the kind of picture: "big" with "BigAd.jpg" gives
    // "bigBigAd.jpg", and "a" with "icon.jpg" gives "aicon.jpg".
    for (const char* n : {"shipexitpic.jpg", "ghostfeature.jpg", "bigBigAd.jpg", "aicon.jpg", "bicon.jpg"}) {
      std::vector<uint8_t> px(8 * 8 * 4, 180);
      engine::WritePng((dir / "images" / n).string(), 8, 8, px.data(), false);
    }
    lrserver::ServerOptions o;
    o.port = 0;
    o.configDir = (dir / "config").string();
    o.imageDir = (dir / "images").string();
    o.log = [](const std::string&) {};
    server = std::make_unique<lrserver::ConfigServer>(o);
    ASSERT_TRUE(server->Start());
    // Comes after the server's start, because the port is chosen only then.
    sdk::ZoAds::imagePathUrl =
        "http://127.0.0.1:" + std::to_string(server->Port()) + "/mobilegames/datagames/imgads/";
    // The link that ShowMoreGame opens when it cannot show its own page.
    sdk::ZoAds::moreGameUrlAndroid = "https://play.google.com/store/apps/developer?id=Lantern+Rail+Works";
    engine::SetUrlOpener([this](const std::string& u) {
      opened.push_back(u);
      return true;
    });
  }
  void TearDown() override {
    // The server stops before its directory goes, and the opener is cleared because its lambda
    // holds a pointer to this fixture.
    server.reset();
    engine::SetUrlOpener(nullptr);
    SdkWorld::TearDown();
    fs::remove_all(dir);
  }
  // The layer with its pages on a configuration of these entries; waits for the pictures.
  void Start(const std::string& exitShow = "Yes", const std::string& header = "Yes", bool cbanner = true,
             bool wait = true) {
    // The three single entries are exit, feature and big ad, in that order. `exitShow` changes
    // just the exit entry and `header` just the switch of the more-games list, so each gate can be
    // closed alone.
    std::string text = "1#a#b#c#menu:0#i:0|v:0#" + Entry("ship", exitShow) + "#" + Entry("ghost") + "#" +
                       Entry("big") + "#h:||||show:" + header + "!" + Entry("a") + "!" + Entry("b") +
                       "#rate:no#banner:yes#cbanner:" + (cbanner ? "Yes" : "no") + "#rv:no#n:no#share:no";
    engine::Object* layer = MakeLayer(text);
    // The pages hang on the layer, so it must exist first, and the handler's instance is read once
    // they are built.
    content::BuildPromotionPages(layer);
    v = ZoAdsHandler::instance.Get();
    ASSERT_NE(v, nullptr);
    if (wait) {
      // Readiness alone could come while a picture is still on its way, so the wait also asks for
      // no pending requests.
      ASSERT_TRUE(WaitFor(
          [] {
            return sdk::ZoMoreGameList::instance->isMoreGameReady && engine::Time::Now() > 2.5 &&
                   engine::Web::PendingCount() == 0;
          },
          0.05));
    }
  }
  // ActiveSelf tells only the page's own flag, so the overlay is asked as well before a page
  // counts as up.
  bool Up(const engine::Ref<engine::Object>& page) { return page.Get() && page->ActiveSelf() && v->OverlayOn(); }
};

TEST_F(PromotionViewsTest, PagesShowOneAtATime) {
  Start();
  v->ShowExitPage();
  EXPECT_TRUE(Up(v->exitPage));
  EXPECT_TRUE(v->isShowing);
  v->ShowExitPage2();
  EXPECT_TRUE(Up(v->exitpage2));
  EXPECT_FALSE(v->exitPage->ActiveSelf());
  v->ShowMoreGame();
  EXPECT_TRUE(Up(v->moreGameContent[0]));
  EXPECT_FALSE(v->exitpage2->ActiveSelf());
  v->ShowCBigAds();
  EXPECT_TRUE(Up(v->bigAd));
  v->ShowCBannerAds();
  EXPECT_TRUE(Up(v->smallAd));
  EXPECT_FALSE(v->bigAd->ActiveSelf());
  // The free-credit page leaves what is up as it is.
  v->ShowFreeCredit();
  EXPECT_TRUE(Up(v->freeCreditPage));
  EXPECT_TRUE(v->smallAd->ActiveSelf());
  v->HideAll();
  EXPECT_FALSE(v->OverlayOn());
  EXPECT_FALSE(v->freeCreditPage->ActiveSelf());
  // Hiding takes the pages down at once, but `isShowing` drops later, within the half second run
  // below. Code that reads it right after HideAll still sees true.
  EXPECT_TRUE(v->isShowing);
  Run(0.5);
  EXPECT_FALSE(v->isShowing);
}

TEST_F(PromotionViewsTest, NoAdsStopsBigAdAndSmallBannerOnly) {
  Start();
  // Set after Start, with pictures and configuration in place, so the purchase alone keeps the two
  // ads down.
  sdk::ZoAdController::SetNoAdsPurchased();
  v->ShowCBigAds();
  EXPECT_FALSE(v->OverlayOn());
  v->ShowCBannerAds();
  EXPECT_FALSE(v->OverlayOn());
  v->ShowExitPage();
  EXPECT_TRUE(Up(v->exitPage));
  v->ShowMoreGame();
  EXPECT_TRUE(Up(v->moreGameContent[0]));
}

TEST_F(PromotionViewsTest, GatesOfTheConfiguration) {
  // All three gates are closed while the pictures are loaded, so a page that stays down does so
  // because of the configuration.
  Start(/*exitShow=*/"no", /*header=*/"no", /*cbanner=*/false);
  v->ShowExitPage();
  v->ShowExitPage2();
  v->ShowCBannerAds();
  EXPECT_FALSE(v->OverlayOn());
  v->ShowMoreGame();  // the header is off: the developer page instead
  EXPECT_FALSE(v->OverlayOn());
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_NE(opened[0].find("developer?id=Lantern+Rail+Works"), std::string::npos);
}

TEST_F(PromotionViewsTest, BeforeTheCatalogueIsReady) {
  Start("Yes", "Yes", true, /*wait=*/false);
  v->ShowMoreGame();
  EXPECT_FALSE(v->OverlayOn());
  // With the catalogue not ready, ShowMoreGame opens one link instead of its page, as it does when
  // the header is off.
  EXPECT_EQ(opened.size(), 1u);
  v->ShowCBigAds();
  v->ShowExitPage();
  EXPECT_FALSE(v->OverlayOn());
  // Called with an empty list on purpose: it must return without a picture and leave `canShow`
  // false.
  sdk::SmallAd2017::instance->GetANewPic();  // nothing to rotate yet
  EXPECT_FALSE(sdk::SmallAd2017::instance->canShow);
}

TEST_F(PromotionViewsTest, BigAdCloseVisitsTheStoreOnce) {
  Start();
  sdk::BigAd2017* big = v->_bigAd2017.Get();
  ASSERT_TRUE(big->canShow);
  // Set by hand before the ad is shown, so the test does not depend on when the ad would set it.
  big->canclickable = true;
  v->ShowCBigAds();
  // Showing the ad leaves the big entry's link here: "com.m." and "big" make com.m.big.
  EXPECT_EQ(v->closeUrl, "market://details?id=com.m.big");
  // The first close opens the link and leaves the ad up; the second takes it down. After the ad is
  // shown again a single close is enough, and `opened` stays at one.
  v->OnCloseBigAd();
  EXPECT_TRUE(Up(v->bigAd));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_NE(opened[0].find("com.m.big"), std::string::npos);
  v->OnCloseBigAd();
  EXPECT_FALSE(v->OverlayOn());
  v->ShowCBigAds();
  v->OnCloseBigAd();  // never again this run
  EXPECT_FALSE(v->OverlayOn());
  EXPECT_EQ(opened.size(), 1u);
}

TEST_F(PromotionViewsTest, SmallBannerPictureAndPosition) {
  Start();
  auto* small = sdk::SmallAd2017::instance.Get();
  ASSERT_TRUE(small->canShow);
  // Counts the games a and b without the header, unlike `noOfMoreGames` in the list.
  EXPECT_EQ(small->currentMoreGameCount, 2);
  ASSERT_TRUE(small->adPic->sprite);
  // The pictures here share one size, so the check is only that a sprite is still set, not that it
  // changed.
  small->GetANewPic();
  EXPECT_TRUE(small->adPic->sprite);
  auto* rt = engine::RectTransform::Of(small->adPic->gameObject);
  engine::Vec2 before = rt->anchoredPosition;
  v->ChangePositionOfCBanner(std::string("com"));
  // The cast selects the overload that takes a pointer. Null must leave the position alone, as
  // must "com", since the name is matched with its capital.
  v->ChangePositionOfCBanner(static_cast<const std::string*>(nullptr));
  EXPECT_EQ(rt->anchoredPosition.Get().x, before.x);
  v->ChangePositionOfCBanner(std::string("Com"));
  EXPECT_EQ(rt->anchoredPosition.Get().x, 115);
  EXPECT_EQ(rt->anchoredPosition.Get().y, -47);
}

TEST_F(PromotionViewsTest, MessagesByNameAndTheFacade) {
  Start();
  // The method is found by its name as text, so renaming it in the handler would break this call
  // without a compile error.
  eng->Find("AdController")->SendMessage("ShowCBigAds");
  EXPECT_TRUE(Up(v->bigAd));
  eng->Find("AdController")->SendMessage("ShowCBannerAds");
  EXPECT_TRUE(Up(v->smallAd));
  auto* facade = sdk::ZoAllCalls::instance.Get();
  facade->ShowMoreGames();
  EXPECT_TRUE(Up(v->moreGameContent[0]));
  facade->ShowExitPage();
  EXPECT_TRUE(Up(v->exitPage));
  facade->HideAll();
  EXPECT_FALSE(v->OverlayOn());
  // Follows HideAll, so the page has to bring the overlay back by itself; in the first test it was
  // already on.
  facade->ShowFreeCredit();
  EXPECT_TRUE(Up(v->freeCreditPage));
  // The exit page's information panel toggles.
  v->OnShowInfoExitPage();
  EXPECT_TRUE(v->exitPageInfoContent[0]->ActiveSelf());
  v->OnShowInfoExitPage();
  EXPECT_FALSE(v->exitPageInfoContent[0]->ActiveSelf());
}

}  // namespace
}  // namespace sdktest
