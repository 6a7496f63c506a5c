// In-app purchases: the title's products registered at start, numbered purchase requests from
// the store pages, and the grants when the store reports a purchase ("NoAds", the owned flag of
// a non-consumable, and the item number handed to the menu and the level controller).
#pragma once
#include <map>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "packages/purchasing/Purchasing.h"

namespace sdk {

class ZoInApp : public engine::Component, public purchasing::IStoreListener {
  LR_COMPONENT(ZoInApp)
 public:
  static engine::Ref<ZoInApp> instance;
  static purchasing::IStoreController* m_StoreController;
  static purchasing::IExtensionProvider* m_StoreExtensionProvider;

  static constexpr const char* COINS_ITEM = "small_coins_bag";
  static constexpr const char* _ITEM1 = "noadspack";
  static constexpr const char* _ITEM2 = "unlockalllevels";
  static constexpr const char* _ITEM3 = "unlockallcars";
  static constexpr const char* _ITEM4 = "coinspack1";
  static constexpr const char* _ITEM5 = "coinspack2";
  static constexpr const char* _ITEM6 = "coinspack3";
  static constexpr const char* _ITEM7 = "coinspack4";
  static constexpr const char* _ITEM8 = "coinspack5";
  static constexpr const char* _ITEM9 = "vippack";
  static constexpr const char* COINS_BOOST = "coins_bonus";
  static bool ListnersAdded;

  void Awake() override;
  void OnDestroy() override;

  void init();
  void InitializeStore() { init(); }
  bool IsInitialized() const;
  void PurchaseItem(int no);
  void PurchaseItem(const std::string& id);
  void PurchaseProduct() { PurchaseItem(std::string(_ITEM1)); }
  void purchase(const std::string& sku);
  static bool IsProductPurchased(int n);
  static void SetIsProductPurchased(int n, const std::string& val);
  void RestorePurchases();
  void consume(const std::string&) {}
  void OnProcessingPurchasedProduct() {}
  void OnProcessingConsumeProduct() {}

  void OnInitialized(purchasing::IStoreController* controller, purchasing::IExtensionProvider* extensions) override;
  void OnInitializeFailed(purchasing::InitializationFailureReason reason) override;
  purchasing::PurchaseProcessingResult ProcessPurchase(const purchasing::PurchaseEventArgs& args) override;
  void OnPurchaseFailed(purchasing::Product* product, purchasing::PurchaseFailureReason reason) override;

  // The platform's name as the restore log line gives it.
  static std::string PlatformName();

 private:
  static const std::map<std::string, int>& ProductMap();
  bool initializing_ = false;
};

// On a purchase button: greys the button out once its product is owned.
class ZoInAppController : public engine::Component {
  LR_COMPONENT(ZoInAppController)
 public:
  int32_t inAppType = 0;
  void Start() override;
};

}  // namespace sdk
