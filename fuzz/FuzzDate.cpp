// Saved dates: any text either reads as a real calendar date and time that writes back and
// reads again to the same value, or is refused.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/os/OS.h"
#include "fuzz/FuzzCommon.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool fixedForm = engine::SetDateTimeLocale("C");
  (void)fixedForm;
  std::string text(reinterpret_cast<const char*>(data), size);
  auto t = engine::ParseDateTime(text);
  if (!t) return 0;
  FUZZ_CHECK(t->month >= 1 && t->month <= 12 && t->day >= 1 && t->day <= 31);
  FUZZ_CHECK(t->hour >= 0 && t->hour <= 23 && t->minute >= 0 && t->minute <= 59);
  FUZZ_CHECK(t->second >= 0 && t->second <= 60);
  auto back = engine::ParseDateTime(engine::FormatDateTime(*t));
  FUZZ_CHECK(back && *back == *t);
  FUZZ_CHECK(engine::FromCivilSeconds(engine::ToCivilSeconds(*t)) == *t);
  return 0;
}
