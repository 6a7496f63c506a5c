// Writes the picture seeds for the decoder's fuzz target into the folder named on the command
// line: PNGs as the game's own screenshot writer makes them (grey, colour, with and without
// transparency patterns) and JPEGs from the system encoder, baseline and progressive, colour and
// grey. Small sizes, so mutations stay fast to decode.
#include <cstdio>
#include <cstdlib>
// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/image/Image.h"

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> Pattern(int w, int h, int seed) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
      p[0] = static_cast<uint8_t>(x * 16 + seed);
      p[1] = static_cast<uint8_t>(y * 16);
      p[2] = static_cast<uint8_t>((x ^ y) * 8 + seed * 3);
      p[3] = seed % 2 ? static_cast<uint8_t>(255 - x * 8) : 255;
    }
  return px;
}

bool WriteJpeg(const fs::path& file, int w, int h, int components, bool progressive, int quality) {
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = static_cast<JDIMENSION>(w);
  c.image_height = static_cast<JDIMENSION>(h);
  c.input_components = components;
  c.in_color_space = components == 3 ? JCS_RGB : JCS_GRAYSCALE;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, quality, TRUE);
  if (progressive) jpeg_simple_progression(&c);
  jpeg_start_compress(&c, TRUE);
  std::vector<uint8_t> row(static_cast<size_t>(w) * components);
  while (c.next_scanline < c.image_height) {
    for (size_t i = 0; i < row.size(); ++i) row[i] = static_cast<uint8_t>(i * 7 + c.next_scanline * 5);
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::ofstream f(file, std::ios::binary);
  f.write(reinterpret_cast<const char*>(out), static_cast<std::streamsize>(size));
  std::free(out);
  return static_cast<bool>(f);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  fs::path dir = argv[1];
  std::error_code ec;
  fs::create_directories(dir, ec);
  bool ok = true;
  const struct { int w, h, seed; } pngs[] = {{1, 1, 0}, {8, 8, 1}, {16, 4, 2}, {3, 17, 3}};
  for (const auto& p : pngs) {
    auto px = Pattern(p.w, p.h, p.seed);
    std::string name = "shot-" + std::to_string(p.w) + "x" + std::to_string(p.h) + ".png";
    ok &= engine::WritePng((dir / name).string(), p.w, p.h, px.data(), p.seed == 2);
  }
  const struct { int w, h, components; bool progressive; int quality; } jpegs[] = {
      {8, 8, 3, false, 90}, {16, 16, 3, true, 75}, {9, 5, 1, false, 50}, {24, 8, 1, true, 95}};
  for (const auto& j : jpegs) {
    std::string name = std::string(j.progressive ? "progressive-" : "baseline-") +
                       (j.components == 3 ? "colour-" : "grey-") + std::to_string(j.w) + "x" +
                       std::to_string(j.h) + ".jpg";
    ok &= WriteJpeg(dir / name, j.w, j.h, j.components, j.progressive, j.quality);
  }
  return ok ? 0 : 1;
}
