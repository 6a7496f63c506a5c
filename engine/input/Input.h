// Keyboard, mouse and touch state as game code sees it during one frame, and the feed through
// which the window backend, the automation script and tests deliver input.
//
// Screen coordinates are pixels with the origin at the bottom-left corner of the window and y
// pointing up, the same space the UI layout uses (EventSystem, RectTransform::ScreenRect). A
// backend whose events have y down (SDL) converts with y' = height - y.
//
// Fed events are queued and applied by the InputSystem at the start of the next frame, so a key
// that goes down reads as "down this frame" on exactly one frame whatever the backend's timing.
// A key, the mouse or one finger changes state at most once per frame: a press and release that
// arrive within one frame are seen on two consecutive frames instead of cancelling out, and the
// queue keeps its order (the first event that has to wait holds back everything fed after it).
#pragma once
#include <string_view>
#include <vector>

#include "engine/input/KeyCode.h"
#include "engine/math/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position;
  Vec2 deltaPosition;  // movement since the previous frame
  TouchPhase phase = TouchPhase::Began;
};

// 0 = left (or the first finger, see simulateMouseWithTouches), 1 = right, 2 = middle.
constexpr int kMouseButtonCount = 3;

class Input {
 public:
  // Queries for the current frame.
  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  static bool AnyKey();
  static Vec2 MousePosition();
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  // Wheel clicks this frame: positive when rolled away from the player (up), negative towards.
  static float MouseScrollDelta();
  // Fingers on the screen this frame, including those that lifted this frame (phase Ended).
  static int TouchCount();
  // A default Touch for an index out of range.
  static Touch GetTouch(int index);
  static const std::vector<Touch>& Touches();

  // The first finger also drives the mouse position and button 0, so code written against the
  // mouse works on a phone. On by default.
  static void SetSimulateMouseWithTouches(bool on);
  static bool SimulateMouseWithTouches();

  // The feed. Events take effect at the next frame's start.
  static void FeedKey(KeyCode key, bool down);
  // By script name; false (and a log line) for a name no key has.
  static bool FeedKey(std::string_view name, bool down);
  static void FeedPointer(Vec2 screenPosition);
  static void FeedMouseButton(int button, bool down);
  // Wheel movement adds up until the next frame starts; it is an amount, not a state, so it
  // does not wait in the ordered queue.
  static void FeedScroll(float clicks);
  static void FeedTouch(int fingerId, Vec2 screenPosition, TouchPhase phase);
  // Everything fed after this waits at least one more frame (a drag that should move in steps).
  static void FeedNextFrame();
  static size_t PendingEvents();

  // Run by InputSystem at the start of a frame: ends the previous frame's transitions and
  // applies what was fed.
  static void BeginFrame();
  // Back to nothing pressed, the pointer at the origin and an empty queue (a new engine).
  static void Reset();
};

}  // namespace engine
