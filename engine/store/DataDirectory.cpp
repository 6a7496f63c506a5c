/*
 * Builds the path of a per-user data folder from the environment, with the password database as
 * backup; it does not create the folder.
 */
#include "engine/store/DataDirectory.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace engine {
namespace {

// An unset variable and an empty one both come back as "".
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

std::string HomeFromPasswd() {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buf(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd pw{};
  passwd* found = nullptr;
  // pw_dir points into buf, so it is copied into the returned string before buf is freed.
  if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && pw.pw_dir)
    return pw.pw_dir;
  return "";
}

}  // namespace

std::string DefaultDataDirectory() {
  // The base directory rules say a relative XDG_DATA_HOME is invalid and must be ignored.
  std::string xdg = Env("XDG_DATA_HOME");
  if (!xdg.empty() && xdg.front() == '/') return xdg + "/lanternrail";
  std::string home = Env("HOME");
  if (home.empty()) home = HomeFromPasswd();
  if (!home.empty()) return home + "/.local/share/lanternrail";
  return "./lanternrail";
}

}  // namespace engine
