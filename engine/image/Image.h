// Picture decoding (PNG, JPEG; downloaded promotion pictures, generated content) into RGBA
// textures, and PNG writing for screenshots. Bad or hostile bytes give an error, never a crash,
// and the size is checked before any pixel memory is allocated.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Texture.h"

namespace engine {

struct DecodeResult {
  bool ok = false;
  std::string error;
  std::shared_ptr<Texture2D> texture;  // RGBA8, top row first; null unless ok
};

// Pictures wider than maxWidth or taller than maxHeight are refused (the decoder itself stops at
// 16384 either way).
DecodeResult DecodeImage(const std::vector<uint8_t>& bytes, int maxWidth = 4096,
                         int maxHeight = 4096);

// Writes `w` x `h` RGBA8 pixels as a PNG. `flipVertically` for pixels read back from GL, which
// come bottom row first. Returns false (and logs) when the file cannot be written.
bool WritePng(const std::string& path, int w, int h, const uint8_t* rgba, bool flipVertically);

}  // namespace engine
