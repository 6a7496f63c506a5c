// What a pointer event handler is told: which pointer, where it is and where it went down, and
// which objects it is over, pressing and dragging. One record lives per pointer in the
// EventSystem for as long as the pointer is tracked; handlers read it during their call.
#pragma once
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace engine {

// The mouse is pointer -1; fingers use their touch id.
constexpr int kMousePointerId = -1;

struct PointerEventData {
  int pointerId = kMousePointerId;
  int button = 0;       // 0 = left / finger
  Vec2 position;        // screen pixels, origin bottom-left, y up
  Vec2 delta;           // movement since the previous frame
  Vec2 pressPosition;   // where the current press began
  bool dragging = false;
  // A handler of the pointer-down call may clear this so a drag starts on the first movement
  // (sliders do: the handle should follow the finger at once).
  bool useDragThreshold = true;
  bool eligibleForClick = false;
  int clickCount = 0;
  double clickTime = 0;  // unscaled time of the last click

  Ref<Object> pointerEnter;     // the object hit under the pointer
  Ref<Object> pointerPress;     // the object that took the press (receives the release)
  Ref<Object> rawPointerPress;  // the object hit when the press began
  Ref<Object> pointerDrag;      // the object that takes the drag

  // UI overlays are drawn without a camera; kept for code that passes it on.
  const void* pressEventCamera = nullptr;
};

}  // namespace engine
