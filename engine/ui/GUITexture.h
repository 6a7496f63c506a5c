// A legacy overlay picture. Its rectangle is centred on the transform's viewport position, as
// wide and high as the transform's scale times the screen, then adjusted by pixelInset: with
// scale (0, 0) the inset alone is the rectangle relative to that point.
#pragma once
#include <memory>

#include "engine/render/Texture.h"
#include "engine/ui/GUIElement.h"

namespace engine {

class GUITexture : public GUIElement {
  LR_COMPONENT(GUITexture)
 public:
  std::shared_ptr<Texture2D> texture;
  Color color = Color::White();
  Rect pixelInset;

  Rect ScreenRect() const override;
};

}  // namespace engine
