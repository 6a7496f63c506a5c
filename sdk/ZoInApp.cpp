/*
 * Connects the title's numbered products to the purchasing library. Awake starts the store, which
 * answers through OnInitialized or OnInitializeFailed, and purchases are possible only once both
 * static store pointers are set. A request travels from PurchaseItem through purchase to the store
 * controller, and the result returns through ProcessPurchase or OnPurchaseFailed. Ownership is
 * kept in the preferences under one key per product number, which is what ZoInAppController reads
 * to disable its button.
 */
#include "sdk/ZoInApp.h"

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/store/Prefs.h"
#include "engine/ui/Button.h"
#include "sdk/ZoAdController.h"
#include "sdk/ZoAllCalls.h"

using namespace purchasing;

namespace sdk {

engine::Ref<ZoInApp> ZoInApp::instance;
IStoreController* ZoInApp::m_StoreController = nullptr;
IExtensionProvider* ZoInApp::m_StoreExtensionProvider = nullptr;
bool ZoInApp::ListnersAdded = false;

namespace {
// The position gives the product number minus one, and init takes the product type from the same
// position, so reordering this list changes both.
const char* kItems[] = {ZoInApp::_ITEM1, ZoInApp::_ITEM2, ZoInApp::_ITEM3, ZoInApp::_ITEM4,
                        ZoInApp::_ITEM5, ZoInApp::_ITEM6, ZoInApp::_ITEM7, ZoInApp::_ITEM8};
// Product 2 is stored under "IsProduct2Purchased". Players' saved purchases depend on this
// spelling; changing it would make owned products look unowned.
std::string OwnedKey(int n) { return "IsProduct" + std::to_string(n) + "Purchased"; }
}  // namespace

void ZoInApp::Awake() {
  instance = this;
  // The controller belongs to the store of this run; a new run (engine) starts without one.
  m_StoreController = nullptr;
  m_StoreExtensionProvider = nullptr;
  if (!m_StoreController) init();
}

void ZoInApp::OnDestroy() {
  // The store is told to forget this listener so that it does not call a destroyed component. The
  // check comes first because the engine may already be gone at shutdown.
  if (engine::Engine::HasCurrent()) DesktopStore::Current().ForgetListener(this);
  // Only the current instance clears the shared pointers; an older component destroyed after a
  // newer one has taken over must leave the newer one's store alone.
  if (instance.Get() == this) {
    m_StoreController = nullptr;
    m_StoreExtensionProvider = nullptr;
  }
}

bool ZoInApp::IsInitialized() const { return m_StoreController && m_StoreExtensionProvider; }

void ZoInApp::init() {
  if (IsInitialized() || initializing_) return;
  // Set before the store is called, so that an answer arriving during Initialize can clear it.
  // Until an answer comes, further init calls do nothing.
  initializing_ = true;
  ConfigurationBuilder builder = ConfigurationBuilder::Instance(StandardPurchasingModule::Instance());
  // Positions 0 to 2, products 1 to 3, are bought once and kept; positions 3 to 7, products 4 to
  // 8, can be bought again.
  for (int i = 0; i < 8; ++i) builder.AddProduct(kItems[i], i < 3 ? ProductType::NonConsumable : ProductType::Consumable);
  Store::Initialize(this, builder);
}

void ZoInApp::PurchaseItem(int no) {
  if (!IsInitialized()) {
    // The request is not queued: this only starts the store, and the purchase has to be asked for
    // again once it is ready.
    init();
    return;
  }
  if (no < 1 || no > 8) return;
  purchase(kItems[no - 1]);
}

void ZoInApp::PurchaseItem(const std::string& id) {
  if (IsInitialized()) purchase(id);
  else init();
}

void ZoInApp::purchase(const std::string& sku) {
  if (!IsInitialized()) {
    engine::Log("BuyProductID FAIL. Not initialized.");
    return;
  }
  Product* p = m_StoreController->products().WithID(sku);
  if (!p || !p->availableToPurchase) {
    engine::Log("BuyProductID: FAIL. Not purchasing product, either is not found or is not available for purchase");
    return;
  }
  engine::Log("Purchasing product asychronously: '" + p->definition.id + "'");
  m_StoreController->InitiatePurchase(p);
}

// Only the exact text "true" counts as owned; a missing key reads as empty and so as not owned.
bool ZoInApp::IsProductPurchased(int n) { return engine::Prefs::GetString(OwnedKey(n), "") == "true"; }

void ZoInApp::SetIsProductPurchased(int n, const std::string& val) { engine::Prefs::SetString(OwnedKey(n), val); }

std::string ZoInApp::PlatformName() { return SDL_GetPlatform(); }

void ZoInApp::RestorePurchases() {
  if (!IsInitialized()) {
    engine::Log("RestorePurchases FAIL. Not initialized.");
    return;
  }
  // Stores that can hand owned products back offer a restore extension (the Apple stores, and
  // the desktop store that keeps its receipts in the save store); the others cannot restore.
  IRestoreExtension* restore = m_StoreExtensionProvider->GetRestoreExtension();
  if (!restore) {
    engine::Log("RestorePurchases FAIL. Not supported on this platform. Current = " + PlatformName());
    return;
  }
  engine::Log("RestorePurchases started ...");
  restore->RestoreTransactions([](bool result) {
    engine::Log(std::string("RestorePurchases continuing: ") + (result ? "True" : "False") +
                ". If no further messages, no purchases available to restore.");
  });
}

void ZoInApp::OnInitialized(IStoreController* controller, IExtensionProvider* extensions) {
  initializing_ = false;
  engine::Log("OnInitialized: PASS");
  m_StoreController = controller;
  m_StoreExtensionProvider = extensions;
}

void ZoInApp::OnInitializeFailed(InitializationFailureReason reason) {
  initializing_ = false;
  engine::Log(std::string("OnInitializeFailed InitializationFailureReason:") + ToString(reason));
}

const std::map<std::string, int>& ZoInApp::ProductMap() {
  static const std::map<std::string, int> m = {
      {COINS_ITEM, 0}, {_ITEM1, 1}, {_ITEM2, 2}, {_ITEM3, 3}, {_ITEM4, 4},
      {_ITEM5, 5},     {_ITEM6, 6}, {_ITEM7, 7}, {_ITEM8, 8}, {_ITEM9, 9}};
  return m;
}

// Every path answers Complete, also for unknown products. For example, "coinspack2" maps to 5: the
// facade receives 5 and ads are turned off, but no owned flag is written because 5 is above 3.
// "unlockalllevels" maps to 2 and gets the flag as well.
PurchaseProcessingResult ZoInApp::ProcessPurchase(const PurchaseEventArgs& args) {
  if (!args.purchasedProduct) return PurchaseProcessingResult::Complete;
  auto it = ProductMap().find(args.purchasedProduct->definition.id);
  if (it == ProductMap().end()) return PurchaseProcessingResult::Complete;
  int n = it->second;
  if (n < 1 || n > 8) return PurchaseProcessingResult::Complete;  // small_coins_bag, vippack
  if (ZoAllCalls* calls = ZoAllCalls::instance.Get()) calls->CallBackItemPurchased(n);
  ZoAdController::SetNoAdsPurchased();
  if (n <= 3) SetIsProductPurchased(n, "true");
  return PurchaseProcessingResult::Complete;
}

void ZoInApp::OnPurchaseFailed(Product* product, PurchaseFailureReason reason) {
  std::string id = product ? product->definition.storeSpecificId : "";
  engine::Log("OnPurchaseFailed: FAIL. Product: '" + id + "', PurchaseFailureReason: " + ToString(reason));
}

void ZoInAppController::Start() {
  if (auto* b = gameObject->GetComponent<engine::Button>())
    if (ZoInApp::IsProductPurchased(inAppType)) b->SetInteractable(false);
}

}  // namespace sdk
