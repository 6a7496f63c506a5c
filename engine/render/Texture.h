// CPU-side picture: RGBA8 pixels, top row first. The renderer uploads it on first use and again
// whenever `version` changes, so code that edits pixels bumps the version.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct Texture2D {
  std::string name;
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4 bytes
  // A picture that is only coverage (a glyph atlas) may leave `rgba` empty and give one byte per
  // pixel here instead: it draws as white with that alpha, at a quarter of the memory.
  std::vector<uint8_t> coverage;
  uint64_t version = 1;
  bool smooth = true;   // linear filtering; false for pixel-exact pictures
  bool repeat = false;  // wrap instead of clamping at the edges
  // The pixels are dropped once the GPU holds them: a software GL keeps its own copy in main
  // memory, so keeping ours too doubles the cost. `restorePixels` puts them back when they are
  // uploaded again or read on the CPU (the font atlases rebuild theirs).
  bool releasePixelsAfterUpload = false;
  std::function<void(Texture2D&)> restorePixels;
  bool HasPixels() const {
    size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
    return n > 0 && (rgba.size() >= n * 4 || coverage.size() >= n);
  }
  // Call before reading pixels of a texture that may have dropped them; false if it has none.
  bool EnsurePixels() {
    if (!HasPixels() && restorePixels) restorePixels(*this);
    return HasPixels();
  }

  uint8_t* Pixel(int x, int y) { return rgba.data() + (static_cast<size_t>(y) * width + x) * 4; }
  const uint8_t* Pixel(int x, int y) const {
    return rgba.data() + (static_cast<size_t>(y) * width + x) * 4;
  }
  // The alpha of a pixel, from either form: code that reads pictures on the CPU (painting text into
  // an icon, say) must not care which one a texture uses.
  uint8_t Alpha(int x, int y) const {
    size_t i = static_cast<size_t>(y) * width + x;
    return coverage.empty() ? rgba[i * 4 + 3] : coverage[i];
  }
  static std::shared_ptr<Texture2D> Make(int w, int h, uint32_t fillRgba = 0xffffffffu) {
    auto t = std::make_shared<Texture2D>();
    t->width = w;
    t->height = h;
    t->rgba.resize(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < t->rgba.size(); i += 4) {
      t->rgba[i] = (fillRgba >> 24) & 0xff;
      t->rgba[i + 1] = (fillRgba >> 16) & 0xff;
      t->rgba[i + 2] = (fillRgba >> 8) & 0xff;
      t->rgba[i + 3] = fillRgba & 0xff;
    }
    return t;
  }
};

}  // namespace engine
