// Pointer routing for the UI model. Each frame, right after input is applied, every pointer (the
// fingers, or the mouse when no finger is down) is hit-tested against the canvases: the hit is
// the top-most active, enabled graphic with raycastTarget under the pointer (see Canvas.h for the
// order). Each event then goes to the first object, from the hit up through its parents, that
// has an active, enabled component handling that event, and to every such component on it:
//   enter / exit   when the hit changes (with touch semantics only while the pointer is down:
//                  enter before the press, exit after the release, as a finger behaves);
//   down / up      on press and release; the release goes to the object that took the press;
//   click          on release, when the release lands on the same click handler as the press;
//   begin-drag / drag / end-drag  once the pointer has moved dragThreshold pixels while down
//                  (at once for handlers that clear useDragThreshold, like sliders); when the
//                  drag goes to another object than the press, the press is released and its
//                  click is cancelled.
// A press that hits no UI goes to the world-tap handler, which ray-casts into the scene.
//
// The headless API (Tap, Press, Release, Drag, DragSlider) feeds the mouse through Input, so it
// takes the same path as a real pointer: a tap goes down on the next frame and up on the one
// after; a drag of n steps takes n + 2 frames.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

class Canvas;
class RectTransform;
class Slider;

class EventSystem : public EngineSystem {
 public:
  static constexpr int kOrder = -90;  // after InputSystem

  EventSystem();
  ~EventSystem() override;
  int Order() const override { return kOrder; }
  void BeginFrame() override;
  void SceneUnloading() override;
  void SceneLoaded() override;

  // The current engine's event system, or null.
  static EventSystem* Current();

  float dragThreshold = 10;  // screen pixels
  // The mouse acts as a finger: no hover, enter on press, exit on release. On by default: the
  // game is made for touch screens and its held buttons listen for enter and exit.
  bool touchSemantics = true;

  // The object of the top-most raycast-target graphic at the screen point, or null.
  Object* Raycast(Vec2 screen) const;
  // Whether the pointer was over a raycast-target graphic when this frame's input was routed.
  bool IsPointerOverUI(int pointerId = kMousePointerId) const;

  void SetWorldTapHandler(std::function<void(Vec2)> handler) { worldTap_ = std::move(handler); }

  // Headless input (see above). Object variants aim at the centre of the object's rectangle (a
  // layout rectangle, or a legacy overlay texture) and fail with a reason when the object is
  // missing, inactive or has no rectangle.
  void Tap(Vec2 screen);
  bool TapObject(Object* o, std::string* why = nullptr);
  bool Press(Object* o, std::string* why = nullptr);
  bool Release(Object* o, std::string* why = nullptr);
  void Drag(Vec2 from, Vec2 to, int steps = 8);
  // Drags the slider's handle (or its current value's point) to the point of value.
  bool DragSlider(Slider* slider, float value, int steps = 8, std::string* why = nullptr);
  // Centre of the object's rectangle on screen.
  static bool ObjectCenter(Object* o, Vec2& out, std::string* why = nullptr);

 private:
  struct PointerState {
    PointerEventData data;
    Ref<Object> hovered;
    Ref<Object> clickHandler;  // the click handler found when the press began
    bool pressed = false;
    bool overUI = false;
    bool seen = false;
  };

  // Raycast on the layout as refreshed at the start of this frame's routing.
  Object* RaycastAsLaidOut(Vec2 screen) const;
  void ProcessPointer(PointerState& p, Vec2 pos, bool down, bool up, bool hoverAlways);
  void UpdateHover(PointerState& p, Object* hit);
  void PressPointer(PointerState& p, Object* hit);
  void DragPointer(PointerState& p);
  void ReleasePointer(PointerState& p, Object* hit);

  // The first pointer of a frame is hit-tested right after the layout pass. Its hit is kept with
  // what it was found on (the canvases in order, their transforms, which graphics are targets)
  // and reused while the pointer rests and none of that, nor the place of any target, changed.
  struct HitMemo {
    bool valid = false;
    Vec2 at;
    uint64_t hierarchy = 0, layout = 0;
    // Settings written and layout passes run as of the memo; with both unchanged, the graphics
    // need no second look and the answer is whether every target had been laid out then.
    uint64_t settings = 0, pass = 0;
    bool targetsLaidOut = false;
    std::vector<const Canvas*> canvases;
    std::vector<int> modes;
    std::vector<uint64_t> stamps;
    std::vector<bool> targets;
    // Each graphic's rectangle: alive while the hierarchy version stands.
    std::vector<const RectTransform*> rects;
    Ref<Object> hit;
    // Whether every graphic hangs from its canvas by rectangles, as of a hierarchy version.
    uint64_t chainsVersion = 0;
    bool chainsOk = false;
  };
  Object* RaycastAfterLayout(Vec2 screen);
  bool MemoHolds(Vec2 screen) const;
  void Remember(Vec2 screen, Object* hit);
  HitMemo memo_;
  bool freshLayout_ = false;

  std::map<int, PointerState> pointers_;
  std::function<void(Vec2)> worldTap_;
};

}  // namespace engine
