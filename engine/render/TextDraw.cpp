/*
 * Both functions lay text out through Font, fetch the GPU texture of the atlas for that pixel size
 * and add one quad per glyph to the caller's open batch. Empty text, a size or alpha of zero or
 * less, no quads or no texture adds nothing.
 */
#include "engine/render/TextDraw.h"

#include <cmath>

namespace engine {

Vec2 DrawText(UiBatch& batch, GpuResources& resources, TextLayoutParams params, const Rect& box,
              Color color) {
  Vec2 size;
  if (params.text.empty() || params.pixelSize <= 0 || color.a <= 0) return size;
  params.boxWidth = box.width;
  params.boxHeight = box.height;
  Font* font = Font::Get(params.bold);
  std::vector<GlyphQuad> quads = font->LayoutText(params, &size);
  if (quads.empty()) return size;
  GLuint tex = resources.Get(font->Atlas(params.pixelSize).texture);
  if (!tex) return size;
  // A whole-pixel origin keeps glyphs drawn at their atlas size crisp.
  float left = std::round(box.x);
  float top = std::round(box.YMax());
  for (const GlyphQuad& q : quads) {
    // Glyph y runs down from the box top while the batch's y runs up: with top 100, a glyph from
    // y0 2 to y1 10 becomes a rect at y 90, 8 high.
    Rect r{left + q.x0, top - q.y1, q.x1 - q.x0, q.y1 - q.y0};
    batch.FillRect(tex, r, {q.u0, q.v0}, {q.u1, q.v1}, color);
  }
  return size;
}

void DrawTextInFrame(UiBatch& batch, GpuResources& resources, const TextLayoutParams& params,
                     Vec3 topLeft, Vec3 xStep, Vec3 yDown, Color color) {
  if (params.text.empty() || params.pixelSize <= 0 || color.a <= 0) return;
  Font* font = Font::Get(params.bold);
  std::vector<GlyphQuad> quads = font->LayoutText(params);
  if (quads.empty()) return;
  GLuint tex = resources.Get(font->Atlas(params.pixelSize).texture);
  if (!tex) return;
  // Nothing is rounded here, since the frame may rotate or scale the glyphs.
  auto corner = [&](float x, float y, float u, float v) {
    Vec3 p = topLeft + xStep * x + yDown * y;
    return UiBatch::Vertex(p.x, p.y, p.z, u, v, color);
  };
  for (const GlyphQuad& q : quads)
    batch.Quad(tex, corner(q.x0, q.y1, q.u0, q.v1), corner(q.x1, q.y1, q.u1, q.v1),
               corner(q.x1, q.y0, q.u1, q.v0), corner(q.x0, q.y0, q.u0, q.v0));
}

}  // namespace engine
