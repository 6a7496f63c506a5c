/*
 * Turns input events that arrive at arbitrary moments into a state that holds still for a whole
 * frame. The feed calls append to one ordered queue. BeginFrame clears the last frame's
 * transitions, then hands queued events to the Apply functions until one answers Wait or a break
 * is met, and finally rebuilds the touch list. Queries only read the result. Everything lives in
 * the single State behind S() and nothing locks it, so feeding, reading and BeginFrame belong on
 * one thread.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <bitset>
#include <deque>
#include <string>

#include "engine/core/Log.h"

namespace engine {

namespace {

// A stuck frame loop must not let the queue grow without bound.
constexpr size_t kQueueLimit = 8192;

// One struct serves all kinds, and a kind leaves the fields it does not use at their defaults. A
// default Event is a Break.
struct Event {
  enum class Kind { Key, Pointer, Button, Touch, Break };
  Kind kind = Kind::Break;
  KeyCode key = KeyCode::None;
  bool down = false;
  Vec2 pos;
  int button = 0;
  int finger = 0;
  TouchPhase phase = TouchPhase::Began;
};

struct FingerState {
  int id = 0;
  Vec2 pos;
  // Where the finger was when the frame began, or where it landed if it came down during the
  // frame.
  Vec2 frameStart;
  TouchPhase phase = TouchPhase::Began;
};

struct State {
  // held lasts across frames; down and up mark changes of the current frame and are cleared by
  // BeginFrame.
  std::bitset<kKeyCount> held, down, up;
  Vec2 mouse;
  bool buttons[kMouseButtonCount] = {};
  bool buttonDown[kMouseButtonCount] = {};
  bool buttonUp[kMouseButtonCount] = {};
  std::vector<FingerState> fingers;
  std::vector<Touch> touches;  // the public view, rebuilt each frame
  // Means something only while primaryActive is true; lifting the finger clears the flag and
  // leaves the old id here.
  int primaryFinger = -1;
  bool primaryActive = false;
  bool simulateMouse = true;
  // Feeds add to pendingScroll, queries read scroll, and BeginFrame moves one into the other.
  float scroll = 0, pendingScroll = 0;
  std::deque<Event> queue;
  bool overflowLogged = false;
};

State& S() {
  static State s;
  return s;
}

void Push(Event e) {
  State& s = S();
  if (s.queue.size() >= kQueueLimit) {
    if (!s.overflowLogged) Log("INPUT: queue full, dropping the oldest events");
    // Limits the log to one line per overflow; BeginFrame rearms it once the queue has been
    // emptied.
    s.overflowLogged = true;
    s.queue.pop_front();
  }
  s.queue.push_back(e);
}

bool ValidButton(int b) { return b >= 0 && b < kMouseButtonCount; }

// The pointer goes into the fingers vector, so it must not be used after a finger is added or
// erased. Null when the id is not down.
FingerState* FindFinger(int id) {
  for (auto& f : S().fingers)
    if (f.id == id) return &f;
  return nullptr;
}

// The delta runs from the frame's start, so several moves in one frame add up: from (10, 10)
// through (15, 10) to (30, 10) gives (20, 0).
void RebuildTouches() {
  State& s = S();
  s.touches.clear();
  for (auto& f : s.fingers) s.touches.push_back({f.id, f.pos, f.pos - f.frameStart, f.phase});
}

// What changed this frame, so a second change to the same thing waits for the next frame.
struct FrameMarks {
  std::bitset<kKeyCount> keys;
  // Shared by all the buttons and the primary finger. Plain pointer moves test it but do not set
  // it.
  bool mouse = false;
  std::vector<int> fingers;
  bool FingerMarked(int id) const { return std::find(fingers.begin(), fingers.end(), id) != fingers.end(); }
};

// Applied and Ignored both take the event off the queue; Wait leaves it at the head and ends the
// frame's draining.
enum class Outcome { Applied, Ignored, Wait };

// With press A, release A, press B queued, the first frame applies the press and stops at the
// release; the second applies the release and B's press together.
Outcome ApplyKey(const Event& e, FrameMarks& marks) {
  State& s = S();
  int k = static_cast<int>(e.key);
  // Keeps None and codes outside the enum from indexing the bitsets.
  if (k <= 0 || k >= kKeyCount) return Outcome::Ignored;
  if (s.held[k] == e.down) return Outcome::Ignored;  // key repeat, or a release we never saw pressed
  if (marks.keys[k]) return Outcome::Wait;
  marks.keys[k] = true;
  s.held[k] = e.down;
  (e.down ? s.down : s.up)[k] = true;
  return Outcome::Applied;
}

Outcome ApplyButton(int button, bool down, FrameMarks& marks) {
  State& s = S();
  if (!ValidButton(button) || s.buttons[button] == down) return Outcome::Ignored;
  // Left and right pressed together therefore land on two consecutive frames.
  if (marks.mouse) return Outcome::Wait;
  marks.mouse = true;
  s.buttons[button] = down;
  (down ? s.buttonDown : s.buttonUp)[button] = true;
  return Outcome::Applied;
}

// Moves ahead of a click merge into its frame, while a move after it waits, so the click is read
// at the position where it happened.
Outcome ApplyPointer(Vec2 pos, FrameMarks& marks) {
  if (marks.mouse) return Outcome::Wait;
  S().mouse = pos;
  return Outcome::Applied;
}

Outcome ApplyTouch(const Event& e, FrameMarks& marks) {
  State& s = S();
  // A lifted finger stays listed until the next BeginFrame. Its mark makes a new touch with the
  // same id wait until the old entry is gone.
  if (marks.FingerMarked(e.finger)) return Outcome::Wait;
  FingerState* f = FindFinger(e.finger);
  bool simulate = s.simulateMouse;
  bool isPrimary = s.primaryActive && s.primaryFinger == e.finger;
  switch (e.phase) {
    case TouchPhase::Began: {
      if (f) {
        // A second "began" for a finger already down: treat it as a move rather than lose it.
        Log("INPUT: finger " + std::to_string(e.finger) + " began twice");
        f->pos = e.pos;
        if (f->phase == TouchPhase::Stationary) f->phase = TouchPhase::Moved;
        if (isPrimary && simulate && !marks.mouse) s.mouse = e.pos;
        return Outcome::Applied;
      }
      // Only a newly landed finger can become primary; one already down does not take over when
      // the primary lifts.
      bool becomesPrimary = !s.primaryActive;
      // Must come before any change, because a waiting event is applied again from the start on
      // the next frame.
      if (becomesPrimary && simulate && marks.mouse) return Outcome::Wait;
      s.fingers.push_back({e.finger, e.pos, e.pos, TouchPhase::Began});
      marks.fingers.push_back(e.finger);
      if (becomesPrimary) {
        s.primaryActive = true;
        s.primaryFinger = e.finger;
        if (simulate) {
          s.mouse = e.pos;
          // A button already held by a real mouse gets no second down transition.
          if (!s.buttons[0]) {
            s.buttons[0] = true;
            s.buttonDown[0] = true;
          }
          marks.mouse = true;
        }
      }
      return Outcome::Applied;
    }
    case TouchPhase::Moved:
    case TouchPhase::Stationary: {
      if (!f) return Outcome::Ignored;
      if (isPrimary && simulate && marks.mouse) return Outcome::Wait;
      // An event that does not change the position leaves the finger Stationary, whichever of the
      // two phases was fed.
      if (f->pos != e.pos) {
        f->pos = e.pos;
        if (f->phase == TouchPhase::Stationary) f->phase = TouchPhase::Moved;
        if (isPrimary && simulate) s.mouse = e.pos;
      }
      return Outcome::Applied;
    }
    case TouchPhase::Ended:
    case TouchPhase::Canceled: {
      if (!f) return Outcome::Ignored;
      if (isPrimary && simulate && marks.mouse) return Outcome::Wait;
      f->pos = e.pos;
      f->phase = e.phase;
      // Moves set no mark, so a drag and its lift can share a frame; the lift does, holding back
      // later events of this finger.
      marks.fingers.push_back(e.finger);
      if (isPrimary) {
        s.primaryActive = false;
        if (simulate) {
          s.mouse = e.pos;
          if (s.buttons[0]) {
            s.buttons[0] = false;
            s.buttonUp[0] = true;
          }
          marks.mouse = true;
        }
      }
      return Outcome::Applied;
    }
  }
  return Outcome::Ignored;
}

}  // namespace

bool Input::GetKey(KeyCode key) {
  int k = static_cast<int>(key);
  return k > 0 && k < kKeyCount && S().held[k];
}
bool Input::GetKeyDown(KeyCode key) {
  int k = static_cast<int>(key);
  return k > 0 && k < kKeyCount && S().down[k];
}
bool Input::GetKeyUp(KeyCode key) {
  int k = static_cast<int>(key);
  return k > 0 && k < kKeyCount && S().up[k];
}
bool Input::AnyKey() {
  State& s = S();
  // Held mouse buttons count too, and so does a finger that is simulating button 0.
  return s.held.any() || s.buttons[0] || s.buttons[1] || s.buttons[2];
}
Vec2 Input::MousePosition() { return S().mouse; }
bool Input::GetMouseButton(int b) { return ValidButton(b) && S().buttons[b]; }
bool Input::GetMouseButtonDown(int b) { return ValidButton(b) && S().buttonDown[b]; }
bool Input::GetMouseButtonUp(int b) { return ValidButton(b) && S().buttonUp[b]; }
int Input::TouchCount() { return static_cast<int>(S().touches.size()); }
Touch Input::GetTouch(int index) {
  auto& t = S().touches;
  return index >= 0 && index < static_cast<int>(t.size()) ? t[index] : Touch{};
}
// The vector is refilled by BeginFrame, so elements and iterators must not be kept across frames.
const std::vector<Touch>& Input::Touches() { return S().touches; }

void Input::SetSimulateMouseWithTouches(bool on) { S().simulateMouse = on; }
bool Input::SimulateMouseWithTouches() { return S().simulateMouse; }

void Input::FeedKey(KeyCode key, bool down) {
  Event e;
  e.kind = Event::Kind::Key;
  e.key = key;
  e.down = down;
  Push(e);
}

bool Input::FeedKey(std::string_view name, bool down) {
  KeyCode k = KeyFromName(name);
  if (k == KeyCode::None) {
    Log("INPUT: [" + std::string(name) + "] no such key");
    return false;
  }
  FeedKey(k, down);
  return true;
}

void Input::FeedPointer(Vec2 p) {
  Event e;
  e.kind = Event::Kind::Pointer;
  e.pos = p;
  Push(e);
}

void Input::FeedMouseButton(int button, bool down) {
  Event e;
  e.kind = Event::Kind::Button;
  e.button = button;
  e.down = down;
  Push(e);
}

void Input::FeedTouch(int fingerId, Vec2 p, TouchPhase phase) {
  Event e;
  e.kind = Event::Kind::Touch;
  e.finger = fingerId;
  e.pos = p;
  e.phase = phase;
  Push(e);
}

void Input::FeedNextFrame() { Push(Event{}); }

// Counts breaks as well as real events; pending scroll is not included.
size_t Input::PendingEvents() { return S().queue.size(); }

float Input::MouseScrollDelta() { return S().scroll; }

void Input::FeedScroll(float clicks) { S().pendingScroll += clicks; }

void Input::BeginFrame() {
  State& s = S();
  s.scroll = s.pendingScroll;
  s.pendingScroll = 0;
  s.down.reset();
  s.up.reset();
  for (int b = 0; b < kMouseButtonCount; ++b) s.buttonDown[b] = s.buttonUp[b] = false;
  // Fingers that lifted last frame leave the list; the rest start the frame at rest.
  std::erase_if(s.fingers, [](const FingerState& f) {
    return f.phase == TouchPhase::Ended || f.phase == TouchPhase::Canceled;
  });
  // Done before draining, so a phase other than Stationary comes from an event applied in this
  // frame.
  for (auto& f : s.fingers) {
    f.phase = TouchPhase::Stationary;
    f.frameStart = f.pos;
  }

  FrameMarks marks;
  while (!s.queue.empty()) {
    // A reference into the queue, so the event may be popped only after it has been applied.
    const Event& e = s.queue.front();
    if (e.kind == Event::Kind::Break) {
      // A break at the head still costs this frame: what came before it was applied on an
      // earlier frame, and what follows must come later than that.
      s.queue.pop_front();
      break;
    }
    Outcome o = Outcome::Ignored;
    switch (e.kind) {
      case Event::Kind::Key: o = ApplyKey(e, marks); break;
      case Event::Kind::Pointer: o = ApplyPointer(e.pos, marks); break;
      case Event::Kind::Button: o = ApplyButton(e.button, e.down, marks); break;
      case Event::Kind::Touch: o = ApplyTouch(e, marks); break;
      case Event::Kind::Break: break;
    }
    if (o == Outcome::Wait) break;
    s.queue.pop_front();
  }
  if (s.queue.empty()) s.overflowLogged = false;
  RebuildTouches();
}

// Also turns mouse simulation back on and drops pending scroll.
void Input::Reset() { S() = State{}; }

}  // namespace engine
