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
// (EventSystem); a hidden one is laid out once, then again when it is shown. A frame's refresh
// of a rectangle whose fields, parent rectangle, screen and transform are as it last left them
// writes nothing: the result would be the same, and a write would make every transform below
// look moved.
#pragma once
#include <array>
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Tracked.h"
#include "engine/math/Math.h"
#include "engine/ui/ui_types.h"

namespace engine {

namespace detail {
// Counts writes that changed what the interface is laid out and hit-tested from: a rectangle's
// fields, a canvas's scaling, whether a graphic catches the pointer.
inline uint64_t gLayoutFieldWrites = 0;
}  // namespace detail
// A layout input that notices its writes, so a frame in which nothing of the interface changed
// skips the layout pass (see RefreshEvery).
template <typename T>
using LayoutField = Tracked<T, &detail::gLayoutFieldWrites>;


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

  LayoutField<Vec2> anchorMin = Vec2{0.5f, 0.5f};
  LayoutField<Vec2> anchorMax = Vec2{0.5f, 0.5f};
  LayoutField<Vec2> anchoredPosition = Vec2{0, 0};
  LayoutField<Vec2> sizeDelta = Vec2{100, 100};
  LayoutField<Vec2> pivot = Vec2{0.5f, 0.5f};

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
  // A frame in which no layout input changed skips the pass.
  static void RefreshEvery();
  // Frame passes skipped so far, for benchmarks and tests.
  static uint64_t SkippedPasses();
  // Frame passes run so far: LaidOutInLastPass() of every rectangle answers the same while it stands.
  static uint64_t PassCount();
  // Moves whenever a refresh changed a rectangle's size or place, or found its object turned,
  // scaled or moved since.
  static uint64_t LayoutVersion();
  // The LayoutVersion() of the latest such change to this rectangle or to any rectangle above it
  // up to its root canvas, as of the refresh that last reached it: with the hierarchy version and
  // the root canvas's transform, it tells whether this rectangle may sit differently on screen
  // than at a given moment. Up to date for rectangles the latest frame's pass reached.
  uint64_t ChangedInChain() const;
  // Whether the latest frame's pass (RefreshEvery) reached this rectangle.
  bool LaidOutInLastPass() const;

 private:
  friend class Canvas;
  void RefreshOnce(uint64_t pass);
  // The parent's size and pivot in canvas units, refreshing the parent first.
  void ParentFrame(Vec2& size, Vec2& pivotOut, uint64_t pass);
  Vec2 LocalFromAnchored(Vec2 anchored, Vec2 parentSize, Vec2 parentPivot) const;

  // What a frame's pass reads of every shown rectangle comes first, so that it spans as few
  // cache lines as it can; what only a change or a query needs follows.
  Vec2 size_{100, 100};
  bool synced_ = false;
  bool linkRootCanvas_ = false;
  Vec2 writtenLocal_;
  Vec2 writtenAnchored_;
  uint64_t pass_ = 0;
  // What the layout looks up about its place (its canvas, whether that is a root, its parent's
  // rectangle), as of a hierarchy version: nothing of it can change, or die, while the version
  // stands, so the plain pointers are safe to follow until it moves.
  void Relink();
  uint64_t linkVersion_ = 0;
  Canvas* linkCanvas_ = nullptr;
  const Object* linkParent_ = nullptr;
  RectTransform* linkParentRect_ = nullptr;
  uint64_t changed_ = 0, changedInChain_ = 0;
  // What the last refresh laid this rectangle out from, beyond writtenLocal_ / writtenAnchored_.
  struct LaidOutFrom {
    // Compared bit for bit: a value that compares equal but differs in its bits (0 and -0) only
    // costs a refresh that changes nothing.
    struct Fields {
      Vec2 anchorMin, anchorMax, anchoredPosition, sizeDelta, pivot;
      Vec2 parentSize, parentPivot;
    } fields;
    struct Trs {
      Vec3 position;
      Quat rotation;
      Vec3 scale;
    } trs;
    bool valid = false;  // a copy lays itself out afresh
  } from_;
  LaidOutFrom::Fields CurrentFields(Vec2 ps, Vec2 pp) const;
  LaidOutFrom::Trs CurrentTrs() const;
  bool SameAsLaidOut(Vec2 ps, Vec2 pp) const;
  void NoteLaidOut(Vec2 ps, Vec2 pp);
  bool RefreshRootCanvas(Canvas* canvas);
  // A root canvas's scale and what it was worked out from.
  struct RootScale {
    bool valid = false;
    Vec2 screen;
    int mode = 0;
    Vec2 reference;
    float match = 0, constant = 0;
    float scale = 1;
  } rootScale_;
  // The canvas on this object, set by the canvas itself: lookups by type are costly and the
  // layout asks on every refresh.
  Ref<Canvas> canvas_;
  // The parent's rectangle as last looked up, valid while the parent and its component count
  // are unchanged.
  Ref<Object> cachedParent_;
  Ref<RectTransform> cachedParentRect_;
  size_t cachedParentComponents_ = 0;
  bool cachedParentHasRect_ = false;
  size_t registryIndex_ = 0;
  // Place in the list of rectangles the per-frame pass looks at (-1: not in it). A rectangle
  // joins when it wakes or is shown and leaves when its object is hidden or it dies; one not yet
  // laid out waits in a second list for its first pass.
  static constexpr size_t kNone = static_cast<size_t>(-1);
  size_t liveIndex_ = kNone;
  size_t pendingIndex_ = kNone;
};

}  // namespace engine
