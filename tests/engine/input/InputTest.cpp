// Input as components see it: transitions last exactly one frame, nothing fed is lost, and
// touches, the mouse and key names behave as the automation script expects.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"

using namespace engine;

namespace {

// Samples the back key from inside the frame, as game code does.
class BackKeyWatcher : public Component {
  LR_COMPONENT(BackKeyWatcher)
 public:
  int downs = 0;
  void Update() override {
    // Counts frames in which the press is visible, so two presses merged into one frame would
    // count once.
    if (Input::GetKeyDown(KeyCode::Escape)) ++downs;
  }
};

// Input is reached through static functions, while the InputSystem added here connects it to the
// engine's frames. Tests feed events, step, then read the state that frame left behind.
struct InputTest : ::testing::Test {
  Engine eng;
  InputTest() { eng.AddSystem(std::make_unique<InputSystem>()); }
  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) eng.Step(1.0 / 60);
  }
};

TEST_F(InputTest, KeyDownAndUpLastExactlyOneFrame) {
  Input::FeedKey(KeyCode::Escape, true);
  EXPECT_FALSE(Input::GetKey(KeyCode::Escape)) << "fed input waits for the next frame";
  Step();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
  // Nothing was fed for this frame, so the press is over while the key stays held.
  Step();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
  Input::FeedKey(KeyCode::Escape, false);
  Step();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
  EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
  Step();
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::Escape));
}

TEST_F(InputTest, QuickPressesAreSpreadOverFramesNotLost) {
  BackKeyWatcher* w = eng.CreateObject("menu")->AddComponent<BackKeyWatcher>();
  // Four events for one key. A press and its release may not share a frame, or Update would never
  // see the key held, so each release waits for a later frame.
  for (int i = 0; i < 2; ++i) {
    Input::FeedKey(KeyCode::Escape, true);
    Input::FeedKey(KeyCode::Escape, false);
  }
  Input::FeedKey(KeyCode::Space, true);  // queued behind the back key presses
  Step();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  // Space is another key, yet it may not overtake the queue: events keep the order they were fed
  // in.
  EXPECT_FALSE(Input::GetKey(KeyCode::Space));
  Step();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
  // Three more frames are enough for the second press, its release and the Space behind them. No
  // release is fed for Space, so it ends held.
  Step(3);
  EXPECT_EQ(w->downs, 2);
  EXPECT_TRUE(Input::GetKey(KeyCode::Space));
  EXPECT_EQ(Input::PendingEvents(), 0u);
}

TEST_F(InputTest, KeyRepeatIsNotASecondPress) {
  Input::FeedKey(KeyCode::A, true);
  // A held key sending down again, as keyboards do when repeating, must be dropped. If it were put
  // off as a new press, GetKeyDown would be true again in the second frame.
  Input::FeedKey(KeyCode::A, true);
  Input::FeedKey(KeyCode::B, false);  // a release never pressed
  Step();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::A));
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::B));
  Step();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::A));
  EXPECT_TRUE(Input::AnyKey());
}

TEST_F(InputTest, ScriptKeyNames) {
  // Covers names in either case, Back as a second name for Escape, and unknown, empty or
  // out-of-range names, which give None.
  const std::pair<const char*, KeyCode> cases[] = {
      {"Escape", KeyCode::Escape}, {"escape", KeyCode::Escape}, {"Space", KeyCode::Space},
      {"Enter", KeyCode::Enter},   {"Up", KeyCode::Up},         {"Right", KeyCode::Right},
      {"A", KeyCode::A},           {"z", KeyCode::Z},           {"0", KeyCode::Alpha0},
      {"9", KeyCode::Alpha9},      {"F1", KeyCode::F1},         {"F11", KeyCode::F11},
      {"Back", KeyCode::Escape},   {"Bogus", KeyCode::None},    {"", KeyCode::None},
      {"F13", KeyCode::None},
  };
  for (auto [name, key] : cases) EXPECT_EQ(KeyFromName(name), key) << name;
  // Every code from 1 up must have a name that leads back to it. A key without a name of its own,
  // or sharing one with another key, fails here.
  for (int k = 1; k < kKeyCount; ++k) {
    KeyCode key = static_cast<KeyCode>(k);
    EXPECT_EQ(KeyFromName(KeyName(key)), key) << KeyName(key);
  }
  // Emptied first so that an earlier message cannot satisfy the check below.
  ClearLog();
  EXPECT_FALSE(Input::FeedKey("Bogus", true));
  EXPECT_TRUE(LogContains("INPUT: [Bogus] no such key"));
  EXPECT_TRUE(Input::FeedKey("F11", true));
  Step();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::F11));
}

TEST_F(InputTest, MouseMovesAfterAPressWaitForTheNextFrame) {
  // Frame one takes the move to (10, 20) and the press; frame two takes the move to (30, 40) and
  // the release. Without the wait, the click would land at (30, 40), where the pointer had not yet
  // been when the button went down.
  Input::FeedPointer({10, 20});
  Input::FeedMouseButton(0, true);
  Input::FeedPointer({30, 40});
  Input::FeedMouseButton(0, false);
  Step();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::MousePosition(), (Vec2{10, 20})) << "the press happens where the pointer was";
  Step();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_EQ(Input::MousePosition(), (Vec2{30, 40}));
  // A button that was never pressed simply reads as up.
  EXPECT_FALSE(Input::GetMouseButton(7));
}

TEST_F(InputTest, FrameBreaksSpreadMovesOverFrames) {
  Input::FeedPointer({1, 1});
  // Moves alone do not wait for each other: (2, 2) and (3, 3) fall into one frame and the last
  // wins. The explicit break is what keeps (1, 1) visible for a frame of its own.
  Input::FeedNextFrame();
  Input::FeedPointer({2, 2});
  Input::FeedPointer({3, 3});
  Step();
  EXPECT_EQ(Input::MousePosition(), (Vec2{1, 1}));
  Step();
  EXPECT_EQ(Input::MousePosition(), (Vec2{3, 3}));
}

TEST_F(InputTest, TouchPhasesAndTheMouseThatFollowsTheFirstFinger) {
  Input::FeedTouch(3, {100, 100}, TouchPhase::Began);
  Step();
  ASSERT_EQ(Input::TouchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  // GetTouch takes a position in the list, not a finger id: finger 3 sits at index 0.
  EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::MousePosition(), (Vec2{100, 100}));

  Input::FeedTouch(3, {110, 95}, TouchPhase::Moved);
  Input::FeedTouch(4, {500, 500}, TouchPhase::Began);  // a second finger, same frame
  Step();
  ASSERT_EQ(Input::TouchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  // The delta is measured from the last position: 110 - 100 = 10 and 95 - 100 = -5.
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vec2{10, -5}));
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
  EXPECT_EQ(Input::MousePosition(), (Vec2{110, 95})) << "only the first finger moves the mouse";

  // A finger with no event this frame stays in the list as Stationary, and its delta goes back to
  // zero instead of keeping the last move.
  Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vec2{0, 0}));

  Input::FeedTouch(3, {110, 95}, TouchPhase::Ended);
  Step();
  // An ended touch is still listed for one frame, so game code can see the end. It is gone in the
  // next, and finger 4 moves down to index 0.
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  Step();
  ASSERT_EQ(Input::TouchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 4);
  EXPECT_FALSE(Input::GetMouseButton(0)) << "the second finger does not take over the mouse";
  EXPECT_EQ(Input::GetTouch(5).fingerId, 0) << "out of range reads as a default touch";
}

TEST_F(InputTest, ANewEngineStartsWithNothingPressed) {
  Input::FeedKey(KeyCode::Space, true);
  Step();
  ASSERT_TRUE(Input::GetKey(KeyCode::Space));
  // Left in the queue on purpose: the new engine must start without the held Space and without
  // this waiting event.
  Input::FeedKey(KeyCode::Left, true);
  {
    // The fixture's engine is still alive here, so the clearing has to come from setting up the
    // second engine and its InputSystem, not from tearing down the first.
    Engine other;
    other.AddSystem(std::make_unique<InputSystem>());
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    EXPECT_EQ(Input::PendingEvents(), 0u);
  }
}

}  // namespace
