// Whole runs through the automation interface, as a bug report would drive them: a level where a
// script taps the ghosts as they come, and the guide's ghost scene from the opening talk to the
// first level.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/Runner.h"
#include "tests/e2e/TempDirTest.h"

namespace {

namespace fs = std::filesystem;

struct GhostsAndGuideE2ETest : e2e::TempDirTest {
  nlohmann::json RunScript(const std::string& scene, int level, int mode, const std::string& script, double seconds) {
    std::ofstream(dir / "run.script") << script;
    app::RunOptions o;
    o.headless = true;
    o.scene = scene;
    o.seconds = seconds;
    o.memoryStore = true;
    o.setInts = {{"Level", level}, {"Mode", mode}, {"Train1Speed", 140}};
    o.scriptPath = (dir / "run.script").string();
    o.dumpPath = (dir / "dump.json").string();
    o.echoLog = false;
    EXPECT_EQ(app::Run(o), 0);
    std::ifstream in(dir / "dump.json");
    return nlohmann::json::parse(in, nullptr, false);
  }
};

TEST_F(GhostsAndGuideE2ETest, TappingTheGhostsOfALevelPaysADollarATap) {
  // Ghosts come every 6 s once the level is under way; each tap finds one by name.
  // Level 2's carriage panel starts the ghosts when it closes.
  std::string script = "at 0.5 tap OnCloseCarraigePanel\nat 1.5 slider speedSlider 6\n";
  int taps = 0;
  for (double t = 9.5; t < 60; t += 6, ++taps) script += "at " + std::to_string(t) + " tap-world zombie\n";
  nlohmann::json dump = RunScript("InGame", 2, 1, script, 62);
  ASSERT_FALSE(dump.is_discarded());
  EXPECT_EQ(dump["store"]["Dollar"], taps);
}

TEST_F(GhostsAndGuideE2ETest, GhostSceneTypesTheOpeningTalk) {
  nlohmann::json dump = RunScript("TutorialGhost", 0, 0, "", 5);
  ASSERT_FALSE(dump.is_discarded());
  EXPECT_EQ(dump["scene"], "TutorialGhost");
  std::string shown = dump["texts"]["Canvas/panel/conversationText"]["text"];
  const std::string lines[] = {"I will help you understand the game",
                               "To have a successful journey on train we need to kill Ghost "};
  EXPECT_TRUE(lines[0].rfind(shown, 0) == 0 || lines[1].rfind(shown, 0) == 0) << shown;
}

TEST_F(GhostsAndGuideE2ETest, GhostSceneTappedAndHuntedOutEndsInTheFirstLevel) {
  nlohmann::json dump = RunScript("TutorialGhost", 0, 0, "at 22 tap-world Ghosts/zombie\n", 175);
  ASSERT_FALSE(dump.is_discarded());
  EXPECT_NE(dump["scene"], "TutorialGhost");
  EXPECT_EQ(dump["store"]["Level"], 1);
  EXPECT_EQ(dump["store"]["IsStarted"], 1);
  EXPECT_GE(dump["store"]["Dollar"].get<int>(), 1);
}

}  // namespace
