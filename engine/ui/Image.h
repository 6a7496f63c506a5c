// An image widget: a sprite (or plain colour) drawn whole, nine-sliced, or partly filled. Filled
// images show fillAmount of the picture, growing from fillOrigin in the fill method's direction:
// health bars, the save-me countdown and loading bars are filled images.
//
// fillOrigin by method: Horizontal 0 = left, 1 = right; Vertical 0 = bottom, 1 = top;
// Radial90 0 = bottom-left, 1 = top-left, 2 = top-right, 3 = bottom-right;
// Radial180 0 = bottom, 1 = left, 2 = top, 3 = right; Radial360 0 = bottom, 1 = right, 2 = top,
// 3 = left.
#pragma once
#include <memory>

#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Image : public Graphic {
  LR_COMPONENT(Image)
 public:
  enum class Type { Simple, Sliced, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

  std::shared_ptr<Texture2D> sprite;  // null draws a plain rectangle of the colour
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;
  bool fillClockwise = true;
  bool preserveAspect = false;
  // Sliced images: the sprite's unstretched border in texture pixels (left, bottom, right, top).
  Vec4 sliceBorder;

  float FillAmount() const { return fillAmount_; }
  // Clamped to 0..1; NaN reads as 0.
  void SetFillAmount(float amount);

  GraphicKind Kind() const override { return GraphicKind::Image; }

 private:
  float fillAmount_ = 1;
};

}  // namespace engine
