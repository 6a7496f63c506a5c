// The classic menu's store as a player uses it, headless, against a local configuration server
// that asks for an interstitial whenever level selection opens: buying "unlockalllevels"
// through the purchase dialog opens every level button, says so in a toast and ends the
// interstitials; cancelling the dialog changes nothing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/e2e/RunProgram.h"
#include "tests/e2e/TempDirTest.h"
#include "tools/server/ConfigServer.h"

namespace {

namespace fs = std::filesystem;

struct StoreE2ETest : e2e::TempDirTest {
  std::unique_ptr<lrserver::ConfigServer> server;

  void SetUp() override {
    TempDirTest::SetUp();
    if (HasFatalFailure()) return;
    fs::create_directories(dir / "config" / "lanternrail");
    fs::create_directories(dir / "server");
    fs::create_directories(dir / "images");
    // The shipped server text, with level selection asking for an AdMob interstitial every time.
    std::ifstream in(std::string(LR_SOURCE_DIR) + "/content/config/server/lanternrail.txt");
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    for (auto [from, to] : {std::pair<std::string, std::string>{"levelSel:ui", "levelSel:ad"},
                            {"interstitial:90", "interstitial:0"}}) {
      size_t at = text.find(from);
      ASSERT_NE(at, std::string::npos) << from;
      text.replace(at, from.size(), to);
    }
    std::ofstream(dir / "server" / "lanternrail.txt") << text;
    lrserver::ServerOptions o;
    o.port = 0;
    o.configDir = (dir / "server").string();
    o.imageDir = (dir / "images").string();
    o.log = [](const std::string&) {};
    server = std::make_unique<lrserver::ConfigServer>(o);
    ASSERT_TRUE(server->Start());
  }
  void TearDown() override {
    server.reset();
    TempDirTest::TearDown();
  }
  // Opens the store from the main page, asks for all levels, answers the dialog with `answer`,
  // closes what came up over the store, goes back and opens level selection.
  nlohmann::json Play(const std::string& answer) {
    std::string base = "http://127.0.0.1:" + std::to_string(server->Port());
    std::ofstream(dir / "config" / "lanternrail" / "settings.json")
        << nlohmann::json{{"xmlUrlAndroid", base + lrserver::kConfigPath},
                          {"imagePathUrl", base + lrserver::kImagePath},
                          {"headlessPurchaseAnswer", "wait"}}
               .dump();
    std::ofstream(dir / "store.script") << "at 2 tap OnShop\n"
                                           "at 3.5 tap PurchaseItem2\n"
                                           "at 4.5 tap " << answer << "\n"
                                        << (answer == "BuyButton" ? "at 5.5 tap HidePopUp\n" : "")
                                        << "at 6.5 tap OnBack\n"
                                           "at 8 tap OnPlay\n";
    const std::vector<std::string> env = {"XDG_CONFIG_HOME=" + (dir / "config").string(), "HOME=" + dir.string()};
    e2e::RunResult r = e2e::RunProgram(
        {LR_BIN_DIR "/lanternrail", "--headless", "--scene", "MenuClassic", "--data-dir", (dir / ("data-" + answer)).string(),
         "--set-str", "DailyReward=2099-01-01 00:00:00", "--script", (dir / "store.script").string(), "--seconds",
         "12", "--dump", "-"},
        &env);
    EXPECT_EQ(r.exitCode, 0) << r.out;
    nlohmann::json d = nlohmann::json::parse(r.out, nullptr, false);
    EXPECT_FALSE(d.is_discarded()) << r.out;
    return d;
  }
  static int LogCount(const nlohmann::json& d, const std::string& line) {
    int n = 0;
    for (const auto& l : d["log"]) n += l.get<std::string>() == line;
    return n;
  }
  static bool Active(const nlohmann::json& d, const std::string& path) {
    for (const auto& a : d["active"])
      if (a.get<std::string>() == path) return true;
    return false;
  }
  static std::string Level(int no, const char* part) {
    return "Canvas/panel_LS/content/levels/contentLS/Level" + std::to_string(no) + "/" + part;
  }
};

TEST_F(StoreE2ETest, BuyingAllLevelsThroughTheDialogOpensThemAndEndsInterstitials) {
  nlohmann::json bought = Play("BuyButton");
  EXPECT_EQ(LogCount(bought, "Purchasing product asychronously: 'unlockalllevels'"), 1);
  EXPECT_EQ(LogCount(bought, "STORE: [unlockalllevels] bought"), 1);
  ASSERT_TRUE(bought["toasts"].is_array());
  EXPECT_EQ(bought["toasts"], nlohmann::json::array({"Successfully Unlock all Levels, Thanks you!"}));
  for (int no = 1; no <= 20; ++no) {
    EXPECT_TRUE(Active(bought, Level(no, "playObj"))) << no;
    EXPECT_FALSE(Active(bought, Level(no, "lockObj"))) << no;
  }
  EXPECT_EQ(bought["store"]["NoAds"], 1);
  EXPECT_EQ(bought["store"]["IsProduct2Purchased"], "true");
  EXPECT_EQ(LogCount(bought, "ADS: [admob] interstitial shown"), 0);

  // The same road with the dialog cancelled: nothing granted, and level selection's
  // interstitial comes up as the configuration asks.
  nlohmann::json cancelled = Play("CancelButton");
  EXPECT_EQ(LogCount(cancelled, "OnPurchaseFailed: FAIL. Product: 'unlockalllevels', PurchaseFailureReason: UserCancelled"),
            1);
  EXPECT_TRUE(cancelled["toasts"].empty());
  EXPECT_TRUE(Active(cancelled, Level(1, "playObj")));
  for (int no = 2; no <= 20; ++no) EXPECT_TRUE(Active(cancelled, Level(no, "lockObj"))) << no;
  EXPECT_FALSE(cancelled["store"].contains("NoAds") && cancelled["store"]["NoAds"] == 1);
  EXPECT_EQ(LogCount(cancelled, "ADS: [admob] interstitial shown"), 1);
}

}  // namespace
