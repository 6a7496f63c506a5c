// The program as a player would start it, headless: level 2 with the first locomotive, the
// throttle set to 8 one second in, eleven seconds of play, then the dump is checked.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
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

using e2e::RunProgram;
using e2e::RunResult;

struct InGameE2ETest : e2e::TempDirTest {};

TEST_F(InGameE2ETest, DrivingLevelTwoShowsTheSpeedAndRunsTheCountdown) {
  fs::path script = dir / "drive.script";
  std::ofstream(script) << "# throttle to 8 one second in\nat 1 slider speedSlider 8\n";
  RunResult r = RunProgram({LR_BIN_DIR "/lanternrail", "--headless", "--scene", "InGame",
                            "--data-dir", (dir / "data").string(), "--set-int", "Level=2",
                            "--set-int", "Train1Speed=140", "--script", script.string(),
                            "--seconds", "11", "--dump", "-"});
  ASSERT_EQ(r.exitCode, 0) << r.out;
  nlohmann::json dump = nlohmann::json::parse(r.out, nullptr, false);
  ASSERT_FALSE(dump.is_discarded()) << r.out;
  EXPECT_EQ(dump["scene"], "InGame");
  const auto& texts = dump["texts"];
  ASSERT_TRUE(texts.contains("Canvas/HUD/speedText")) << texts.dump(2);
  EXPECT_EQ(texts["Canvas/HUD/speedText"]["text"], "56");
  const std::string timer = "Canvas/HUD/TopBar/timerPanel/timerText";
  ASSERT_TRUE(texts.contains(timer)) << texts.dump(2);
  // Eleven seconds off level 2's three minutes.
  EXPECT_EQ(texts[timer]["text"], "2:49");
  EXPECT_EQ(dump["store"]["IsFrom"], "Com");
  EXPECT_EQ(dump["store"]["Level"], 2);
  for (const auto& line : dump["log"]) EXPECT_EQ(line.get<std::string>().rfind("LEVELS:", 0), std::string::npos) << line;
}

// Level 2 driven to its station: full throttle once the carriage panel is closed, a stop before
// the level crossing until it turns green, the junction lever held left through the junction's
// zone, the brake held so the train stops inside the station zone, then continue and collect
// the reward.
TEST_F(InGameE2ETest, DrivingLevelTwoToItsStationCompletesItAndPaysTheReward) {
  fs::path script = dir / "station.script";
  std::ofstream(script) << "at 0.5 tap OnCloseCarraigePanel\n"
                           "at 3.5 slider speedSlider 20\n"
                           "at 17 press brakeButton\n"
                           "at 18 release brakeButton\n"
                           "at 25.5 slider speedSlider 20\n"
                           "at 63.5 keydown Left\n"
                           "at 69 keyup Left\n"
                           "at 81.5 press brakeButton\n"
                           "at 83 release brakeButton\n"
                           "at 88 tap OnPlayLevelCom\n"
                           "at 89 tap OnCloseRewardPanel\n";
  RunResult r = RunProgram({LR_BIN_DIR "/lanternrail", "--headless", "--scene", "InGame",
                            "--data-dir", (dir / "data").string(), "--set-int", "Level=2",
                            "--set-int", "Train1Speed=140", "--set-int", "Coins=50", "--script",
                            script.string(), "--seconds", "89.5", "--dump-at", "87.5", "--dump", "-"});
  ASSERT_EQ(r.exitCode, 0) << r.out;
  nlohmann::json dump = nlohmann::json::parse(r.out, nullptr, false);
  ASSERT_FALSE(dump.is_discarded()) << r.out;
  ASSERT_EQ(dump["timeline"].size(), 1u);
  const auto& before = dump["timeline"][0]["active"];
  auto up = [&](const std::string& path) {
    return std::find(before.begin(), before.end(), path) != before.end();
  };
  EXPECT_TRUE(up("PageCanvas/levelCompletePage")) << before.dump(2);
  EXPECT_TRUE(up("PageCanvas/levelCompletePage/card/starRow/star1"));
  EXPECT_TRUE(up("PageCanvas/levelCompletePage/card/coinsEarnTxt_Com"));
  EXPECT_FALSE(up("PageCanvas/rewardPanel"));
  const auto& st = dump["store"];
  EXPECT_EQ(st["Level"], 3);
  EXPECT_EQ(st["Is3UnLock"], "true");
  EXPECT_EQ(st["StarCollectedIn2"], 3);
  // Three stars pay 300 coins, on top of what the player had.
  EXPECT_EQ(st["Coins"], 350);
}

// The same drive without the lever: the train runs onto the dead end and into its crash point,
// the camera shows the wreck for two seconds, then the failure page comes up.
TEST_F(InGameE2ETest, MissingTheJunctionCrashesIntoTheDeadEnd) {
  fs::path script = dir / "crash.script";
  std::ofstream(script) << "at 0.5 tap OnCloseCarraigePanel\nat 3.5 slider speedSlider 20\n"
                           "at 17 press brakeButton\nat 18 release brakeButton\n"
                           "at 25.5 slider speedSlider 20\n";
  RunResult r = RunProgram({LR_BIN_DIR "/lanternrail", "--headless", "--scene", "InGame",
                            "--data-dir", (dir / "data").string(), "--set-int", "Level=2",
                            "--set-int", "Train1Speed=140", "--script", script.string(),
                            "--seconds", "77", "--probe", "Train", "--probe", "CamRig", "--probe", "TrainCam",
                            "--dump-at", "69", "--dump-at", "72.5", "--dump-at", "73.5", "--dump-at", "76",
                            "--dump", "-"});
  ASSERT_EQ(r.exitCode, 0) << r.out;
  nlohmann::json dump = nlohmann::json::parse(r.out, nullptr, false);
  ASSERT_FALSE(dump.is_discarded()) << r.out;
  std::vector<std::string> log = dump["log"];
  auto at = std::find(log.begin(), log.end(), "Sending message to help");
  ASSERT_NE(at, log.end());
  EXPECT_EQ(std::count(log.begin(), log.end(), "Sending message to help"), 1);
  EXPECT_NE(std::find(log.begin(), at, "At this point l02-j01-crashPoint"), at);
  // Find the crash: the first snapshot where the rig no longer rides with the train.
  const auto& tl = dump["timeline"];
  ASSERT_EQ(tl.size(), 4u);
  auto up = [&](int i, const std::string& path) {
    const auto& a = tl[i]["active"];
    return std::find(a.begin(), a.end(), path) != a.end();
  };
  int pageAt = -1;
  for (int i = 0; i < 4 && pageAt < 0; ++i)
    if (up(i, "PageCanvas/levelFailedPage")) pageAt = i;
  ASSERT_GE(pageAt, 1) << "the page must follow the camera move, not come with the crash";
  EXPECT_TRUE(up(3, "PageCanvas/levelFailedPage/card/OnRetryFailed"));
  EXPECT_FALSE(up(3, "PageCanvas/saveObj"));
  EXPECT_EQ(dump["store"]["Level"], 2);
  // The wreck stands still; the rig stays with it and the camera ends its move beside it.
  EXPECT_FALSE(up(0, "PageCanvas/levelFailedPage"));
  EXPECT_EQ(tl[2]["probes"]["Train"]["position"], tl[3]["probes"]["Train"]["position"]);
  auto dist = [](const nlohmann::json& a, const nlohmann::json& b) {
    double d = 0;
    for (int k = 0; k < 3; ++k) d += (a[k].get<double>() - b[k].get<double>()) * (a[k].get<double>() - b[k].get<double>());
    return std::sqrt(d);
  };
  EXPECT_LT(dist(tl[3]["probes"]["CamRig"]["position"], tl[3]["probes"]["Train"]["position"]), 5);
  EXPECT_NEAR(dist(tl[3]["probes"]["TrainCam"]["position"], tl[3]["probes"]["CamRig"]["position"]),
              std::sqrt(2.07 * 2.07 + 13.03 * 13.03), 0.05);
}

// Level 1 left alone: the countdown runs out, the save-me offer comes up with its bar, and when
// the bar has run out the failure page follows.
TEST_F(InGameE2ETest, LettingTheCountdownRunOutOffersSaveMeThenFails) {
  RunResult r = RunProgram({LR_BIN_DIR "/lanternrail", "--headless", "--scene", "InGame",
                            "--data-dir", (dir / "data").string(), "--set-int", "Level=1",
                            "--seconds", "184", "--dump-at", "179.9", "--dump-at", "180.5",
                            "--dump-at", "183", "--dump", "-"});
  ASSERT_EQ(r.exitCode, 0) << r.out;
  nlohmann::json dump = nlohmann::json::parse(r.out, nullptr, false);
  ASSERT_FALSE(dump.is_discarded()) << r.out;
  const auto& tl = dump["timeline"];
  ASSERT_EQ(tl.size(), 3u);
  auto up = [&](int at, const std::string& path) {
    const auto& a = tl[at]["active"];
    return std::find(a.begin(), a.end(), path) != a.end();
  };
  EXPECT_FALSE(up(0, "PageCanvas/saveObj"));
  EXPECT_TRUE(up(1, "PageCanvas/saveObj"));
  EXPECT_TRUE(up(1, "PageCanvas/saveObj/card/OnSaveByYes"));
  EXPECT_FALSE(up(1, "PageCanvas/levelFailedPage"));
  EXPECT_FALSE(up(2, "PageCanvas/saveObj"));
  EXPECT_TRUE(up(2, "PageCanvas/levelFailedPage"));
  EXPECT_TRUE(up(2, "PageCanvas/levelFailedPage/card/OnRetryFailed"));
  EXPECT_EQ(dump["store"]["Level"], 1);
}

// Yes on the save-me offer plays the rewarded video through the services layer; a finished video
// gives the level thirty more seconds, and the failure page waits for those to run out.
TEST_F(InGameE2ETest, SaveMeVideoWatchedGivesThirtyMoreSeconds) {
  fs::path script = dir / "saveme.script";
  std::ofstream(script) << "at 181 tap OnSaveByYes\n";
  RunResult r = RunProgram({LR_BIN_DIR "/lanternrail", "--headless", "--scene", "InGame",
                            "--data-dir", (dir / "data").string(), "--set-int", "Level=1",
                            "--script", script.string(), "--seconds", "214", "--dump-at", "200",
                            "--watch", "Canvas/HUD/TopBar/timerPanel/timerText", "--dump",
                            (dir / "dump.json").string()});
  ASSERT_EQ(r.exitCode, 0) << r.out;
  EXPECT_NE(r.out.find("timerText: 0:30"), std::string::npos) << r.out;
  std::ifstream in(dir / "dump.json");
  nlohmann::json dump = nlohmann::json::parse(in, nullptr, false);
  ASSERT_FALSE(dump.is_discarded());
  auto up = [](const nlohmann::json& active, const std::string& path) {
    return std::find(active.begin(), active.end(), path) != active.end();
  };
  const auto& at200 = dump["timeline"][0]["active"];
  EXPECT_FALSE(up(at200, "PageCanvas/saveObj"));
  EXPECT_FALSE(up(at200, "PageCanvas/levelFailedPage"));
  EXPECT_TRUE(up(dump["active"], "PageCanvas/levelFailedPage"));
}

// P at 4.5 s and again at 12 s: the pause page is up in between and the level's clock is 7.5 s
// behind a run that was never paused.
TEST_F(InGameE2ETest, PausingStopsTheLevelClockForExactlyThePause) {
  fs::path script = dir / "pause.script";
  std::ofstream(script) << "at 4.5 key P\nat 12 key P\n";
  auto run = [&](bool paused) {
    std::vector<std::string> args = {LR_BIN_DIR "/lanternrail", "--headless", "--scene", "InGame",
                                     "--data-dir", (dir / (paused ? "a" : "b")).string(), "--set-int",
                                     "Level=1", "--seconds", "20", "--dump-at", "8", "--dump", "-"};
    if (paused) {
      args.push_back("--script");
      args.push_back(script.string());
    }
    RunResult r = RunProgram(args);
    EXPECT_EQ(r.exitCode, 0) << r.out;
    return nlohmann::json::parse(r.out, nullptr, false);
  };
  nlohmann::json p = run(true), u = run(false);
  ASSERT_FALSE(p.is_discarded());
  ASSERT_FALSE(u.is_discarded());
  EXPECT_DOUBLE_EQ(u["time"].get<double>() - p["time"].get<double>(), 7.5);
  const auto& mid = p["timeline"][0]["active"];
  EXPECT_NE(std::find(mid.begin(), mid.end(), "PageCanvas/pausePage"), mid.end());
  EXPECT_NE(std::find(mid.begin(), mid.end(), "PageCanvas/pausePage/card/OnClosePause"), mid.end());
  const auto& end = p["active"];
  EXPECT_EQ(std::find(end.begin(), end.end(), "PageCanvas/pausePage"), end.end());
  const std::string timer = "Canvas/HUD/TopBar/timerPanel/timerText";
  EXPECT_EQ(p["texts"][timer]["text"], "2:47");
  EXPECT_EQ(u["texts"][timer]["text"], "2:40");
}

// Pause, then home: the loading page comes up, then the menu loads with the return marker set
// for it.
TEST_F(InGameE2ETest, PauseThenHomeLeavesThroughTheLoadingPage) {
  fs::path script = dir / "home.script";
  std::ofstream(script) << "at 4 key Escape\nat 5 tap OnHome\n";
  RunResult r = RunProgram({LR_BIN_DIR "/lanternrail", "--headless", "--scene", "InGame",
                            "--data-dir", (dir / "data").string(), "--set-int", "Level=2",
                            "--script", script.string(), "--seconds", "11", "--dump-at", "7",
                            "--dump", "-"});
  ASSERT_EQ(r.exitCode, 0) << r.out;
  nlohmann::json dump = nlohmann::json::parse(r.out, nullptr, false);
  ASSERT_FALSE(dump.is_discarded());
  const auto& loading = dump["timeline"][0]["active"];
  EXPECT_NE(std::find(loading.begin(), loading.end(), "PageCanvas/loadingObj"), loading.end());
  EXPECT_EQ(dump["scene"], "Menu");
  EXPECT_EQ(dump["store"]["IsFrom"], "Menu");
}

}  // namespace

// Drawn (offscreen), a level's scenery beds the junction's dead end and the computer train's
// track like the line, and stands its station along the destination zone, not at the line's end.
TEST_F(InGameE2ETest, DrawnLevelsBedTheirSideTracksAndPutTheStationAtTheDestination) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::string(*e).rfind("SDL_", 0) != 0) env.emplace_back(*e);
  env.emplace_back("SDL_VIDEODRIVER=offscreen");
  env.emplace_back("SDL_AUDIODRIVER=dummy");
  struct Case {
    int level;
    float zoneLength;
  };
  for (Case c : {Case{5, 60}, Case{6, 60}}) {
    SCOPED_TRACE(c.level);
    char root[16];
    std::snprintf(root, sizeof root, "Levels/Level%02d", c.level);
    RunResult r = RunProgram({LR_BIN_DIR "/lanternrail", "--scene", "InGame", "--data-dir",
                              (dir / ("data" + std::to_string(c.level))).string(), "--set-int",
                              "Level=" + std::to_string(c.level), "--frames", "2", "--probe",
                              std::string(root) + "/SpurBed", "--dump", "-"},
                             &env);
    ASSERT_EQ(r.exitCode, 0) << r.out;
    nlohmann::json dump = nlohmann::json::parse(r.out, nullptr, false);
    ASSERT_FALSE(dump.is_discarded()) << r.out;
    EXPECT_TRUE(dump["probes"][std::string(root) + "/SpurBed"]["exists"].get<bool>());
    float from = -1, to = -1;
    for (const auto& line : dump["log"]) {
      std::string l = line.get<std::string>();
      auto at = l.find(", station ");
      if (l.rfind("SCENERY:", 0) == 0 && at != std::string::npos)
        std::sscanf(l.c_str() + at, ", station %f-%f m", &from, &to);
    }
    ASSERT_GE(from, 0) << dump["log"].dump(1);
    EXPECT_NEAR(to - from, c.zoneLength, 1.0f);
  }
}
