/*
 * Works out the picture's pixel rectangle: scale 0.5 on an 800-pixel-wide screen with inset width
 * 20 gives 420.
 */
#include "engine/ui/GUITexture.h"

namespace engine {

Rect GUITexture::ScreenRect() const {
  Vec2 pos, scale;
  ViewportFrame(pos, scale);
  return {pos.x - scale.x * 0.5f + pixelInset.x, pos.y - scale.y * 0.5f + pixelInset.y,
          scale.x + pixelInset.width, scale.y + pixelInset.height};
}

}  // namespace engine
