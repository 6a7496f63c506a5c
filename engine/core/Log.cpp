#include "engine/core/Log.h"

#include <cstdio>
#include <mutex>

namespace engine {
namespace {
// Worker threads (web requests, audio) may log too, so the list is guarded; the main thread is
// the only heavy user and the lock is uncontended there.
std::mutex gMutex;
std::vector<std::string> gLines;
bool gEcho = false;
constexpr size_t kMaxLines = 20000;
}  // namespace

void Log(std::string line) {
  std::lock_guard lock(gMutex);
  if (gEcho) std::fprintf(stderr, "%s\n", line.c_str());
  if (gLines.size() >= kMaxLines) gLines.erase(gLines.begin(), gLines.begin() + kMaxLines / 2);
  gLines.push_back(std::move(line));
}

std::vector<std::string> LogLines() {
  std::lock_guard lock(gMutex);
  return gLines;
}

void ClearLog() {
  std::lock_guard lock(gMutex);
  gLines.clear();
}

void SetLogEcho(bool echo) {
  std::lock_guard lock(gMutex);
  gEcho = echo;
}

bool LogContains(const std::string& fragment) {
  std::lock_guard lock(gMutex);
  for (const auto& l : gLines)
    if (l.find(fragment) != std::string::npos) return true;
  return false;
}

}  // namespace engine
