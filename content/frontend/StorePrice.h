// Shows a store product's listed price on its button. The store's catalogue is read when the
// button first shows, since the services layer configures the store only once the first scene
// has been built; a product the catalogue does not list keeps the button's own label.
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
  void Start() override;

  // The listed price, or "" when the store or the listing is missing.
  static std::string ListedPrice(const std::string& product);
};

}  // namespace content
