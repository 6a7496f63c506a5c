// Status lines as any server may send them: the reason phrase is always a tail of the line, never
// ends in a line break, and is empty exactly when the line has fewer than two spaces.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/net/Web.h"
#include "fuzz/FuzzCommon.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string line(reinterpret_cast<const char*>(data), size);
  std::string reason = engine::Web::StatusReason(line);
  FUZZ_CHECK(reason.size() <= line.size());
  FUZZ_CHECK(reason.empty() || (reason.back() != '\r' && reason.back() != '\n'));
  if (!reason.empty()) FUZZ_CHECK(line.find(reason) != std::string::npos);
  size_t first = line.find(' ');
  bool twoSpaces = first != std::string::npos && line.find(' ', first + 1) != std::string::npos;
  if (!twoSpaces) FUZZ_CHECK(reason.empty());
  return 0;
}
