// Points the game's service seams at the services layer and the layer's callbacks at the
// game's receivers. Every slot looks its target up when it is called, so it does nothing in a
// scene without that target (a menu callback during a level, a view before the layer exists).
#include "content/sdk/GameWiring.h"

#include "game/frontend/Menu.h"
#include "game/frontend/PagesController.h"
#include "game/state/GameData.h"
#include "game/level/GameManager.h"
#include "game/frontend/Services.h"
#include "game/frontend/SignInPage.h"
#include "sdk/AdsDataHelper.h"
#include "sdk/FacadeHooks.h"
#include "sdk/GameCallbacks.h"
#include "sdk/ZoAdController.h"
#include "sdk/ZoAdsHandler.h"
#include "sdk/ZoAds.h"
#include "sdk/ZoAllCalls.h"
#include "sdk/ZoFacebook.h"
#include "sdk/ZoVideoAds.h"

namespace content {

void WireGameToServices() {
  sdk::FacadeHooks f = sdk::MakeFacadeHooks();
  game::services::Hooks& h = game::services::CurrentHooks();
  h.hideBanner = f.hideBanner;
  h.showBanner = f.showBanner;
  h.showAd = [](const std::string& at) {
    if (auto* c = sdk::ZoAdController::instance.Get()) c->ShowAd(at);
  };
  h.showAdAt = f.showAdAt;
  h.onRate = f.onRate;
  h.signInGoogle = f.signInGoogle;
  auto view = [](void (sdk::ZoAdsHandler::*op)()) {
    return [op] {
      if (auto* v = sdk::ZoAdsHandler::instance.Get()) (v->*op)();
    };
  };
  h.showCBigAds = view(&sdk::ZoAdsHandler::ShowCBigAds);
  h.showExitPage = view(&sdk::ZoAdsHandler::ShowExitPage);
  h.hideAll = view(&sdk::ZoAdsHandler::HideAll);
  h.showMoreGame = view(&sdk::ZoAdsHandler::ShowMoreGame);
  h.showRewardedVideo = f.showRewardedVideo;
  h.giveRewardsByVideo = [] {
    if (auto* v = sdk::ZoVideoAds::instance.Get()) {
      v->isRewarded = true;
      v->GiveRewardsByVideo();
    }
  };
  h.toastMessage = f.toastMessage;
  h.socialPageUrl = [] { return sdk::ZoAds::facebookPage; };
  h.postMsg = [] {
    if (auto* fb = sdk::ZoFacebook::instance.Get()) fb->PostMsg();
  };

  h.facadeExists = [] { return sdk::ZoAllCalls::instance.Get() != nullptr; };
  h.giveRewards = f.giveRewards;
  h.purchaseItem = f.purchaseItem;
  h.storePackageId = [] { return sdk::ZoAllCalls::ApplicationIdentifier(); };

  sdk::GameCallbacks& cb = sdk::GameCallbacks::Get();
  cb.gameManagerOnCallBackVideo = [] {
    if (auto* g = game::GameManager::instance.Get()) g->OnCallBackVideo();
  };
  cb.gameManagerOnCallBackPurchasedItem = [](int n) {
    if (auto* g = game::GameManager::instance.Get()) g->OnCallBackPurchasedItem(n);
  };
  cb.menuOnCallBackVideo = [] {
    if (auto* m = game::Menu::instance.Get()) m->OnCallBackVideo();
  };
  // The menu scene's purchases: the classic menu grants its unlocks, and the gem packs go to
  // the page controller's grant. A gem pack paid for while no page controller is up (the
  // purchase finished after the scene changed) is still delivered straight into the balance.
  cb.menuOnCallBackPurchasedItem = [](int n) {
    if (auto* m = game::Menu::instance.Get()) m->OnCallBackPurchasedItem(n);
    if (int pack = game::PagesController::GemPackOfItem(n)) {
      if (auto* pc = game::PagesController::instance.Get()) pc->ItemPurchaseSuccessfully(pack);
      else game::GameData::SetGems(game::GameData::GetTotalGems() + game::PagesController::GemsOfPack(pack));
    }
  };
  cb.menuCallBackOnYouTubeSubscripe = [] {
    if (auto* m = game::Menu::instance.Get()) m->CallBackOnYouTubeSubscripe();
  };
  cb.signInPageOnCallBackSignWithGoogle = [] {
    if (auto* p = game::SignInPage::instance.Get()) p->OnCallBackSignWithGoogle();
  };
}

}  // namespace content
