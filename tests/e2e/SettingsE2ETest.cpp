// The front end's settings and daily reward as a player meets them, headless through the
// automation interface: a first visit claims day 1, the music switch silences the music of the
// menu's stand-in and of a level from the very start, and the volume the player chose is there
// on the next start.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/os/OS.h"
#include "tests/e2e/RunProgram.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Runs the program with no shell in between; the result is the exit code (its dump goes to a file).
int RunProgram(const std::vector<std::string>& args) { return e2e::RunProgram(args).exitCode; }

struct SettingsE2ETest : ::testing::Test {
  fs::path dir;
  int runs = 0;
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("lr-settings-" + std::to_string(getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // One headless run on this test's store; returns the dump.
  nlohmann::json Run(const std::string& scene, double seconds, const std::string& script,
                     const std::vector<std::string>& extra = {}) {
    ++runs;
    fs::path dump = dir / ("dump" + std::to_string(runs) + ".json");
    std::vector<std::string> args = {std::string(LR_BIN_DIR) + "/lanternrail", "--headless", "--scene", scene,
                                     "--data-dir", (dir / "data").string(), "--seconds",
                                     std::to_string(seconds), "--dump", dump.string()};
    if (!script.empty()) {
      fs::path s = dir / ("s" + std::to_string(runs) + ".script");
      std::ofstream(s) << script;
      args.push_back("--script");
      args.push_back(s.string());
    }
    args.insert(args.end(), extra.begin(), extra.end());
    EXPECT_EQ(RunProgram(args), 0) << scene;
    std::ifstream f(dump);
    nlohmann::json j = nlohmann::json::parse(f, nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << "no dump from " << scene;
    return j;
  }

  static const nlohmann::json* Source(const nlohmann::json& dump, const std::string& path) {
    for (const auto& s : dump["audio"]["sources"])
      if (s["path"] == path) return &s;
    return nullptr;
  }
};

TEST_F(SettingsE2ETest, AFirstVisitClaimsDayOneAndWaitsADayForTheNext) {
  nlohmann::json d = Run("SettingsSandbox", 3, "at 2 tap claimButton1\n", {"--set-int", "Coins=40"});
  EXPECT_EQ(d["store"]["Coins"], 140);
  EXPECT_EQ(d["store"]["GameDay"], 2);
  auto stamp = engine::ParseDateTime(d["store"]["DailyReward"].get<std::string>());
  ASSERT_TRUE(stamp);
  long long ahead = engine::SecondsBetween(engine::Now(), *stamp);
  EXPECT_GT(ahead, 24 * 3600 - 120);
  EXPECT_LE(ahead, 24 * 3600);
  EXPECT_EQ(d["texts"]["Canvas/coinBox/coins"]["text"], "140");

  // The next visit within the day shows no panel: the claim buttons stay shut.
  nlohmann::json again = Run("SettingsSandbox", 3, "at 2 tap claimButton2\n");
  EXPECT_EQ(again["store"]["Coins"], 140);
  EXPECT_EQ(again["store"]["GameDay"], 2);
}

TEST_F(SettingsE2ETest, TheMusicSwitchSilencesMenuAndLevelMusicFromTheStart) {
  const struct {
    const char* scene;
    const char* music;
  } sources[] = {{"SettingsSandbox", "SettingsSandboxController"}, {"InGame", "Audio/bgSource"}};
  for (const auto& src : sources) {
    for (const char* stored : {"On", "Off"}) {
      fs::remove_all(dir / "data");
      nlohmann::json d = Run(src.scene, 1, "",
                             {"--set-str", std::string("Music=") + stored, "--set-int", "OneTimeMusicCheck=1"});
      const nlohmann::json* s = Source(d, src.music);
      ASSERT_NE(s, nullptr) << src.scene << " has no " << src.music;
      if (std::string(stored) == "Off") EXPECT_EQ((*s)["heard"], 0.0) << src.scene;
      else EXPECT_GT((*s)["heard"].get<double>(), 0.0) << src.scene;
    }
  }
}

TEST_F(SettingsE2ETest, ThePlayersVolumeIsKeptForTheNextStart) {
  nlohmann::json d = Run("SettingsSandbox", 2, "at 1 slider volumeSlider 30\n");
  EXPECT_EQ(d["store"]["MasterVolume"], 30);
  EXPECT_DOUBLE_EQ(d["audio"]["master"].get<double>(), 0.3);
  nlohmann::json level = Run("InGame", 1, "");
  EXPECT_DOUBLE_EQ(level["audio"]["master"].get<double>(), 0.3);
  const nlohmann::json* bg = Source(level, "Audio/bgSource");
  ASSERT_NE(bg, nullptr);
  EXPECT_NEAR((*bg)["heard"].get<double>(), (*bg)["volume"].get<double>() * 0.3, 1e-3);
}

}  // namespace
