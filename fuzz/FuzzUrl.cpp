// The link check: whatever it lets through to the browser is short, printable ASCII with an
// http(s) scheme, and checking it again gives the same link.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "engine/os/OS.h"
#include "fuzz/FuzzCommon.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string url(reinterpret_cast<const char*>(data), size);
  std::string why;
  auto launched = engine::CheckURL(url, &why);
  engine::ClearLog();
  if (!launched) {
    FUZZ_CHECK(!why.empty());
    return 0;
  }
  const std::string& u = *launched;
  FUZZ_CHECK(u.size() <= 2048 + 64);
  // Schemes are case-insensitive; the link goes on as written.
  std::string scheme = u.substr(0, u.find(':'));
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  FUZZ_CHECK(scheme == "http" || scheme == "https");
  FUZZ_CHECK(u.compare(scheme.size(), 3, "://") == 0);
  for (unsigned char c : u) FUZZ_CHECK(c > 0x20 && c < 0x7f);
  FUZZ_CHECK(u.find("%00") == std::string::npos);
  auto again = engine::CheckURL(u);
  FUZZ_CHECK(again && *again == u);
  return 0;
}
