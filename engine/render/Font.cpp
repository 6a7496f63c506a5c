#include "engine/render/Font.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <optional>

// stb_truetype packs with stb_rect_pack when it has been included first.
#include <stb_rect_pack.h>
#include <stb_truetype.h>
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include "engine/core/Log.h"

#ifndef LR_FONT_DIR
#define LR_FONT_DIR "/usr/share/fonts/truetype/dejavu"
#endif

namespace engine {

namespace {

constexpr uint32_t kReplacement = 0xFFFD;

const int kBuckets[] = {8,  10, 12, 14, 16, 18, 20, 24, 28,  32,
                        36, 40, 48, 56, 64, 72, 80, 96, 112, 128};

// Beyond ASCII and Latin-1: the rest of Windows-1252 (typographic quotes, dashes, ellipsis,
// bullet, euro, ...) plus a few symbols the UI uses, and the replacement character.
const int kExtraCodepoints[] = {
    0x0152, 0x0153, 0x0160, 0x0161, 0x0178, 0x017D, 0x017E, 0x0192, 0x02C6, 0x02DC,
    0x2013, 0x2014, 0x2018, 0x2019, 0x201A, 0x201C, 0x201D, 0x201E, 0x2020, 0x2021,
    0x2022, 0x2026, 0x2030, 0x2032, 0x2033, 0x2039, 0x203A, 0x20AC, 0x2122, 0x2190,
    0x2191, 0x2192, 0x2193, 0x2212, 0x2605, 0x2606, 0x2665, 0x2713, 0x25B6, 0xFFFD,
};

// From this size up an atlas holds only the glyphs text has asked for at that size (digits and
// the replacement glyph to start with). Big text is a few words of display (a clock, a speed,
// a button); the whole character set at these sizes took megabytes a size, which a software GL
// holds in main memory.
constexpr int kLazyFrom = 48;
const int kLazySeed[] = {' ', '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '?', 0xFFFD};

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace

struct Font::Impl {
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
};

std::vector<uint32_t> DecodeUtf8(const std::string& text) {
  std::vector<uint32_t> out;
  out.reserve(text.size());
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  size_t n = text.size(), i = 0;
  while (i < n) {
    unsigned char c = s[i];
    if (c < 0x80) {
      out.push_back(c);
      ++i;
      continue;
    }
    int length;
    uint32_t cp, min;
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2, cp = c & 0x1F, min = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3, cp = c & 0x0F, min = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4, cp = c & 0x07, min = 0x10000;
    } else {
      out.push_back(kReplacement);  // stray continuation byte, overlong lead or 0xF5..0xFF
      ++i;
      continue;
    }
    int k = 1;
    while (k < length && i + k < n && IsContinuation(s[i + k])) {
      cp = (cp << 6) | (s[i + k] & 0x3F);
      ++k;
    }
    if (k < length || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      // One replacement for the broken sequence; the next byte starts afresh.
      out.push_back(kReplacement);
      i += static_cast<size_t>(k);
      continue;
    }
    out.push_back(cp);
    i += static_cast<size_t>(length);
  }
  return out;
}

const Glyph* FontAtlas::Find(uint32_t codepoint) const {
  auto it = glyphs.find(codepoint);
  return it == glyphs.end() ? nullptr : &it->second;
}

const Glyph* FontAtlas::Replacement() const {
  const Glyph* g = Find(kReplacement);
  return g ? g : Find('?');
}

float FontAtlas::Kerning(uint32_t left, uint32_t right) const {
  return font_ ? static_cast<float>(font_->KernUnits(left, right)) * scale_ : 0.0f;
}

Font::Font(std::string path) : impl_(std::make_unique<Impl>()), path_(std::move(path)) {
  std::ifstream file(path_, std::ios::binary);
  if (!file) {
    Log("FONT: [" + path_ + "] cannot be read; text will not be drawn");
    return;
  }
  // Read at its exact size: growing the buffer as the bytes arrive left it up to a third larger
  // than the file, and the font's data stays in memory for as long as text is drawn.
  file.seekg(0, std::ios::end);
  std::streamoff size = file.tellg();
  file.seekg(0, std::ios::beg);
  if (size > 0) {
    impl_->data.resize(static_cast<size_t>(size));
    if (!file.read(reinterpret_cast<char*>(impl_->data.data()), size)) impl_->data.clear();
  }
  int offset = impl_->data.empty() ? -1 : stbtt_GetFontOffsetForIndex(impl_->data.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&impl_->info, impl_->data.data(), offset)) {
    Log("FONT: [" + path_ + "] is not a TrueType font; text will not be drawn");
    impl_->data.clear();
    return;
  }
  loaded_ = true;
}

Font::~Font() = default;

Font* Font::Get(bool bold) {
  static std::unique_ptr<Font> faces[2];
  auto& face = faces[bold ? 1 : 0];
  if (!face) {
    face.reset(
        new Font(std::string(LR_FONT_DIR) + (bold ? "/DejaVuSans-Bold.ttf" : "/DejaVuSans.ttf")));
    face->lasting_ = true;
  }
  return face.get();
}

void Font::ReleaseAtlasPixels() {
  for (auto& [bucket, atlas] : atlases_)
    if (atlas && atlas->texture && atlas->texture->restorePixels) {
      std::vector<uint8_t>().swap(atlas->texture->coverage);
      std::vector<uint8_t>().swap(atlas->texture->rgba);
    }
}

std::unique_ptr<Font> Font::Load(const std::string& path) {
  return std::unique_ptr<Font>(new Font(path));
}

int Font::BucketFor(int pixelSize) {
  for (int b : kBuckets) {
    if (b >= pixelSize) return b;
  }
  return kBuckets[std::size(kBuckets) - 1];
}

int Font::KernUnits(uint32_t left, uint32_t right) const {
  if (!loaded_) return 0;
  uint64_t key = (static_cast<uint64_t>(left) << 32) | right;
  auto it = kernCache_.find(key);
  if (it != kernCache_.end()) return it->second;
  int k =
      stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<int>(left), static_cast<int>(right));
  kernCache_.emplace(key, k);
  return k;
}

const FontAtlas& Font::Atlas(int pixelSize) {
  static const FontAtlas empty;
  if (!loaded_) return empty;
  int bucket = BucketFor(pixelSize);
  auto& slot = atlases_[bucket];
  if (!slot) {
    if (bucket >= kLazyFrom) {
      std::set<int>& wanted = wanted_[bucket];
      wanted.insert(std::begin(kLazySeed), std::end(kLazySeed));
      slot = Build(bucket, &wanted);
    } else {
      slot = Build(bucket, nullptr);
    }
  }
  return slot ? *slot : empty;
}

void Font::EnsureGlyphs(int pixelSize, const std::string& text) {
  if (!loaded_) return;
  int bucket = BucketFor(pixelSize);
  if (bucket < kLazyFrom) return;
  const FontAtlas& atlas = Atlas(pixelSize);
  std::set<int>& wanted = wanted_[bucket];
  bool grew = false;
  for (uint32_t cp : DecodeUtf8(text)) {
    if (atlas.Find(cp) || wanted.count(static_cast<int>(cp))) continue;
    // A code point the font lacks is drawn as the replacement glyph: nothing to add.
    if (stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(cp)) == 0) continue;
    wanted.insert(static_cast<int>(cp));
    grew = true;
  }
  if (!grew) return;
  std::unique_ptr<FontAtlas> bigger = Build(bucket, &wanted);
  if (!bigger) return;
  // A new atlas with a new texture: what this frame already queued with the old one still
  // draws from the old picture, and every layout made with the old places is dropped.
  atlases_[bucket] = std::move(bigger);
  layoutCache_.clear();
}

std::unique_ptr<FontAtlas> Font::Build(int bucket, const std::set<int>* only) const {
  const stbtt_fontinfo& info = impl_->info;
  // Small sizes get horizontal (and, the smallest, vertical) oversampling: the glyphs then stay sharp when the
  // quads land between pixels or are scaled a little to a size between buckets. From 32 px a
  // glyph's stems are several pixels wide and a half-pixel shift does not blur them, so those
  // sizes keep a plain atlas, half the memory of an oversampled one.
  unsigned hOver = bucket < 32 ? 2 : 1;
  unsigned vOver = bucket <= 16 ? 2 : 1;
  const int padding = 2;

  std::vector<stbtt_packedchar> ascii(95), latin1(96), extra(std::size(kExtraCodepoints));
  std::vector<int> chosen;
  if (only) chosen.assign(only->begin(), only->end());
  std::vector<stbtt_packedchar> some(chosen.size());
  stbtt_pack_range ranges[3] = {};
  ranges[0].font_size = static_cast<float>(bucket);
  ranges[0].first_unicode_codepoint_in_range = 32;
  ranges[0].num_chars = 95;
  ranges[0].chardata_for_range = ascii.data();
  ranges[1].font_size = static_cast<float>(bucket);
  ranges[1].first_unicode_codepoint_in_range = 0xA0;
  ranges[1].num_chars = 96;
  ranges[1].chardata_for_range = latin1.data();
  ranges[2].font_size = static_cast<float>(bucket);
  ranges[2].array_of_unicode_codepoints = const_cast<int*>(kExtraCodepoints);
  ranges[2].num_chars = static_cast<int>(std::size(kExtraCodepoints));
  ranges[2].chardata_for_range = extra.data();
  int rangeCount = 3;
  if (only) {
    ranges[0] = stbtt_pack_range{};
    ranges[0].font_size = static_cast<float>(bucket);
    ranges[0].array_of_unicode_codepoints = chosen.data();
    ranges[0].num_chars = static_cast<int>(chosen.size());
    ranges[0].chardata_for_range = some.data();
    rangeCount = 1;
  }

  // Start from an estimate of the area and grow until everything fits.
  int glyphCount = only ? static_cast<int>(chosen.size()) : 95 + 96 + static_cast<int>(std::size(kExtraCodepoints));
  double cell = (bucket * 0.7 * hOver + padding + hOver) * (bucket * 1.0 * vOver + padding + vOver);
  double area = cell * glyphCount * 0.8;
  int width = 64, height = 64;
  while (static_cast<double>(width) * height < area) {
    if (width <= height) {
      width *= 2;
    } else {
      height *= 2;
    }
  }
  // The width stays a power of two from the estimate; the height grows in small steps until the
  // glyph boxes fit (placing boxes is cheap, only the final size is rendered). Doubling the
  // height instead left big atlases up to half empty, and a software GL holds every atlas in main
  // memory.
  std::vector<unsigned char> alpha;
  std::vector<stbrp_rect> rects(static_cast<size_t>(glyphCount));
  auto fits = [&](int w, int h) {
    stbtt_pack_context pc;
    if (!stbtt_PackBegin(&pc, nullptr, w, h, 0, padding, nullptr)) return false;
    stbtt_PackSetOversampling(&pc, hOver, vOver);
    stbtt_PackSetSkipMissingCodepoints(&pc, 1);
    int n = stbtt_PackFontRangesGatherRects(&pc, &info, ranges, rangeCount, rects.data());
    stbtt_PackFontRangesPackRects(&pc, rects.data(), n);
    stbtt_PackEnd(&pc);
    for (int k = 0; k < n; ++k)
      if (!rects[k].was_packed) return false;
    return true;
  };
  const int step = 32;
  height = std::max(step, (static_cast<int>(area / width) + step - 1) / step * step);
  bool packed = false;
  while (!packed && width <= 4096) {
    while (height <= 4096 && !fits(width, height)) height += step;
    if (height <= 4096) break;
    width *= 2;
    height = step;
  }
  if (width <= 4096 && height <= 4096) {
    alpha.assign(static_cast<size_t>(width) * height, 0);
    stbtt_pack_context pc;
    if (stbtt_PackBegin(&pc, alpha.data(), width, height, 0, padding, nullptr)) {
      stbtt_PackSetOversampling(&pc, hOver, vOver);
      stbtt_PackSetSkipMissingCodepoints(&pc, 1);
      packed = stbtt_PackFontRanges(&pc, impl_->data.data(), 0, ranges, rangeCount) != 0;
      stbtt_PackEnd(&pc);
    }
  }
  if (!packed) {
    Log("FONT: [" + path_ + "] glyphs at " + std::to_string(bucket) + " px do not fit an atlas");
    return nullptr;
  }

  auto atlas = std::make_unique<FontAtlas>();
  atlas->pixelSize = bucket;
  atlas->font_ = this;
  atlas->scale_ = stbtt_ScaleForPixelHeight(&info, static_cast<float>(bucket));
  int ascent, descent, lineGap;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
  atlas->ascent = ascent * atlas->scale_;
  atlas->descent = descent * atlas->scale_;
  atlas->lineGap = lineGap * atlas->scale_;

  auto add = [&](uint32_t cp, const stbtt_packedchar& pc) {
    int index = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
    if (index == 0) return;  // not in this font
    Glyph g;
    g.codepoint = cp;
    g.advance = pc.xadvance;
    // Blank glyphs (spaces) still get a sliver of atlas from the oversampling filter; they
    // draw nothing, so they get no quad either.
    if (stbtt_IsGlyphEmpty(&info, index)) {
      atlas->glyphs.emplace(cp, g);
      return;
    }
    g.x0 = pc.xoff;
    g.y0 = pc.yoff;
    g.x1 = pc.xoff2;
    g.y1 = pc.yoff2;
    g.u0 = static_cast<float>(pc.x0) / width;
    g.v0 = static_cast<float>(pc.y0) / height;
    g.u1 = static_cast<float>(pc.x1) / width;
    g.v1 = static_cast<float>(pc.y1) / height;
    atlas->glyphs.emplace(cp, g);
  };
  if (only) {
    for (size_t i = 0; i < chosen.size(); ++i) add(static_cast<uint32_t>(chosen[i]), some[i]);
  } else {
    for (int i = 0; i < 95; ++i) add(32 + i, ascii[i]);
    for (int i = 0; i < 96; ++i) add(0xA0 + i, latin1[i]);
    for (size_t i = 0; i < std::size(kExtraCodepoints); ++i) add(kExtraCodepoints[i], extra[i]);
  }

  auto texture = std::make_shared<Texture2D>();
  texture->name =
      "font:" + path_.substr(path_.find_last_of('/') + 1) + "@" + std::to_string(bucket);
  texture->width = width;
  texture->height = height;
  texture->coverage = std::move(alpha);
  if (lasting_) {
    texture->releasePixelsAfterUpload = true;
    // Packing is deterministic: building again gives the same picture at the same places.
    std::optional<std::set<int>> set;
    if (only) set = *only;
    texture->restorePixels = [this, bucket, set](Texture2D& t) {
      std::unique_ptr<FontAtlas> again = Build(bucket, set ? &*set : nullptr);
      if (again && again->texture->width == t.width && again->texture->height == t.height)
        t.coverage = std::move(again->texture->coverage);
    };
  }
  atlas->texture = std::move(texture);
  return atlas;
}

std::vector<GlyphQuad> Font::LayoutText(const TextLayoutParams& p, Vec2* outSize) {
  if (outSize) *outSize = Vec2{};
  if (p.text.empty() || p.pixelSize <= 0) return {};
  struct Fields {
    int pixelSize;
    float boxWidth, boxHeight, lineSpacing;
    uint8_t horizontal, vertical, wrap, bold;
  } f{p.pixelSize, p.boxWidth, p.boxHeight, p.lineSpacing, static_cast<uint8_t>(p.horizontal),
      static_cast<uint8_t>(p.vertical), static_cast<uint8_t>(p.wrap), static_cast<uint8_t>(p.bold)};
  static_assert(sizeof(Fields) == 20, "the key must have no padding bytes");
  std::string key(reinterpret_cast<const char*>(&f), sizeof f);
  key += p.text;
  if (auto it = layoutCache_.find(key); it != layoutCache_.end()) {
    if (outSize) *outSize = it->second.size;
    return it->second.quads;
  }
  EnsureGlyphs(p.pixelSize, p.text);
  constexpr size_t kMaxCachedLayouts = 2048;
  if (layoutCache_.size() >= kMaxCachedLayouts) layoutCache_.clear();
  CachedLayout& entry = layoutCache_[std::move(key)];
  entry.quads = LayoutUncached(p, &entry.size);
  if (outSize) *outSize = entry.size;
  return entry.quads;
}

std::vector<GlyphQuad> Font::LayoutUncached(const TextLayoutParams& p, Vec2* outSize) {
  if (outSize) *outSize = Vec2{};
  std::vector<GlyphQuad> quads;
  if (p.text.empty() || p.pixelSize <= 0) return quads;
  const FontAtlas& atlas = Atlas(p.pixelSize);
  if (!atlas.IsValid()) return quads;
  const float s = static_cast<float>(p.pixelSize) / atlas.pixelSize;
  const Glyph* fallback = atlas.Replacement();

  // Clean the code points: one kind of line break, tabs as spaces, invisible controls dropped.
  std::vector<uint32_t> cps;
  {
    std::vector<uint32_t> raw = DecodeUtf8(p.text);
    cps.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
      uint32_t c = raw[i];
      if (c == '\r') {
        if (i + 1 < raw.size() && raw[i + 1] == '\n') continue;
        c = '\n';
      }
      if (c == '\t') {
        cps.insert(cps.end(), 4, ' ');
        continue;
      }
      if ((c < 0x20 && c != '\n') || (c >= 0x7F && c < 0xA0) || c == 0x200B || c == 0xFEFF) {
        continue;
      }
      cps.push_back(c);
    }
  }
  auto glyphOf = [&](uint32_t c) -> const Glyph* {
    const Glyph* g = atlas.Find(c);
    return g ? g : fallback;
  };
  auto kern = [&](uint32_t a, uint32_t b) { return a ? atlas.Kerning(a, b) * s : 0.0f; };

  struct Line {
    std::vector<uint32_t> cps;
  };
  std::vector<Line> lines;
  const bool wrap = p.wrap && p.boxWidth > 0;
  const float limit = p.boxWidth + 0.01f;
  const float spaceAdvance = glyphOf(' ') ? glyphOf(' ')->advance * s : p.pixelSize * 0.3f;

  // Width of a run drawn from a fresh pen: where the pen ends and how far the ink reaches.
  auto measure = [&](const uint32_t* run, size_t count, float& pen, float& ink) {
    pen = 0;
    ink = 0;
    uint32_t prev = 0;
    for (size_t i = 0; i < count; ++i) {
      const Glyph* g = glyphOf(run[i]);
      if (!g) continue;
      pen += kern(prev, run[i]);
      ink = std::max(ink, pen + g->x1 * s);
      pen += g->advance * s;
      prev = run[i];
    }
    ink = std::max(ink, pen);
  };

  size_t start = 0;
  while (start <= cps.size()) {
    size_t end = start;
    while (end < cps.size() && cps[end] != '\n') ++end;
    Line line;
    float lineWidth = 0;
    bool continuation = false;  // a wrapped line drops the spaces it would start with
    size_t i = start;
    while (i < end) {
      size_t spaces = 0;
      while (i + spaces < end && cps[i + spaces] == ' ') ++spaces;
      size_t wordStart = i + spaces, wordEnd = wordStart;
      while (wordEnd < end && cps[wordEnd] != ' ') ++wordEnd;
      size_t wordLength = wordEnd - wordStart;
      if (!wrap) {
        line.cps.insert(line.cps.end(), cps.begin() + i, cps.begin() + wordEnd);
        i = wordEnd;
        continue;
      }
      float wordPen, wordInk;
      measure(&cps[wordStart], wordLength, wordPen, wordInk);
      float gap = (line.cps.empty() && continuation) ? 0.0f : spaces * spaceAdvance;
      if (!line.cps.empty() && wordLength > 0 && lineWidth + gap + wordInk > limit) {
        lines.push_back(std::move(line));
        line = Line{};
        lineWidth = 0;
        continuation = true;
        gap = 0;
      }
      if (gap > 0) {
        line.cps.insert(line.cps.end(), spaces, ' ');
        lineWidth += gap;
      }
      if (lineWidth + wordInk <= limit || wordLength == 0) {
        line.cps.insert(line.cps.end(), cps.begin() + wordStart, cps.begin() + wordEnd);
        lineWidth += wordPen;
      } else {
        // A word longer than the box: break it between letters, at least one letter a line.
        for (size_t k = wordStart; k < wordEnd; ++k) {
          const Glyph* g = glyphOf(cps[k]);
          float advance = g ? g->advance * s : 0.0f;
          float reach = g ? std::max(advance, g->x1 * s) : 0.0f;
          if (!line.cps.empty() && lineWidth + reach > limit) {
            lines.push_back(std::move(line));
            line = Line{};
            lineWidth = 0;
            continuation = true;
          }
          line.cps.push_back(cps[k]);
          lineWidth += advance;
        }
      }
      i = wordEnd;
    }
    lines.push_back(std::move(line));
    start = end + 1;
  }

  const float lineHeight = atlas.LineHeight() * s * p.lineSpacing;
  const float textHeight = (lines.size() - 1) * lineHeight + (atlas.ascent - atlas.descent) * s;
  float top = 0;
  if (p.vertical == TextVAlign::Middle) top = (p.boxHeight - textHeight) * 0.5f;
  if (p.vertical == TextVAlign::Bottom) top = p.boxHeight - textHeight;

  float widest = 0;
  for (size_t l = 0; l < lines.size(); ++l) {
    const std::vector<uint32_t>& run = lines[l].cps;
    size_t visible = run.size();
    while (visible > 0 && run[visible - 1] == ' ') --visible;  // trailing spaces do not align
    float pen, ink;
    measure(run.data(), visible, pen, ink);
    widest = std::max(widest, pen);
    float x = 0;
    if (p.horizontal == TextAlign::Center) x = (p.boxWidth - pen) * 0.5f;
    if (p.horizontal == TextAlign::Right) x = p.boxWidth - pen;
    // Whole-pixel baselines keep the oversampled glyphs crisp vertically.
    float baseline = std::round(top + atlas.ascent * s + l * lineHeight);
    uint32_t prev = 0;
    for (size_t i = 0; i < visible; ++i) {
      const Glyph* g = glyphOf(run[i]);
      if (!g) continue;
      x += kern(prev, run[i]);
      prev = run[i];
      if (g->x1 > g->x0 && g->y1 > g->y0) {
        quads.push_back({x + g->x0 * s, baseline + g->y0 * s, x + g->x1 * s, baseline + g->y1 * s,
                         g->u0, g->v0, g->u1, g->v1, run[i], static_cast<int>(l)});
      }
      x += g->advance * s;
    }
  }
  if (outSize) *outSize = Vec2{widest, textHeight};
  return quads;
}

std::vector<GlyphQuad> LayoutText(const TextLayoutParams& params, Vec2* outSize) {
  return Font::Get(params.bold)->LayoutText(params, outSize);
}

}  // namespace engine
