/*
 * Ties a graphic to its object's rectangle and to the graphic registry, from Awake until
 * destruction.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

Graphic::~Graphic() {
  // A graphic destroyed before its Awake was never registered, so there is nothing to undo.
  if (registered_.on) detail::UnregisterGraphic(gameObject, this);
}

void Graphic::Awake() {
  rect_ = RectTransform::Of(gameObject);
  detail::RegisterGraphic(gameObject, this);
  registered_.on = true;
}

RectTransform* Graphic::GetRectTransform() const {
  // Before Awake, or once the kept rectangle is gone, the object is searched instead.
  if (RectTransform* rt = rect_.Get()) return rt;
  return GetComponent<RectTransform>();
}

Canvas* Graphic::RootCanvas() const {
  RectTransform* rt = GetRectTransform();
  return rt ? rt->RootCanvas() : nullptr;
}

bool Graphic::Covers(Vec2 screen) const {
  RectTransform* rt = GetRectTransform();
  return rt && rt->ContainsScreenPoint(screen);
}

}  // namespace engine
