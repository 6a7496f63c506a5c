// The form body sent to servers: any field names and values encode into unreserved characters
// and %XX escapes only, with '=' and '&' where the structure puts them, and decode back.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/net/Web.h"
#include "fuzz/FuzzCommon.h"

namespace {
std::string Decode(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%') {
      FUZZ_CHECK(i + 2 < s.size());
      out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Fields are split at bytes 0x00 (between fields) and 0x01 (between a name and its value).
  engine::Web::Fields fields;
  std::string input(reinterpret_cast<const char*>(data), size);
  size_t start = 0;
  while (start <= input.size()) {
    size_t end = input.find('\0', start);
    if (end == std::string::npos) end = input.size();
    std::string field = input.substr(start, end - start);
    size_t split = field.find('\1');
    if (split == std::string::npos) fields.emplace_back(field, "");
    else fields.emplace_back(field.substr(0, split), field.substr(split + 1));
    start = end + 1;
  }
  std::string body = engine::Web::EncodeForm(fields);
  for (size_t i = 0; i < body.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(body[i]);
    if (c == '%') {
      FUZZ_CHECK(i + 2 < body.size() && std::isxdigit(static_cast<unsigned char>(body[i + 1])) &&
                 std::isxdigit(static_cast<unsigned char>(body[i + 2])));
    } else {
      FUZZ_CHECK(std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '=' ||
                 c == '&');
    }
  }
  // Split the body back into fields and compare.
  size_t at = 0;
  for (size_t f = 0; f < fields.size(); ++f) {
    size_t end = body.find('&', at);
    if (end == std::string::npos) end = body.size();
    std::string pair = body.substr(at, end - at);
    size_t eq = pair.find('=');
    FUZZ_CHECK(eq != std::string::npos);
    FUZZ_CHECK(Decode(pair.substr(0, eq)) == fields[f].first);
    FUZZ_CHECK(Decode(pair.substr(eq + 1)) == fields[f].second);
    at = end + 1;
  }
  FUZZ_CHECK(at >= body.size());
  return 0;
}
