// The page controller's store: the arrows between its two item sets, the 5-gem exchange and its
// message, and the gem packs bought through the facade and granted by their pack number.
#include <string>
#include <vector>

#include "tests/game/frontend/MenuFixture.h"

namespace fronttest {
namespace {

using game::PagesController;

// Opens the store the way a player does, from the main page over the level page. Purchases end in
// the list bought, so nothing is paid or granted unless a test reports it.
struct PagesStoreTest : MenuFixture {
  PagesController* pc = nullptr;
  std::vector<int> bought;
  void Open() {
    RecordServices();
    // Set after RecordServices, so that this hook is the one in place when the scene loads.
    game::services::CurrentHooks().purchaseItem = [this](int i) { bought.push_back(i); };
    RewardNotDue();
    Load("MenuPages");
    pc = PagesController::instance.Get();
    ASSERT_NE(pc, nullptr);
    Run(0.8);
    Tap("OnPlayBtn");
    Run(1.0);
    Tap("OnStoreClick");
    Run(1.2);
    ASSERT_EQ(pc->currentPage, "Store");
    // Forgets the requests made on the way here; a test's counts cover its own presses.
    asks.clear();
  }
};

// One set and one arrow show at a time, and each press swaps both. OnShare stands for the second
// set's items, On20GemPack for the first's.
TEST_F(PagesStoreTest, ArrowsSwitchBetweenTheTwoItemSets) {
  Open();
  EXPECT_TRUE(pc->set1->ActiveSelf());
  EXPECT_FALSE(pc->set2->ActiveSelf());
  EXPECT_TRUE(Shown("OnNextSet"));
  EXPECT_FALSE(Shown("OnPreviousSet"));
  Tap("OnNextSet");
  EXPECT_FALSE(pc->set1->ActiveSelf());
  EXPECT_TRUE(pc->set2->ActiveSelf());
  EXPECT_FALSE(Shown("OnNextSet"));
  EXPECT_TRUE(Shown("OnPreviousSet"));
  EXPECT_TRUE(Shown("OnShare"));
  Tap("OnPreviousSet");
  EXPECT_TRUE(pc->set1->ActiveSelf());
  EXPECT_FALSE(pc->set2->ActiveSelf());
  EXPECT_TRUE(Shown("On20GemPack"));
}

TEST_F(PagesStoreTest, ExchangeTakesFiveGemsForTwoHundredDollars) {
  struct Case {
    int gems;
    int gemsAfter, dollarsAfter;
    bool message;
  };
  // One gem short changes nothing. 5 gems become 0 and 12 become 7, and both times 50 dollars grow
  // to 250.
  for (const Case& c : {Case{4, 4, 50, false}, Case{5, 0, 250, true}, Case{12, 7, 250, true}}) {
    SCOPED_TRACE(c.gems);
    Fresh();
    GameData::SetGems(c.gems);
    GameData::SetDollar(50);
    Open();
    Tap("TwoHundredCoinsBuy");
    EXPECT_EQ(GameData::GetTotalGems(), c.gemsAfter);
    EXPECT_EQ(GameData::GetTotalDollar(), c.dollarsAfter);
    EXPECT_EQ(pc->gemsTxt->text, std::to_string(c.message ? c.gemsAfter : c.gems));
    EXPECT_EQ(pc->dollarTxt->text, std::to_string(c.dollarsAfter));
    EXPECT_EQ(pc->messageUnlockPanel->gameObject->ActiveSelf(), c.message);
    EXPECT_EQ(Count("showExitPage"), c.message ? 1 : 0);
    if (c.message) EXPECT_EQ(pc->messageUnlockPanel->msg->text, "Awesome!\nYou are RICH now");
  }
}

TEST_F(PagesStoreTest, GemPacksAreBoughtAsItemsFourAndFiveAndGrantedByPack) {
  Open();
  Tap("On20GemPack");
  Tap("On200GemPack");
  EXPECT_EQ(bought, (std::vector<int>{PagesController::kItem20GemPack, PagesController::kItem200GemPack}));
  EXPECT_EQ(GameData::GetTotalGems(), 0) << "nothing before the store reports the purchase";
  struct Grant {
    int pack;
    int gems;
  };
  int total = 0;
  // Grants go by pack number, not by the item number used for buying. The total climbs to 20, then
  // 220, and the unknown packs 0, 3, 4 and -1 leave it there.
  for (const Grant& g : {Grant{1, 20}, Grant{2, 200}, Grant{0, 0}, Grant{3, 0}, Grant{4, 0}, Grant{-1, 0}}) {
    SCOPED_TRACE(g.pack);
    pc->ItemPurchaseSuccessfully(g.pack);
    total += g.gems;
    EXPECT_EQ(GameData::GetTotalGems(), total);
    EXPECT_EQ(pc->gemsTxt->text, std::to_string(total));
  }
}

}  // namespace
}  // namespace fronttest
