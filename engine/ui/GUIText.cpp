/*
 * Turns the text's viewport point into pixels and reports an empty rectangle there.
 */
#include "engine/ui/GUIText.h"

namespace engine {

Vec2 GUIText::ScreenPosition() const {
  Vec2 pos, scale;
  ViewportFrame(pos, scale);
  return pos + pixelOffset;
}

Rect GUIText::ScreenRect() const {
  Vec2 p = ScreenPosition();
  return {p.x, p.y, 0, 0};
}

}  // namespace engine
