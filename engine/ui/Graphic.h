// The base of everything a canvas draws (text, images, raw images). A graphic fills its object's
// layout rectangle; the renderer reads ScreenCorners() of that rectangle, DrawColor() and the
// subclass's own fields. raycastTarget decides whether the graphic catches the pointer.
// Subclasses that override Awake call Graphic::Awake first.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiRegistry.h"

namespace engine {

class Canvas;
class RectTransform;

enum class GraphicKind { Image, RawImage, Text };

class Graphic : public Component {
 public:
  Color color = Color::White();
  // Noticed when written, as the layout fields are: a resting pointer keeps its hit until then.
  LayoutField<bool> raycastTarget = true;
  // The multiplier a Selectable sets for its normal / highlighted / pressed / disabled look.
  Color tint = Color::White();

  Graphic() = default;
  Graphic(const Graphic&) = default;
  ~Graphic() override;

  void Awake() override;

  virtual GraphicKind Kind() const = 0;
  Color DrawColor() const { return color * tint; }
  // The object's layout rectangle (null only if someone removed it).
  RectTransform* GetRectTransform() const;
  Canvas* RootCanvas() const;
  // Whether this graphic, as drawn, covers the screen point (no active/enabled test).
  bool Covers(Vec2 screen) const;

 private:
  Ref<RectTransform> rect_;
  detail::RegisteredFlag registered_;
};

}  // namespace engine
