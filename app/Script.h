// The automation input script: one command per line, "at SECONDS COMMAND ARGS", where SECONDS is
// unscaled time since the run started. '#' starts a comment. Parsing names the line of the
// first error, so a typo in a bug-report script is found at once.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace app {

struct ScriptCommand {
  int line = 0;
  double at = 0;
  std::string verb;  // tap, press, release, slider, key, keydown, keyup, tap-screen, tap-world
  std::string path;  // object path or name; key name for the key commands
  float x = 0, y = 0;  // tap-screen position, or slider value in x
};

struct ScriptParseResult {
  std::vector<ScriptCommand> commands;  // sorted by time, stable for equal times
  std::string error;                    // empty when the whole script is good
};

ScriptParseResult ParseScript(const std::string& text);

}  // namespace app
