/*
 * Picks a button label once, in Start: ownership is tested first and returns early, so a price
 * never replaces "Owned".
 */
#include "content/frontend/StorePrice.h"

#include "engine/core/Engine.h"
#include "packages/purchasing/Purchasing.h"
#include "sdk/ZoInApp.h"

namespace content {

std::string StorePrice::ListedPrice(const std::string& product) {
  auto* shop = engine::Engine::Current().GetSystem<purchasing::DesktopStore>();
  if (!shop) return "";
  // Products are matched by exact key; an unlisted one gives an empty price, which leaves the
  // label alone.
  auto it = shop->Config().catalogue.find(product);
  return it == shop->Config().catalogue.end() ? "" : it->second.price;
}

void StorePrice::Start() {
  if (label && ownedItem > 0 && sdk::ZoInApp::IsProductPurchased(ownedItem)) {
    label->text = "Owned";
    return;
  }
  std::string price = ListedPrice(product);
  if (label && !price.empty()) label->text = price;
}

}  // namespace content
