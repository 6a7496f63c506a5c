/*
 * Builds the table of std::function hooks through which the game reaches the services layer.
 * Forward wraps a function without captures and runs it on the current ZoAllCalls, dropping the
 * call when there is none. The yes/no queries are written out by hand, because they must return an
 * answer even without a facade. The hooks capture no pointer to the layer, so the table can be
 * filled before the layer object is created.
 */
#include "sdk/FacadeHooks.h"

#include "sdk/AdsDataHelper.h"
#include "sdk/ZoAllCalls.h"
#include "sdk/ZoInApp.h"

namespace sdk {
namespace {

// A hook that runs `fn` on the facade when there is one.
template <typename... Args>
std::function<void(Args...)> Forward(void (*fn)(ZoAllCalls&, Args...)) {
  // Only `fn` is captured. The facade is looked up on every call, so a hook made before the facade
  // exists starts working once it does.
  return [fn](Args... args) {
    if (ZoAllCalls* c = ZoAllCalls::instance.Get()) fn(*c, args...);
  };
}

// The + turns the lambda into a plain function pointer; from a bare lambda Args could not be
// deduced.
#define LR_HOOK(op) Forward(+[](ZoAllCalls& c) { c.op(); })

}  // namespace

FacadeHooks MakeFacadeHooks() {
  FacadeHooks h;
  h.showAdAt = Forward<const std::string&, float, float>(
      +[](ZoAllCalls& c, const std::string& at, float x, float y) { c.ShowAdAt(at, x, y); });
  h.showLoadingAds = LR_HOOK(ShowLoadingAds);
  h.showDirectAds = LR_HOOK(ShowDirectAds);
  h.showBanner = LR_HOOK(ShowBanner);
  h.hideBanner = LR_HOOK(HideBanner);
  h.giveRewards = LR_HOOK(GiveRewards);
  h.showRewardedAdGoolge = LR_HOOK(ShowRewardedAdGoolge);
  h.showRewardedAdApplovin = LR_HOOK(ShowRewardedAdApplovin);
  h.showAfterFailRewardAds = LR_HOOK(ShowAfterFailRewardAds);
  // Without a facade this answers false, the same as when ads are not disabled.
  h.isAdsDisable = [] { return ZoAllCalls::instance && ZoAllCalls::instance->IsAdsDisable(); };
  h.showRewardedVideo = [] { return AdsDataHelper::instance && AdsDataHelper::instance->showRewardedVideo; };
  h.signInGoogle = LR_HOOK(SignInGoogle);
  h.showLeaderboard = LR_HOOK(ShowLeaderboard);
  h.showAchivements = LR_HOOK(ShowAchivements);
  h.isConnectedWithGoogle = [] { return ZoAllCalls::instance && ZoAllCalls::instance->IsConnectedWithGoogle(); };
  h.submitScore = Forward<int>(+[](ZoAllCalls& c, int s) { c.SubmitScore(s); });
  h.unlockAchivments = Forward<int>(+[](ZoAllCalls& c, int n) { c.UnlockAchivments(n); });
  h.initStore = LR_HOOK(InitStore);
  h.purchaseItem = Forward<int>(+[](ZoAllCalls& c, int n) { c.PurchaseItem(n); });
  // The string argument selects a different PurchaseItem overload from the int one used by
  // purchaseItem.
  h.purchaseProduct = Forward<const std::string&>(+[](ZoAllCalls& c, const std::string& id) { c.PurchaseItem(id); });
  h.isProductPurchased = [](int n) { return ZoInApp::IsProductPurchased(n); };
  h.share = LR_HOOK(Share);
  h.onRate = LR_HOOK(OnRate);
  h.likeFBPage = LR_HOOK(LikeFBPage);
  h.whatsAppGroupShareToGetCoins = LR_HOOK(WhatsAppGroupShareToGetCoins);
  h.whatsAppNormalShareToGetCoins = LR_HOOK(WhatsAppNormalShareToGetCoins);
  h.onYoutubeSubscribeClick = LR_HOOK(OnYoutubeSubscribeClick);
  h.onYoutubeSubscribeBy = LR_HOOK(OnYoutubeSubscribeBy);
  h.toastMessage = Forward<const std::string&>(+[](ZoAllCalls& c, const std::string& m) { c.ToastMessage(m); });
  return h;
}

#undef LR_HOOK

}  // namespace sdk
