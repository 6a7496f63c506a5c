// A layout rectangle: where a UI element sits relative to its parent's rectangle. Anchors are
// fractions of the parent's rectangle; anchoredPosition places the pivot relative to the anchors;
// sizeDelta is the size beyond the distance between the anchors (the whole size when the anchors
// meet, an inset when they stretch). Units are canvas units (reference pixels, see Canvas).
//
// The object's local transform is kept in step: after a layout refresh the local position (x, y) is
// the pivot's place relative to the parent's pivot, so tweens, Object::Position() and
// parent/child transforms all work on UI objects as on any other. A move written straight to
// the local position (a tween, a drag) is folded back into anchoredPosition at the next refresh;
// writing anchoredPosition wins over a local move made in the same frame. The local scale and a
// rotation about z scale and turn the element on screen and in hit tests. The first refresh
// takes the layout fields as they are, so scene builders set anchoredPosition, not the local position.
//
// Refreshes happen on every query below and once per frame for every shown rectangle
// (EventSystem); a hidden one is laid out once, then again when it is shown.
#pragma once
#include <array>
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "engine/ui/ui_types.h"

namespace engine {

class Canvas;

class RectTransform : public Component {
  LR_COMPONENT(RectTransform)
 public:
  RectTransform();
  RectTransform(const RectTransform& o);
  ~RectTransform() override;
  void OnEnable() override;
  void OnDisable() override;

  enum class Axis { Horizontal, Vertical };
  enum class Edge { Left, Right, Bottom, Top };

  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};
  Vec2 sizeDelta{100, 100};
  Vec2 pivot{0.5f, 0.5f};

  // The object's rectangle, added if it has none.
  static RectTransform* Of(Object* o);

  // Brings the local transform and the cached size up to date with the parent chain.
  void Refresh();

  // Size in canvas units.
  Vec2 Size();
  // The rectangle in the object's own space: the pivot is the origin.
  Rect LocalRect();
  // Corners on screen: bottom-left, top-left, top-right, bottom-right.
  std::array<Vec2, 4> ScreenCorners();
  // The screen-space bounds of the corners, in pixels.
  Rect ScreenRect();
  Vec2 ScreenCenter();
  // The screen point as a point of LocalRect()'s space; false when the element is squashed to
  // nothing (scale 0) and no point maps back.
  bool ScreenPointToLocalPoint(Vec2 screen, Vec2& local);
  // Inside the rectangle as drawn (rotation and scale included).
  bool ContainsScreenPoint(Vec2 screen);
  // The same test on the layout as last refreshed, for hit tests right after a refresh pass.
  bool ContainsScreenPointAsLaidOut(Vec2 screen) const;
  // Local point (LocalRect space) to screen.
  Vec2 LocalPointToScreen(Vec2 local);

  // Offsets of the lower-left and upper-right corners from their anchors.
  Vec2 OffsetMin();
  Vec2 OffsetMax();
  void SetOffsetMin(Vec2 v);
  void SetOffsetMax(Vec2 v);
  void SetAnchorsAndOffsets(Vec2 aMin, Vec2 aMax, Vec2 offMin, Vec2 offMax);
  // Fill the parent, inset by the given amount on every side.
  void Stretch(float inset = 0);
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // Anchors to one edge of the parent, inset from it, with a fixed size along that axis.
  void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

  // The top-most canvas above (or on) this object through the chain of layout rectangles;
  // null outside any canvas.
  Canvas* RootCanvas();
  // Screen pixels per canvas unit of the root canvas (1 outside a canvas).
  float ScaleFactor();
  // The parent's layout rectangle, or null when the parent is a plain object or there is none.
  RectTransform* ParentRect();

  // Refreshes every rectangle of the current engine's scenes once, parents first (Canvas
  // calls this; see Canvas::RefreshAll).
  static void RefreshEvery();

 private:
  friend class Canvas;
  void RefreshOnce(uint64_t pass);
  // The parent's size and pivot in canvas units, refreshing the parent first.
  void ParentFrame(Vec2& size, Vec2& pivotOut, uint64_t pass);
  Vec2 LocalFromAnchored(Vec2 anchored, Vec2 parentSize, Vec2 parentPivot) const;

  Vec2 size_{100, 100};
  bool synced_ = false;
  Vec2 writtenLocal_;
  Vec2 writtenAnchored_;
  // The canvas on this object, set by the canvas itself: lookups by type are costly and the
  // layout asks on every refresh.
  Ref<Canvas> canvas_;
  // The parent's rectangle as last looked up, valid while the parent and its component count
  // are unchanged.
  Ref<Object> cachedParent_;
  Ref<RectTransform> cachedParentRect_;
  size_t cachedParentComponents_ = 0;
  bool cachedParentHasRect_ = false;
  uint64_t pass_ = 0;
  // What the layout looks up about its place (its canvas, whether that is a root, its parent's
  // rectangle), as of a hierarchy version: nothing of it can change, or die, while the version
  // stands, so the plain pointers are safe to follow until it moves.
  void Relink();
  uint64_t linkVersion_ = 0;
  Canvas* linkCanvas_ = nullptr;
  bool linkRootCanvas_ = false;
  const Object* linkParent_ = nullptr;
  RectTransform* linkParentRect_ = nullptr;
  size_t registryIndex_ = 0;
  // Place in the list of rectangles the per-frame pass looks at (-1: not in it). A rectangle
  // joins when it wakes or is shown and leaves when its object is hidden or it dies; one not yet
  // laid out waits in a second list for its first pass.
  static constexpr size_t kNone = static_cast<size_t>(-1);
  size_t liveIndex_ = kNone;
  size_t pendingIndex_ = kNone;
};

}  // namespace engine
