#include "engine/image/Image.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <algorithm>

#include "engine/core/Log.h"

// Decoding uses libpng and libjpeg-turbo: promotion pictures arrive over plain http, and stb's
// decoders have written past their tables on crafted files. stb stays only for writing our own
// screenshots.
#include <png.h>
#include <csetjmp>
#include <jpeglib.h>
#include <jerror.h>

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
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace engine {
namespace {

// Beyond any picture the game shows, and small enough that w * h * 4 cannot overflow.
constexpr int kHardLimit = 16384;
// A progressive JPEG may carry thousands of tiny scans, each a full pass over the picture; real
// encoders write about ten.
constexpr int kMaxJpegScans = 256;

void AppendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  const auto* p = static_cast<const uint8_t*>(data);
  out->insert(out->end(), p, p + size);
}

bool IsPng(const std::vector<uint8_t>& b) {
  static const uint8_t kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  return b.size() >= 8 && std::memcmp(b.data(), kSig, 8) == 0;
}

bool IsJpeg(const std::vector<uint8_t>& b) {
  return b.size() >= 3 && b[0] == 0xff && b[1] == 0xd8 && b[2] == 0xff;
}

std::string SizeError(int w, int h, int maxWidth, int maxHeight) {
  return "picture is " + std::to_string(w) + "x" + std::to_string(h) + ", larger than the limit of " +
         std::to_string(maxWidth) + "x" + std::to_string(maxHeight);
}

bool SizeAllowed(long w, long h, int maxWidth, int maxHeight) {
  return w > 0 && h > 0 && w <= maxWidth && h <= maxHeight && w <= kHardLimit && h <= kHardLimit;
}

bool DecodePng(const std::vector<uint8_t>& bytes, int maxWidth, int maxHeight, DecodeResult& r) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  // The simplified reader keeps libpng's longjmp error handling inside libpng.
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    r.error = std::string("not a readable PNG picture (") + image.message + ")";
    png_image_free(&image);
    return false;
  }
  if (!SizeAllowed(image.width, image.height, maxWidth, maxHeight)) {
    r.error = SizeError(static_cast<int>(std::min<png_uint_32>(image.width, INT_MAX)),
                        static_cast<int>(std::min<png_uint_32>(image.height, INT_MAX)), maxWidth,
                        maxHeight);
    png_image_free(&image);
    return false;
  }
  image.format = PNG_FORMAT_RGBA;
  auto texture = std::make_shared<Texture2D>();
  texture->width = static_cast<int>(image.width);
  texture->height = static_cast<int>(image.height);
  texture->rgba.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, texture->rgba.data(), 0, nullptr)) {
    r.error = std::string("cannot decode PNG picture (") + image.message + ")";
    png_image_free(&image);
    return false;
  }
  png_image_free(&image);
  r.texture = std::move(texture);
  return true;
}

// libjpeg reports fatal errors through error_exit, which must not return: it jumps back to the
// decode call. Only plain C data lives between setjmp and longjmp.
struct JpegErrors {
  jpeg_error_mgr mgr;
  jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
  bool truncated;
};

void JpegErrorExit(j_common_ptr cinfo) {
  auto* e = reinterpret_cast<JpegErrors*>(cinfo->err);
  e->mgr.format_message(cinfo, e->message);
  std::longjmp(e->jump, 1);
}

void JpegMessage(j_common_ptr cinfo, int level) {
  auto* e = reinterpret_cast<JpegErrors*>(cinfo->err);
  // Level -1 is a warning about the data; a file cut short is decoded as grey by libjpeg, which
  // for a download means it did not arrive whole.
  if (level < 0 && e->mgr.msg_code == JWRN_JPEG_EOF) e->truncated = true;
}

struct JpegProgress {
  jpeg_progress_mgr mgr;
  JpegErrors* errors;
};

void JpegProgressCheck(j_common_ptr cinfo) {
  auto* p = reinterpret_cast<JpegProgress*>(cinfo->progress);
  auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (cinfo->is_decompressor && d->input_scan_number > kMaxJpegScans) {
    std::snprintf(p->errors->message, sizeof p->errors->message, "more than %d scans",
                  kMaxJpegScans);
    std::longjmp(p->errors->jump, 1);
  }
}

// Fills `pixels` (sized by the caller's vector after the header check). Returns false with
// `errors.message` set. Kept free of C++ objects with destructors because of the longjmp.
bool JpegDecodeInto(const uint8_t* data, size_t size, int maxWidth, int maxHeight,
                    std::vector<uint8_t>* pixels, int* outW, int* outH, JpegErrors* errors,
                    bool* sizeRefused) {
  jpeg_decompress_struct cinfo;
  JpegProgress progress{};
  cinfo.err = jpeg_std_error(&errors->mgr);
  errors->mgr.error_exit = JpegErrorExit;
  errors->mgr.emit_message = JpegMessage;
  errors->message[0] = '\0';
  errors->truncated = false;
  if (setjmp(errors->jump)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  progress.mgr.progress_monitor = JpegProgressCheck;
  progress.errors = errors;
  cinfo.progress = &progress.mgr;
  // Working memory beyond the pixels themselves (progressive coefficient buffers) stays bounded.
  cinfo.mem->max_memory_to_use = 256L * 1024 * 1024;
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  jpeg_read_header(&cinfo, TRUE);
  if (!SizeAllowed(cinfo.image_width, cinfo.image_height, maxWidth, maxHeight)) {
    *outW = static_cast<int>(std::min<JDIMENSION>(cinfo.image_width, INT_MAX));
    *outH = static_cast<int>(std::min<JDIMENSION>(cinfo.image_height, INT_MAX));
    *sizeRefused = true;
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  cinfo.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&cinfo);
  if (cinfo.output_components != 4) {
    std::snprintf(errors->message, sizeof errors->message, "unexpected colour layout");
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  const size_t stride = static_cast<size_t>(cinfo.output_width) * 4;
  pixels->resize(stride * cinfo.output_height);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = pixels->data() + stride * cinfo.output_scanline;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  *outW = static_cast<int>(cinfo.output_width);
  *outH = static_cast<int>(cinfo.output_height);
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  if (errors->truncated) {
    std::snprintf(errors->message, sizeof errors->message, "the data ends early");
    return false;
  }
  return true;
}

bool DecodeJpeg(const std::vector<uint8_t>& bytes, int maxWidth, int maxHeight, DecodeResult& r) {
  std::vector<uint8_t> pixels;
  int w = 0, h = 0;
  bool sizeRefused = false;
  JpegErrors errors{};
  if (!JpegDecodeInto(bytes.data(), bytes.size(), maxWidth, maxHeight, &pixels, &w, &h, &errors,
                      &sizeRefused)) {
    r.error = sizeRefused ? SizeError(w, h, maxWidth, maxHeight)
                          : std::string("cannot decode JPEG picture (") + errors.message + ")";
    return false;
  }
  auto texture = std::make_shared<Texture2D>();
  texture->width = w;
  texture->height = h;
  texture->rgba = std::move(pixels);
  r.texture = std::move(texture);
  return true;
}

}  // namespace

DecodeResult DecodeImage(const std::vector<uint8_t>& bytes, int maxWidth, int maxHeight) {
  DecodeResult result;
  if (bytes.empty()) {
    result.error = "no picture data";
    return result;
  }
  bool ok = false;
  if (IsPng(bytes)) ok = DecodePng(bytes, maxWidth, maxHeight, result);
  else if (IsJpeg(bytes)) ok = DecodeJpeg(bytes, maxWidth, maxHeight, result);
  else result.error = "not a PNG or JPEG picture";
  if (!ok) {
    result.texture.reset();
    return result;
  }
  result.ok = true;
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
