// Where level play reaches the monetisation and services layer: the same hook table as the
// menus (one table, filled once at start-up), plus the few questions only the level asks. An
// empty slot is an absent component, so the level runs unchanged without the layer. The layer's
// calls back into the level (a watched video, a completed purchase) are plain public methods of
// GameManager: OnCallBackVideo() and OnCallBackPurchasedItem(n).
#pragma once
#include <string>

#include "game/frontend/Services.h"

namespace game::services {

// Whether the services facade exists in this run; the level's advert routine waits its random
// delay either way and only then asks the facade.
inline bool FacadeExists() {
  const auto& f = CurrentHooks().facadeExists;
  return f && f();
}

// Asks the video-advert adapter for a rewarded video; false when the adapter is absent, in
// which case no callback will come.
inline bool GiveRewards() { return detail::Call(CurrentHooks().giveRewards); }

// Starts a store purchase of item i through the facade; false when the facade is absent. A
// completed purchase calls GameManager::OnCallBackPurchasedItem.
inline bool PurchaseItem(int i) { return detail::Call(CurrentHooks().purchaseItem, i); }

// Hides every promotion view (the promotion handler's HideAll, when it exists).
inline void HideAllPromotions() { HideAll(); }

// The game's package id on the phone store; empty while the layer is absent, and the rating
// button then opens nothing.
inline std::string StorePackageId() {
  const auto& f = CurrentHooks().storePackageId;
  return f ? f() : std::string();
}

}  // namespace game::services
