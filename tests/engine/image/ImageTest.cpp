// Picture decoding and PNG writing (engine/image), tested with the other platform services.
#include "engine/image/Image.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <cstdio>
#include <jpeglib.h>

namespace fs = std::filesystem;

namespace engine {
namespace {

// A file that cannot be opened gives an empty vector, not an error, so a failed write shows up
// later as a picture that does not decode.
std::vector<uint8_t> ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Every pixel distinct enough that a swapped channel, row or flip shows.
std::vector<uint8_t> Gradient(int w, int h) {
  // The cast comes first so that the whole product is worked out in size_t rather than int.
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = px.data() + (static_cast<size_t>(y) * w + x) * 4;
      // Pixel (2, 1) becomes 18, 13, 3, 252: red follows the column, green the row, blue mixes
      // both, and alpha falls away from the top left corner. Red and green wrap past 255 in larger
      // pictures, which does no harm because both sides of a comparison come from this same
      // function.
      p[0] = static_cast<uint8_t>(x * 9);
      p[1] = static_cast<uint8_t>(y * 13);
      p[2] = static_cast<uint8_t>(x ^ y);
      p[3] = static_cast<uint8_t>(255 - x - y);
    }
  return px;
}

// Gives each test a directory of its own, so tests running side by side do not overwrite each
// other's picture.png.
class ImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::path(::testing::TempDir()) / "lr-image-XXXXXX").string();
    // mkdtemp replaces the six X characters in the buffer it is given, so the pattern must be a
    // writable string and dir can be set only after the call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    // The error_code overload reports a failed removal through ec instead of throwing out of the
    // teardown.
    fs::remove_all(dir, ec);
  }
  // Every call in a test writes the same file again, so the picture is handed back as bytes, which
  // a later call cannot change. The write is checked with EXPECT because ASSERT macros cannot be
  // used in a function that returns a value.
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
  // These two checks are fatal because the lines after them read through the texture.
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
  // Decoded row y must equal source row h - 1 - y: with h = 5, decoded row 0 is source row 4,
  // whose green is 4 * 13 = 52.
  auto px = Gradient(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 4; ++c)
        ASSERT_EQ(result.texture->Pixel(x, y)[c], px[((static_cast<size_t>(h - 1 - y) * w) + x) * 4 + c]);
}

TEST_F(ImageTest, PicturesOverTheLimitAreRefusedFromTheHeader) {
  auto png = PngOf(64, 32);
  // Only the width breaks this limit, and the next refusal breaks only the height (32 against 31),
  // so each side is shown to be checked by itself. A picture exactly at the limit passes.
  auto wide = DecodeImage(png, 32, 64);
  EXPECT_FALSE(wide.ok);
  EXPECT_FALSE(wide.texture);
  EXPECT_NE(wide.error.find("64x32"), std::string::npos) << wide.error;
  EXPECT_FALSE(DecodeImage(png, 64, 31).ok);
  EXPECT_TRUE(DecodeImage(png, 64, 32).ok);

  // A header that claims 100000 x 100000 over a few bytes of data must not allocate 40 GB.
  auto forged = png;
  const uint8_t big[] = {0x00, 0x01, 0x86, 0xA0};  // 100000, big-endian, in IHDR
  // Width starts at byte 16, after the 8-byte signature, the 4-byte chunk length and the 4-byte
  // type; height follows at byte 20.
  std::copy(big, big + 4, forged.begin() + 16);
  std::copy(big, big + 4, forged.begin() + 20);
  // The limits here lie far above 100000, so the caller's limit is not what turns this picture
  // away.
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
  // The signature and IHDR fill the first 33 bytes and stay intact, so the damage is met only
  // beyond the header. The last 20 bytes, which include the 12-byte IEND chunk, are kept too. XOR
  // with a nonzero value changes every byte it touches.
  for (size_t i = 40; i < corrupted.size() - 20; ++i) corrupted[i] ^= 0x5A;
  bad.push_back(corrupted);
  for (size_t i = 0; i < bad.size(); ++i) {
    auto r = DecodeImage(bad[i]);
    EXPECT_FALSE(r.ok) << "case " << i;
    EXPECT_FALSE(r.error.empty()) << "case " << i;
    EXPECT_FALSE(r.texture) << "case " << i;
  }
}

// A real JPEG made with the system encoder: grey bars, so colour conversion errors show.
std::vector<uint8_t> EncodeJpeg(int w, int h, bool progressive) {
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  // The error manager must be in place before jpeg_create_compress, which may already report
  // through it. The standard one ends the process on a fatal error, so a failure here does not
  // come back as a return value.
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  // Given a null pointer and size 0, the library allocates the buffer itself and grows it as
  // needed; the caller has to free it.
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = w;
  c.image_height = h;
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  // The defaults depend on in_color_space, so that is set first. Quality and progression come
  // after, since this call would overwrite them.
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 95, TRUE);
  if (progressive) jpeg_simple_progression(&c);
  jpeg_start_compress(&c, TRUE);
  std::vector<uint8_t> row(static_cast<size_t>(w) * 3);
  // jpeg_write_scanlines advances next_scanline, which is what ends this loop.
  while (c.next_scanline < c.image_height) {
    for (int x = 0; x < w; ++x) row[x * 3] = row[x * 3 + 1] = row[x * 3 + 2] = x < w / 2 ? 40 : 220;
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  // Finishing flushes the last data and settles out and size, so the bytes are copied only after
  // it. Destroying the compressor does not free the buffer.
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::vector<uint8_t> bytes(out, out + size);
  std::free(out);
  return bytes;
}

void AppendMarker(std::vector<uint8_t>& b, uint8_t marker, const std::vector<uint8_t>& body) {
  // A JPEG segment length counts its own two bytes but not the marker. The 857-byte table below
  // gives 859, written as 0x03 0x5b. A body may hold at most 65533 bytes.
  size_t length = body.size() + 2;
  b.insert(b.end(), {0xff, marker, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)});
  b.insert(b.end(), body.begin(), body.end());
}

// A Huffman table whose code counts add up to far more than the 256 symbols a table can hold,
// followed by a frame and a scan that use it: once enough to corrupt a decoder's tables.
std::vector<uint8_t> OverfullHuffmanJpeg() {
  std::vector<uint8_t> b = {0xff, 0xd8};
  std::vector<uint8_t> dht = {0x11};
  // Sixteen counts, one for each code length from 1 to 16 bits, with the first two left at zero.
  for (int i = 0; i < 16; ++i) dht.push_back(i < 2 ? 0 : 0x3c);  // 14 * 60 = 840 codes
  // The symbols wrap after 255, so all 840 promised bytes are really there and the segment length
  // agrees with the counts.
  for (int i = 0; i < 840; ++i) dht.push_back(static_cast<uint8_t>(i));
  AppendMarker(b, 0xc4, dht);
  AppendMarker(b, 0xc0, {8, 0, 16, 0, 16, 1, 1, 0x11, 0});          // 16x16, one component
  AppendMarker(b, 0xda, {1, 1, 0x11, 0, 63, 0});                    // scan with table 1
  // None of these forty values comes out as 0xff, so the scan data cannot be taken for a marker.
  for (int i = 0; i < 40; ++i) b.push_back(static_cast<uint8_t>(0x91 + i * 37));
  b.insert(b.end(), {0xff, 0xd9});
  return b;
}

uint32_t Crc(const uint8_t* p, size_t n) {
  uint32_t c = 0xffffffffu;
  for (size_t i = 0; i < n; ++i) {
    c ^= p[i];
    // The mask 0u - (c & 1) is all ones when the low bit is set and zero otherwise, so the
    // polynomial is applied without a branch.
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1)));
  }
  return ~c;
}

// A small valid PNG with a chunk before its pixels that claims to be 2 GiB long.
std::vector<uint8_t> PngClaimingAHugeChunk(const std::vector<uint8_t>& png) {
  // 8 bytes of signature plus 25 of IHDR (length 4, type 4, data 13, checksum 4). The source must
  // hold at least these 33 bytes.
  std::vector<uint8_t> out(png.begin(), png.begin() + 33);  // signature and IHDR
  const uint8_t header[] = {0x7f, 0xff, 0xff, 0xf0, 'I', 'D', 'A', 'T'};
  out.insert(out.end(), header, header + 8);
  out.insert(out.end(), 180, 0x00);
  // A PNG checksum covers the type and data but not the length, so it starts at 33 + 4 = 37 and
  // spans 4 + 180 = 184 bytes.
  uint32_t crc = Crc(out.data() + 37, out.size() - 37);
  // Stored high byte first; s must be signed, or the loop would not end.
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(crc >> s));
  return out;
}

TEST_F(ImageTest, JpegDecodesThroughTheSystemDecoder) {
  for (bool progressive : {false, true}) {
    SCOPED_TRACE(progressive);
    auto r = DecodeImage(EncodeJpeg(32, 8, progressive));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.texture->width, 32);
    EXPECT_EQ(r.texture->height, 8);
    // Column 3 lies in the dark half and column 28 in the light one, both well away from the edge
    // at 16. JPEG is lossy, hence the margin of 6.
    EXPECT_NEAR(r.texture->Pixel(3, 4)[0], 40, 6);
    EXPECT_NEAR(r.texture->Pixel(28, 4)[2], 220, 6);
    // JPEG carries no alpha, so the decoder has to fill in opaque.
    EXPECT_EQ(r.texture->Pixel(28, 4)[3], 255);
  }
  auto big = DecodeImage(EncodeJpeg(64, 16, false), 32, 32);
  EXPECT_FALSE(big.ok);
  EXPECT_NE(big.error.find("64x16"), std::string::npos) << big.error;
  // A download cut short is refused, not shown half grey.
  auto whole = EncodeJpeg(64, 64, false);
  // Two thirds keeps the headers whole and ends inside the pixel data.
  auto cut = DecodeImage(std::vector<uint8_t>(whole.begin(), whole.begin() + whole.size() * 2 / 3));
  EXPECT_FALSE(cut.ok);
  EXPECT_FALSE(cut.texture);
}

TEST_F(ImageTest, HostilePicturesAreRefusedWithAnError) {
  auto png = PngOf(16, 16);
  auto overfull = OverfullHuffmanJpeg();
  auto bomb = PngClaimingAHugeChunk(png);
  // 33 + 8 + 180 + 4 = 225; a change to the builder shows here before the decoder is tried.
  ASSERT_EQ(bomb.size(), 225u);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {"nine-byte Huffman table start", {0xff, 0xd8, 0xff, 0xc4, 0x00, 0xb5, 0x11, 0xf0, 0x91}},
      {"overfull Huffman table", overfull},
      {"overfull Huffman table, cut at 936 bytes",
       std::vector<uint8_t>(overfull.begin(), overfull.begin() + std::min<size_t>(936, overfull.size()))},
      {"PNG chunk claiming 2 GiB", bomb},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = DecodeImage(c.bytes);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.texture);
    EXPECT_FALSE(r.error.empty());
  }
}

TEST_F(ImageTest, WritePngReportsAnUnwritablePath) {
  auto px = Gradient(2, 2);
  // The parent directory does not exist, so the file cannot be created. The second call has a
  // usable path and fails for its zero width.
  EXPECT_FALSE(WritePng((dir / "no-such-dir" / "shot.png").string(), 2, 2, px.data(), false));
  EXPECT_FALSE(WritePng((dir / "empty.png").string(), 0, 2, px.data(), false));
}

}  // namespace
}  // namespace engine
