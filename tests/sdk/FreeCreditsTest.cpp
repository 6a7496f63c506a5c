// Coins for leaving the game and coming back: the shares and the channel page through the
// facade, the free-credit page's channel and video flows, the share sheet and the links.
#include "engine/os/OS.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "game/state/GameData.h"
#include "packages/androidutils/ShareSheet.h"
#include "sdk/ZoFacebook.h"
#include "sdk/ZoFreeCredit.h"
#include "sdk/ZoInApp.h"
#include "tests/sdk/SdkFixture.h"

using game::GameData;

namespace sdktest {
namespace {

// Plays the flows that pay for leaving the game. A call opens the share sheet or a web page, the
// player stays away for a simulated time, and the return judges that time and either pays or shows
// a warning toast. Results are read from the coin balance, the toasts and the saved preferences.
class FreeCreditsTest : public SdkWorld {
 protected:
  sdk::ZoAllCalls* facade = nullptr;
  androidutils::ShareSheet* sheet = nullptr;
  int subscribedCallbacks = 0;

  void SetUp() override {
    SdkWorld::SetUp();
    // The stub accepts every address without launching a browser, while OpenedUrls still records
    // what was asked for.
    engine::SetUrlOpener([](const std::string&) { return true; });
    engine::ClearOpenedUrls();
    sheet = eng->AddSystem(std::make_unique<androidutils::ShareSheet>(true));
    sdk::SdkSettings::Set("applicationIdentifier", "com.lanternrail.game");
    sdk::ZoAds::youTubeSubUrl = "https://www.youtube.com/channel/UCtest?sub_confirmation=1";
    sdk::ZoAds::facebookPage = "https://play.google.com/store/apps/dev?id=1234567890123456789";
    subscribedCallbacks = 0;
    sdk::GameCallbacks::Get().menuCallBackOnYouTubeSubscripe = [this] { ++subscribedCallbacks; };
    StartLayer(ConfigText("menu:0", "i:0|v:0"));
    facade = sdk::ZoAllCalls::instance.Get();
    // A known balance makes the sums below exact: a reward of 1000 gives 1100.
    GameData::SetCoins(100);
  }
  void TearDown() override {
    // The opener and the settings are global and would otherwise carry over into the next test.
    engine::SetUrlOpener(nullptr);
    sdk::SdkSettings::Clear();
    SdkWorld::TearDown();
  }
  std::string LastToast() {
    const auto& t = androidutils::AndroidUtils::ToastsShown();
    return t.empty() ? "" : t.back().text;
  }
  // Closes the share sheet after `seconds` away.
  void ComeBackFromSheet(double seconds) {
    ASSERT_TRUE(sheet->IsOpen());
    Run(seconds);
    sheet->PressClose();
    Frames(2);
  }
  // Leaves the window for `seconds` (a browser took the focus), then comes back.
  void ComeBackFromBrowser(double seconds) {
    eng->PostFocus(false);
    Run(seconds);
    eng->PostFocus(true);
    Frames(2);
  }
};

// Five seconds away counts as a real share. The saved credit then stops a second attempt before
// the sheet even opens.
TEST_F(FreeCreditsTest, GroupShareLongEnoughPaysOnce) {
  facade->WhatsAppGroupShareToGetCoins();
  Frames(1);
  ASSERT_TRUE(sheet->IsOpen());
  ComeBackFromSheet(5);
  EXPECT_EQ(GameData::GetCoins(), 1100);
  EXPECT_TRUE(sdk::ZoAllCalls::IsWhatsAppGroupCreditGet());
  EXPECT_EQ(LastToast(), "Successfully Rewarded 1000 Coins");
  facade->WhatsAppGroupShareToGetCoins();
  Frames(1);
  EXPECT_FALSE(sheet->IsOpen());
  EXPECT_EQ(LastToast(), "Already Rewarded for sharing");
  EXPECT_EQ(GameData::GetCoins(), 1100);
}

TEST_F(FreeCreditsTest, QuickReturnsFromShares) {
  // One row per kind of share: which call to make, what it pays and the preference that records
  // the payment.
  struct Flow {
    bool group;
    int coins;
    const char* key;
  };
  const Flow flows[] = {{true, 1000, "IsWhatsAppGroupCreditGet"}, {false, 200, "IsWhatsAppNormalCreditGet"}};
  auto share = [this](bool group) {
    if (group) facade->WhatsAppGroupShareToGetCoins();
    else facade->WhatsAppNormalShareToGetCoins();
  };
  for (const auto& f : flows) {
    SCOPED_TRACE(f.key);
    // Starting each flow from zero lets the balance equal that flow's own reward.
    GameData::SetCoins(0);
    share(f.group);
    Frames(1);
    ComeBackFromSheet(1);
    EXPECT_EQ(GameData::GetCoins(), 0);
    EXPECT_EQ(LastToast(), "Must Share With Group, Try Again");
    // A rejected return must leave no saved key, or the next attempt would be refused as already
    // rewarded.
    EXPECT_FALSE(engine::Prefs::HasKey(f.key));
    share(f.group);  // the second quick return is paid anyway
    Frames(1);
    ComeBackFromSheet(1);
    EXPECT_EQ(GameData::GetCoins(), f.coins);
    EXPECT_EQ(LastToast(), "Successfully Rewarded " + std::to_string(f.coins) + " Coins");
    EXPECT_EQ(engine::Prefs::GetString(f.key), "true");
  }
  // Each kind of share keeps its own count of returns. The normal share's first quick return is
  // refused even though the group share has already had two.
  EXPECT_EQ(facade->whatsAppGCount, 2);
  EXPECT_EQ(facade->whatsAppNCount, 2);
}

TEST_F(FreeCreditsTest, ChannelPageFromTheFacade) {
  facade->OnYoutubeSubscribeClick();
  ASSERT_EQ(engine::OpenedUrls().size(), 1u);
  EXPECT_EQ(engine::OpenedUrls()[0], sdk::ZoAds::youTubeSubUrl);
  ComeBackFromBrowser(1);
  EXPECT_EQ(LastToast(), "Must subscribe to channel, Try Again");
  EXPECT_FALSE(sdk::ZoAllCalls::IsSubscribeChannel());
  facade->OnYoutubeSubscribeBy();
  ComeBackFromBrowser(1);
  // The second quick return marks the channel subscribed, without coins.
  EXPECT_TRUE(sdk::ZoAllCalls::IsSubscribeChannel());
  EXPECT_EQ(GameData::GetCoins(), 100);
  EXPECT_EQ(LastToast(), "Must subscribe to channel, Try Again");
  EXPECT_EQ(subscribedCallbacks, 0);
  // The subscribed mark set by the quick returns does not block the flow. A stay of four seconds
  // still pays 1000 coins and calls the menu back once.
  facade->OnYoutubeSubscribeClick();
  ComeBackFromBrowser(4);
  EXPECT_EQ(GameData::GetCoins(), 1100);
  EXPECT_EQ(LastToast(), "You just rewarded 1,000 coins for subscribing our channel");
  EXPECT_EQ(subscribedCallbacks, 1);
  // The pending flow is cleared after payment, so a later change of focus cannot pay for it again.
  EXPECT_EQ(facade->freeCreditType, "");
}

// Ten seconds would be long enough for a pending share or subscription to pay, so unchanged coins
// show that focus alone starts nothing.
TEST_F(FreeCreditsTest, FocusWithoutAPendingFlowChangesNothing) {
  size_t toasts = androidutils::AndroidUtils::ToastsShown().size();
  ComeBackFromBrowser(10);
  EXPECT_EQ(GameData::GetCoins(), 100);
  EXPECT_EQ(androidutils::AndroidUtils::ToastsShown().size(), toasts);
}

TEST_F(FreeCreditsTest, FreeCreditPage) {
  engine::Object* page = eng->CreateObject("FreeCreditPage");
  auto* fc = page->AddComponent<sdk::ZoFreeCredit>();
  auto* subscribe = eng->CreateObject("OnYoutubeSubscribeBy", page)->AddComponent<engine::Button>();
  auto* signIn = eng->CreateObject("SignInGoogle", page)->AddComponent<engine::Button>();
  fc->subscribeYT = subscribe;
  fc->signInG = signIn;
  for (int i = 0; i < 6; ++i) fc->youTubeVideoUrl[i] = "https://www.youtube.com/watch?v=video" + std::to_string(i) + "xyz";
  // Saved before the page's first frame, which is when the page turns off the button of a credit
  // already taken.
  sdk::ZoAllCalls::SetIsSignInGoogleCreditGet("true");
  Frames(1);
  EXPECT_FALSE(signIn->IsInteractable());
  EXPECT_TRUE(subscribe->IsInteractable());

  fc->OnYoutubeSubscribeBy();
  ComeBackFromBrowser(1);
  EXPECT_EQ(LastToast(), "Must subscribe to channel, Try Again");
  EXPECT_EQ(GameData::GetCoins(), 100);
  // Here the second quick return pays the 1000 coins and disables the button, whereas the facade's
  // version of this flow only marks the channel as subscribed.
  fc->OnYoutubeSubscribeBy();
  ComeBackFromBrowser(1);  // any earlier quick return this run counts
  EXPECT_EQ(GameData::GetCoins(), 1100);
  EXPECT_FALSE(subscribe->IsInteractable());

  // Ten seconds is too short for a video and 25 is enough. Each full view adds 50, so the balance
  // goes from 1100 to 1150 and then 1200.
  fc->WatchYouTubeVideo();
  ComeBackFromBrowser(10);
  EXPECT_EQ(LastToast(), "Must watch a video, Try again");
  EXPECT_EQ(GameData::GetCoins(), 1100);
  for (int i = 1; i <= 2; ++i) {  // no guard: it can be earned again
    fc->WatchYouTubeVideo();
    ComeBackFromBrowser(25);
    EXPECT_EQ(GameData::GetCoins(), 1100 + 50 * i);
    EXPECT_EQ(LastToast(), "You just rewarded 50 coins for subscribing our channel");
  }
  const auto& urls = engine::OpenedUrls();
  // Two channel pages and three videos were opened, so index 2 is the first video. Comparing only
  // the common prefix accepts whichever of the six addresses was picked.
  ASSERT_EQ(urls.size(), 5u);
  EXPECT_EQ(urls[2].rfind("https://www.youtube.com/watch?v=video", 0), 0u);
}

TEST_F(FreeCreditsTest, ShareSheetShowsAndCopiesTheText) {
  // Without interaction the sheet closes by itself within a few frames and copies its text, so no
  // button press is needed.
  sheet->SetInteractive(false);
  facade->Share();
  EXPECT_TRUE(sheet->IsOpen());
  ASSERT_NE(eng->Find("ShareDialog"), nullptr);
  Frames(2);
  EXPECT_FALSE(sheet->IsOpen());
  // The link is built from the applicationIdentifier set in SetUp and comes before the message.
  EXPECT_EQ(sheet->LastCopied(),
            "https://play.google.com/store/apps/details?id=com.lanternrail.game\n"
            "Try this awesome game,  I am Enjoying a lot playing this game with friends ");
  EXPECT_EQ(LastToast(), "Share text copied to the clipboard");
}

TEST_F(FreeCreditsTest, ShareWithoutAUsablePictureStillOpens) {
  // A texture without pixels must cost only the picture: the sheet opens and the card has no
  // picture element. The 8 by 8 texture below shows that the element does appear otherwise.
  sdk::ZoFacebook::instance->icon = std::make_shared<engine::Texture2D>();  // no pixels
  facade->OnWhatsAppShare();
  EXPECT_TRUE(sheet->IsOpen());
  EXPECT_EQ(eng->Find("VendorOverlay/ShareDialog/card/picture"), nullptr);
  sheet->PressClose();
  Frames(1);
  sdk::ZoFacebook::instance->icon = engine::Texture2D::Make(8, 8);
  facade->OnWhatsAppShare();
  EXPECT_NE(eng->Find("VendorOverlay/ShareDialog/card/picture"), nullptr);
}

TEST_F(FreeCreditsTest, LinksGoThroughTheAllowList) {
  engine::SetUrlOpener(nullptr);
  std::vector<std::string> launched;
  // The opener sits behind the address check, so launched receives only what passed. The
  // javascript and file addresses never arrive, which leaves the rate link and the page link.
  engine::SetUrlOpener([&](const std::string& u) {
    launched.push_back(u);
    return true;
  });
  facade->OnRate();
  facade->LikeFBPage();
  sdk::ZoAds::facebookPage = "javascript:alert(1)";
  facade->LikeFBPage();
  sdk::ZoAds::youTubeSubUrl = "file:///etc/passwd";
  facade->OnYoutubeSubscribeClick();
  ASSERT_EQ(launched.size(), 2u);
  EXPECT_NE(launched[0].find("com.lanternrail.game"), std::string::npos);
  EXPECT_EQ(launched[1], "https://play.google.com/store/apps/dev?id=1234567890123456789");
}

// The delay is drawn anew for each call, so several runs are made and both ends of the range are
// checked in each.
TEST_F(FreeCreditsTest, ShowAdAtWaitsARandomTimeInItsRange) {
  for (int run = 0; run < 5; ++run) {
    SCOPED_TRACE(run);
    size_t before = Shown();
    facade->ShowAdAt("Null", 1.45f, 1.65f);
    // At 1.4 s the shortest possible wait of 1.45 s is not over, so no ad may have appeared yet.
    Run(1.4);
    EXPECT_EQ(Shown(), before);
    for (int i = 0; i < 14; ++i) Frame(0.02);  // to 1.68 s
    EXPECT_EQ(Shown(), before + 1);
    Frames(3);
  }
}

TEST_F(FreeCreditsTest, FacadeWithoutItsTargets) {
  // The facade forwards to these objects. With them gone, its actions must do nothing and its
  // queries must answer null or false.
  eng->Destroy(sdk::ZoFacebook::instance.Get());
  eng->Destroy(sdk::ZoInApp::instance.Get());
  Frames(1);
  facade->Share();
  facade->PurchaseItem(2);
  facade->PurchaseItem(std::string("noadspack"));
  facade->InitStore();
  Frames(3);
  EXPECT_FALSE(sheet->IsOpen());
  EXPECT_EQ(facade->GetFbProfileImage(), nullptr);
  EXPECT_FALSE(facade->IsConnectedWithFacebook());
  EXPECT_FALSE(facade->IsAdsDisable());
  eng->Destroy(sdk::ZoAdController::instance.Get());
  Frames(1);
  // The flag is static and stays set without a controller, so the false answer below shows that
  // the facade checks for the controller first.
  sdk::ZoAdController::IsAdsdisable = true;
  EXPECT_FALSE(facade->IsAdsDisable());  // no controller: false
  facade->ShowBanner();
  facade->GiveRewards();
  facade->ShowAdAt("levelCom", 0, 0);
  Frames(3);
  EXPECT_EQ(Shown(), 0u);
}

}  // namespace
}  // namespace sdktest
