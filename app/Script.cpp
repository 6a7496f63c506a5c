/*
 * Turns the text of an input script into a list of timed commands. Each line is stripped of its
 * comment, split at white space and checked for its verb and arguments; the first bad line ends
 * the parse with an error and no commands. The finished list is sorted by time, which the frame
 * loop relies on as it walks it with one index.
 */
#include "app/Script.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace app {
namespace {

bool ParseNumber(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  // Rejects trailing characters, as in "1.5s", as well as inf, nan and overflow such as 1e999.
  return end && *end == '\0' && std::isfinite(out);
}

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

}  // namespace

ScriptParseResult ParseScript(const std::string& text) {
  ScriptParseResult result;
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  auto fail = [&](const std::string& why) {
    result.error = "script line " + std::to_string(lineNo) + ": " + why + ": " + Trim(raw);
    // Dropping the earlier commands keeps a bad script from running in part.
    result.commands.clear();
    return result;
  };
  while (std::getline(in, raw)) {
    ++lineNo;
    std::string line = raw;
    if (size_t hash = line.find('#'); hash != std::string::npos) line = line.substr(0, hash);
    line = Trim(line);
    if (line.empty()) continue;
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string t; words >> t;) w.push_back(t);
    // "at 2 tap Menu/Play" gives four words and so one argument; the minimum of three keeps the
    // subtraction below from wrapping.
    if (w.size() < 3 || w[0] != "at") return fail("expected \"at SECONDS COMMAND ...\"");
    ScriptCommand c;
    c.line = lineNo;
    if (!ParseNumber(w[1], c.at) || c.at < 0) return fail("bad time");
    c.verb = w[2];
    size_t args = w.size() - 3;
    if (c.verb == "tap" || c.verb == "press" || c.verb == "release" || c.verb == "tap-world" ||
        c.verb == "key" || c.verb == "keydown" || c.verb == "keyup") {
      if (args != 1) return fail(c.verb + " takes one argument");
      c.path = w[3];
    } else if (c.verb == "slider") {
      double v;
      if (args != 2) return fail("slider takes PATH VALUE");
      if (!ParseNumber(w[4], v)) return fail("bad slider value");
      c.path = w[3];
      c.x = static_cast<float>(v);
    } else if (c.verb == "tap-screen") {
      double x, y;
      if (args != 2) return fail("tap-screen takes X Y");
      if (!ParseNumber(w[3], x) || !ParseNumber(w[4], y)) return fail("bad screen position");
      c.x = static_cast<float>(x);
      c.y = static_cast<float>(y);
    } else {
      return fail("unknown command \"" + c.verb + "\"");
    }
    result.commands.push_back(c);
  }
  // Stable, so commands at equal times run in the order they were written.
  std::stable_sort(result.commands.begin(), result.commands.end(),
                   [](const ScriptCommand& a, const ScriptCommand& b) { return a.at < b.at; });
  return result;
}

}  // namespace app
