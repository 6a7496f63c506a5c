#include "engine/image/Image.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "engine/core/Log.h"

// The stb implementations live in this file only. STATIC keeps their symbols private to it, so
// they cannot clash with (or silently replace) the copies inside the system's libstb.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_MAX_DIMENSIONS 16384
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wtype-limits"
#include <stb_image.h>
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace engine {
namespace {

std::string Reason() {
  const char* r = stbi_failure_reason();
  return r ? r : "unknown";
}

void AppendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  const auto* p = static_cast<const uint8_t*>(data);
  out->insert(out->end(), p, p + size);
}

}  // namespace

DecodeResult DecodeImage(const std::vector<uint8_t>& bytes, int maxWidth, int maxHeight) {
  DecodeResult result;
  if (bytes.empty()) {
    result.error = "no picture data";
    return result;
  }
  if (bytes.size() > static_cast<size_t>(INT_MAX)) {
    result.error = "picture data too large";
    return result;
  }
  const int length = static_cast<int>(bytes.size());
  int w = 0, h = 0, channels = 0;
  // The header alone says how big the picture is; refuse before allocating its pixels.
  if (!stbi_info_from_memory(bytes.data(), length, &w, &h, &channels)) {
    result.error = "not a PNG or JPEG picture (" + Reason() + ")";
    return result;
  }
  if (w <= 0 || h <= 0 || w > maxWidth || h > maxHeight) {
    result.error = "picture is " + std::to_string(w) + "x" + std::to_string(h) +
                   ", larger than the limit of " + std::to_string(maxWidth) + "x" +
                   std::to_string(maxHeight);
    return result;
  }
  int dw = 0, dh = 0;
  stbi_uc* pixels = stbi_load_from_memory(bytes.data(), length, &dw, &dh, &channels, 4);
  if (!pixels) {
    result.error = "cannot decode picture (" + Reason() + ")";
    return result;
  }
  if (dw != w || dh != h) {
    stbi_image_free(pixels);
    result.error = "picture header and data disagree about its size";
    return result;
  }
  auto texture = std::make_shared<Texture2D>();
  texture->width = w;
  texture->height = h;
  texture->rgba.assign(pixels, pixels + static_cast<size_t>(w) * h * 4);
  stbi_image_free(pixels);
  result.ok = true;
  result.texture = std::move(texture);
  return result;
}

bool WritePng(const std::string& path, int w, int h, const uint8_t* rgba, bool flipVertically) {
  if (w <= 0 || h <= 0 || !rgba) {
    Log("WritePng: nothing to write to " + path);
    return false;
  }
  const size_t stride = static_cast<size_t>(w) * 4;
  std::vector<uint8_t> flipped;
  const uint8_t* source = rgba;
  if (flipVertically) {
    // A private copy instead of stb's global flip switch, which other writers would share.
    flipped.resize(stride * h);
    for (int y = 0; y < h; ++y)
      std::memcpy(flipped.data() + stride * y, rgba + stride * (h - 1 - y), stride);
    source = flipped.data();
  }
  std::vector<uint8_t> png;
  if (!stbi_write_png_to_func(AppendBytes, &png, w, h, 4, source, static_cast<int>(stride))) {
    Log("WritePng: cannot encode " + path);
    return false;
  }
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    Log("WritePng: cannot create " + path + " (" + std::strerror(errno) + ")");
    return false;
  }
  bool written = std::fwrite(png.data(), 1, png.size(), f) == png.size();
  written = std::fclose(f) == 0 && written;
  if (!written) Log("WritePng: cannot write " + path);
  return written;
}

}  // namespace engine
