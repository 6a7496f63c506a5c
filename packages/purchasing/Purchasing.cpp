/*
 * Runs the store as a queue of deferred steps plus at most one open purchase. Initialize must have
 * succeeded before a purchase or a restore can. InitiatePurchase then either queues a failure or
 * sets pending_ and opens the dialog, and EndPurchase clears both, records a receipt where one is
 * due and queues the outcome for the listener. A non-empty pending_ is what marks a purchase as
 * open. The listener is called from steps that BeginFrame runs, and each checks that it is still
 * registered.
 */
#include "packages/purchasing/Purchasing.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/store/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "packages/androidutils/Overlay.h"

using namespace engine;
using androidutils::Overlay;
namespace look = androidutils::look;

namespace purchasing {
namespace {
// A value of 1 under this key is the whole receipt: EndPurchase writes it and Owns reads it.
std::string ReceiptKey(const std::string& id) { return "Purchasing.Owned." + id; }
}  // namespace

const char* ToString(InitializationFailureReason r) {
  switch (r) {
    case InitializationFailureReason::PurchasingUnavailable: return "PurchasingUnavailable";
    case InitializationFailureReason::NoProductsAvailable: return "NoProductsAvailable";
    case InitializationFailureReason::AppNotKnown: return "AppNotKnown";
  }
  // Reached only by a value outside the enumerators, such as a cast integer. Leaving out a default
  // label lets compilers warn when a new reason has no case.
  return "Unknown";
}

const char* ToString(PurchaseFailureReason r) {
  switch (r) {
    case PurchaseFailureReason::PurchasingUnavailable: return "PurchasingUnavailable";
    case PurchaseFailureReason::ExistingPurchasePending: return "ExistingPurchasePending";
    case PurchaseFailureReason::ProductUnavailable: return "ProductUnavailable";
    case PurchaseFailureReason::UserCancelled: return "UserCancelled";
    case PurchaseFailureReason::PaymentDeclined: return "PaymentDeclined";
    case PurchaseFailureReason::DuplicateTransaction: return "DuplicateTransaction";
    case PurchaseFailureReason::Unknown: return "Unknown";
  }
  return "Unknown";
}

// Returns the first match, or null. The pointer aims into the vector, which an initialisation
// refills, so queued steps in this file carry the id and look the product up again when they run.
Product* ProductCollection::WithID(const std::string& id) {
  for (auto& p : products_)
    if (p.definition.id == id) return &p;
  return nullptr;
}

StandardPurchasingModule* StandardPurchasingModule::Instance() {
  static StandardPurchasingModule m;
  return &m;
}

ConfigurationBuilder ConfigurationBuilder::Instance(StandardPurchasingModule*) { return {}; }

// Returns the builder itself so that calls can be chained.
ConfigurationBuilder& ConfigurationBuilder::AddProduct(const std::string& id, ProductType type) {
  // On the desktop the store's own id is the product id.
  products_.push_back({id, id, type});
  return *this;
}

DesktopStore::DesktopStore(bool interactive) : interactive_(interactive) {}

DesktopStore::~DesktopStore() {
  if (dialog_.Get()) Overlay::ForgetHolds();
}

DesktopStore& DesktopStore::Current() {
  Engine& eng = Engine::Current();
  if (auto* s = eng.GetSystem<DesktopStore>()) return *s;
  return *eng.AddSystem(std::make_unique<DesktopStore>(false));
}

void DesktopStore::BeginFrame() {
  // Steps queued by these callbacks land in the emptied later_ and run next frame, so a listener
  // may start a purchase from inside a callback.
  auto run = std::move(later_);
  later_.clear();
  for (auto& fn : run) fn();
  // A dialog opened in frame 10 is answered in frame 11 at the earliest, because the frame count
  // must have passed dialogFrame_.
  if (!pending_.empty() && !interactive_ && config_.headlessAnswer != "wait" && Time::FrameCount() > dialogFrame_)
    EndPurchase(config_.headlessAnswer);
}

void DesktopStore::Initialize(IStoreListener* listener, const ConfigurationBuilder& builder) {
  listener_ = listener;
  // Copied because the work runs on a later frame, when the caller's builder may be gone.
  std::vector<ProductDefinition> defs = builder.Products();
  Later([this, defs] {
    // The listener is read when the step runs, so a ForgetListener call in between stops the
    // initialisation before it changes anything.
    if (!listener_) return;
    if (!config_.available) {
      listener_->OnInitializeFailed(InitializationFailureReason::PurchasingUnavailable);
      return;
    }
    products_.products_.clear();
    for (const auto& d : defs) {
      Product p;
      p.definition = d;
      // A product the catalogue lacks is still listed, but keeps availableToPurchase false and an
      // empty title and price, and InitiatePurchase turns it down.
      auto it = config_.catalogue.find(d.id);
      if (it != config_.catalogue.end()) {
        p.availableToPurchase = true;
        p.title = it->second.title;
        p.price = it->second.price;
      }
      products_.products_.push_back(p);
    }
    // Set before the listener is told, so that OnInitialized can already start a purchase.
    initialized_ = true;
    listener_->OnInitialized(this, this);
  });
}

void DesktopStore::ForgetListener(IStoreListener* listener) {
  // Only the current listener is cleared; a replaced one that says goodbye late does not
  // disconnect its successor.
  if (listener_ == listener) listener_ = nullptr;
}

// An unknown id becomes a null product, which the other overload reports as ProductUnavailable.
void DesktopStore::InitiatePurchase(const std::string& productId) { InitiatePurchase(products_.WithID(productId)); }

// The checks run in a fixed order and the first that fails gives the reason. Asking for an owned
// non-consumable while another purchase is open therefore reports ExistingPurchasePending, not
// DuplicateTransaction.
void DesktopStore::InitiatePurchase(Product* product) {
  auto fail = [this](std::string id, PurchaseFailureReason why) {
    Later([this, id, why] {
      if (listener_) listener_->OnPurchaseFailed(products_.WithID(id), why);
    });
  };
  if (!product || !initialized_ || !product->availableToPurchase) {
    fail(product ? product->definition.id : "", PurchaseFailureReason::ProductUnavailable);
    return;
  }
  if (!pending_.empty()) {
    fail(product->definition.id, PurchaseFailureReason::ExistingPurchasePending);
    return;
  }
  if (product->definition.type == ProductType::NonConsumable && Owns(product->definition.id)) {
    fail(product->definition.id, PurchaseFailureReason::DuplicateTransaction);
    return;
  }
  pending_ = product->definition.id;
  dialogFrame_ = Time::FrameCount();
  OpenDialog(*product);
}

void DesktopStore::OpenDialog(const Product& p) {
  Object* root = Overlay::Cover(Overlay::Root(), "PurchaseDialog", look::kScrim);
  Object* card = Overlay::Panel(root, "card", {0.5f, 0.5f}, {0, 0}, {640, 380}, look::kCard);
  Overlay::Label(card, "title", {0.5f, 1}, {0, -44}, {600, 50}, "Confirm your purchase", 32, look::kMuted);
  Overlay::Label(card, "product", {0.5f, 1}, {0, -112}, {600, 56}, p.title, 38, look::kAccent)->bold = true;
  Overlay::Label(card, "price", {0.5f, 0.5f}, {0, 10}, {600, 50}, p.price, 40, look::kText)->bold = true;
  Overlay::Label(card, "note", {0.5f, 0.5f}, {0, -40}, {600, 36}, "Desktop store - no money is taken", 20,
                 look::kMuted);
  Button* buy = Overlay::MakeButton(card, "BuyButton", {0.5f, 0}, {-140, 60}, {240, 60}, "Buy");
  buy->onClick.AddListener([this] { PressBuy(); });
  Button* cancel = Overlay::MakeButton(card, "CancelButton", {0.5f, 0}, {140, 60}, {240, 60}, "Cancel",
                                       look::kCardLight);
  cancel->onClick.AddListener([this] { PressCancel(); });
  dialog_ = root;
  Overlay::HoldGame();
}

// Closes the open purchase with an answer. "buy" delivers, "decline" reports PaymentDeclined, and
// any other text counts as a cancel by the user.
void DesktopStore::EndPurchase(const std::string& answer) {
  if (pending_.empty()) return;
  std::string id = std::move(pending_);
  // A moved-from string has no guaranteed content, and every check for an open purchase relies on
  // pending_ being empty.
  pending_.clear();
  if (Object* o = dialog_.Get()) {
    Engine::Current().Destroy(o);
    dialog_ = nullptr;
    Overlay::ReleaseGame();
  }
  if (answer == "buy") {
    Log("STORE: [" + id + "] bought");
    Product* p = products_.WithID(id);
    // The receipt is written before delivery is queued, so Owns is already true inside
    // ProcessPurchase, and a restore can hand the product back if the listener has gone by then.
    // Consumables get no receipt and can be bought again.
    if (p && p->definition.type == ProductType::NonConsumable) Prefs::SetInt(ReceiptKey(id), 1);
    Later([this, id] { Deliver(id); });
    return;
  }
  PurchaseFailureReason why = answer == "decline" ? PurchaseFailureReason::PaymentDeclined
                                                  : PurchaseFailureReason::UserCancelled;
  Later([this, id, why] {
    if (listener_) listener_->OnPurchaseFailed(products_.WithID(id), why);
  });
}

void DesktopStore::Deliver(const std::string& productId) {
  if (!listener_) return;
  PurchaseEventArgs args;
  args.purchasedProduct = products_.WithID(productId);
  listener_->ProcessPurchase(args);
  // Complete and Pending are both finished here: the desktop has no server to confirm to.
}

bool DesktopStore::PressBuy() {
  if (pending_.empty()) return false;
  EndPurchase("buy");
  return true;
}

bool DesktopStore::PressCancel() {
  if (pending_.empty()) return false;
  EndPurchase("cancel");
  return true;
}

bool DesktopStore::Owns(const std::string& productId) { return Prefs::GetInt(ReceiptKey(productId), 0) == 1; }

// Everything runs in one queued step, so all the deliveries reach the listener before done(true).
// Before initialisation there are no products to check, and done gets false.
void DesktopStore::RestoreTransactions(std::function<void(bool)> done) {
  Later([this, done] {
    if (!initialized_) {
      if (done) done(false);
      return;
    }
    // A listener that calls Initialize from ProcessPurchase only queues the refill, so the list
    // does not change under this loop.
    for (const auto& p : products_.all())
      if (p.definition.type == ProductType::NonConsumable && Owns(p.definition.id)) Deliver(p.definition.id);
    if (done) done(true);
  });
}

}  // namespace purchasing
