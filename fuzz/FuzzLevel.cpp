// Level files: any text either loads a line whose geometry is all finite numbers, or is refused
// with an error that names the file.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "content/levels/LevelLoader.h"
#include "fuzz/FuzzCommon.h"

namespace {
bool Finite(const engine::Vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  content::LevelLoadResult r = content::ParseLevel(text, "fuzz.json");
  if (!r.ok) {
    FUZZ_CHECK(r.error.rfind("fuzz.json", 0) == 0);
    return 0;
  }
  FUZZ_CHECK(std::isfinite(r.line.Length()));
  FUZZ_CHECK(Finite(r.line.startPosition));
  for (const auto& p : r.line.pieces) {
    FUZZ_CHECK(std::isfinite(p.length) && std::isfinite(p.startDistance));
    FUZZ_CHECK(!p.path.empty());
    for (const auto& q : p.path) FUZZ_CHECK(Finite(q));
  }
  for (const auto& m : r.line.markers) {
    FUZZ_CHECK(Finite(m.position) && std::isfinite(m.distance));
  }
  return 0;
}
