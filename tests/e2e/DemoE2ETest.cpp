// The driving demo as a player would start it, headless: the village loads by name, the Next
// button walks on to the ramp park, and the head-up display reads the car's speed and distance.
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

using e2e::RunProgram;
using e2e::RunResult;

struct DemoE2ETest : e2e::TempDirTest {};

TEST_F(DemoE2ETest, TheNextButtonWalksFromTheVillageToTheRampPark) {
  fs::path script = dir / "next.script";
  std::ofstream(script) << "# on to the next demo scene\nat 1 tap pressNextLevel\n";
  RunResult r = RunProgram({LR_BIN_DIR "/lanternrail", "--headless", "--scene", "Demo1", "--data-dir",
                            (dir / "data").string(), "--script", script.string(), "--seconds", "2",
                            "--dump", "-"});
  ASSERT_EQ(r.exitCode, 0) << r.out;
  nlohmann::json dump = nlohmann::json::parse(r.out, nullptr, false);
  ASSERT_FALSE(dump.is_discarded()) << r.out;
  EXPECT_EQ(dump["scene"], "Demo2");
  const auto& texts = dump["texts"];
  ASSERT_TRUE(texts.contains("Canvas/speedText")) << texts.dump(2);
  EXPECT_EQ(texts["Canvas/speedText"]["text"], "0 km/h") << "standing at the start of the new scene";
  EXPECT_EQ(texts["Canvas/distanceText"]["text"], "0 m");
}

}  // namespace
