// The autopilot from the command line, as a level author runs it: a fresh store, the level
// number and nothing else; the dump shows the completion page and the next level stored.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/e2e/RunProgram.h"
#include "tests/e2e/TempDirTest.h"

namespace {

namespace fs = std::filesystem;

struct AutopilotE2ETest : e2e::TempDirTest {};

bool Has(const nlohmann::json& list, const std::string& item) {
  return std::any_of(list.begin(), list.end(), [&](const nlohmann::json& j) { return j == item; });
}

TEST_F(AutopilotE2ETest, CompletesALevelFromAFreshStore) {
  e2e::RunResult r = e2e::RunProgram({LR_BIN_DIR "/lanternrail", "--headless", "--scene", "InGame", "--data-dir",
                                      (dir / "data").string(), "--set-int", "Level=2", "--autopilot", "--seconds",
                                      "300", "--dump", "-"});
  ASSERT_EQ(r.exitCode, 0) << r.out.substr(0, 2000);
  nlohmann::json dump = nlohmann::json::parse(r.out, nullptr, false);
  ASSERT_FALSE(dump.is_discarded());
  EXPECT_TRUE(Has(dump["active"], "PageCanvas/levelCompletePage"));
  EXPECT_FALSE(Has(dump["active"], "PageCanvas/levelFailedPage"));
  EXPECT_EQ(dump["store"]["Level"], 3);
  EXPECT_TRUE(Has(dump["log"], "AUTOPILOT: on (drive), level 2"));
}

TEST_F(AutopilotE2ETest, AnUnknownModeIsRefusedBeforeTheRun) {
  e2e::RunResult r = e2e::RunProgram({LR_BIN_DIR "/lanternrail", "--headless", "--scene", "InGame", "--data-dir",
                                      (dir / "data").string(), "--autopilot=reckless", "--frames", "1"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_FALSE(fs::exists(dir / "data")) << "nothing should be stored for a refused run";
}

}  // namespace
