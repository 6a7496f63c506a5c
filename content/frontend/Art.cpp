/*
 * Paints textures on the CPU from shapes given as signed distances: negative inside, zero on the
 * edge, positive outside, in pixels with y growing downwards. Shapes go to Canvas2D::Fill, which
 * turns distance into coverage and passes it to Put, which blends over what is already there, so
 * later calls cover earlier ones. PaintText reads glyph coverage from the font's atlas instead and
 * ends in the same Put. The public functions paint on first request, keep the texture in a
 * function static and return that same texture afterwards. The splash can also refill its existing
 * texture with pixels painted afresh.
 */
#include "content/frontend/Art.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>

#include "engine/math/Math.h"
#include "engine/render/Font.h"

using namespace engine;

namespace content {
namespace {

// ---- a tiny painter: shapes as signed distances, blended with a pixel of soft edge ----

struct Canvas2D {
  // Straight, not premultiplied, RGBA with four bytes a pixel. Shared ownership lets a painter
  // return the texture while the canvas itself goes out of scope.
  std::shared_ptr<Texture2D> tex;
  explicit Canvas2D(int w, int h, Color fill = {0, 0, 0, 0}) : tex(Texture2D::Make(w, h, 0)) {
    // With the default fill the alpha is zero, so Put returns early and the texture stays as Make
    // created it; an opaque fill overwrites each pixel.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) Put(x, y, fill, 1);
  }
  int W() const { return tex->width; }
  int H() const { return tex->height; }
  // Source-over blend of colour c with coverage a.
  void Put(int x, int y, Color c, float a) {
    // Shapes may hang over the canvas edge, and glyph loops are not clipped at all, so this test
    // is what keeps writes inside the texture.
    if (x < 0 || y < 0 || x >= W() || y >= H()) return;
    // Coverage and the colour's own alpha multiply into one opacity: a half-covered pixel of a
    // colour with alpha 0.5 blends at 0.25.
    a = std::clamp(a * c.a, 0.0f, 1.0f);
    if (a <= 0) return;
    uint8_t* p = tex->Pixel(x, y);
    float da = p[3] / 255.0f;
    // Because the stored colour is not premultiplied, each side is weighted by its alpha and the
    // sum divided by the new alpha. White at 0.5 over opaque black gives oa = 1 and o = 0.5,
    // stored as 128. Over a transparent pixel da is 0, so the new colour arrives undiluted.
    float oa = a + da * (1 - a);
    auto mix = [&](int i, float s) {
      float d = p[i] / 255.0f;
      float o = oa > 0 ? (s * a + d * da * (1 - a)) / oa : 0;
      p[i] = static_cast<uint8_t>(std::clamp(o, 0.0f, 1.0f) * 255 + 0.5f);
    };
    mix(0, c.r);
    mix(1, c.g);
    mix(2, c.b);
    p[3] = static_cast<uint8_t>(oa * 255 + 0.5f);
  }
  // Fills where sdf(x, y) < 0 (pixel units), with a one-pixel soft edge.
  void Fill(const std::function<float(float, float)>& sdf, Color c, int bx0 = 0, int by0 = 0,
            int bx1 = 1 << 20, int by1 = 1 << 20) {
    // The bounds are half-open and clipped to the canvas, so callers may pass negative or
    // oversized ones. They only save work: a box smaller than the shape would cut it off.
    for (int y = std::max(0, by0); y < std::min(H(), by1); ++y)
      for (int x = std::max(0, bx0); x < std::min(W(), bx1); ++x) {
        // The distance is taken at the pixel's centre, hence the half-pixel offsets.
        float d = sdf(x + 0.5f, y + 0.5f);
        // Coverage falls from 1 at d = -0.5 through 0.5 on the edge to 0 at d = 0.5. The looser
        // 0.75 test merely skips pixels that would get nothing.
        if (d < 0.75f) Put(x, y, c, std::clamp(0.5f - d, 0.0f, 1.0f));
      }
  }
};

float Circle(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }

// Only the pixels around the disc are visited: the splash has many small lights.
void FillCircle(Canvas2D& c, float cx, float cy, float r, Color col) {
  // The margins exceed the half pixel of soft edge even after the casts drop fractions. For cx =
  // 10 and r = 4 the loop visits x from 4 to 16, while the disc spans 6 to 14.
  c.Fill([=](float x, float y) { return Circle(x, y, cx, cy, r); }, col, static_cast<int>(cx - r - 2),
         static_cast<int>(cy - r - 2), static_cast<int>(cx + r + 3), static_cast<int>(cy + r + 3));
}

// Linear in all four channels, without clamping: t outside 0..1 extrapolates, so callers keep it
// in range.
Color Mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
float Box(float x, float y, float cx, float cy, float hw, float hh, float round = 0) {
  // hw and hh are half sizes, and the corner radius is taken out of them, so rounding does not
  // enlarge the box. With hw = hh = 10 and round = 4, the point 10 to the right of the centre has
  // dx = 4 and dy = -6, giving 4 + 0 - 4 = 0, on the edge.
  float dx = std::fabs(x - cx) - hw + round, dy = std::fabs(y - cy) - hh + round;
  float out = std::hypot(std::max(dx, 0.0f), std::max(dy, 0.0f));
  // The first term measures points outside the shrunken box, the second those inside it; at most
  // one of them is nonzero.
  return out + std::min(std::max(dx, dy), 0.0f) - round;
}
// Inside a convex polygon given clockwise or anticlockwise: the largest edge distance.
float Polygon(float x, float y, const std::vector<Vec2>& pts) {
  float area = 0;
  // The shoelace sum is twice the signed area. Only its sign is used, to tell which way round the
  // points run.
  for (size_t i = 0; i < pts.size(); ++i) {
    Vec2 a = pts[i], b = pts[(i + 1) % pts.size()];
    area += a.x * b.y - b.x * a.y;
  }
  // Flips the edge normals so that they point outwards for either winding; with the wrong sign,
  // inside and outside would swap.
  float sign = area > 0 ? 1.0f : -1.0f;
  float d = -1e9f;
  for (size_t i = 0; i < pts.size(); ++i) {
    Vec2 a = pts[i], b = pts[(i + 1) % pts.size()];
    float ex = b.x - a.x, ey = b.y - a.y;
    float len = std::hypot(ex, ey);
    // Repeated points make an edge of no length, which has no normal and would divide by zero.
    if (len <= 0) continue;
    // Outward normal distance.
    float dist = ((x - a.x) * ey - (y - a.y) * ex) / len * sign;
    // A point is inside only if it is behind every edge, so the largest distance decides. Beyond a
    // corner this is less than the true distance, which keeps corners sharp when a caller grows
    // the shape by subtracting a constant.
    d = std::max(d, dist);
  }
  return d;
}
float Segment(float x, float y, Vec2 a, Vec2 b, float r) {
  float px = x - a.x, py = y - a.y, bx = b.x - a.x, by = b.y - a.y;
  // t is the nearest place along the segment, held to its ends, which makes the ends round. The
  // floor under the divisor covers a == b, where the shape becomes a disc of radius r.
  float t = std::clamp((px * bx + py * by) / std::max(1e-6f, bx * bx + by * by), 0.0f, 1.0f);
  return std::hypot(px - bx * t, py - by * t) - r;
}
std::vector<Vec2> StarPoints(float cx, float cy, float r1, float r2) {
  std::vector<Vec2> out;
  for (int i = 0; i < 10; ++i) {
    // Starts straight up, since y grows downwards, and steps by 36 degrees. Even entries are tips
    // at r1 and odd ones are notches at r2; Star relies on that order.
    float a = -kPi / 2 + i * kPi / 5;
    float r = i % 2 ? r2 : r1;
    out.push_back({cx + std::cos(a) * r, cy + std::sin(a) * r});
  }
  return out;
}
// A star is not convex: the union of its five tips and its inner pentagon.
float Star(float x, float y, float cx, float cy, float r1, float r2) {
  std::vector<Vec2> p = StarPoints(cx, cy, r1, r2);
  std::vector<Vec2> inner;
  for (int i = 1; i < 10; i += 2) inner.push_back(p[i]);
  float d = Polygon(x, y, inner);
  // Each tip is a triangle with the notches before and after it. For i = 0 the one before is (0 +
  // 9) % 10 = 9, so the ring closes. Taking the minimum of distances forms the union.
  for (int i = 0; i < 10; i += 2) d = std::min(d, Polygon(x, y, {p[(i + 9) % 10], p[i], p[i + 1]}));
  return d;
}

constexpr Color kInk{0.13f, 0.11f, 0.09f, 1};
constexpr Color kWhite{0.98f, 0.97f, 0.93f, 1};
constexpr Color kGold{0.98f, 0.76f, 0.22f, 1};
constexpr Color kGoldDark{0.78f, 0.50f, 0.10f, 1};

// Text painted from the game's font, centred on (cx, baseline-ish cy), y down.
void PaintText(Canvas2D& c, const std::string& text, int px, bool bold, float cx, float cy, Color col,
               float spread = 0) {
  Font* font = Font::Get(bold);
  // Without a loaded font the text is left out and the rest of the picture still gets painted.
  if (!font || !font->IsLoaded()) return;
  TextLayoutParams p;
  p.text = text;
  p.pixelSize = px;
  p.horizontal = TextAlign::Left;
  Vec2 size;
  std::vector<GlyphQuad> quads = font->LayoutText(p, &size);
  const FontAtlas& atlas = font->Atlas(px);
  // The glyphs are read on the CPU below, so the atlas must have its pixels in memory, not just on
  // the GPU.
  if (!atlas.IsValid() || !atlas.texture->EnsurePixels()) return;
  const Texture2D& at = *atlas.texture;
  float ox = cx - size.x / 2, oy = cy - size.y / 2;
  for (const GlyphQuad& q : quads) {
    // The glyph's rectangle is rounded outwards and widened by the spread, or an outline would be
    // clipped at the quad's sides.
    int x0 = static_cast<int>(std::floor(ox + q.x0 - spread)), x1 = static_cast<int>(std::ceil(ox + q.x1 + spread));
    int y0 = static_cast<int>(std::floor(oy + q.y0 - spread)), y1 = static_cast<int>(std::ceil(oy + q.y1 + spread));
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        // The coverage, widened by `spread` pixels for outlines and glows.
        float best = 0;
        // A spread takes 5 by 5 samples: for spread 5 the offsets are -5, -2.5, 0, 2.5 and 5 on
        // each axis. Without one, a single sample is taken.
        int steps = spread > 0 ? 2 : 0;
        for (int sy = -steps; sy <= steps; ++sy)
          for (int sx = -steps; sx <= steps; ++sx) {
            float fx = x + 0.5f + sx * spread / 2 - ox, fy = y + 0.5f + sy * spread / 2 - oy;
            // Maps the sample to 0..1 across the quad, then to its part of the atlas. The floors
            // avoid dividing by zero for a glyph without width or height.
            float u = (fx - q.x0) / std::max(1e-3f, q.x1 - q.x0), v = (fy - q.y0) / std::max(1e-3f, q.y1 - q.y0);
            // A sample off the quad must be dropped, as it would land on a neighbouring glyph in
            // the atlas.
            if (u < 0 || u > 1 || v < 0 || v > 1) continue;
            int tx = std::clamp(static_cast<int>((q.u0 + (q.u1 - q.u0) * u) * at.width), 0, at.width - 1);
            int ty = std::clamp(static_cast<int>((q.v0 + (q.v1 - q.v0) * v) * at.height), 0, at.height - 1);
            // The strongest sample wins, which thickens the letter; an average would blur and fade
            // it instead.
            best = std::max(best, at.Alpha(tx, ty) / 255.0f);
          }
        c.Put(x, y, col, best);
      }
  }
}

std::shared_ptr<Texture2D> PaintIcon(Icon icon) {
  const int S = 96;
  Canvas2D c(S, S);
  const float m = S / 2.0f;
  // The inner lambda copies the centre and radius, because the outer one's parameters are gone by
  // the time Fill calls it.
  auto circle = [&](float cx, float cy, float r) { return [=](float x, float y) { return Circle(x, y, cx, cy, r); }; };
  switch (icon) {
    case Icon::Coin:
      c.Fill(circle(m, m, 44), kGoldDark);
      c.Fill(circle(m, m, 38), kGold);
      // The absolute distance to an outline minus 3 makes a band reaching 3 pixels to either side,
      // here a ring from radius 25 to 31.
      c.Fill([&](float x, float y) { return std::fabs(Circle(x, y, m, m, 28)) - 3; }, kGoldDark);
      c.Fill([&](float x, float y) { return Box(x, y, m, m, 6, 16, 3); }, kGoldDark);
      break;
    case Icon::Gem: {
      std::vector<Vec2> gem = {{m - 40, 36}, {m - 22, 14}, {m + 22, 14}, {m + 40, 36}, {m, 86}};
      c.Fill([&](float x, float y) { return Polygon(x, y, gem); }, {0.20f, 0.62f, 0.85f, 1});
      c.Fill([&](float x, float y) { return Polygon(x, y, {{m - 40, 36}, {m + 40, 36}, {m, 86}}); },
             {0.35f, 0.80f, 0.95f, 1});
      c.Fill([&](float x, float y) { return Polygon(x, y, {{m - 14, 36}, {m + 14, 36}, {m, 80}}); },
             {0.70f, 0.94f, 1.0f, 1});
      break;
    }
    case Icon::Dollar:
      c.Fill([&](float x, float y) { return Box(x, y, m, m, 44, 28, 6); }, {0.18f, 0.55f, 0.28f, 1});
      c.Fill([&](float x, float y) { return std::fabs(Box(x, y, m, m, 36, 20, 4)) - 2; }, {0.55f, 0.85f, 0.55f, 1});
      c.Fill(circle(m, m, 15), {0.55f, 0.85f, 0.55f, 1});
      PaintText(c, "$", 30, true, m, m, {0.10f, 0.35f, 0.16f, 1});
      break;
    case Icon::Play:
      // Subtracting 3 moves each side of the triangle out by 3 pixels while its corners stay
      // pointed.
      c.Fill([&](float x, float y) { return Polygon(x, y, {{m - 22, m - 30}, {m + 32, m}, {m - 22, m + 30}}) - 3; }, kWhite);
      break;
    case Icon::Back:
    case Icon::Prev:
      c.Fill([&](float x, float y) {
        // Both strokes are one union painted in one pass, so their soft edges are not blended
        // twice where they meet at (30, 48).
        return std::min(Segment(x, y, {m + 14, m - 30}, {m - 18, m}, 8), Segment(x, y, {m - 18, m}, {m + 14, m + 30}, 8));
      }, kWhite);
      break;
    case Icon::Next:
      c.Fill([&](float x, float y) {
        return std::min(Segment(x, y, {m - 14, m - 30}, {m + 18, m}, 8), Segment(x, y, {m + 18, m}, {m - 14, m + 30}, 8));
      }, kWhite);
      break;
    case Icon::Gear:
      c.Fill([&](float x, float y) {
        float a = std::atan2(y - m, x - m);
        float teeth = 0.5f + 0.5f * std::cos(a * 8);
        // The cosine peaks eight times a turn. Scaling and clamping flatten it into teeth: the
        // radius stays at 30 up to teeth = 0.35 and reaches 38 from about 0.68.
        float r = 30 + 8 * std::clamp((teeth - 0.35f) * 3, 0.0f, 1.0f);
        // The maximum with a negated distance subtracts a shape, here the hub hole of radius 12,
        // which stays transparent.
        return std::max(std::hypot(x - m, y - m) - r, -(std::hypot(x - m, y - m) - 12));
      }, kWhite);
      break;
    case Icon::Store:
      c.Fill([&](float x, float y) { return Box(x, y, m, m + 12, 32, 26, 6); }, kWhite);
      c.Fill([&](float x, float y) { return std::max(std::fabs(Circle(x, y, m, m - 14, 16)) - 5, y - (m - 10)); }, kWhite);
      break;
    case Icon::Lock:
      // The maximum with y - 44 keeps only what lies above that line, so the ring becomes an arch.
      // The body starts at y = 40 and overlaps its feet, leaving no gap.
      c.Fill([&](float x, float y) { return std::max(std::fabs(Circle(x, y, m, m - 8, 20)) - 6, y - (m - 4)); }, kWhite);
      c.Fill([&](float x, float y) { return Box(x, y, m, m + 16, 30, 24, 6); }, kWhite);
      c.Fill(circle(m, m + 12, 6), kInk);
      c.Fill([&](float x, float y) { return Box(x, y, m, m + 22, 3, 8); }, kInk);
      break;
    case Icon::Star:
      // The centre sits 3 pixels low because a five-pointed star reaches 44 up but only about 36
      // down. StarEmpty uses the same outline, so the two can be swapped in place.
      c.Fill([&](float x, float y) { return Star(x, y, m, m + 3, 44, 19); }, kGoldDark);
      c.Fill([&](float x, float y) { return Star(x, y, m, m + 3, 36, 15); }, kGold);
      break;
    case Icon::StarEmpty:
      c.Fill([&](float x, float y) { return Star(x, y, m, m + 3, 44, 19); }, {0.05f, 0.06f, 0.08f, 0.55f});
      break;
    case Icon::Video:
      c.Fill([&](float x, float y) { return Box(x, y, m - 8, m, 30, 24, 6); }, kWhite);
      c.Fill([&](float x, float y) { return Polygon(x, y, {{m + 22, m}, {m + 44, m - 20}, {m + 44, m + 20}}); }, kWhite);
      c.Fill([&](float x, float y) { return Polygon(x, y, {{m - 18, m - 12}, {m + 4, m}, {m - 18, m + 12}}); }, kInk);
      break;
    case Icon::Ghost:
      c.Fill([&](float x, float y) {
        float body = std::min(Circle(x, y, m, m - 8, 30), Box(x, y, m, m + 14, 30, 22));
        // A wavy lower limit about 18 pixels from crest to crest. It swings between y = 72 and 84,
        // and 84 is the bottom of the box, so the hem is not cut flat.
        float wave = y - (m + 30 + 6 * std::sin((x - m) * 0.35f));
        return std::max(body, wave);
      }, {0.90f, 0.96f, 1.0f, 1});
      c.Fill(circle(m - 11, m - 8, 6), kInk);
      c.Fill(circle(m + 11, m - 8, 6), kInk);
      break;
    case Icon::Home:
      c.Fill([&](float x, float y) { return Polygon(x, y, {{m, 12}, {m + 42, m - 2}, {m - 42, m - 2}}); }, kWhite);
      // The doorway is subtracted from the wall. It runs to y = 94, past the wall's end at 92, so
      // no sill remains.
      c.Fill([&](float x, float y) { return std::max(Box(x, y, m, m + 18, 28, 26), -Box(x, y, m, m + 30, 8, 16)); }, kWhite);
      break;
    case Icon::Trophy:
      c.Fill([&](float x, float y) { return std::max(Circle(x, y, m, 24, 30), y - 44); }, kWhite);
      c.Fill([&](float x, float y) { return Box(x, y, m, 52, 20, 8, 3); }, kWhite);
      c.Fill([&](float x, float y) { return Box(x, y, m, 64, 6, 10); }, kWhite);
      c.Fill([&](float x, float y) { return Box(x, y, m, 80, 22, 6, 3); }, kWhite);
      break;
    case Icon::Plus:
      c.Fill([&](float x, float y) { return std::min(Box(x, y, m, m, 30, 8, 4), Box(x, y, m, m, 8, 30, 4)); }, kWhite);
      break;
    case Icon::Exit:
      c.Fill([&](float x, float y) {
        return std::min(Segment(x, y, {m - 24, m - 24}, {m + 24, m + 24}, 8), Segment(x, y, {m + 24, m - 24}, {m - 24, m + 24}, 8));
      }, kWhite);
      break;
    case Icon::Train:
      c.Fill([&](float x, float y) { return Box(x, y, m - 4, m + 4, 34, 16, 4); }, kWhite);
      c.Fill([&](float x, float y) { return Box(x, y, m + 20, m - 18, 12, 14, 3); }, kWhite);
      c.Fill([&](float x, float y) { return Box(x, y, m - 26, m - 20, 6, 10, 2); }, kWhite);
      for (float wx : {m - 24, m, m + 24}) c.Fill(circle(wx, m + 26, 9), kWhite);
      break;
    case Icon::Share:
      c.Fill(circle(m + 22, m - 24, 11), kWhite);
      c.Fill(circle(m - 22, m, 11), kWhite);
      c.Fill(circle(m + 22, m + 24, 11), kWhite);
      c.Fill([&](float x, float y) {
        return std::min(Segment(x, y, {m - 22, m}, {m + 22, m - 24}, 4), Segment(x, y, {m - 22, m}, {m + 22, m + 24}, 4));
      }, kWhite);
      break;
    case Icon::More:
      for (float dx : {-26.0f, 0.0f, 26.0f}) c.Fill(circle(m + dx, m, 10), kWhite);
      break;
  }
  c.tex->name = "icon";
  return c.tex;
}

}  // namespace

std::shared_ptr<Texture2D> IconPicture(Icon icon) {
  static std::map<Icon, std::shared_ptr<Texture2D>> cache;
  // Looking up a new icon inserts a null slot, which the next line fills through the reference.
  // Callers share the texture, so changing it changes the icon everywhere.
  auto& slot = cache[icon];
  if (!slot) slot = PaintIcon(icon);
  return slot;
}

std::shared_ptr<Texture2D> RoundedPicture() {
  static std::shared_ptr<Texture2D> tex;
  if (!tex) {
    Canvas2D c(64, 64);
    // The box fills the whole texture. Corners of 22 on each side leave 64 - 44 = 20 pixels of
    // straight edge to stretch, so the radius must stay below 32.
    c.Fill([](float x, float y) { return Box(x, y, 32, 32, 32, 32, RoundedBorder()); }, {1, 1, 1, 1});
    tex = c.tex;
    tex->name = "rounded";
  }
  return tex;
}

namespace {

std::shared_ptr<Texture2D> PaintSplash() {
  const int W = 960, H = 540;
  Canvas2D c(W, H);
  // Dusk: deep blue overhead to a glowing amber horizon.
  const float horizon = H * 0.64f;
  for (int y = 0; y < H; ++y) {
    // Runs from 0 at the top to 1 at the horizon and stays there below it; the ground later covers
    // the lowest part.
    float t = std::clamp(y / horizon, 0.0f, 1.0f);
    Color top{0.07f, 0.09f, 0.22f, 1}, mid{0.45f, 0.22f, 0.38f, 1}, low{0.98f, 0.62f, 0.30f, 1};
    // Both halves meet in mid at t = 0.6, about y = 207, so no step shows in the sky.
    Color col = t < 0.6f ? Mix(top, mid, t / 0.6f) : Mix(mid, low, (t - 0.6f) / 0.4f);
    for (int x = 0; x < W; ++x) c.Put(x, y, col, 1);
  }
  // Stars in the high sky.
  uint32_t seed = 7;
  // A fixed seed gives the same stars at each painting, which matters when the pixels are
  // restored. The state wraps at 32 bits, and its upper 24 give a value from 0 up to but not
  // including 1. An added or removed draw shifts all later stars.
  auto rnd = [&]() { seed = seed * 1664525u + 1013904223u; return (seed >> 8) / 16777216.0f; };
  for (int i = 0; i < 90; ++i) {
    float sx = rnd() * W, sy = rnd() * H * 0.35f, r = 0.6f + rnd() * 1.1f;
    FillCircle(c, sx, sy, r, {1, 0.95f, 0.85f, 0.5f + rnd() * 0.4f});
  }
  // A low sun with a halo.
  for (int ring = 6; ring >= 1; --ring)
    FillCircle(c, W * 0.72f, horizon - 18, 26.0f + ring * 16, {1.0f, 0.80f, 0.45f, 0.08f});
  // The six rings above lie inside one another, from radius 122 to 42, so their faint layers add
  // up to about 39 percent in the middle. The disc goes on top, undimmed by them.
  FillCircle(c, W * 0.72f, horizon - 18, 30, {1.0f, 0.90f, 0.62f, 1});
  // Two ranges of hills.
  c.Fill([&](float x, float y) {
    // h is the ridge's height on the canvas at this x, and h - y turns negative below it. The
    // opaque hills hide whatever was painted there before, so the farther range comes first.
    float h = horizon - 40 - 38 * std::sin(x * 0.008f + 1.3f) - 18 * std::sin(x * 0.021f);
    return h - y;
  }, {0.28f, 0.16f, 0.30f, 1});
  c.Fill([&](float x, float y) {
    float h = horizon + 10 - 22 * std::sin(x * 0.012f + 0.4f) - 10 * std::sin(x * 0.037f + 2);
    return h - y;
  }, {0.14f, 0.10f, 0.18f, 1});
  // The ground and the line across it.
  c.Fill([&](float, float y) { return horizon + 40 - y; }, {0.08f, 0.07f, 0.10f, 1});
  const float rail = horizon + 66;
  c.Fill([&](float x, float y) { return Box(x, y, W / 2.0f, rail + 6, W / 2.0f, 4); }, {0.20f, 0.17f, 0.18f, 1});
  for (int i = 0; i < 40; ++i) {
    float tx = i * 26.0f;
    // Capturing tx by reference works because Fill finishes with the function before it returns.
    // The narrow bounds spare a walk over the whole canvas for each of the 40 sleepers.
    c.Fill([&](float x, float y) { return Box(x, y, tx, rail + 10, 8, 3); }, {0.16f, 0.12f, 0.10f, 1},
           static_cast<int>(tx - 10), static_cast<int>(rail + 5), static_cast<int>(tx + 11), static_cast<int>(rail + 15));
  }
  c.Fill([&](float x, float y) { return Box(x, y, W / 2.0f, rail, W / 2.0f, 1.6f); }, {0.70f, 0.58f, 0.50f, 1});
  // A locomotive in silhouette, its lamp and cab windows lit.
  const float lx = W * 0.30f;
  Color loco{0.05f, 0.04f, 0.06f, 1};
  c.Fill([&](float x, float y) { return Box(x, y, lx, rail - 26, 110, 16, 6); }, loco);            // boiler
  c.Fill([&](float x, float y) { return Box(x, y, lx - 86, rail - 52, 40, 40, 4); }, loco);        // cab
  c.Fill([&](float x, float y) { return Box(x, y, lx - 86, rail - 94, 50, 5, 2); }, loco);         // roof
  c.Fill([&](float x, float y) { return Box(x, y, lx + 72, rail - 58, 10, 18, 2); }, loco);        // chimney
  c.Fill([&](float x, float y) { return Box(x, y, lx + 72, rail - 78, 16, 4, 2); }, loco);
  // The wedge at the right end makes that the front, so the lamp sits there and the smoke trails
  // to the left.
  c.Fill([&](float x, float y) { return Polygon(x, y, {{lx + 110, rail - 12}, {lx + 140, rail - 2}, {lx + 110, rail - 2}}); }, loco);
  for (float wx : {lx - 60, lx - 10, lx + 40}) FillCircle(c, wx, rail - 12, 14, loco);
  c.Fill([&](float x, float y) { return Box(x, y, lx - 86, rail - 62, 24, 14, 3); }, {1.0f, 0.78f, 0.40f, 1});
  for (int ring = 5; ring >= 1; --ring)
    FillCircle(c, lx + 112, rail - 30, 8.0f + ring * 10, {1.0f, 0.85f, 0.5f, 0.10f});
  FillCircle(c, lx + 112, rail - 30, 7, {1.0f, 0.95f, 0.75f, 1});
  // Smoke drifting back from the chimney.
  for (int i = 0; i < 7; ++i) {
    // Each puff lies further left and higher and is larger than the last: the radius grows from 14
    // to 44 while the opacity falls from 0.35 to 0.14.
    float px = lx + 60 - i * 34.0f, py = rail - 100 - i * 9.0f - 6 * std::sin(i * 1.7f), r = 14.0f + i * 5;
    FillCircle(c, px, py, r, {0.55f, 0.45f, 0.55f, 0.35f - i * 0.035f});
  }
  // Lantern posts along the line, each with a warm glow.
  for (int i = 0; i < 5; ++i) {
    float px = W * 0.08f + i * W * 0.22f;
    // Leaves out a post that would stand in the locomotive. The posts fall at x = 76.8, 288,
    // 499.2, 710.4 and 921.6, and the locomotive is centred on 288, so four remain.
    if (std::fabs(px - lx) < 150) continue;
    c.Fill([&](float x, float y) { return Box(x, y, px, rail - 40, 3, 40); }, loco);
    for (int ring = 4; ring >= 1; --ring)
      FillCircle(c, px, rail - 86, 6.0f + ring * 9, {1.0f, 0.80f, 0.42f, 0.12f});
    c.Fill([&](float x, float y) { return Box(x, y, px, rail - 86, 7, 10, 3); }, {1.0f, 0.88f, 0.55f, 1});
  }
  // The title, with a dark outline so it reads over the sky.
  PaintText(c, "LANTERN RAIL", 104, true, W / 2.0f, H * 0.24f, {0.07f, 0.04f, 0.08f, 0.85f}, 5);
  // Same centre and size as the outline pass before it, so the dark rim shows evenly around the
  // letters.
  PaintText(c, "LANTERN RAIL", 104, true, W / 2.0f, H * 0.24f, {1.0f, 0.82f, 0.42f, 1});
  PaintText(c, "drive the night line", 30, false, W / 2.0f, H * 0.24f + 78, {0.98f, 0.92f, 0.84f, 0.9f});
  // The title's size is painted here and never drawn as text: its atlas need not stay.
  for (bool bold : {false, true})
    if (Font* f = Font::Get(bold)) f->ReleaseAtlasPixels();
  return c.tex;
}

}  // namespace

std::shared_ptr<Texture2D> SplashPicture() {
  static std::shared_ptr<Texture2D> tex;
  if (tex) return tex;
  tex = PaintSplash();
  tex->name = "splash";
  // Only the GPU needs it once it is uploaded; it is painted again if it is ever uploaded anew.
  tex->releasePixelsAfterUpload = true;
  // Paints directly, since SplashPicture would only return the cached texture whose pixels are
  // missing. Filling t in place keeps existing pointers to it valid, and the move avoids copying
  // about 2 MB.
  tex->restorePixels = [](Texture2D& t) { t.rgba = std::move(PaintSplash()->rgba); };
  return tex;
}

}  // namespace content
