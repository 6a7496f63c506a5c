// The driving demo as a player would start it, headless: the village loads by name, the Next
// button walks on to the ramp park, and the head-up display reads the car's speed and distance.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct RunResult {
  int exitCode = -1;
  std::string out;
};

// Runs the program directly (no shell between us and it) and collects its standard output.
RunResult RunProgram(const std::vector<std::string>& args) {
  RunResult r;
  int pipeFd[2];
  if (pipe(pipeFd) != 0) return r;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, pipeFd[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&fa, pipeFd[0]);
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  close(pipeFd[1]);
  if (rc != 0) {
    close(pipeFd[0]);
    return r;
  }
  char buf[4096];
  ssize_t n;
  while ((n = read(pipeFd[0], buf, sizeof buf)) > 0) r.out.append(buf, static_cast<size_t>(n));
  close(pipeFd[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

struct DemoE2ETest : ::testing::Test {
  fs::path dir;
  void SetUp() override {
    char tmpl[] = "/tmp/lr-demo-e2e-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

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
