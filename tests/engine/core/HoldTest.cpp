// Holding the game for a full-screen overlay: nothing that runs on game time moves while a hold
// is up, the unscaled clock and creations go on, and everything resumes where it stood.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"

using namespace engine;

namespace {

class Counter : public Component {
  LR_COMPONENT(Counter)
  LR_METHODS(LR_METHOD(Ping))
 public:
  int updates = 0, fixed = 0, lates = 0, pings = 0, routineSteps = 0;
  void Update() override { ++updates; }
  void FixedUpdate() override { ++fixed; }
  void LateUpdate() override { ++lates; }
  void Ping() { ++pings; }
  Routine Tick() {
    for (;;) {
      co_await WaitForSecondsRealtime(0.1);
      ++routineSteps;
    }
  }
};

TEST(HoldTest, HeldGameStandsStillAndResumes) {
  Engine eng;
  Counter* c = eng.CreateObject("c")->AddComponent<Counter>();
  eng.Step(0.1);
  c->Invoke("Ping", 0.5f);
  c->StartCoroutine(c->Tick());
  struct { int updates, fixed, lates; } before{c->updates, c->fixed, c->lates};
  double t0 = Time::Now(), u0 = Time::Unscaled();

  eng.HoldGame();
  eng.HoldGame();  // holds nest
  for (int i = 0; i < 20; ++i) eng.Step(0.1);
  EXPECT_EQ(Time::Now(), t0);
  EXPECT_NEAR(Time::Unscaled(), u0 + 2.0, 1e-9);
  EXPECT_EQ(Time::Delta(), 0);
  EXPECT_EQ(c->updates, before.updates);
  EXPECT_EQ(c->fixed, before.fixed);
  EXPECT_EQ(c->lates, before.lates);
  EXPECT_EQ(c->pings, 0);
  EXPECT_EQ(c->routineSteps, 0);  // even realtime waits do not run under a hold

  // Objects created during the hold still get their creation calls.
  Counter* late = eng.CreateObject("late")->AddComponent<Counter>();
  eng.Step(0.1);
  EXPECT_TRUE(late->IsAwake());

  eng.ReleaseGame();
  eng.Step(0.1);
  EXPECT_TRUE(eng.GameHeld());
  EXPECT_EQ(c->updates, before.updates);
  eng.ReleaseGame();
  eng.ReleaseGame();  // an extra release is harmless
  EXPECT_FALSE(eng.GameHeld());
  for (int i = 0; i < 6; ++i) eng.Step(0.1);
  EXPECT_NEAR(Time::Now(), t0 + 0.6, 1e-9);
  EXPECT_EQ(c->updates, before.updates + 6);
  EXPECT_GT(c->fixed, before.fixed);
  EXPECT_EQ(c->pings, 1);
  EXPECT_GE(c->routineSteps, 1);
}

}  // namespace
