// Purchases through the facade and the desktop store: grants, owned flags, "NoAds", refusals,
// the store's failures and restore.
#include "engine/ui/Button.h"
#include "packages/purchasing/Purchasing.h"
#include "sdk/ZoInApp.h"
#include "tests/sdk/SdkFixture.h"

using sdk::ZoInApp;

namespace sdktest {
namespace {

// Follows purchases from the facade through ZoInApp to the desktop store and back to the game's
// callbacks, which record item numbers in menuItems and levelItems. SetUp prepares the store and
// the callbacks but does not start the layer; Boot does that, so a test can still change the
// store's configuration in between. Buy then requests an item and steps the frames in which the
// store answers. Lasting results are read from the saved keys through IsProductPurchased and
// IsNoAdsPurchased.
class PurchasesTest : public SdkWorld {
 protected:
  purchasing::DesktopStore* shop = nullptr;
  std::vector<int> menuItems, levelItems;
  sdk::ZoAllCalls* facade = nullptr;

  void SetUp() override {
    SdkWorld::SetUp();
    // The engine owns the store, so this pointer is valid only until TearDown resets the engine;
    // SetUp takes a new one.
    shop = eng->AddSystem(std::make_unique<purchasing::DesktopStore>(false));
    // Some tests call TearDown and SetUp again on the same fixture object, and items from the
    // previous round would otherwise still be listed.
    menuItems.clear();
    levelItems.clear();
    // Only these four products are sold. Item 5 is left out on purpose of the catalogue that
    // RequestsThatBuyNothing relies on.
    purchasing::StoreConfig cfg;
    for (const char* id : {"noadspack", "unlockalllevels", "unlockallcars", "coinspack1"})
      cfg.catalogue[id] = {id, "$0.99"};
    shop->Configure(cfg);
    // Must follow SdkWorld::SetUp, which resets all callbacks. SdkWorld::TearDown clears them
    // again, so the captured pointer to this fixture is not kept past the test.
    auto& cb = sdk::GameCallbacks::Get();
    cb.menuOnCallBackPurchasedItem = [this](int n) { menuItems.push_back(n); };
    cb.gameManagerOnCallBackPurchasedItem = [this](int n) { levelItems.push_back(n); };
  }
  void Boot() {
    StartLayer(ConfigText("levelCom:ad", "i:0|v:0"));
    facade = sdk::ZoAllCalls::instance.Get();
    ASSERT_TRUE(ZoInApp::instance->IsInitialized());
  }
  void Buy(int no) {
    facade->PurchaseItem(no);
    Frames(3);
  }
};

TEST_F(PurchasesTest, EachItemsGrant) {
  // The owned column is what IsProductPurchased must say afterwards. Item 4 is a consumable: it is
  // granted and turns ads off like the others, but leaves no owned flag.
  struct {
    int item;
    bool owned;
  } cases[] = {{1, true}, {2, true}, {3, true}, {4, false}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.item);
    // A new world has an empty save. Without it the NoAds key written for item 1 would make the
    // check pass for items 2 to 4 whatever they did.
    TearDown();
    SetUp();
    Boot();
    engine::ClearLog();
    Buy(k.item);
    EXPECT_EQ(menuItems, std::vector<int>{k.item});
    EXPECT_EQ(levelItems, std::vector<int>{k.item});
    EXPECT_TRUE(sdk::ZoAdController::IsNoAdsPurchased());
    EXPECT_EQ(ZoInApp::IsProductPurchased(k.item), k.owned);
    EXPECT_TRUE(engine::LogContains("Purchasing product asychronously: '"));
    // Interstitials stop after any purchase.
    sdk::ZoAdController::instance->ShowAd("levelCom");
    Frames(2);
    // Boot sets levelCom to "ad" with zero intervals, so an interstitial would appear here if the
    // purchase had not stopped it.
    EXPECT_EQ(Shown(), 0u);
  }
}

TEST_F(PurchasesTest, ConsumablesCanBeBoughtAgainNonConsumablesNot) {
  Boot();
  Buy(4);
  Buy(4);
  EXPECT_EQ(menuItems, (std::vector<int>{4, 4}));
  EXPECT_FALSE(engine::Prefs::HasKey("IsProduct4Purchased"));
  Buy(2);
  // Drops the lines of the first purchase. The missing "Purchasing product" line below then shows
  // that the second request was refused before it reached the store.
  engine::ClearLog();
  Buy(2);
  EXPECT_EQ(menuItems, (std::vector<int>{4, 4, 2}));
  ASSERT_FALSE(androidutils::AndroidUtils::ToastsShown().empty());
  EXPECT_EQ(androidutils::AndroidUtils::ToastsShown().back().text, "Already Purchased");
  EXPECT_FALSE(shop->DialogUp());
  EXPECT_FALSE(engine::LogContains("Purchasing product"));
}

TEST_F(PurchasesTest, RequestsThatBuyNothing) {
  Boot();
  // None of these numbers belongs to an item, so no callback may run.
  for (int no : {0, 9, -1}) facade->PurchaseItem(no);
  Frames(3);
  EXPECT_TRUE(menuItems.empty());
  // Coin packs the store does not sell (they would grant nothing).
  engine::ClearLog();
  facade->PurchaseItem(5);
  Frames(3);
  EXPECT_TRUE(engine::LogContains(
      "BuyProductID: FAIL. Not purchasing product, either is not found or is not available for purchase"));
  // This overload takes a product identifier instead of an item number; an identifier the store
  // does not know must grant nothing either.
  facade->PurchaseItem(std::string("nosuchproduct"));
  Frames(3);
  EXPECT_TRUE(menuItems.empty());
  EXPECT_FALSE(sdk::ZoAdController::IsNoAdsPurchased());
}

TEST_F(PurchasesTest, CancelledAndDeclinedPurchasesGrantNothing) {
  for (const char* answer : {"cancel", "decline"}) {
    SCOPED_TRACE(answer);
    TearDown();
    SetUp();
    // Copying the present configuration keeps the catalogue; only the answer changes, and it is
    // set before Boot starts the layer.
    purchasing::StoreConfig cfg = shop->Config();
    cfg.headlessAnswer = answer;
    shop->Configure(cfg);
    Boot();
    Buy(2);
    EXPECT_TRUE(menuItems.empty());
    EXPECT_FALSE(ZoInApp::IsProductPurchased(2));
    EXPECT_FALSE(sdk::ZoAdController::IsNoAdsPurchased());
    // The store's answer decides the logged reason: "cancel" gives UserCancelled and "decline"
    // gives PaymentDeclined. Item 2 is the product unlockalllevels.
    std::string reason = std::string(answer) == "cancel" ? "UserCancelled" : "PaymentDeclined";
    EXPECT_TRUE(engine::LogContains("OnPurchaseFailed: FAIL. Product: 'unlockalllevels', PurchaseFailureReason: " + reason));
  }
}

TEST_F(PurchasesTest, NotInitialisedOnlyStartsTheStore) {
  purchasing::StoreConfig cfg = shop->Config();
  // Has to be set before the layer starts, since initialisation is tried during start-up. Boot is
  // not used here because it requires that attempt to succeed.
  cfg.available = false;
  shop->Configure(cfg);
  StartLayer(ConfigText("menu:0", "i:0|v:0"));
  facade = sdk::ZoAllCalls::instance.Get();
  EXPECT_TRUE(engine::LogContains("OnInitializeFailed InitializationFailureReason:PurchasingUnavailable"));
  EXPECT_FALSE(ZoInApp::instance->IsInitialized());
  ZoInApp::instance->purchase("noadspack");
  EXPECT_TRUE(engine::LogContains("BuyProductID FAIL. Not initialized."));
  ZoInApp::instance->RestorePurchases();
  EXPECT_TRUE(engine::LogContains("RestorePurchases FAIL. Not initialized."));
  // The store comes back; a request starts initialisation and is not remembered.
  cfg.available = true;
  shop->Configure(cfg);
  Buy(1);
  EXPECT_TRUE(ZoInApp::instance->IsInitialized());
  EXPECT_TRUE(menuItems.empty());
  // The list was still empty after the first request and holds one 1 after this one, so the
  // earlier request was not queued and delivered late.
  Buy(1);
  EXPECT_EQ(menuItems, std::vector<int>{1});
}

TEST_F(PurchasesTest, UnregisteredAndUnusedProductsGrantNothing) {
  Boot();
  // Calls ProcessPurchase directly, past the store, to hand it identifiers that a real purchase in
  // this catalogue could not deliver. The answer is still Complete, though nothing is granted.
  for (const char* id : {"vippack", "small_coins_bag", "coins_bonus", ""}) {
    purchasing::Product p;
    p.definition.id = id;
    purchasing::PurchaseEventArgs args{&p};
    EXPECT_EQ(ZoInApp::instance->ProcessPurchase(args), purchasing::PurchaseProcessingResult::Complete) << id;
  }
  // Arguments without a product must be accepted as well and not be dereferenced.
  EXPECT_EQ(ZoInApp::instance->ProcessPurchase({}), purchasing::PurchaseProcessingResult::Complete);
  EXPECT_TRUE(menuItems.empty());
  EXPECT_FALSE(sdk::ZoAdController::IsNoAdsPurchased());
}

TEST_F(PurchasesTest, RestoreHandsBackOwnedNonConsumables) {
  Boot();
  Buy(2);
  Buy(4);
  // The game's own records are lost (the store's receipts are not).
  engine::Prefs::DeleteKey("IsProduct2Purchased");
  engine::Prefs::DeleteKey("NoAds");
  // Forgets the callbacks of the two purchases, so that what follows can only come from the
  // restore.
  menuItems.clear();
  engine::ClearLog();
  ZoInApp::instance->RestorePurchases();
  Frames(3);
  EXPECT_EQ(menuItems, std::vector<int>{2});  // the consumable is not restored
  EXPECT_TRUE(ZoInApp::IsProductPurchased(2));
  EXPECT_TRUE(sdk::ZoAdController::IsNoAdsPurchased());
  EXPECT_TRUE(engine::LogContains("RestorePurchases started ..."));
  EXPECT_TRUE(engine::LogContains(
      "RestorePurchases continuing: True. If no further messages, no purchases available to restore."));
  // The facade's own restore does nothing.
  menuItems.clear();
  facade->RestorePurchases();
  Frames(3);
  EXPECT_TRUE(menuItems.empty());
}

TEST_F(PurchasesTest, OwnedButtonGreysOut) {
  Boot();
  // Builds a shop button for one item. The type is set before the frame is stepped, and the
  // button's state is read after it.
  auto make = [&](int type) {
    engine::Object* o = eng->CreateObject("buy" + std::to_string(type));
    auto* b = o->AddComponent<engine::Button>();
    o->AddComponent<sdk::ZoInAppController>()->inAppType = type;
    Frames(1);
    return b;
  };
  EXPECT_TRUE(make(2)->IsInteractable());
  Buy(2);
  // A new button is made after the purchase; the one created earlier is not looked at again.
  EXPECT_FALSE(make(2)->IsInteractable());
  EXPECT_TRUE(make(3)->IsInteractable());
}

TEST_F(PurchasesTest, NoAdsItemThroughTheFacadeCallback) {
  Boot();
  // Reports a purchase without the store taking part, so the grant depends on the facade alone.
  facade->CallBackItemPurchased(1);
  EXPECT_TRUE(sdk::ZoAdController::IsNoAdsPurchased());
  // Removes the key written by the first call; otherwise the check after the second call would
  // still find it.
  engine::Prefs::DeleteKey("NoAds");
  eng->Destroy(sdk::ZoAdController::instance.Get());
  Frames(1);
  facade->CallBackItemPurchased(1);  // no ad controller: nothing to set, callbacks still run
  EXPECT_FALSE(sdk::ZoAdController::IsNoAdsPurchased());
  EXPECT_EQ(menuItems, (std::vector<int>{1, 1}));
  // With no menu receiver the level's callback must still run: item 3 reaches levelItems only.
  sdk::GameCallbacks::Get().menuOnCallBackPurchasedItem = nullptr;
  facade->CallBackItemPurchased(3);
  EXPECT_EQ(menuItems, (std::vector<int>{1, 1}));
  EXPECT_EQ(levelItems, (std::vector<int>{1, 1, 3}));
}

TEST_F(PurchasesTest, PurchaseDialogInTheWindow) {
  // Makes the store wait for a button instead of answering by itself.
  shop->SetInteractive(true);
  Boot();
  facade->PurchaseItem(2);
  Frames(2);
  engine::Object* dialog = eng->Find("PurchaseDialog");
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(eng->GameHeld());
  EXPECT_TRUE(menuItems.empty());
  dialog->Find("card/BuyButton")->GetComponent<engine::Button>()->onClick.Invoke();
  Frames(3);
  EXPECT_EQ(menuItems, std::vector<int>{2});
  EXPECT_FALSE(eng->GameHeld());
  facade->PurchaseItem(3);
  Frames(2);
  ASSERT_TRUE(shop->DialogUp());
  // A cancelled dialog adds nothing, so the list still holds just item 2 from the first dialog.
  shop->PressCancel();
  Frames(3);
  EXPECT_EQ(menuItems, std::vector<int>{2});
}

}  // namespace
}  // namespace sdktest
