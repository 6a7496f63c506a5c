// Shows a store product's listed price on its button. The store's catalogue is read when the
// button first shows, since the services layer configures the store only once the first scene
// has been built; a product the catalogue does not list keeps the button's own label, and one
// already owned says so instead of a price.
#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace content {

class StorePrice : public engine::Component {
  LR_COMPONENT(StorePrice)
 public:
  std::string product;
  engine::Ref<engine::Text> label;
  // For a product bought once for good: its item number; the label then reads "Owned" once it
  // is bought. 0 for products that can be bought again.
  int ownedItem = 0;
  void Start() override;

  // The listed price, or "" when the store or the listing is missing.
  static std::string ListedPrice(const std::string& product);
};

}  // namespace content
