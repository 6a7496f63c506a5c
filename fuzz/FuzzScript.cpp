// The automation input script: any text either parses into commands in time order with finite
// times, or names the first bad line.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/Script.h"
#include "fuzz/FuzzCommon.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  app::ScriptParseResult r = app::ParseScript(text);
  if (!r.error.empty()) return 0;
  double previous = -INFINITY;
  for (const auto& c : r.commands) {
    FUZZ_CHECK(std::isfinite(c.at) && c.at >= 0);
    FUZZ_CHECK(c.at >= previous);
    FUZZ_CHECK(c.line >= 1);
    FUZZ_CHECK(!c.verb.empty());
    previous = c.at;
  }
  return 0;
}
