// A text widget: a UTF-8 string laid out inside the object's rectangle. The model does not
// measure text; the renderer lays it out with these parameters (engine/render/Font.h).
#pragma once
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/ui_types.h"

namespace engine {

class Text : public Graphic {
  LR_COMPONENT(Text)
 public:
  std::string text;
  int fontSize = 14;  // canvas units
  bool bold = false;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;  // break lines that are wider than the rectangle
  float lineSpacing = 1;

  GraphicKind Kind() const override { return GraphicKind::Text; }
};

}  // namespace engine
