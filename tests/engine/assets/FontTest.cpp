// Text layout on the real DejaVu Sans atlases: wrapping, alignment, line breaks, the typographic
// characters the game's texts use, and robustness to broken UTF-8 and missing font files.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/core/Log.h"
#include "engine/render/Font.h"

namespace {

using engine::Font;
using engine::GlyphQuad;
using engine::TextAlign;
using engine::TextLayoutParams;
using engine::TextVAlign;

struct Extent {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
};
Extent Bounds(const std::vector<GlyphQuad>& quads) {
  Extent e;
  for (const GlyphQuad& q : quads) {
    e.x0 = std::min(e.x0, q.x0);
    e.y0 = std::min(e.y0, q.y0);
    e.x1 = std::max(e.x1, q.x1);
    e.y1 = std::max(e.y1, q.y1);
  }
  return e;
}
int LineCount(const std::vector<GlyphQuad>& quads) {
  int lines = 0;
  for (const GlyphQuad& q : quads) lines = std::max(lines, q.line + 1);
  return lines;
}
bool SameUv(const GlyphQuad& q, const engine::Glyph& g) {
  return q.u0 == g.u0 && q.v0 == g.v0 && q.u1 == g.u1 && q.v1 == g.v1;
}

const char* kSentence =
    "The evening train leaves the lantern-lit station on time, and every passenger settles in "
    "for a calm ride through the hills.";

class FontLayout : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(Font::Get()->IsLoaded()) << Font::Get()->Path(); }
};

TEST_F(FontLayout, WrapsALongSentenceIntoLinesThatFitTheBox) {
  TextLayoutParams p;
  p.text = kSentence;
  p.pixelSize = 20;
  p.boxWidth = 220;
  p.boxHeight = 400;
  p.wrap = true;
  engine::Vec2 size;
  auto quads = engine::LayoutText(p, &size);
  EXPECT_GE(LineCount(quads), 4);
  Extent e = Bounds(quads);
  EXPECT_LE(e.x1, p.boxWidth + 0.01f);
  EXPECT_GE(e.x0, -1.0f);  // ink may hang a hair left of the pen, no more
  EXPECT_LE(size.x, p.boxWidth + 0.01f);
  // Lines go down the box in order, and no letter is lost or reordered.
  for (size_t i = 1; i < quads.size(); ++i) EXPECT_GE(quads[i].line, quads[i - 1].line);
  std::u32string drawn, expected;
  for (const GlyphQuad& q : quads) drawn.push_back(q.codepoint);
  for (const char* c = kSentence; *c; ++c) {
    if (*c != ' ') expected.push_back(static_cast<char32_t>(*c));
  }
  EXPECT_TRUE(drawn == expected);
  // Whole words move to the next line: a line never starts with the tail of a word.
  std::string text = kSentence;
  size_t wordIndex = 0;  // index among non-space characters
  std::set<size_t> wordStarts;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == ' ') continue;
    if (i == 0 || text[i - 1] == ' ') wordStarts.insert(wordIndex);
    ++wordIndex;
  }
  for (size_t i = 1; i < quads.size(); ++i) {
    if (quads[i].line != quads[i - 1].line) {
      EXPECT_TRUE(wordStarts.count(i)) << "line starts mid-word at " << i;
    }
  }

  p.wrap = false;
  auto single = engine::LayoutText(p, &size);
  EXPECT_EQ(LineCount(single), 1);
  EXPECT_GT(size.x, p.boxWidth);
}

TEST_F(FontLayout, BreaksAWordTooLongForTheBox) {
  TextLayoutParams p;
  p.text = "Supercalifragilisticexpialidocious";
  p.pixelSize = 24;
  p.boxWidth = 80;
  p.wrap = true;
  auto quads = engine::LayoutText(p);
  EXPECT_GE(LineCount(quads), 3);
  EXPECT_LE(Bounds(quads).x1, 80.01f);
  EXPECT_EQ(quads.size(), p.text.size());
}

TEST_F(FontLayout, AlignsInsideTheBox) {
  struct Case {
    TextAlign h;
    TextVAlign v;
  };
  const float w = 400, h = 120;
  for (Case c :
       {Case{TextAlign::Left, TextVAlign::Top}, Case{TextAlign::Center, TextVAlign::Middle},
        Case{TextAlign::Right, TextVAlign::Bottom}}) {
    TextLayoutParams p;
    p.text = "Station";
    p.pixelSize = 32;
    p.boxWidth = w;
    p.boxHeight = h;
    p.horizontal = c.h;
    p.vertical = c.v;
    engine::Vec2 size;
    Extent e = Bounds(engine::LayoutText(p, &size));
    SCOPED_TRACE(static_cast<int>(c.h));
    const float slack = 3;  // side bearings: ink starts and ends a little inside the advance
    if (c.h == TextAlign::Left) {
      EXPECT_NEAR(e.x0, 0, slack);
    } else if (c.h == TextAlign::Right) {
      EXPECT_NEAR(e.x1, w, slack);
    } else {
      EXPECT_NEAR(e.x0, w - e.x1, slack);
    }
    if (c.v == TextVAlign::Top) {
      EXPECT_GE(e.y0, 0);
      EXPECT_LT(e.y0, 12);
    }
    if (c.v == TextVAlign::Bottom) {
      EXPECT_LE(e.y1, h);
      EXPECT_GT(e.y1, h - 16);
    }
    if (c.v == TextVAlign::Middle) {
      // The line box (ascent to descent) sits in the middle; capitals sit a bit above it.
      EXPECT_NEAR((e.y0 + e.y1) * 0.5f, h * 0.5f, 6);
    }
    EXPECT_GT(size.x, 0);
    EXPECT_NEAR(size.y, 32 * 1.0f, 6);
  }
}

TEST_F(FontLayout, NewlinesStartLinesAndLineSpacingSpreadsThem) {
  TextLayoutParams p;
  p.text = "Ticket\nplease\r\nthank you";
  p.pixelSize = 20;
  auto quads = engine::LayoutText(p);
  EXPECT_EQ(LineCount(quads), 3);
  auto firstOf = [&](int line) {
    return *std::find_if(quads.begin(), quads.end(),
                         [&](const GlyphQuad& q) { return q.line == line; });
  };
  EXPECT_NEAR(firstOf(0).x0, firstOf(1).x0, 3);  // each line starts at the left again
  float gap = firstOf(2).y1 - firstOf(0).y1;
  p.lineSpacing = 2;
  auto spaced = engine::LayoutText(p);
  auto spacedFirstOf = [&](int line) {
    return *std::find_if(spaced.begin(), spaced.end(),
                         [&](const GlyphQuad& q) { return q.line == line; });
  };
  EXPECT_NEAR(spacedFirstOf(2).y1 - spacedFirstOf(0).y1, 2 * gap, 2);
}

TEST_F(FontLayout, TypographicCharactersAreRealGlyphs) {
  const engine::FontAtlas& atlas = Font::Get()->Atlas(24);
  ASSERT_TRUE(atlas.IsValid());
  const engine::Glyph* replacement = atlas.Replacement();
  ASSERT_NE(replacement, nullptr);
  EXPECT_EQ(replacement->codepoint, 0xFFFDu);
  for (uint32_t cp : {0x2019u, 0x2018u, 0x201Cu, 0x201Du, 0x2026u, 0x2013u, 0x2014u, 0x2022u,
                      0x20ACu, 0xE9u, 0xDFu, 0xA9u}) {
    EXPECT_NE(atlas.Find(cp), nullptr) << std::hex << cp;
  }
  TextLayoutParams p;
  p.text = "It\xE2\x80\x99s";  // It’s
  p.pixelSize = 24;
  auto quads = engine::LayoutText(p);
  ASSERT_EQ(quads.size(), 4u);
  EXPECT_EQ(quads[2].codepoint, 0x2019u);
  EXPECT_TRUE(SameUv(quads[2], *atlas.Find(0x2019)));
  EXPECT_FALSE(SameUv(quads[2], *replacement));
}

TEST_F(FontLayout, UnknownCharactersDrawTheReplacementGlyph) {
  TextLayoutParams p;
  p.text = "\xE4\xB8\xAD";  // a CJK character DejaVu Sans does not have
  p.pixelSize = 24;
  auto quads = engine::LayoutText(p);
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_EQ(quads[0].codepoint, 0x4E2Du);
  EXPECT_TRUE(SameUv(quads[0], *Font::Get()->Atlas(24).Replacement()));
}

// Big sizes hold only the glyphs text has asked for: a new character grows the atlas, and what
// was laid out before is laid out again against the grown atlas, never drawn from stale places.
TEST_F(FontLayout, BigSizesHoldOnlyTheGlyphsAskedForAndGrowWhenTextNeedsMore) {
  auto font = Font::Load(LR_FONT_DIR "/DejaVuSans.ttf");
  ASSERT_TRUE(font->IsLoaded());
  TextLayoutParams clock;
  clock.text = "2:58";
  clock.pixelSize = 96;
  auto before = font->LayoutText(clock);
  ASSERT_EQ(before.size(), 4u);
  const engine::FontAtlas& small = font->Atlas(96);
  EXPECT_LT(small.glyphs.size(), 20u) << "the digits, the colon and the fallbacks only";
  int smallArea = small.texture->width * small.texture->height;
  EXPECT_TRUE(SameUv(before[1], *small.Find(':')));

  TextLayoutParams word = clock;
  word.text = "BRAKE \xC3\xA9";  // an accented letter, beyond ASCII
  auto quads = font->LayoutText(word);
  ASSERT_EQ(quads.size(), 6u);
  const engine::FontAtlas& grown = font->Atlas(96);
  for (const GlyphQuad& q : quads) {
    ASSERT_NE(grown.Find(q.codepoint), nullptr) << std::hex << q.codepoint;
    EXPECT_TRUE(SameUv(q, *grown.Find(q.codepoint))) << std::hex << q.codepoint << " is its own glyph";
  }
  EXPECT_GT(grown.texture->width * grown.texture->height, smallArea);
  // The clock again: laid out against the grown atlas's places.
  auto after = font->LayoutText(clock);
  ASSERT_EQ(after.size(), 4u);
  for (const GlyphQuad& q : after) EXPECT_TRUE(SameUv(q, *grown.Find(q.codepoint)));
  // A character the font lacks does not grow it: it draws the replacement glyph.
  size_t held = grown.glyphs.size();
  TextLayoutParams missing = clock;
  missing.text = "\xE4\xB8\xAD";
  auto one = font->LayoutText(missing);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(font->Atlas(96).glyphs.size(), held);
  EXPECT_TRUE(SameUv(one[0], *font->Atlas(96).Replacement()));
  // Small sizes keep the whole set from the start.
  EXPECT_NE(font->Atlas(24).Find(0xE9), nullptr);
}

TEST(Utf8, InvalidBytesBecomeOneReplacementEach) {
  struct Case {
    const char* bytes;
    std::vector<uint32_t> expected;
  };
  const Case cases[] = {
      {"a\xC3\xA9", {'a', 0xE9}},
      {"\xE2\x82\xAC", {0x20AC}},
      {"\xF0\x9F\x9A\x82", {0x1F682}},
      {"a\xFF"
       "b",
       {'a', 0xFFFD, 'b'}},  // never valid
      {"\x80"
       "a",
       {0xFFFD, 'a'}},     // stray continuation
      {"\xC3", {0xFFFD}},  // cut short at the end
      {"\xE2\x80"
       "a",
       {0xFFFD, 'a'}},                 // cut short before a letter
      {"\xC0\xAF", {0xFFFD, 0xFFFD}},  // overlong lead
      {"\xE0\x80\xAF", {0xFFFD}},      // overlong three-byte form
      {"\xED\xA0\x80", {0xFFFD}},      // a UTF-16 surrogate
      {"\xF4\x90\x80\x80", {0xFFFD}},  // beyond U+10FFFF
  };
  for (const Case& c : cases) EXPECT_EQ(engine::DecodeUtf8(c.bytes), c.expected) << c.bytes;
}

TEST_F(FontLayout, BrokenUtf8LaysOutWithoutCrashing) {
  std::string garbage;
  uint32_t x = 12345;
  for (int i = 0; i < 4000; ++i) {
    x = x * 1103515245u + 12345u;
    garbage.push_back(static_cast<char>(x >> 16));
  }
  TextLayoutParams p;
  p.text = garbage;
  p.pixelSize = 14;
  p.boxWidth = 100;
  p.wrap = true;
  auto quads = engine::LayoutText(p);
  EXPECT_FALSE(quads.empty());
  EXPECT_LE(quads.size(), garbage.size());
  EXPECT_LE(Bounds(quads).x1, 100.01f);
}

TEST_F(FontLayout, KerningTightensPairsLikeAV) {
  const engine::FontAtlas& atlas = Font::Get()->Atlas(32);
  EXPECT_LT(atlas.Kerning('A', 'V'), 0.0f);
  TextLayoutParams p;
  p.pixelSize = 32;
  engine::Vec2 kerned, apart;
  p.text = "AV";
  engine::LayoutText(p, &kerned);
  p.text = "A";
  engine::Vec2 a;
  engine::LayoutText(p, &a);
  p.text = "V";
  engine::LayoutText(p, &apart);
  EXPECT_LT(kerned.x, a.x + apart.x - 0.5f);
}

TEST_F(FontLayout, SizesShareBucketsAndScale) {
  Font* font = Font::Get();
  EXPECT_EQ(&font->Atlas(17), &font->Atlas(18));
  EXPECT_EQ(font->Atlas(17).pixelSize, 18);
  EXPECT_NE(&font->Atlas(18), &font->Atlas(24));
  TextLayoutParams p;
  p.text = "Platform";
  engine::Vec2 at17, at18;
  p.pixelSize = 17;
  engine::LayoutText(p, &at17);
  p.pixelSize = 18;
  engine::LayoutText(p, &at18);
  EXPECT_NEAR(at17.x / at18.x, 17.0f / 18.0f, 0.01f);
  // The atlas is coverage only, one byte a pixel (drawn white), some of it fully covered.
  const auto& tex = *font->Atlas(18).texture;
  ASSERT_EQ(tex.coverage.size(), static_cast<size_t>(tex.width) * tex.height);
  EXPECT_TRUE(tex.rgba.empty());
  bool covered = false;
  for (uint8_t a : tex.coverage) covered = covered || a == 255;
  EXPECT_TRUE(covered);
}

TEST_F(FontLayout, BoldIsItsOwnWiderFace) {
  TextLayoutParams p;
  p.text = "Lantern";
  p.pixelSize = 24;
  engine::Vec2 regular, bold;
  engine::LayoutText(p, &regular);
  p.bold = true;
  engine::LayoutText(p, &bold);
  EXPECT_TRUE(Font::Get(true)->IsLoaded());
  EXPECT_NE(Font::Get(true), Font::Get(false));
  EXPECT_GT(bold.x, regular.x);
}

TEST(FontMissing, LogsAndLaysOutNothing) {
  engine::ClearLog();
  auto font = Font::Load("/nonexistent/NoSuchFont.ttf");
  EXPECT_FALSE(font->IsLoaded());
  EXPECT_TRUE(engine::LogContains("/nonexistent/NoSuchFont.ttf"));
  TextLayoutParams p;
  p.text = "Hello";
  engine::Vec2 size{5, 5};
  EXPECT_TRUE(font->LayoutText(p, &size).empty());
  EXPECT_EQ(size.x, 0);
  EXPECT_FALSE(font->Atlas(16).IsValid());
  // A file that is not a font is refused the same way.
  auto notAFont = Font::Load(LR_SOURCE_DIR "/CMakeLists.txt");
  EXPECT_FALSE(notAFont->IsLoaded());
  EXPECT_TRUE(notAFont->LayoutText(p).empty());
}

}  // namespace

// Layouts are remembered; each field that decides a layout must give its own answer, the same
// one a font that has laid out nothing before gives.
TEST(FontLayoutCache, EveryFieldChangesTheLayoutAsAFreshFontWould) {
  Font* warm = Font::Get(false);
  ASSERT_TRUE(warm && warm->IsLoaded());
  TextLayoutParams base;
  // Two lines, centred in a box, so the spacing and both box sizes show in the layout.
  base.text = "Mind the gap,\ndriver";
  base.pixelSize = 20;
  base.boxWidth = 120;
  base.boxHeight = 80;
  base.horizontal = TextAlign::Center;
  base.vertical = TextVAlign::Middle;
  std::vector<TextLayoutParams> cases(8, base);
  cases[1].text = "Mind the gap,\ndrivers";
  cases[2].pixelSize = 22;
  cases[3].boxWidth = 90;
  cases.push_back(base);
  cases.back().boxHeight = 120;
  cases[4].horizontal = TextAlign::Right;
  cases[5].vertical = TextVAlign::Bottom;
  cases[6].wrap = true;
  cases[7].lineSpacing = 1.5f;
  cases.push_back(cases[6]);
  cases.back().lineSpacing = 2;
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    // Twice through the warm font: the second answer comes from what it remembers.
    for (int round = 0; round < 2; ++round) {
      std::unique_ptr<Font> fresh = Font::Load(std::string(LR_FONT_DIR) + "/DejaVuSans.ttf");
      engine::Vec2 a, b;
      std::vector<GlyphQuad> got = warm->LayoutText(cases[i], &a);
      std::vector<GlyphQuad> want = fresh->LayoutText(cases[i], &b);
      ASSERT_EQ(got.size(), want.size());
      EXPECT_EQ(a.x, b.x);
      EXPECT_EQ(a.y, b.y);
      for (size_t k = 0; k < got.size(); ++k) {
        EXPECT_EQ(got[k].x0, want[k].x0);
        EXPECT_EQ(got[k].y0, want[k].y0);
        EXPECT_EQ(got[k].line, want[k].line);
      }
    }
  }
}
