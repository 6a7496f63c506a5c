// The player's settings file, whatever it holds: the load never fails for it, the settings stay
// one JSON object, a file that is a JSON object overrides exactly its own top-level keys, and
// anything else leaves the shipped settings as they were.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "fuzz/FuzzCommon.h"
#include "sdk/SdkSettings.h"

namespace {

std::string TempFile(const char* stem) {
  std::string path = std::string("/tmp/lr-fuzz-") + stem + "-" + std::to_string(getpid()) + ".json";
  return path;
}

const nlohmann::json& Shipped() {
  static const nlohmann::json shipped = {{"appId", "shipped"}, {"interval", 180}, {"banner", true}};
  return shipped;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string shippedPath = [] {
    std::string p = TempFile("shipped");
    std::ofstream(p, std::ios::binary) << Shipped().dump();
    return p;
  }();
  static const std::string userPath = TempFile("user");
  std::string text(reinterpret_cast<const char*>(data), size);
  {
    std::ofstream out(userPath, std::ios::binary | std::ios::trunc);
    out << text;
  }
  FUZZ_CHECK(sdk::SdkSettings::Load(shippedPath, userPath));
  const nlohmann::json& values = sdk::SdkSettings::Values();
  FUZZ_CHECK(values.is_object());
  nlohmann::json user = nlohmann::json::parse(text, nullptr, false);
  if (!user.is_discarded() && user.is_object()) {
    for (auto it = user.begin(); it != user.end(); ++it) FUZZ_CHECK(values.at(it.key()) == it.value());
    for (auto it = Shipped().begin(); it != Shipped().end(); ++it)
      if (!user.contains(it.key())) FUZZ_CHECK(values.at(it.key()) == it.value());
  } else {
    FUZZ_CHECK(values == Shipped());
  }
  return 0;
}
