// The level checker: every level from 0 to 20 is played by the autopilot, headless, on a fresh
// store holding only what the menu leaves there before a level (the level, the play mode and the
// first locomotive's top speed). Each level must be completed before its countdown with at least
// two stars, and store the next level (20 stays 20); a level with a junction, driven without
// ever touching the lever, must end in a crash and the failure page. One line per level says how
// it went. The runs are separate programs, a few at a time.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "content/levels/LevelLoader.h"
#include "game/level/GameManager.h"
#include "tests/e2e/RunProgram.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFirstLevel = 0, kLastLevel = 20;
// Runs at once: the build and the rest of the tests share the machine.
constexpr unsigned kParallelRuns = 3;

struct LevelRun {
  int level = 0;
  bool noJunction = false;
  // What came back.
  bool started = false;
  bool completed = false, failedPage = false, crashed = false;
  int storedLevel = -1;
  double used = -1;
  int points = -1, target = -1, stars = -1;
  std::string why;  // when the dump could not be read
};

bool HasJunction(int level) {
  content::LevelLoadResult r = content::LoadLevelFile(content::LevelFilePath(level));
  if (!r.ok) return false;
  return std::any_of(r.line.markers.begin(), r.line.markers.end(),
                     [](const content::MarkerDef& m) { return m.type == "junction"; });
}

void Play(LevelRun& run, const fs::path& dir) {
  double seconds = game::GameManager::LevelTimeFor(run.level) + 10;
  fs::path data = dir / fmt::format("level{:02d}{}", run.level, run.noJunction ? "-nj" : "");
  e2e::RunResult r = e2e::RunProgram(
      {LR_BIN_DIR "/lanternrail", "--headless", "--scene", "InGame", "--data-dir", data.string(), "--set-int",
       fmt::format("Level={}", run.level), "--set-int", "Mode=1", "--set-int", "Train1Speed=140",
       run.noJunction ? "--autopilot=no-junction" : "--autopilot", "--seconds", fmt::format("{:.0f}", seconds),
       "--dump", "-"});
  if (r.exitCode != 0) {
    run.why = fmt::format("exit code {}", r.exitCode);
    return;
  }
  nlohmann::json dump = nlohmann::json::parse(r.out, nullptr, false);
  if (dump.is_discarded()) {
    run.why = "the dump is not JSON";
    return;
  }
  run.started = true;
  if (dump["store"].contains("Level")) run.storedLevel = dump["store"]["Level"].get<int>();
  int starsShown = 0;
  static const std::regex star(R"(/starRow/star[0-9]+$)");
  for (const auto& a : dump["active"]) {
    std::string path = a.get<std::string>();
    if (path == "PageCanvas/levelCompletePage") run.completed = true;
    if (path == "PageCanvas/levelFailedPage") run.failedPage = true;
    if (std::regex_search(path, star)) ++starsShown;
  }
  static const std::regex report(R"(AUTOPILOT: level \d+ completed: ([0-9.]+) s of \d+, (-?\d+) / (\d+) points)");
  for (const auto& l : dump["log"]) {
    std::string line = l.get<std::string>();
    std::smatch m;
    if (std::regex_search(line, m, report)) {
      run.used = std::stod(m[1]);
      run.points = std::stoi(m[2]);
      run.target = std::stoi(m[3]);
    }
    if (line.rfind("At this point", 0) == 0) run.crashed = true;
  }
  if (run.completed) run.stars = starsShown;
}

TEST(LevelChecker, EveryLevelIsCompletedByTheAutopilotAndEveryJunctionMustBeThrown) {
  char tmpl[] = "/tmp/lr-levels-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  fs::path dir = tmpl;

  std::vector<LevelRun> runs;
  for (int n = kFirstLevel; n <= kLastLevel; ++n) {
    LevelRun run;
    run.level = n;
    runs.push_back(run);
    run.noJunction = true;
    if (HasJunction(n)) runs.push_back(run);
  }
  std::atomic<size_t> next{0};
  std::vector<std::thread> workers;
  for (unsigned w = 0; w < kParallelRuns; ++w)
    workers.emplace_back([&] {
      for (size_t i = next++; i < runs.size(); i = next++) Play(runs[i], dir);
    });
  for (auto& t : workers) t.join();
  std::error_code ec;
  fs::remove_all(dir, ec);

  for (int n = kFirstLevel; n <= kLastLevel; ++n) {
    const LevelRun* drive = nullptr;
    const LevelRun* noJunction = nullptr;
    for (const LevelRun& r : runs)
      if (r.level == n) (r.noJunction ? noJunction : drive) = &r;
    double allowed = game::GameManager::LevelTimeFor(n);
    std::string junction = !noJunction ? "no junction"
                           : noJunction->crashed && noJunction->failedPage ? "without the lever: crash"
                                                                           : "without the lever: NO CRASH";
    if (drive->completed)
      std::printf("level %2d: %6.1f s / %3.0f s, %4d / %4d points, %d stars; %s\n", n, drive->used, allowed,
                  drive->points, drive->target, drive->stars, junction.c_str());
    else
      std::printf("level %2d: NOT COMPLETED in %3.0f s%s; %s\n", n, allowed,
                  drive->failedPage ? " (failure page)" : "", junction.c_str());

    SCOPED_TRACE(fmt::format("level {}", n));
    ASSERT_TRUE(drive->started) << drive->why;
    EXPECT_TRUE(drive->completed) << "the completion page never showed";
    if (drive->completed) {
      EXPECT_GT(drive->used, 0);
      EXPECT_LT(drive->used, allowed);
      EXPECT_GE(drive->stars, 2) << drive->points << " of " << drive->target << " points";
    }
    EXPECT_EQ(drive->storedLevel, std::min(n + 1, kLastLevel));
    if (noJunction) {
      ASSERT_TRUE(noJunction->started) << noJunction->why;
      EXPECT_TRUE(noJunction->crashed) << "the train never crashed without the lever";
      EXPECT_TRUE(noJunction->failedPage);
      EXPECT_FALSE(noJunction->completed);
      EXPECT_EQ(noJunction->storedLevel, n);
    }
  }
  std::fflush(stdout);
}

}  // namespace
