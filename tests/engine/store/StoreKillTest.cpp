// The save survives its writer being killed at any moment: a child process writes and reports
// each write the store has acknowledged; the test kills it with SIGKILL at random times and
// checks after every kill that the store opens cleanly and holds every acknowledged write.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <random>
#include <thread>

#include "engine/core/Log.h"
#include "engine/store/Store.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

constexpr int kSlots = 40;

std::string SlotKey(int slot) { return "Slot" + std::to_string(slot); }
std::string SlotText(int64_t n) { return "written at step " + std::to_string(n) + std::string(n % 90, '.'); }

// The child: continues the count from what the store holds and reports each step once both of
// its writes have returned without a logged failure.
[[noreturn]] void Writer(const std::string& dir, int reportFd) {
  ClearLog();
  auto store = Store::Open(dir);
  if (!store || store->InMemory()) _exit(3);
  int64_t n = store->GetInt("Counter");
  // Tells the parent the store is open, so its kill lands among the writes even on a slow,
  // loaded machine.
  const int64_t ready = -1;
  if (write(reportFd, &ready, sizeof ready) != sizeof ready) _exit(5);
  for (;;) {
    ++n;
    store->SetString(SlotKey(static_cast<int>(n % kSlots)), SlotText(n));
    store->SetInt("Counter", static_cast<int>(n));
    if (!LogLines().empty()) _exit(4);
    if (write(reportFd, &n, sizeof n) != sizeof n) _exit(5);
  }
}

TEST(StoreKill, EveryAcknowledgedWriteSurvivesSigkill) {
  std::string pattern = (fs::path(::testing::TempDir()) / "lr-kill-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> delayUs(0, 20000);

  int64_t acknowledged = 0;
  for (int round = 0; round < 50; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      Writer(dir.string(), fds[1]);
    }
    close(fds[1]);
    int64_t first = 0;
    ASSERT_EQ(read(fds[0], &first, sizeof first), static_cast<ssize_t>(sizeof first))
        << "the writer could not open the store";
    ASSERT_EQ(first, -1);
    // Wait for the first acknowledged write too, so the kill always lands among the writes, however
    // long a loaded machine keeps the child from running.
    int64_t firstWrite = 0;
    ASSERT_EQ(read(fds[0], &firstWrite, sizeof firstWrite), static_cast<ssize_t>(sizeof firstWrite));
    ASSERT_GT(firstWrite, acknowledged);
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, status " << status;
    int64_t last = firstWrite, n = 0;
    while (read(fds[0], &n, sizeof n) == sizeof n) last = n;
    close(fds[0]);
    acknowledged = last;

    ClearLog();
    auto store = Store::Open(dir.string());
    ASSERT_TRUE(store);
    ASSERT_FALSE(store->InMemory());
    // Any "unusable" or "could not" line means the kill damaged the file.
    for (const auto& line : LogLines()) ADD_FAILURE() << line;
    int64_t counter = store->GetInt("Counter");
    // The write in flight when the kill came may or may not have landed; nothing before it may
    // be missing.
    ASSERT_GE(counter, acknowledged);
    ASSERT_LE(counter, acknowledged + 1);
    // The slot of step counter+1 may already hold that step (killed between its two writes).
    for (int64_t k = std::max<int64_t>(1, counter - kSlots + 1); k <= counter; ++k) {
      std::string held = store->GetString(SlotKey(static_cast<int>(k % kSlots)));
      if (k == counter + 1 - kSlots && held == SlotText(counter + 1)) continue;
      ASSERT_EQ(held, SlotText(k)) << k;
    }
    for (const auto& e : fs::directory_iterator(dir))
      ASSERT_EQ(e.path().filename().string().find(".corrupt-"), std::string::npos);
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace
}  // namespace engine
