// The desktop in-app purchasing package: products registered by id and kind, initialisation
// with a listener, purchases confirmed by the player in a dialog in the window (product, price,
// Buy or Cancel), and a restore extension. The store's catalogue (titles and prices) comes from
// the title's settings; a registered product the catalogue does not list is not available to
// purchase. Owned non-consumables are kept in the save store, so a restore can hand them back.
// Callbacks reach the listener on the main thread, never inside the call that asked. Without a
// player (headless runs, tests) the dialog answers on the next frame as configured.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"

namespace purchasing {

enum class ProductType { Consumable, NonConsumable };
enum class InitializationFailureReason { PurchasingUnavailable, NoProductsAvailable, AppNotKnown };
enum class PurchaseFailureReason {
  PurchasingUnavailable,
  ExistingPurchasePending,
  ProductUnavailable,
  UserCancelled,
  PaymentDeclined,
  DuplicateTransaction,
  Unknown
};
enum class PurchaseProcessingResult { Complete, Pending };

const char* ToString(InitializationFailureReason r);
const char* ToString(PurchaseFailureReason r);

struct ProductDefinition {
  std::string id;
  std::string storeSpecificId;
  ProductType type = ProductType::Consumable;
};

struct Product {
  ProductDefinition definition;
  bool availableToPurchase = false;
  std::string title;
  std::string price;  // as the store shows it, e.g. "$1.99"
};

class ProductCollection {
 public:
  Product* WithID(const std::string& id);
  const std::vector<Product>& all() const { return products_; }

 private:
  friend class DesktopStore;
  std::vector<Product> products_;
};

class IStoreController {
 public:
  virtual ~IStoreController() = default;
  virtual ProductCollection& products() = 0;
  virtual void InitiatePurchase(Product* product) = 0;
  virtual void InitiatePurchase(const std::string& productId) = 0;
};

// Restores the owned non-consumables: each arrives again through ProcessPurchase, then `done`
// reports whether the restore ran.
class IRestoreExtension {
 public:
  virtual ~IRestoreExtension() = default;
  virtual void RestoreTransactions(std::function<void(bool)> done) = 0;
};

class IExtensionProvider {
 public:
  virtual ~IExtensionProvider() = default;
  // Null where the store has no such extension.
  virtual IRestoreExtension* GetRestoreExtension() = 0;
};

struct PurchaseEventArgs {
  Product* purchasedProduct = nullptr;
};

class IStoreListener {
 public:
  virtual ~IStoreListener() = default;
  virtual void OnInitialized(IStoreController* controller, IExtensionProvider* extensions) = 0;
  virtual void OnInitializeFailed(InitializationFailureReason reason) = 0;
  virtual PurchaseProcessingResult ProcessPurchase(const PurchaseEventArgs& args) = 0;
  virtual void OnPurchaseFailed(Product* product, PurchaseFailureReason reason) = 0;
};

class StandardPurchasingModule {
 public:
  static StandardPurchasingModule* Instance();
};

class ConfigurationBuilder {
 public:
  static ConfigurationBuilder Instance(StandardPurchasingModule* module);
  ConfigurationBuilder& AddProduct(const std::string& id, ProductType type);
  const std::vector<ProductDefinition>& Products() const { return products_; }

 private:
  std::vector<ProductDefinition> products_;
};

struct CatalogueEntry {
  std::string title;
  std::string price;
};

struct StoreConfig {
  bool available = true;  // false: initialisation fails with PurchasingUnavailable
  std::map<std::string, CatalogueEntry> catalogue;  // by product id
  // The purchase dialog's answer when no player is there: "buy", "cancel" or "decline"; "wait"
  // leaves the dialog up for a script to press its buttons.
  std::string headlessAnswer = "buy";
};

// The store of the current engine: one engine system.
class DesktopStore : public engine::EngineSystem, public IStoreController, public IExtensionProvider,
                     public IRestoreExtension {
 public:
  explicit DesktopStore(bool interactive);
  ~DesktopStore() override;
  static DesktopStore& Current();

  int Order() const override { return -38; }
  void BeginFrame() override;

  void Configure(const StoreConfig& cfg) { config_ = cfg; }
  const StoreConfig& Config() const { return config_; }
  bool Interactive() const { return interactive_; }
  void SetInteractive(bool on) { interactive_ = on; }

  // Starts initialisation; the listener hears the result on a later frame. The listener must
  // outlive the store or call ForgetListener.
  void Initialize(IStoreListener* listener, const ConfigurationBuilder& builder);
  void ForgetListener(IStoreListener* listener);

  ProductCollection& products() override { return products_; }
  void InitiatePurchase(Product* product) override;
  void InitiatePurchase(const std::string& productId) override;
  IRestoreExtension* GetRestoreExtension() override { return this; }
  void RestoreTransactions(std::function<void(bool)> done) override;

  // Whether the store holds a receipt for this non-consumable.
  static bool Owns(const std::string& productId);

  bool DialogUp() const { return dialog_.Get() != nullptr; }
  // The dialog's buttons, for the player and for tests.
  bool PressBuy();
  bool PressCancel();

 private:
  void Later(std::function<void()> fn) { later_.push_back(std::move(fn)); }
  void OpenDialog(const Product& p);
  void EndPurchase(const std::string& answer);
  void Deliver(const std::string& productId);

  StoreConfig config_;
  bool interactive_;
  IStoreListener* listener_ = nullptr;
  bool initialized_ = false;
  ProductCollection products_;
  std::string pending_;  // product id of the purchase the dialog is asking about
  uint64_t dialogFrame_ = 0;
  std::vector<std::function<void()>> later_;
  engine::Ref<engine::Object> dialog_;
};

// The package's entry point, as the vendor's is.
class Store {
 public:
  static void Initialize(IStoreListener* listener, const ConfigurationBuilder& builder) {
    DesktopStore::Current().Initialize(listener, builder);
  }
};

}  // namespace purchasing
