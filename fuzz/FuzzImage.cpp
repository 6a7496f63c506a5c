// Pictures as they arrive from a server: any bytes either decode into a texture within the size
// cap, filled to the byte, or give an error and no texture.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Log.h"
#include "engine/image/Image.h"
#include "fuzz/FuzzCommon.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A smaller cap than the game's keeps each run quick; the checks before allocating are the
  // same code either way.
  constexpr int kCap = 1024;
  engine::DecodeResult r = engine::DecodeImage(std::vector<uint8_t>(data, data + size), kCap, kCap);
  engine::ClearLog();
  if (!r.ok) {
    FUZZ_CHECK(!r.texture);
    FUZZ_CHECK(!r.error.empty());
    return 0;
  }
  FUZZ_CHECK(r.texture);
  const auto& t = *r.texture;
  FUZZ_CHECK(t.width > 0 && t.height > 0 && t.width <= kCap && t.height <= kCap);
  FUZZ_CHECK(t.rgba.size() == static_cast<size_t>(t.width) * t.height * 4);
  return 0;
}
