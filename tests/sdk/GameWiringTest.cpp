// The program's wiring: the menus' service seam reaches the running layer, and the layer's
// callbacks find no receiver to call outside the menu.
#include "content/Content.h"
#include "game/frontend/Services.h"
#include "tests/sdk/SdkFixture.h"

namespace sdktest {
namespace {

class GameWiringTest : public SdkWorld {};

TEST_F(GameWiringTest, MenuSeamReachesTheLayer) {
  // The shipped settings, with nothing answering where the configuration is asked for.
  sdk::SdkSettings::Load(std::string(LR_SOURCE_DIR) + "/content/config/settings.json", "");
  sdk::SdkSettings::Set("xmlUrlAndroid", "http://127.0.0.1:9/mobilegames/datagames/selectgamecontroller.php");
  sdk::SdkSettings::Set("imagePathUrl", "http://127.0.0.1:9/mobilegames/datagames/imgads/");
  eng.reset();
  eng = std::make_unique<engine::Engine>();
  content::RegisterAll();
  content::InstallSystems(*eng, /*headless=*/true);
  net = eng->GetSystem<ads::DesktopAds>();
  engine::Engine::RegisterScene("WiringTest", [](engine::Scene&) {});
  eng->LoadSceneNow("WiringTest");
  ASSERT_TRUE(WaitFor([] { return sdk::ZoAdController::instance && sdk::ZoAdController::instance->ConfigApplied(); }));
  Run(3);  // the networks' loads as the settings time them
  namespace gs = game::services;
  EXPECT_TRUE(gs::ShowRewardedVideo());  // the shipped default text has rewarded videos on
  gs::ShowBanner();
  Run(1.5);
  EXPECT_TRUE(net->BannerVisible());
  gs::HideBanner();
  EXPECT_FALSE(net->BannerVisible());
  EXPECT_TRUE(gs::GiveRewardsByVideo());
  Frames(3);
  EXPECT_EQ(LastShown(), "video rewarded");  // watched: the menu callback finds no menu here
  EXPECT_TRUE(gs::ToastMessage("from the menu"));
  EXPECT_EQ(androidutils::AndroidUtils::ToastsShown().back().text, "from the menu");
  gs::ShowMoreGame();  // no pictures (no server): the developer page instead of the page
  EXPECT_FALSE(sdk::ZoAdsHandler::instance->OverlayOn());
  // One layer object for the whole run, whatever scenes follow.
  engine::Object* layer = eng->Find("AdController");
  for (int i = 0; i < 2; ++i) {
    eng->LoadSceneNow("WiringTest");
    Frames(2);
  }
  EXPECT_EQ(eng->FindObjectsOfType<sdk::ZoAdController>().size(), 1u);
  EXPECT_EQ(eng->Find("AdController"), layer);
  sdk::SdkSettings::Clear();
}

}  // namespace
}  // namespace sdktest
