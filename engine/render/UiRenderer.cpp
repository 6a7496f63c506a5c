/*
 * Draws UI graphics, the older GUI elements and text meshes by turning them into quads, triangles
 * or glyphs in a UiBatch. For a Graphic, DrawGraphic asks FrameOf for the drawn rectangle and
 * hands it to the drawer for its kind, which places unit-square points in that frame. Screen and
 * world passes share this path; the world flag decides whether z is kept and how text is scaled.
 * GUITexture, GUIText and TextMesh have no Frame and work out their own position. The renderer
 * keeps no state between calls.
 */
#include "engine/render/UiRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/render/GpuResources.h"
#include "engine/render/TextDraw.h"
#include "engine/render/UiBatch.h"
#include "engine/render/UiGeometry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GUIElement.h"
#include "engine/ui/GUIText.h"
#include "engine/ui/GUITexture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMesh.h"

namespace engine {

namespace {

// A graphic's rectangle as drawn: origin at its bottom-left corner, edges along its bottom and
// left sides (a parallelogram under rotation and scale). Screen pixels with z = 0 for screen
// canvases, world units for world-space canvases.
struct Frame {
  Vec3 o, ex, ey;
  Vec3 At(float u, float v) const { return o + ex * u + ey * v; }
  Vec3 At(Vec2 p) const { return At(p.x, p.y); }
};

// Returns false, so that nothing is drawn, when the transform or object is absent or an edge is
// shorter than about 1e-6. sizeUnits is the rectangle's size before the object's matrix, which
// slicing and text need besides the drawn size.
bool FrameOf(Graphic& g, bool world, Frame& f, Vec2& sizeUnits) {
  RectTransform* rt = g.GetRectTransform();
  if (!rt || !g.gameObject) return false;
  rt->Refresh();
  Rect r = rt->LocalRect();
  sizeUnits = rt->Size();
  Mat4 m = g.gameObject->LocalToWorld();
  // Three corners are enough: the fourth is o + ex + ey, even when the matrix rotates or scales.
  Vec3 bl = m.MultiplyPoint({r.XMin(), r.YMin(), 0});
  Vec3 br = m.MultiplyPoint({r.XMax(), r.YMin(), 0});
  Vec3 tl = m.MultiplyPoint({r.XMin(), r.YMax(), 0});
  if (!world) bl.z = br.z = tl.z = 0;
  f = {bl, br - bl, tl - bl};
  return f.ex.SqrLength() > 1e-12f && f.ey.SqrLength() > 1e-12f;
}

// Shrinks the frame to the picture's aspect, centred (preserveAspect).
Frame FitAspect(const Frame& f, float pictureAspect) {
  float w = f.ex.Length(), h = f.ey.Length();
  if (pictureAspect <= 0 || w <= 0 || h <= 0) return f;
  Frame out = f;
  // The frame is too wide for the picture, so the height stays and the width shrinks. A 200 x 100
  // frame with a square picture gives nw = 100: the origin moves by 0.25 of ex (50) and ex is
  // halved.
  if (w / h > pictureAspect) {
    float nw = h * pictureAspect;
    out.o = f.o + f.ex * ((1 - nw / w) * 0.5f);
    out.ex = f.ex * (nw / w);
  } else {
    float nh = w / pictureAspect;
    out.o = f.o + f.ey * ((1 - nh / h) * 0.5f);
    out.ey = f.ey * (nh / h);
  }
  return out;
}

// Position and picture point are separate arguments because a sliced image stretches its pieces:
// the same uv can land at different places in the frame.
UiVertex V(const Frame& f, Vec2 p, Vec2 uvUp, Color c) {
  Vec3 w = f.At(p);
  // Pictures are stored top row first, so v up in the unit square is 1 - v in the texture.
  return UiBatch::Vertex(w.x, w.y, w.z, uvUp.x, 1 - uvUp.y, c);
}

void DrawImage(UiBatch& batch, GpuResources& res, Image& img, const Frame& frame0, Vec2 sizeUnits) {
  Color c = img.DrawColor();
  if (c.a <= 0) return;
  GLuint tex = img.sprite ? res.Get(img.sprite) : 0;
  Frame frame = frame0;
  if (img.preserveAspect && img.sprite && img.sprite->height > 0 && img.type != Image::Type::Sliced)
    frame = FitAspect(frame0, static_cast<float>(img.sprite->width) / img.sprite->height);

  // A sliced image without a sprite, or with one of zero width, falls through to the plain quad at
  // the end.
  if (img.type == Image::Type::Sliced && img.sprite && img.sprite->width > 0) {
    Vec2 pic{static_cast<float>(img.sprite->width), static_cast<float>(img.sprite->height)};
    // Borders are drawn one canvas unit per picture pixel.
    for (const SlicePiece& s : SlicePieces(img.sliceBorder, pic, sizeUnits)) {
      batch.Quad(tex, V(frame, s.pos0, s.uv0, c), V(frame, {s.pos1.x, s.pos0.y}, {s.uv1.x, s.uv0.y}, c),
                 V(frame, s.pos1, s.uv1, c), V(frame, {s.pos0.x, s.pos1.y}, {s.uv0.x, s.uv1.y}, c));
    }
    return;
  }
  // Each corner serves as both position and uv, so a partial fill uncovers part of the picture
  // instead of squeezing the whole of it into a smaller shape.
  if (img.type == Image::Type::Filled) {
    for (const UnitTriangle& t :
         FillTriangles(img.fillMethod, img.fillOrigin, img.fillClockwise, img.FillAmount()))
      batch.Triangle(tex, V(frame, t.a, t.a, c), V(frame, t.b, t.b, c), V(frame, t.c, t.c, c));
    return;
  }
  batch.Quad(tex, V(frame, {0, 0}, {0, 0}, c), V(frame, {1, 0}, {1, 0}, c), V(frame, {1, 1}, {1, 1}, c),
             V(frame, {0, 1}, {0, 1}, c));
}

void DrawRawImage(UiBatch& batch, GpuResources& res, RawImage& img, const Frame& f) {
  Color c = img.DrawColor();
  if (c.a <= 0) return;
  GLuint tex = img.texture ? res.Get(img.texture) : 0;
  const Rect& u = img.uvRect;
  // Maps the unit square into uvRect, still with v up; V does the flip. With x = 0.25 and width =
  // 0.5, the quad's u runs from 0.25 to 0.75.
  auto uv = [&](float x, float y) { return Vec2{u.x + x * u.width, u.y + y * u.height}; };
  batch.Quad(tex, V(f, {0, 0}, uv(0, 0), c), V(f, {1, 0}, uv(1, 0), c), V(f, {1, 1}, uv(1, 1), c),
             V(f, {0, 1}, uv(0, 1), c));
}

TextAlign HAlign(TextAnchor a) {
  switch (AnchorColumn(a)) {
    case 0: return TextAlign::Left;
    case 1: return TextAlign::Center;
    default: return TextAlign::Right;
  }
}

TextVAlign VAlign(TextAnchor a) {
  switch (AnchorRow(a)) {
    case 0: return TextVAlign::Top;
    case 1: return TextVAlign::Middle;
    default: return TextVAlign::Bottom;
  }
}

void DrawTextGraphic(UiBatch& batch, GpuResources& res, Text& t, const Frame& f, Vec2 sizeUnits,
                     bool world) {
  Color c = t.DrawColor();
  if (t.text.empty() || c.a <= 0 || t.fontSize <= 0 || sizeUnits.x <= 0 || sizeUnits.y <= 0) return;
  // Lay out in pixels of the size the text shows at, so glyphs come from the matching atlas.
  float pxPerUnit = world ? 4.0f : f.ex.Length() / sizeUnits.x;
  // A screen frame 300 pixels long for 100 units gives 3, so font size 14 is laid out at 42 pixels
  // in a box 300 wide. World text has no fixed pixel size and uses 4 per unit. A frame scaled to
  // almost nothing stops here, before the box sizes become divisors below.
  if (pxPerUnit <= 1e-4f) return;
  TextLayoutParams p;
  p.text = t.text;
  p.pixelSize = std::max(1, static_cast<int>(std::lround(t.fontSize * pxPerUnit)));
  p.boxWidth = sizeUnits.x * pxPerUnit;
  p.boxHeight = sizeUnits.y * pxPerUnit;
  p.horizontal = HAlign(t.alignment);
  p.vertical = VAlign(t.alignment);
  p.wrap = t.wrap;
  p.lineSpacing = t.lineSpacing;
  p.bold = t.bold;
  // The direct path needs an upright, unmirrored frame with equal scale on both axes. pixelSize
  // comes from the horizontal scale alone, so a different vertical scale has to go through the
  // stepped path to stretch the glyphs.
  bool axisAligned = !world && std::fabs(f.ex.y) < 1e-3f && std::fabs(f.ey.x) < 1e-3f &&
                     f.ex.x > 0 && f.ey.y > 0 && std::fabs(f.ey.Length() / sizeUnits.y - pxPerUnit) < 1e-3f;
  if (axisAligned) {
    DrawText(batch, res, p, Rect{f.o.x, f.o.y, f.ex.x, f.ey.y}, c);
    return;
  }
  // Layout runs downwards from the top-left corner, while the frame runs upwards from the
  // bottom-left. Each step is the move for one layout pixel, so boxWidth steps cover ex exactly
  // and boxHeight steps cover ey, whatever the rotation or skew.
  Vec3 topLeft = f.o + f.ey;
  Vec3 xStep = f.ex * (1.0f / p.boxWidth);
  Vec3 yDown = f.ey * (-1.0f / p.boxHeight);
  DrawTextInFrame(batch, res, p, topLeft, xStep, yDown, c);
}

// Text meshes without a size of their own use this one.
constexpr int kDefaultTextMeshSize = 16;
// Text meshes are laid out this many times larger than their font size and scaled down, so
// close-ups stay sharp.
constexpr int kTextMeshOversample = 4;

TextAlign ToAlign(TextAlignment a) {
  switch (a) {
    case TextAlignment::Center: return TextAlign::Center;
    case TextAlignment::Right: return TextAlign::Right;
    default: return TextAlign::Left;
  }
}

// Lays out a block whose anchor point is what gets placed: measures first, then lays the lines
// out again inside the block's width so the alignment has a width to work with.
TextLayoutParams BlockParams(const std::string& text, int pixelSize, bool bold, TextAlignment al,
                             float lineSpacing, Vec2& blockSize) {
  TextLayoutParams p;
  p.text = text;
  p.pixelSize = pixelSize;
  p.bold = bold;
  p.wrap = false;
  p.lineSpacing = lineSpacing;
  // The measured size also goes back to the caller, which needs it to place the block with
  // AnchorOffset.
  LayoutText(p, &blockSize);
  p.boxWidth = blockSize.x;
  p.boxHeight = blockSize.y;
  p.horizontal = ToAlign(al);
  p.vertical = TextVAlign::Top;
  return p;
}

// Offset of the block's top-left corner from its anchor point, y up.
Vec2 AnchorOffset(TextAnchor a, Vec2 size) {
  // Columns count from the left and rows from the top, 0 to 2. For an 80 x 20 block, a
  // middle-centre anchor gives (-40, 10) and a bottom-right one (-80, 20).
  float x = -size.x * 0.5f * AnchorColumn(a);
  float y = size.y * 0.5f * AnchorRow(a);
  return {x, y};
}

}  // namespace

// The casts rely on Kind() matching the object's real class; a new kind needs both a case here and
// a drawer.
void UiRenderer::DrawGraphic(UiBatch& batch, GpuResources& res, Graphic& g, bool world) {
  Frame f;
  Vec2 size;
  if (!FrameOf(g, world, f, size)) return;
  switch (g.Kind()) {
    case GraphicKind::Image:
      DrawImage(batch, res, static_cast<Image&>(g), f, size);
      break;
    case GraphicKind::RawImage:
      DrawRawImage(batch, res, static_cast<RawImage&>(g), f);
      break;
    case GraphicKind::Text:
      DrawTextGraphic(batch, res, static_cast<Text&>(g), f, size, world);
      break;
  }
}

void UiRenderer::DrawScreen(UiBatch& batch, GpuResources& res, int screenW, int screenH) {
  (void)screenW;
  (void)screenH;
  if (!Engine::HasCurrent()) return;
  std::vector<Graphic*> list;
  for (Canvas* c : Canvas::RootCanvases()) {
    if (c->renderMode == Canvas::RenderMode::WorldSpace) continue;
    list.clear();
    c->CollectGraphics(list);
    for (Graphic* g : list) DrawGraphic(batch, res, *g, false);
  }
  DrawLegacyOverlay(batch, res, screenW, screenH);
}

void UiRenderer::DrawWorldText(UiBatch& batch, GpuResources& res, const Camera& cam,
                               const Mat4& viewProj) {
  (void)viewProj;
  if (!Engine::HasCurrent()) return;
  std::vector<Graphic*> list;
  for (Canvas* c : Canvas::RootCanvases()) {
    if (c->renderMode != Canvas::RenderMode::WorldSpace) continue;
    // Masking the layer with 31 keeps the shift within the 32 bits of the mask, since a larger
    // shift is undefined. Layer 5 tests the bit with value 32.
    if (!(cam.cullingMask & (1u << (c->gameObject->layer & 31)))) continue;
    list.clear();
    c->CollectGraphics(list);
    for (Graphic* g : list) DrawGraphic(batch, res, *g, true);
  }
  DrawTextMeshes(batch, res, cam);
}

void UiRenderer::DrawLegacyOverlay(UiBatch& batch, GpuResources& res, int screenW, int screenH) {
  (void)screenW;
  (void)screenH;
  for (GUIElement* e : GUIElement::CollectDrawList()) {
    if (auto* t = dynamic_cast<GUITexture*>(e)) {
      Rect r = t->ScreenRect();
      if (t->color.a <= 0) continue;
      GLuint tex = t->texture ? res.Get(t->texture) : 0;
      batch.FillRect(tex, r, {0, 0}, {1, 1}, t->color);
    } else if (auto* g = dynamic_cast<GUIText*>(e)) {
      if (g->text.empty() || g->color.a <= 0 || g->fontSize <= 0) continue;
      Vec2 size;
      TextLayoutParams p = BlockParams(g->text, g->fontSize, g->bold, g->alignment, g->lineSpacing, size);
      Vec2 at = g->ScreenPosition();
      Vec2 off = AnchorOffset(g->anchor, size);
      // The offset leads to the top-left corner, but Rect starts at the bottom-left, hence the
      // subtracted height. An 80 x 20 block centred on (100, 50) starts at (60, 40).
      DrawText(batch, res, p, Rect{at.x + off.x, at.y + off.y - size.y, size.x, size.y}, g->color);
    }
  }
}

void UiRenderer::DrawTextMeshes(UiBatch& batch, GpuResources& res, const Camera& cam) {
  if (!Engine::HasCurrent()) return;
  for (const Ref<TextMesh>& ref : TextMesh::All()) {
    TextMesh* t = ref.Get();
    if (!t || !t->IsActiveAndEnabled() || t->text.empty() || t->color.a <= 0) continue;
    if (!(cam.cullingMask & (1u << (t->gameObject->layer & 31)))) continue;
    int size = t->fontSize > 0 ? t->fontSize : kDefaultTextMeshSize;
    // The cap limits glyph size, so the real factor is worked out again afterwards: size 16 is
    // laid out at 64 with over = 4, but size 50 at 128 with over = 2.56.
    int layoutSize = std::min(128, size * kTextMeshOversample);
    float over = static_cast<float>(layoutSize) / size;
    Vec2 block;
    TextLayoutParams p = BlockParams(t->text, layoutSize, t->bold, t->alignment, t->lineSpacing, block);
    // One font pixel is characterSize / 10 units of the object's space.
    float unit = t->characterSize / 10.0f / over;
    Vec2 off = AnchorOffset(t->anchor, block);
    Mat4 m = t->gameObject->LocalToWorld();
    Vec3 topLeft = m.MultiplyPoint({off.x * unit, off.y * unit, t->offsetZ});
    // The steps are directions, so they must not pick up the object's position as topLeft does;
    // its rotation and scale still apply.
    Vec3 xStep = m.MultiplyVector({unit, 0, 0});
    Vec3 yDown = m.MultiplyVector({0, -unit, 0});
    DrawTextInFrame(batch, res, p, topLeft, xStep, yDown, t->color);
  }
}

}  // namespace engine
