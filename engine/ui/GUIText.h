// A legacy overlay text: drawn at the transform's viewport position plus pixelOffset, with the
// anchor saying which point of the text block sits there. The model does not measure text.
#pragma once
#include <string>

#include "engine/ui/GUIElement.h"

namespace engine {

class GUIText : public GUIElement {
  LR_COMPONENT(GUIText)
 public:
  std::string text;
  Color color = Color::White();
  int fontSize = 16;  // pixels
  bool bold = false;
  Vec2 pixelOffset;
  TextAnchor anchor = TextAnchor::UpperLeft;
  TextAlignment alignment = TextAlignment::Left;
  float lineSpacing = 1;

  // The anchor point in screen pixels.
  Vec2 ScreenPosition() const;
  // A zero-size rectangle at the anchor point.
  Rect ScreenRect() const override;
};

}  // namespace engine
