// The legacy screen overlay: pictures and texts placed by their transform in viewport units
// (position x, y from 0 to 1 across the screen) plus a pixel adjustment, drawn above the 3D view
// in order of their z (higher on top). Splash pictures and promotion pictures use it.
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/ui/ui_types.h"

namespace engine {

class GUIElement : public Component {
 public:
  // Where the element sits on screen, in pixels (origin bottom-left, y up).
  virtual Rect ScreenRect() const = 0;
  // Active, enabled and covering the point. Elements with no size in the model (text) never hit.
  bool HitTest(Vec2 screen) const { return IsActiveAndEnabled() && ScreenRect().Contains(screen); }
  // The transform's world z: higher is drawn later, on top.
  float Depth() const;

  // Active, enabled overlay elements of the scene and of the objects that survive scene loads,
  // back to front.
  static std::vector<GUIElement*> CollectDrawList();

 protected:
  // The transform's viewport position (x, y) and scale (x, y) in pixels.
  void ViewportFrame(Vec2& position, Vec2& scale) const;
};

}  // namespace engine
