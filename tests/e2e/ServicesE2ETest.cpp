// The program with the services layer, headless: a rewarded video watched or skipped as the
// user's settings file says, a purchase through the dialog, and the configuration server down.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/e2e/RunProgram.h"
#include "tests/e2e/TempDirTest.h"

namespace {

namespace fs = std::filesystem;

// Runs the program with XDG_CONFIG_HOME pointing at `configHome` and returns its standard output.
std::string RunGame(const std::vector<std::string>& args, const fs::path& configHome, int& exitCode) {
  const std::vector<std::string> env = {"XDG_CONFIG_HOME=" + configHome.string(),
                                        "HOME=" + configHome.string()};
  e2e::RunResult r = e2e::RunProgram(args, &env);
  exitCode = r.exitCode;
  return r.out;
}

struct ServicesE2ETest : e2e::TempDirTest {
  void SetUp() override {
    TempDirTest::SetUp();
    if (HasFatalFailure()) return;
    fs::create_directories(dir / "config" / "lanternrail");
  }
  nlohmann::json Bench(const std::string& userSettings, const std::string& script) {
    std::ofstream(dir / "config" / "lanternrail" / "settings.json") << userSettings;
    std::ofstream(dir / "bench.script") << script;
    int code = -1;
    std::string out = RunGame({LR_BIN_DIR "/lanternrail", "--headless", "--scene", "ServicesBench", "--data-dir",
                           (dir / "data").string(), "--script", (dir / "bench.script").string(), "--seconds", "4",
                           "--dump", "-"},
                          dir / "config", code);
    EXPECT_EQ(code, 0) << out;
    nlohmann::json j = nlohmann::json::parse(out, nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << out;
    return j;
  }
  static bool Logged(const nlohmann::json& dump, const std::string& fragment) {
    for (const auto& l : dump["log"])
      if (l.get<std::string>().find(fragment) != std::string::npos) return true;
    return false;
  }
};

// Nothing listens on port 9: the request fails at once and the default text is used.
const char* kNoServer = R"("xmlUrlAndroid": "http://127.0.0.1:9/mobilegames/datagames/selectgamecontroller.php",
  "imagePathUrl": "http://127.0.0.1:9/mobilegames/datagames/imgads/")";

TEST_F(ServicesE2ETest, RewardedVideoAnswersAsTheSettingsSay) {
  struct {
    const char* answer;
    const char* text;
  } cases[] = {{"finished", "Videos rewarded: 1"}, {"skipped", "Videos rewarded: 0"}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.answer);
    nlohmann::json d = Bench(std::string("{") + kNoServer + R"(, "headlessAdAnswer": ")" + k.answer + "\"}",
                             "at 3 tap GiveRewards\n");
    EXPECT_EQ(d["texts"]["Canvas/Panel/rewardText"]["text"], k.text);
    EXPECT_TRUE(Logged(d, "ADS: [video] rewarded video shown"));
    EXPECT_TRUE(Logged(d, std::string("ADS: [video] closed: ") + k.answer));
    // The failed request is logged and the layer runs on the shipped default text.
    EXPECT_TRUE(Logged(d, "Couldn't connect"));
  }
}

TEST_F(ServicesE2ETest, PurchaseThroughTheDialog) {
  nlohmann::json d = Bench(std::string("{") + kNoServer + "}", "at 2 tap PurchaseItem\n");
  EXPECT_EQ(d["store"]["IsProduct2Purchased"], "true");
  EXPECT_EQ(d["store"]["NoAds"], 1);
  EXPECT_TRUE(Logged(d, "Purchasing product asychronously: 'unlockalllevels'"));
}

TEST_F(ServicesE2ETest, BadUserSettingsFileIsIgnored) {
  nlohmann::json d = Bench("{ not json", "at 3 tap GiveRewards\n");
  EXPECT_TRUE(Logged(d, "settings.json] is not valid JSON; ignored"));
  EXPECT_EQ(d["texts"]["Canvas/Panel/rewardText"]["text"], "Videos rewarded: 1");
}

}  // namespace
