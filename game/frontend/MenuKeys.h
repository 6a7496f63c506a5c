// The desktop keys of the menus: Left and Right browse the locomotives, Enter plays (the main
// page's play button, or the chosen locomotive). Escape is each controller's own back key.
#pragma once
#include "engine/core/Component.h"
#include "game/frontend/Menu.h"
#include "game/frontend/PagesController.h"

namespace game {

class MenuKeys : public engine::Component {
  LR_COMPONENT(MenuKeys)
 public:
  engine::Ref<Menu> menu;
  engine::Ref<PagesController> pages;

  void Update() override;
};

}  // namespace game
