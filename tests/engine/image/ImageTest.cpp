// Picture decoding and PNG writing (engine/image), tested with the other platform services.
#include "engine/image/Image.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace engine {
namespace {

std::vector<uint8_t> ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Every pixel distinct enough that a swapped channel, row or flip shows.
std::vector<uint8_t> Gradient(int w, int h) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = px.data() + (static_cast<size_t>(y) * w + x) * 4;
      p[0] = static_cast<uint8_t>(x * 9);
      p[1] = static_cast<uint8_t>(y * 13);
      p[2] = static_cast<uint8_t>(x ^ y);
      p[3] = static_cast<uint8_t>(255 - x - y);
    }
  return px;
}

class ImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::path(::testing::TempDir()) / "lr-image-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  std::vector<uint8_t> PngOf(int w, int h, bool flip = false) {
    auto px = Gradient(w, h);
    fs::path file = dir / "picture.png";
    EXPECT_TRUE(WritePng(file.string(), w, h, px.data(), flip));
    return ReadBytes(file);
  }
  fs::path dir;
};

TEST_F(ImageTest, WrittenPngDecodesToTheSamePixels) {
  const int w = 23, h = 17;
  auto result = DecodeImage(PngOf(w, h));
  ASSERT_TRUE(result.ok) << result.error;
  ASSERT_TRUE(result.texture);
  EXPECT_EQ(result.texture->width, w);
  EXPECT_EQ(result.texture->height, h);
  EXPECT_EQ(result.texture->rgba, Gradient(w, h));
}

TEST_F(ImageTest, FlippedWriteStoresRowsBottomUp) {
  const int w = 8, h = 5;
  auto result = DecodeImage(PngOf(w, h, true));
  ASSERT_TRUE(result.ok) << result.error;
  auto px = Gradient(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 4; ++c)
        ASSERT_EQ(result.texture->Pixel(x, y)[c], px[((static_cast<size_t>(h - 1 - y) * w) + x) * 4 + c]);
}

TEST_F(ImageTest, PicturesOverTheLimitAreRefusedFromTheHeader) {
  auto png = PngOf(64, 32);
  auto wide = DecodeImage(png, 32, 64);
  EXPECT_FALSE(wide.ok);
  EXPECT_FALSE(wide.texture);
  EXPECT_NE(wide.error.find("64x32"), std::string::npos) << wide.error;
  EXPECT_FALSE(DecodeImage(png, 64, 31).ok);
  EXPECT_TRUE(DecodeImage(png, 64, 32).ok);

  // A header that claims 100000 x 100000 over a few bytes of data must not allocate 40 GB.
  auto forged = png;
  const uint8_t big[] = {0x00, 0x01, 0x86, 0xA0};  // 100000, big-endian, in IHDR
  std::copy(big, big + 4, forged.begin() + 16);
  std::copy(big, big + 4, forged.begin() + 20);
  auto r = DecodeImage(forged, 1 << 30, 1 << 30);
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.error.empty());
}

TEST_F(ImageTest, GarbageAndTruncatedDataGiveErrors) {
  auto png = PngOf(40, 40);
  std::vector<std::vector<uint8_t>> bad = {
      {},
      {'h', 'e', 'l', 'l', 'o'},
      std::vector<uint8_t>(4096, 0xAB),
      std::vector<uint8_t>(png.begin(), png.begin() + 8),              // signature only
      std::vector<uint8_t>(png.begin(), png.begin() + 30),             // inside the header
      std::vector<uint8_t>(png.begin(), png.begin() + png.size() / 2),  // inside the pixels
      {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0x00},   // JPEG start, no more
  };
  auto corrupted = png;
  for (size_t i = 40; i < corrupted.size() - 20; ++i) corrupted[i] ^= 0x5A;
  bad.push_back(corrupted);
  for (size_t i = 0; i < bad.size(); ++i) {
    auto r = DecodeImage(bad[i]);
    EXPECT_FALSE(r.ok) << "case " << i;
    EXPECT_FALSE(r.error.empty()) << "case " << i;
    EXPECT_FALSE(r.texture) << "case " << i;
  }
}

TEST_F(ImageTest, WritePngReportsAnUnwritablePath) {
  auto px = Gradient(2, 2);
  EXPECT_FALSE(WritePng((dir / "no-such-dir" / "shot.png").string(), 2, 2, px.data(), false));
  EXPECT_FALSE(WritePng((dir / "empty.png").string(), 0, 2, px.data(), false));
}

}  // namespace
}  // namespace engine
