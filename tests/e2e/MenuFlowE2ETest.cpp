// The game as a player starts it, headless: boot on an empty store, the splash, the menu, a
// level chosen through the menu's pages, and the ways back into the menu after the level.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/e2e/RunProgram.h"
#include "tests/e2e/TempDirTest.h"

namespace {

namespace fs = std::filesystem;

// Runs the program with no shell in between and parses the dump it writes on standard output.
nlohmann::json RunForDump(const std::vector<std::string>& args, int& exitCode) {
  e2e::RunResult r = e2e::RunProgram(args);
  exitCode = r.exitCode;
  if (r.exitCode == -1 && r.out.empty()) return {};
  return nlohmann::json::parse(r.out, nullptr, false);
}

// The pages the menu opened, in order, as its log lines name them.
std::vector<std::string> Pages(const nlohmann::json& dump) {
  std::vector<std::string> pages;
  for (const auto& l : dump["log"]) {
    std::string line = l.get<std::string>();
    if (line.rfind("MENU: [", 0) == 0 && line.size() > 12 && line.compare(line.size() - 6, 6, "] page") == 0)
      pages.push_back(line.substr(7, line.size() - 13));
  }
  return pages;
}

struct MenuFlowE2ETest : e2e::TempDirTest {
  void SetUp() override {
    TempDirTest::SetUp();
    if (HasFatalFailure()) return;
    // The player's own settings file must not choose the controller for these runs.
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
  }
  nlohmann::json Run(std::vector<std::string> args) {
    args.insert(args.begin(), {LR_BIN_DIR "/lanternrail", "--headless", "--data-dir", (dir / "data").string(),
                               "--dump", "-"});
    int code = -1;
    nlohmann::json dump = RunForDump(args, code);
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(dump.is_discarded());
    return dump;
  }
};

TEST_F(MenuFlowE2ETest, EmptyStoreBootsThroughTheSplashIntoTheMenuWithTheDefaults) {
  nlohmann::json d = Run({"--seconds", "6"});
  EXPECT_EQ(d["scene"], "Menu");
  EXPECT_EQ(d["store"]["FirstTime"], 1);
  EXPECT_EQ(d["store"]["Level"], 1);
  EXPECT_EQ(d["store"]["Sound"], "On");
  EXPECT_EQ(d["store"]["Music"], "On");
  EXPECT_EQ(d["store"]["IsFrom"], "Menu") << "the page controller marks its start";
  EXPECT_EQ(Pages(d), (std::vector<std::string>{"Menu"}));
}

TEST_F(MenuFlowE2ETest, BothMenusReachALevelAndComeBackWhereTheMarkerSays) {
  struct Flow {
    const char* menu;
    const char* script;
    std::vector<std::string> pagesToLevel;
    const char* trainPage;
    const char* mainPage;
  };
  const Flow flows[] = {
      {"pages", "at 4.8 tap claimButton1\nat 5.4 tap OnPlayBtn\nat 6.5 tap Level1\nat 8 key Right\nat 8.5 key Left\nat 9 key Enter\n",
       {"Menu", "Sel", "Train"}, "Train", "Menu"},
      {"classic", "at 4.8 tap claimButton1\nat 5.4 tap OnPlay\nat 6.5 tap Level1\nat 8 key Right\nat 8.7 key Left\nat 9.4 key Enter\n",
       {"Menu", "LevelSelection", "TrainSelection"}, "TrainSelection", "Menu"},
  };
  for (const Flow& f : flows) {
    fs::remove_all(dir / "data");
    fs::path script = dir / (std::string(f.menu) + ".script");
    std::ofstream(script) << f.script;
    // From the boot scene with an empty store, through the menu into level 1.
    nlohmann::json d = Run({"--menu", f.menu, "--script", script.string(), "--seconds", "14"});
    EXPECT_EQ(d["scene"], "InGame") << f.menu;
    EXPECT_EQ(Pages(d), f.pagesToLevel) << f.menu;
    EXPECT_EQ(d["store"]["Level"], 1) << f.menu;
    EXPECT_EQ(d["store"]["CurrentTrain"], 1) << f.menu;
    EXPECT_EQ(d["store"]["Train1Speed"], 140) << f.menu << ": the level's speedometer range";
    EXPECT_EQ(d["store"]["IsFrom"], "Com") << f.menu << ": the level marks that it started";
    EXPECT_EQ(d["store"]["Coins"], 100) << f.menu << ": the first day's reward, claimed on the way";

    // The level's continue loads the menu with the marker "Com": locomotive selection.
    d = Run({"--menu", f.menu, "--scene", "Menu", "--seconds", "1"});
    ASSERT_FALSE(Pages(d).empty()) << f.menu;
    EXPECT_EQ(Pages(d).front(), f.trainPage) << f.menu;

    // The same way into the level, then pause and home: back through the loading page to the
    // menu's main page, with the marker "Menu".
    fs::remove_all(dir / "data");
    std::ofstream(script) << f.script << "at 14 key P\nat 15 tap OnHome\n";
    d = Run({"--menu", f.menu, "--script", script.string(), "--seconds", "24"});
    EXPECT_EQ(d["scene"], "Menu") << f.menu;
    ASSERT_FALSE(Pages(d).empty()) << f.menu;
    EXPECT_EQ(Pages(d).back(), f.mainPage) << f.menu;
    EXPECT_GT(Pages(d).size(), f.pagesToLevel.size()) << f.menu << ": the menu was opened again";
    EXPECT_EQ(d["store"]["IsFrom"], "Menu") << f.menu;
  }
}

}  // namespace
