// A widget that shows a texture (a downloaded promotion picture, a render target) through a
// rectangle of texture coordinates.
#pragma once
#include <memory>

#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ui_types.h"

namespace engine {

class RawImage : public Graphic {
  LR_COMPONENT(RawImage)
 public:
  std::shared_ptr<Texture2D> texture;  // null draws the colour alone
  Rect uvRect{0, 0, 1, 1};     // texture coordinates, v = 0 at the texture's bottom

  GraphicKind Kind() const override { return GraphicKind::RawImage; }
};

}  // namespace engine
