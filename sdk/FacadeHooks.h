// The game's side of the seam, as plain functions: everything the menus and the level reach in
// the services layer, each one "if the facade exists, forward to it". The app fills the game's
// own hook table from MakeFacadeHooks() at start-up, so game code never includes a layer header
// and runs unchanged (every hook a no-op) where the layer is left out.
#pragma once
#include <functional>
#include <string>

namespace sdk {

struct FacadeHooks {
  // Ads and promotions.
  std::function<void(const std::string& at, float xval, float yval)> showAdAt;
  std::function<void()> showLoadingAds, showDirectAds, showBanner, hideBanner;
  std::function<void()> giveRewards, showRewardedAdGoolge, showRewardedAdApplovin, showAfterFailRewardAds;
  std::function<bool()> isAdsDisable;
  std::function<bool()> showRewardedVideo;  // the remote switch (false before the configuration)
  // Game services.
  std::function<void()> signInGoogle, showLeaderboard, showAchivements;
  std::function<bool()> isConnectedWithGoogle;
  std::function<void(int)> submitScore, unlockAchivments;
  // Purchases.
  std::function<void()> initStore;
  std::function<void(int)> purchaseItem;
  std::function<void(const std::string&)> purchaseProduct;
  std::function<bool(int)> isProductPurchased;
  // Social and free credits.
  std::function<void()> share, onRate, likeFBPage;
  std::function<void()> whatsAppGroupShareToGetCoins, whatsAppNormalShareToGetCoins;
  std::function<void()> onYoutubeSubscribeClick, onYoutubeSubscribeBy;
  // Messages.
  std::function<void(const std::string&)> toastMessage;
};

// Hooks bound to the running layer; each forwards only while its target exists.
FacadeHooks MakeFacadeHooks();

}  // namespace sdk
