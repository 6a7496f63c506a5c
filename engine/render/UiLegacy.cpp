// The legacy overlay (GUITexture, GUIText) and text meshes in the world.
#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/render/GpuResources.h"
#include "engine/render/TextDraw.h"
#include "engine/render/UiBatch.h"
#include "engine/render/UiRenderer.h"
#include "engine/ui/GUIElement.h"
#include "engine/ui/GUIText.h"
#include "engine/ui/GUITexture.h"
#include "engine/ui/TextMesh.h"

namespace engine {

namespace {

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
  LayoutText(p, &blockSize);
  p.boxWidth = blockSize.x;
  p.boxHeight = blockSize.y;
  p.horizontal = ToAlign(al);
  p.vertical = TextVAlign::Top;
  return p;
}

// Offset of the block's top-left corner from its anchor point, y up.
Vec2 AnchorOffset(TextAnchor a, Vec2 size) {
  float x = -size.x * 0.5f * AnchorColumn(a);
  float y = size.y * 0.5f * AnchorRow(a);
  return {x, y};
}

}  // namespace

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
      DrawText(batch, res, p, Rect{at.x + off.x, at.y + off.y - size.y, size.x, size.y}, g->color);
    }
  }
}

void UiRenderer::DrawTextMeshes(UiBatch& batch, GpuResources& res, const Camera& cam) {
  if (!Engine::HasCurrent()) return;
  for (TextMesh* t : FindObjectsOfType<TextMesh>(false)) {
    if (!t->IsActiveAndEnabled() || t->text.empty() || t->color.a <= 0) continue;
    if (!(cam.cullingMask & (1u << (t->gameObject->layer & 31)))) continue;
    int size = t->fontSize > 0 ? t->fontSize : kDefaultTextMeshSize;
    int layoutSize = std::min(128, size * kTextMeshOversample);
    float over = static_cast<float>(layoutSize) / size;
    Vec2 block;
    TextLayoutParams p = BlockParams(t->text, layoutSize, t->bold, t->alignment, t->lineSpacing, block);
    // One font pixel is characterSize / 10 units of the object's space.
    float unit = t->characterSize / 10.0f / over;
    Vec2 off = AnchorOffset(t->anchor, block);
    Mat4 m = t->gameObject->LocalToWorld();
    Vec3 topLeft = m.MultiplyPoint({off.x * unit, off.y * unit, t->offsetZ});
    Vec3 xStep = m.MultiplyVector({unit, 0, 0});
    Vec3 yDown = m.MultiplyVector({0, -unit, 0});
    DrawTextInFrame(batch, res, p, topLeft, xStep, yDown, t->color);
  }
}

}  // namespace engine
