// A screen-space UI root. Its rectangle covers the whole screen; its children are laid out in
// canvas units that scale with the screen the way a canvas scaler does: with ScaleWithScreenSize
// one canvas unit is one pixel at the reference resolution, and the scale follows the screen's
// width and height blended by matchWidthOrHeight (0 = width only, 1 = height only) on a log
// scale. The canvas object's transform is set so that world x, y of anything under it is its
// screen position in pixels (origin bottom-left, y up).
//
// Canvases draw and take pointer hits in sortingOrder (higher on top; equal orders in scene
// order), and inside a canvas in hierarchy order: later siblings on top of earlier ones, children
// on top of their parent. A disabled canvas draws nothing and takes no hits.
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiRegistry.h"

namespace engine {

class Graphic;

class Canvas : public Component {
  LR_COMPONENT(Canvas)
 public:
  Canvas();
  Canvas(const Canvas& o);
  ~Canvas() override;

  enum class RenderMode {
    ScreenSpaceOverlay,
    // Drawn by a camera in front of the scene; laid out and hit-tested exactly like an overlay.
    ScreenSpaceCamera,
    // Sized by its own sizeDelta and placed by its transform; drawn in the world, never hit.
    WorldSpace,
  };
  // FitReference: the whole reference rectangle fits on the screen whatever its shape (the
  // smaller of the width and height ratios), so a layout made for the reference size never
  // overlaps itself in a portrait or a very wide window; the extra room goes to the margins.
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize, FitReference };

  LayoutField<RenderMode> renderMode = RenderMode::ScreenSpaceOverlay;
  int sortingOrder = 0;
  LayoutField<ScaleMode> scaleMode = ScaleMode::ScaleWithScreenSize;
  LayoutField<Vec2> referenceResolution = Vec2{1280, 720};
  LayoutField<float> matchWidthOrHeight = 0.5f;
  LayoutField<float> scaleFactor = 1.0f;  // used by ConstantPixelSize

  void Awake() override;

  // No canvas on any object above this one.
  bool IsRootCanvas() const;
  // Screen pixels per canvas unit.
  float ScaleFactor() const;

  // The screen in pixels (the engine's screen size, never below 1x1).
  static Vec2 ScreenSize();
  // Active, enabled root canvases of the scene and of the objects that survive scene loads, in
  // draw order (back to front).
  static std::vector<Canvas*> RootCanvases();
  // The same list, as kept between calls: valid until the hierarchy or a sortingOrder changes,
  // so only for code that runs nothing else while it reads it.
  static const std::vector<Canvas*>& RootCanvasOrder();
  // Every active, enabled graphic of every root canvas, back to front: what the renderer draws.
  static std::vector<Graphic*> CollectDrawList();
  // This root canvas's graphics, back to front, appended to out.
  void CollectGraphics(std::vector<Graphic*>& out) const;
  // The same graphics, as kept until the hierarchy changes (the same caution as RootCanvasOrder).
  const std::vector<Graphic*>& Graphics() const;
  // Refreshes every layout rectangle (active or not), parents before children.
  static void RefreshAll();

 private:
  size_t registryIndex_ = 0;
  detail::RegisteredFlag registered_;
  // This canvas's graphics as last collected, and the hierarchy version they were collected at:
  // the pointer is hit-tested every frame and the tree under a canvas rarely changes.
  struct GraphicsCache {
    uint64_t version = 0;
    std::vector<Graphic*> graphics;
    GraphicsCache() = default;
    GraphicsCache(const GraphicsCache&) {}
    GraphicsCache& operator=(const GraphicsCache&) { return *this; }
  };
  mutable GraphicsCache graphicsCache_;
  // Whether no canvas sits above, as of a hierarchy version (the layout asks every frame).
  mutable uint64_t rootVersion_ = 0;
  mutable bool isRoot_ = true;
};

}  // namespace engine
