// Real-money purchases from the two menus' stores through the running services layer and the
// purchase dialog: every product the shipped store lists is sold by a button that says what it
// grants, and buying it grants exactly that. Nothing else can be bought.
#include <set>
#include <string>
#include <vector>

#include "content/sdk/GameWiring.h"
#include "packages/androidutils/AndroidUtils.h"
#include "packages/purchasing/Purchasing.h"
#include "sdk/SdkSettings.h"
#include "sdk/ZoAdController.h"
#include "sdk/ZoInApp.h"
#include "sdk/GameCallbacks.h"
#include "tests/game/frontend/MenuFixture.h"

namespace fronttest {
namespace {

// Runs the menus against the real services layer instead of recorded hooks. The settings are
// shared by the whole program, so they are filled before the base fixture starts and cleared after
// it has ended.
struct StorePurchasesTest : MenuFixture {
  void SetUp() override {
    // The shipped settings, no configuration server, and a dialog that waits for its buttons.
    sdk::SdkSettings::Load(std::string(LR_SOURCE_DIR) + "/content/config/settings.json", "");
    sdk::SdkSettings::Set("xmlUrlAndroid", "http://127.0.0.1:9/mobilegames/datagames/selectgamecontroller.php");
    sdk::SdkSettings::Set("imagePathUrl", "http://127.0.0.1:9/mobilegames/datagames/imgads/");
    sdk::SdkSettings::Set("headlessPurchaseAnswer", "wait");
    MenuFixture::SetUp();
  }
  void TearDown() override {
    MenuFixture::TearDown();
    sdk::SdkSettings::Clear();
  }
  // A new run with the program's wiring between the menus and the layer.
  void Start(const std::string& scene) {
    // The order matters: the new run comes first, then the wiring, and both stand before the scene
    // loads and its controllers begin to call the layer. Resetting the toasts lets a test compare
    // the complete list with what its own purchase showed.
    Fresh();
    content::WireGameToServices();
    androidutils::AndroidUtils::Reset();
    RewardNotDue();
    Load(scene);
    // The purchase layer becomes ready some frames after the load. The loop steps until then but
    // gives up after 300 frames, and the ASSERT below reports that.
    for (int i = 0; i < 300 && !(sdk::ZoInApp::instance && sdk::ZoInApp::instance->IsInitialized()); ++i) eng->Step(kDt);
    ASSERT_TRUE(sdk::ZoInApp::instance && sdk::ZoInApp::instance->IsInitialized());
    Run(0.8);
  }
  // The wait lets the page opened by this press settle before the next one.
  void Press(const std::string& path) {
    Tap(path);
    Run(1.2);
  }
  std::vector<std::string> Toasts() {
    std::vector<std::string> t;
    for (const auto& r : androidutils::AndroidUtils::ToastsShown()) t.push_back(r.text);
    return t;
  }
  // Compares whole lines, so a message that merely contains the text does not count.
  bool Logged(const std::string& line) {
    for (const auto& l : LogLines())
      if (l == line) return true;
    return false;
  }
};

// Follows each product from the shipped listing to its grant: the tile's text, the price on the
// button, the title in the dialog, and what is stored after paying.
TEST_F(StorePurchasesTest, EveryListedProductIsSoldWithTheGrantItsButtonStates) {
  struct Sale {
    const char* product;
    const char* scene;
    std::vector<std::string> road;  // presses that open the store
    const char* button;
    const char* title;  // the listing the dialog shows
    const char* tileText;  // what the button's tile says it grants
  };
  const std::vector<Sale> sales = {
      {"noadspack", "MenuClassic", {"OnShop"}, "PurchaseItem1", "No Ads", "No Ads"},
      {"unlockalllevels", "MenuClassic", {"OnShop"}, "PurchaseItem2", "Unlock All Levels", "All Levels"},
      {"unlockallcars", "MenuClassic", {"OnShop"}, "PurchaseItem3", "Unlock All Locomotives", "All Locos"},
      {"coinspack1", "MenuPages", {"OnPlayBtn", "OnStoreClick"}, "On20GemPack", "20 Gems", "20"},
      {"coinspack2", "MenuPages", {"OnPlayBtn", "OnStoreClick"}, "On200GemPack", "200 Gems", "200"},
  };
  // The shipped store lists these products and no others.
  std::set<std::string> listed;
  // The sets are compared whole, so a product added to the settings without a row here fails, and
  // so does a row whose product is gone.
  nlohmann::json products = sdk::SdkSettings::GetObject("storeProducts");
  for (auto it = products.begin(); it != products.end(); ++it) listed.insert(it.key());
  std::set<std::string> sold;
  for (const Sale& s : sales) sold.insert(s.product);
  EXPECT_EQ(listed, sold);

  for (const Sale& s : sales) {
    SCOPED_TRACE(s.product);
    Start(s.scene);
    for (const auto& p : s.road) Press(p);
    Object* button = Find(s.button);
    ASSERT_NE(button, nullptr);
    std::string tile;
    // The amount is not part of the button but stands beside it under the same parent; the price
    // label lies inside the button.
    app::ReadText(button->Parent()->Find("amount"), tile);
    EXPECT_EQ(tile, s.tileText);
    std::string price;
    app::ReadText(button->Find("label"), price);
    EXPECT_EQ(price.front(), '$') << "the button shows the listed price";
    Tap(s.button);
    Run(0.2);
    auto& shop = purchasing::DesktopStore::Current();
    ASSERT_TRUE(shop.DialogUp());
    std::string title;
    app::ReadText(Find("product"), title);
    EXPECT_EQ(title, s.title);
    // Read while the dialog is still open, so the gem check below measures what paying adds and
    // not what the store held before.
    int gems = GameData::GetTotalGems();
    ASSERT_TRUE(app::TapObject(Find("BuyButton"), title));
    Run(0.3);
    EXPECT_FALSE(shop.DialogUp());
    EXPECT_EQ(store->GetInt("NoAds", 0), 1) << "every purchase ends the ad breaks";
    std::string p = s.product;
    if (p == "noadspack") {
      EXPECT_EQ(store->GetString("IsProduct1Purchased", ""), "true");
    } else if (p == "unlockalllevels") {
      for (int n = 1; n <= 20; ++n) EXPECT_TRUE(GameData::IsLevelUnLock(n)) << n;
      EXPECT_EQ(Toasts(), (std::vector<std::string>{"Successfully Unlock all Levels, Thanks you!"}));
    } else if (p == "unlockallcars") {
      for (int n = 1; n <= 9; ++n) EXPECT_TRUE(GameData::IsTrainUnlock(n)) << n;
      EXPECT_EQ(Toasts(), (std::vector<std::string>{"Successfully Unlock all Coasters, Thanks you!"}));
    } else {
      // The stored total and the number on the page must both move, as the page has to refresh its
      // text after the grant.
      int pack = p == "coinspack1" ? 20 : 200;
      EXPECT_EQ(GameData::GetTotalGems(), gems + pack);
      EXPECT_EQ(TextOf("gemsTxt"), std::to_string(gems + pack));
    }
  }
}

// Items 6, 7 and 8 have no listed product. The request must end in the log line without a dialog.
TEST_F(StorePurchasesTest, CoinPacksWithoutAGrantCannotBeBought) {
  Start("MenuClassic");
  for (int item : {6, 7, 8}) {
    SCOPED_TRACE(item);
    // Cleared for each item, or the line left by item 6 would satisfy the check for 7 and 8.
    ClearLog();
    sdk::ZoInApp::instance->PurchaseItem(item);
    Run(0.2);
    EXPECT_FALSE(purchasing::DesktopStore::Current().DialogUp());
    EXPECT_TRUE(Logged("BuyProductID: FAIL. Not purchasing product, either is not found or is not available for purchase"));
  }
  // A completed purchase sets this flag, so 0 shows that none of the three went through.
  EXPECT_EQ(store->GetInt("NoAds", 0), 0);
}

// The classic menu is loaded, not the page scene whose store sells these packs, so the purchase
// callback has to add the gems to the stored total by itself: 3 + 200 = 203, then 223.
TEST_F(StorePurchasesTest, GemPackFinishedAwayFromThePageStoreIsStillDelivered) {
  Start("MenuClassic");
  GameData::SetGems(3);
  auto& cb = sdk::GameCallbacks::Get().menuOnCallBackPurchasedItem;
  ASSERT_TRUE(cb);
  cb(game::PagesController::kItem200GemPack);
  EXPECT_EQ(GameData::GetTotalGems(), 203);
  cb(game::PagesController::kItem20GemPack);
  EXPECT_EQ(GameData::GetTotalGems(), 223);
  // These numbers are not gem packs, and the same callback must leave the total at 223 for them.
  for (int item : {1, 6, 7, 8}) cb(item);
  EXPECT_EQ(GameData::GetTotalGems(), 223);
}

}  // namespace
}  // namespace fronttest
