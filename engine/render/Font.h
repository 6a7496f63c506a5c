// Text for the UI: DejaVu Sans (regular and bold) rasterised with stb_truetype into one atlas per
// size bucket, and the layout that turns a UTF-8 string into textured quads inside a box
// (alignment, word wrap, explicit line breaks, kerning). Layout needs no GL, so widgets measure
// and wrap text headless exactly as they will be drawn. Main thread only.
#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/Texture.h"

namespace engine {

class Font;

// Metrics of one glyph at its atlas's pixel size: the quad relative to the pen on the baseline
// (y down) and its place in the atlas (v = 0 at the atlas's top row).
struct Glyph {
  uint32_t codepoint = 0;
  float advance = 0;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};

struct FontAtlas {
  int pixelSize = 0;  // the size the glyphs were rasterised at (a bucket, see Font::Atlas)
  float ascent = 0;   // pixels above the baseline
  float descent = 0;  // pixels below the baseline (negative)
  float lineGap = 0;
  std::shared_ptr<Texture2D> texture;  // coverage only (Texture2D::coverage); null when the font is missing
  std::unordered_map<uint32_t, Glyph> glyphs;

  bool IsValid() const { return texture != nullptr && !glyphs.empty(); }
  float LineHeight() const { return ascent - descent + lineGap; }
  // nullptr for a code point the atlas does not hold.
  const Glyph* Find(uint32_t codepoint) const;
  // What is drawn for code points the atlas lacks: U+FFFD, or '?' if even that is missing.
  const Glyph* Replacement() const;
  // Pen adjustment between two code points, in pixels at this atlas's size.
  float Kerning(uint32_t left, uint32_t right) const;

 private:
  friend class Font;
  const Font* font_ = nullptr;
  float scale_ = 0;  // font units to pixels
};

enum class TextAlign { Left, Center, Right };
enum class TextVAlign { Top, Middle, Bottom };

struct TextLayoutParams {
  std::string text;  // UTF-8; invalid bytes draw as the replacement glyph
  int pixelSize = 16;
  float boxWidth = 0, boxHeight = 0;
  TextAlign horizontal = TextAlign::Left;
  TextVAlign vertical = TextVAlign::Top;
  bool wrap = false;  // break lines at spaces (and inside words too long for a line)
  float lineSpacing = 1;
  bool bold = false;
};

// A glyph placed in box-local pixels, y down from the box's top; u/v into the atlas texture of
// Font::Get(bold)->Atlas(pixelSize).
struct GlyphQuad {
  float x0, y0, x1, y1;
  float u0, v0, u1, v1;
  uint32_t codepoint;  // what was asked for (the replacement glyph may be what is drawn)
  int line;            // 0-based line number after wrapping
};

class Font {
 public:
  // The shared DejaVu Sans faces from LR_FONT_DIR; loaded on first use. Never null: if the file
  // is missing, the font logs once and lays out nothing.
  static Font* Get(bool bold = false);
  // A font from any file (tests, other titles). A missing or unreadable file gives an empty font.
  static std::unique_ptr<Font> Load(const std::string& path);

  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  bool IsLoaded() const { return loaded_; }
  const std::string& Path() const { return path_; }

  // Sizes are bucketed (…, 16, 18, 20, 24, 28, 32, …) and each bucket is built once; layout
  // scales the bucket to the exact size asked for.
  const FontAtlas& Atlas(int pixelSize);
  static int BucketFor(int pixelSize);

  std::vector<GlyphQuad> LayoutText(const TextLayoutParams& params, Vec2* outSize = nullptr);
  // Lets go of the CPU copy of every atlas that can build its pixels again (the game's own
  // faces): for code that has just painted text into a picture at sizes the GPU never draws.
  void ReleaseAtlasPixels();

 private:
  explicit Font(std::string path);
  // The whole character set, or only `only` (the big sizes, see EnsureGlyphs).
  std::unique_ptr<FontAtlas> Build(int bucket, const std::set<int>* only) const;
  // Adds the glyphs `text` needs to its size's atlas when that atlas is one of the big ones,
  // which hold only what has been asked for. Layout calls it before laying out.
  void EnsureGlyphs(int pixelSize, const std::string& text);
  std::vector<GlyphQuad> LayoutUncached(const TextLayoutParams& params, Vec2* outSize);
  friend struct FontAtlas;
  int KernUnits(uint32_t left, uint32_t right) const;

  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string path_;
  bool loaded_ = false;
  // The game's own faces live as long as the process, so their atlases may drop their pixels
  // once uploaded and build them again when asked (Texture2D::EnsurePixels).
  bool lasting_ = false;
  std::map<int, std::unique_ptr<FontAtlas>> atlases_;
  std::map<int, std::set<int>> wanted_;  // the code points each big size's atlas holds
  mutable std::unordered_map<uint64_t, int> kernCache_;
  // Laid-out text by everything that decides it: labels are drawn every frame but change
  // rarely, so a frame pays for a look-up, not a layout. Cleared whole when it grows large.
  struct CachedLayout {
    std::vector<GlyphQuad> quads;
    Vec2 size;
  };
  std::unordered_map<std::string, CachedLayout> layoutCache_;
};

// Lays out with Font::Get(params.bold).
std::vector<GlyphQuad> LayoutText(const TextLayoutParams& params, Vec2* outSize = nullptr);

// Decodes UTF-8; each invalid or truncated sequence becomes one U+FFFD, never a crash.
std::vector<uint32_t> DecodeUtf8(const std::string& text);

}  // namespace engine
