// The hooks the game is wired to: they reach the layer while it runs and do nothing without it.
#include "sdk/FacadeHooks.h"
#include "tests/sdk/SdkFixture.h"

namespace sdktest {
namespace {

// Adds nothing to SdkWorld; what separates the two tests is whether StartLayer is called.
class FacadeHooksTest : public SdkWorld {};

TEST_F(FacadeHooksTest, ForwardWhileTheLayerRuns) {
  // The hooks are made before the layer exists, and the same set works after it starts. They
  // therefore have to look the layer up at each call, which lets the game be wired early.
  sdk::FacadeHooks h = sdk::MakeFacadeHooks();
  EXPECT_FALSE(h.showRewardedVideo());  // before the configuration
  StartLayer(ConfigText("levelCom:ad", "i:0|v:0"));
  EXPECT_TRUE(h.showRewardedVideo());
  h.showAdAt("levelCom", 0.1f, 0.1f);
  Frames(10);
  EXPECT_EQ(Shown(), 1u);
  h.giveRewards();
  Frames(3);
  EXPECT_EQ(calls.menuVideo, 1);
  h.showBanner();
  Frames(2);
  EXPECT_TRUE(net->BannerVisible());
  h.hideBanner();
  EXPECT_FALSE(net->BannerVisible());
  h.toastMessage("hello");
  ASSERT_FALSE(androidutils::AndroidUtils::ToastsShown().empty());
  EXPECT_EQ(androidutils::AndroidUtils::ToastsShown().back().text, "hello");
  h.signInGoogle();
  Frames(3);
  EXPECT_TRUE(h.isConnectedWithGoogle());
  EXPECT_FALSE(h.isProductPurchased(2));
}

TEST_F(FacadeHooksTest, NothingWithoutTheLayer) {
  sdk::FacadeHooks h = sdk::MakeFacadeHooks();
  h.showAdAt("levelCom", 0, 0);
  h.giveRewards();
  h.showBanner();
  h.purchaseItem(2);
  h.share();
  h.toastMessage("nobody");
  // Gives anything delayed, such as the ad from showAdAt, time to appear before the checks for
  // nothing.
  Frames(3);
  EXPECT_EQ(Shown(), 0u);
  EXPECT_TRUE(androidutils::AndroidUtils::ToastsShown().empty());
  EXPECT_FALSE(h.isAdsDisable());
  EXPECT_FALSE(h.isConnectedWithGoogle());
}

}  // namespace
}  // namespace sdktest
