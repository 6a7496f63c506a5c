// The classic menu's store: the coin videos and the one dispatcher every watched video comes
// back to, the unlock-all purchases and their grants, and the social-page visit that pays only
// after a long enough time away.
#include <string>
#include <vector>

#include "engine/os/OS.h"
#include "game/frontend/LevelButton.h"
#include "tests/game/frontend/MenuFixture.h"

namespace fronttest {
namespace {

using game::Menu;

struct MenuStoreTest : MenuFixture {
  Menu* m = nullptr;
  std::vector<int> bought;
  std::vector<std::string> opened;
  bool refuseUrls = false;

  void SetUp() override {
    MenuFixture::SetUp();
    SetUrlOpener([this](const std::string& url) {
      opened.push_back(url);
      return !refuseUrls;
    });
  }
  void TearDown() override {
    SetUrlOpener(nullptr);
    SetIsEditor(false);
    MenuFixture::TearDown();
  }
  // The menu with the services seam recorded, rewarded videos on and a store to buy from.
  void Open() {
    RecordServices();
    auto& h = game::services::CurrentHooks();
    h.showRewardedVideo = [] { return true; };
    h.purchaseItem = [this](int i) { bought.push_back(i); };
    h.socialPageUrl = [] { return std::string("https://example.org/lantern-rail-works"); };
    RewardNotDue();
    Load("MenuClassic");
    m = Menu::instance.Get();
    ASSERT_NE(m, nullptr);
    Run(0.6);
  }
  void Press(const std::string& path) {
    Tap(path);
    Run(1.0);
  }
  std::vector<std::string> Toasts() const {
    std::vector<std::string> t;
    for (const auto& a : asks)
      if (a.what.rfind("toast ", 0) == 0) t.push_back(a.what.substr(6));
    return t;
  }
  void AwayFor(double seconds) {
    eng->PostFocus(false);
    Run(seconds);
    eng->PostFocus(true);
    eng->Step(kDt);
  }
};

TEST_F(MenuStoreTest, CoinOffersPayOnceTheirLastVideoIsWatched) {
  struct Offer {
    const char* button;
    const char* rewardType;
    int videos;
    int coins;
  };
  const Offer offers[] = {
      {"OnWatchToGetCoins", "Coins", 1, 500},
      {"WatchToGet1000", "Coins1000", 1, 1000},
      {"ContinousWatch3Time", "Coins3X", 3, 1500},
      {"ContinousWatch5Time", "Coins5X", 5, 4000},
  };
  for (const Offer& o : offers) {
    SCOPED_TRACE(o.button);
    Fresh();
    GameData::SetCoins(100);
    Open();
    Press("OnShop");
    asks.clear();
    Tap(o.button);
    EXPECT_EQ(m->rewardType, o.rewardType);
    for (int k = 1; k <= o.videos; ++k) {
      // One video at a time: the next is asked for only when the last one was watched.
      EXPECT_EQ(Count("giveRewardsByVideo"), k);
      EXPECT_EQ(GameData::GetCoins(), 100);
      EXPECT_FALSE(m->page_successGetCoins->ActiveSelf());
      m->OnCallBackVideo();
    }
    EXPECT_EQ(Count("giveRewardsByVideo"), o.videos) << "no video is asked for after the payment";
    EXPECT_EQ(GameData::GetCoins(), 100 + o.coins);
    EXPECT_EQ(m->coins->text, std::to_string(100 + o.coins));
    EXPECT_TRUE(m->page_successGetCoins->ActiveSelf());
    EXPECT_TRUE(m->fadeObj_Popups->ActiveSelf());
    EXPECT_EQ(Count("showExitPage"), 1) << "the pop-up brings its promotion view";
    EXPECT_EQ(m->watchCount, 0);
    EXPECT_EQ(m->rewardType, o.rewardType) << "the offer stays pending after its payment";
  }
}

TEST_F(MenuStoreTest, DispatcherEdgeCases) {
  Open();
  GameData::SetCoins(0);
  // No pending offer, or one the menu does not know: a watched video pays nothing.
  for (const char* type : {"", "Gems", "coins"}) {
    m->rewardType = type;
    m->OnCallBackVideo();
    EXPECT_EQ(GameData::GetCoins(), 0) << type;
    EXPECT_FALSE(m->page_successGetCoins->ActiveSelf()) << type;
  }
  // "Coins" left over from an earlier offer pays again for every further video.
  m->OnWatchToGetCoins();
  m->OnCallBackVideo();
  m->OnCallBackVideo();
  EXPECT_EQ(GameData::GetCoins(), 1000);
  // A multi-video offer counts afresh whatever an unfinished locomotive offer had counted.
  m->watchCount = 2;
  m->ContinousWatch3Time();
  EXPECT_EQ(m->watchCount, 0);
  m->OnCallBackVideo();
  m->OnCallBackVideo();
  EXPECT_EQ(GameData::GetCoins(), 1000);
  EXPECT_EQ(m->watchCount, 2);
  m->OnCallBackVideo();
  EXPECT_EQ(GameData::GetCoins(), 2500);
  EXPECT_EQ(m->watchCount, 0);
  // The single-video offers leave the counter alone.
  m->watchCount = 3;
  m->WatchToGet1000();
  EXPECT_EQ(m->watchCount, 3);
}

TEST_F(MenuStoreTest, StoreButtonsAskTheFacadeForTheirItems) {
  Open();
  Press("OnShop");
  for (const char* b : {"PurchaseItem1", "PurchaseItem2", "PurchaseItem3"}) Press(b);
  EXPECT_EQ(bought, (std::vector<int>{1, 2, 3}));
  // Nothing is granted before the store reports the purchase.
  EXPECT_FALSE(GameData::IsLevelUnLock(2));
  EXPECT_FALSE(GameData::IsTrainUnlock(2));
  EXPECT_TRUE(Toasts().empty());
  // Inside the editor there is no store: the grant is tried at once.
  SetIsEditor(true);
  m->PurchaseItem(2);
  EXPECT_EQ(bought.size(), 3u);
  EXPECT_TRUE(GameData::IsLevelUnLock(20));
}

TEST_F(MenuStoreTest, OwnedPurchaseSaysSoAndTakesNoPress) {
  store->SetString("IsProduct2Purchased", "true");
  Open();
  Press("OnShop");
  auto label = [this](const char* button) {
    std::string t;
    Object* b = Find(button);
    if (b) app::ReadText(b->Find("label"), t);
    return t;
  };
  EXPECT_EQ(label("PurchaseItem2"), "Owned");
  EXPECT_NE(label("PurchaseItem3"), "Owned");
  EXPECT_FALSE(label("PurchaseItem3").empty());
  Press("PurchaseItem2");
  Press("PurchaseItem3");
  EXPECT_EQ(bought, (std::vector<int>{3}));
}

TEST_F(MenuStoreTest, AllLevelsPurchaseOpensEveryLevelButton) {
  Open();
  Press("OnPlay");
  m->OnCallBackPurchasedItem(Menu::kItemAllLevels);
  for (int n = 0; n <= 24; ++n) EXPECT_EQ(store->GetString("Is" + std::to_string(n) + "UnLock", ""), "true") << n;
  EXPECT_EQ(store->GetString("Is25UnLock", ""), "");
  auto buttons = eng->ActiveScene().FindObjectsOfType<game::LevelButton>(true);
  ASSERT_EQ(buttons.size(), 20u);
  for (auto* b : buttons) {
    EXPECT_TRUE(b->playObj->ActiveSelf()) << b->levelNo;
    EXPECT_FALSE(b->lockObj->ActiveSelf()) << b->levelNo;
  }
  EXPECT_EQ(Toasts(), (std::vector<std::string>{"Successfully Unlock all Levels, Thanks you!"}));
  EXPECT_TRUE(m->successfullyUnlockLevel->gameObject->ActiveSelf());
  EXPECT_FALSE(GameData::IsTrainUnlock(2));
  // Bought again (or restored): the same flags, the same toast, nothing else.
  m->OnCallBackPurchasedItem(Menu::kItemAllLevels);
  EXPECT_EQ(Toasts().size(), 2u);
}

TEST_F(MenuStoreTest, AllLocomotivesPurchaseRefreshesThePageAndHidesTheModels) {
  Open();
  Press("OnPlay");
  Press("Level1");
  Key("Right");
  Run(0.7);
  ASSERT_EQ(m->currentTrain, 2);
  ASSERT_TRUE(m->train_LockButton->ActiveSelf());
  m->OnCallBackPurchasedItem(Menu::kItemAllTrains);
  for (int n = 0; n <= 9; ++n) EXPECT_EQ(store->GetString("IsTrainUnlock" + std::to_string(n), ""), "true") << n;
  EXPECT_TRUE(m->train_UnlockBtn->ActiveSelf());
  EXPECT_FALSE(m->train_LockButton->ActiveSelf());
  EXPECT_FALSE(m->watchToUnlockTrain->ActiveSelf());
  for (size_t n = 0; n < m->karts.size(); ++n)
    if (m->karts[n]) EXPECT_FALSE(m->karts[n]->ActiveSelf()) << n;
  EXPECT_EQ(Toasts(), (std::vector<std::string>{"Successfully Unlock all Coasters, Thanks you!"}));
  EXPECT_TRUE(m->successfullyUnlockCoaster->gameObject->ActiveSelf());
  EXPECT_FALSE(GameData::IsLevelUnLock(2));
}

TEST_F(MenuStoreTest, AllLocomotivesBoughtInTheStoreLeaveTheLocomotivePageAway) {
  Open();
  Vec3 view = m->camObj->LocalPosition();
  Press("OnShop");
  m->OnCallBackPurchasedItem(Menu::kItemAllTrains);
  Run(1.0);
  EXPECT_TRUE(GameData::IsTrainUnlock(5));
  EXPECT_EQ(m->currentPage, "Store");
  EXPECT_EQ(m->nextTrain_TS->LocalScale().x, 0) << "no locomotive arrow over the store";
  EXPECT_EQ(m->preTrain_TS->LocalScale().x, 0);
  EXPECT_NEAR(Distance(m->camObj->LocalPosition(), view), 0, 1e-3) << "the camera keeps the station view";
}

TEST_F(MenuStoreTest, OtherItemsGrantNothingInTheMenu) {
  Open();
  GameData::SetCoins(50);
  for (int item : {0, Menu::kItemNoAds, 4, 8, 9, -1}) m->OnCallBackPurchasedItem(item);
  EXPECT_EQ(GameData::GetCoins(), 50);
  EXPECT_FALSE(GameData::IsLevelUnLock(2));
  EXPECT_FALSE(GameData::IsTrainUnlock(2));
  EXPECT_TRUE(Toasts().empty());
  EXPECT_FALSE(m->successfullyUnlockLevel->gameObject->ActiveSelf());
  EXPECT_FALSE(m->successfullyUnlockCoaster->gameObject->ActiveSelf());
}

TEST_F(MenuStoreTest, SocialPageVisitPaysAfterEightSecondsAway) {
  struct Visit {
    double away;
    int coins;
  };
  for (const Visit& v : {Visit{7.9, 0}, Visit{8.0, 1000}, Visit{30, 1000}}) {
    SCOPED_TRACE(v.away);
    Fresh();
    opened.clear();
    Open();
    Press("OnShop");
    Tap("OnFbLike");
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/lantern-rail-works"}));
    EXPECT_TRUE(m->isFacebookLikeIn);
    // The visit is judged on the return: going away alone pays nothing.
    eng->PostFocus(false);
    Run(v.away);
    EXPECT_EQ(GameData::GetCoins(), 0);
    eng->PostFocus(true);
    eng->Step(kDt);
    EXPECT_EQ(GameData::GetCoins(), v.coins);
    EXPECT_EQ(m->page_successGetCoins->ActiveSelf(), v.coins > 0);
    EXPECT_EQ(m->coins->text, std::to_string(v.coins));
    EXPECT_FALSE(m->isFacebookLikeIn);
    // Whatever the first return paid, the next one pays nothing.
    AwayFor(10);
    EXPECT_EQ(GameData::GetCoins(), v.coins);
  }
}

TEST_F(MenuStoreTest, SocialPageThatDoesNotOpenLeavesNoVisitToPay) {
  Open();
  refuseUrls = true;
  m->OnFbLike();
  EXPECT_FALSE(m->isFacebookLikeIn);
  AwayFor(10);
  EXPECT_EQ(GameData::GetCoins(), 0);
  // No address in the settings: a log line, nothing opened, nothing pending.
  refuseUrls = false;
  opened.clear();
  game::services::CurrentHooks().socialPageUrl = nullptr;
  ClearLog();
  m->OnFbLike();
  EXPECT_TRUE(opened.empty());
  EXPECT_FALSE(m->isFacebookLikeIn);
  bool logged = false;
  for (const auto& l : LogLines()) logged |= l.find("social page") != std::string::npos;
  EXPECT_TRUE(logged);
  AwayFor(10);
  EXPECT_EQ(GameData::GetCoins(), 0);
}

}  // namespace
}  // namespace fronttest
