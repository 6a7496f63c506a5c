// The mouse wheel: what is rolled between two frames reads as one amount on the next frame
// only, and a new engine starts with nothing rolled.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"

using namespace engine;

namespace {

TEST(ScrollTest, WheelClicksAddUpAndLastOneFrame) {
  Input::Reset();
  Engine eng;
  eng.AddSystem(std::make_unique<InputSystem>());
  Input::FeedScroll(1);
  Input::FeedScroll(2);
  EXPECT_EQ(Input::MouseScrollDelta(), 0) << "fed input waits for the next frame";
  eng.Step(1.0 / 60);
  EXPECT_EQ(Input::MouseScrollDelta(), 3);
  // A key queued behind a held-back event does not hold the wheel back.
  Input::FeedKey(KeyCode::A, true);
  Input::FeedKey(KeyCode::A, false);
  Input::FeedScroll(-1);
  eng.Step(1.0 / 60);
  EXPECT_EQ(Input::MouseScrollDelta(), -1);
  eng.Step(1.0 / 60);
  EXPECT_EQ(Input::MouseScrollDelta(), 0);
  Input::FeedScroll(5);
  Input::Reset();
  eng.Step(1.0 / 60);
  EXPECT_EQ(Input::MouseScrollDelta(), 0);
}

}  // namespace
