// Routines, waits, delayed calls and messages by name.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {

class Runner : public Component {
  LR_COMPONENT(Runner)
 public:
  LR_METHODS(LR_METHOD(Ping), LR_METHOD_ARG(Add, int))
  int pings = 0;
  int sum = 0;
  double resumedAt = -1;
  int steps = 0;
  void Ping() { ++pings; }
  void Add(int v) { sum += v; }

  Routine WaitHalf() {
    co_await WaitForSeconds(0.5);
    resumedAt = Time::Now();
  }
  Routine Counter() {
    for (;;) {
      ++steps;
      co_await NextFrame();
    }
  }
  Routine Realtime() {
    co_await WaitForSecondsRealtime(0.3);
    resumedAt = Time::Unscaled();
  }
  Routine Child() {
    co_await WaitForSeconds(0.2);
    ++steps;
  }
  Routine Parent() {
    co_await Child();
    resumedAt = Time::Now();
  }
};

struct RoutineTest : ::testing::Test {
  Engine eng;
  Runner* r = nullptr;
  void SetUp() override {
    ClearLog();
    r = eng.CreateObject("r")->AddComponent<Runner>();
  }
};

TEST_F(RoutineTest, HalfSecondWaitResumesOnFirstFrameAfterExpiry) {
  for (double dt : {0.1, 1.0 / 60, 0.07}) {
    r->resumedAt = -1;
    double start = Time::Now();
    r->StartCoroutine(r->WaitHalf());
    double last = start;
    while (r->resumedAt < 0) {
      last = Time::Now();
      eng.Step(dt);
    }
    EXPECT_GE(r->resumedAt - start, 0.5 - 1e-6) << dt;
    EXPECT_LT(last - start, 0.5 - 1e-6) << "resumed a frame late, dt " << dt;
  }
}

TEST_F(RoutineTest, ScaledWaitsStandStillAtTimeScaleZeroRealtimeWaitsGoOn) {
  r->StartCoroutine(r->WaitHalf());
  Time::SetScale(0);
  for (int i = 0; i < 100; ++i) eng.Step(0.1);
  EXPECT_LT(r->resumedAt, 0);
  double realStart = Time::Unscaled();
  r->StartCoroutine(r->Realtime());
  for (int i = 0; i < 4; ++i) eng.Step(0.1);
  EXPECT_NEAR(r->resumedAt - realStart, 0.3, 1e-6);
  Time::SetScale(1);
  for (int i = 0; i < 6; ++i) eng.Step(0.1);
  EXPECT_NEAR(r->resumedAt, 0.5, 1e-6);  // paused time did not count
}

TEST_F(RoutineTest, StartRunsToFirstWaitAndStopByHandleOrDisable) {
  RoutineHandle h = r->StartCoroutine(r->Counter());
  EXPECT_EQ(r->steps, 1);
  eng.Step(0.01);
  eng.Step(0.01);
  EXPECT_EQ(r->steps, 3);
  r->StopCoroutine(h);
  EXPECT_FALSE(h);
  eng.Step(0.01);
  EXPECT_EQ(r->steps, 3);

  r->StartCoroutine(r->Counter());
  r->SetEnabled(false);
  r->SetEnabled(true);
  eng.Step(0.01);
  EXPECT_EQ(r->steps, 4);  // the first run only: disabling ended it
  EXPECT_EQ(eng.Routines().Count(), 0u);
}

TEST_F(RoutineTest, ChildRoutineResumesParent) {
  r->StartCoroutine(r->Parent());
  for (int i = 0; i < 30 && r->resumedAt < 0; ++i) eng.Step(0.05);
  EXPECT_EQ(r->steps, 1);
  EXPECT_NEAR(r->resumedAt, 0.2, 0.051);
}

TEST_F(RoutineTest, DelayedCallsAndMessagesByName) {
  r->Invoke("Ping", 2);
  for (int i = 0; i < 19; ++i) eng.Step(0.1);
  EXPECT_EQ(r->pings, 0);
  EXPECT_TRUE(r->IsInvoking("Ping"));
  eng.Step(0.1);
  EXPECT_EQ(r->pings, 1);
  EXPECT_FALSE(r->IsInvoking("Ping"));

  r->Invoke("Ping", 1);
  r->CancelInvoke("Ping");
  for (int i = 0; i < 20; ++i) eng.Step(0.1);
  EXPECT_EQ(r->pings, 1);

  r->Invoke("NoSuchMethod", 1);
  EXPECT_TRUE(LogContains("no method named NoSuchMethod"));

  r->gameObject->SendMessage("Ping");
  r->gameObject->SendMessage("Add", true, 5);
  EXPECT_EQ(r->pings, 2);
  EXPECT_EQ(r->sum, 5);
  ClearLog();
  r->gameObject->SendMessage("Unknown", false);
  EXPECT_TRUE(LogLines().empty());
  r->gameObject->SendMessage("Unknown", true);
  EXPECT_TRUE(LogContains("SendMessage Unknown has no receiver!"));
}

TEST_F(RoutineTest, DestroyingOwnerInsideItsRoutineIsSafe) {
  struct Killer : Component {
    std::unique_ptr<Component> Clone() const override { return std::make_unique<Killer>(*this); }
    const char* TypeName() const override { return "Killer"; }
   public:
    Routine Run() {
      co_await NextFrame();
      Destroy(gameObject);
      co_await NextFrame();
      ADD_FAILURE() << "ran after its owner was destroyed";
    }
  };
  Killer* k = eng.CreateObject("k")->AddComponent<Killer>();
  Ref<Killer> rk(k);
  k->StartCoroutine(k->Run());
  for (int i = 0; i < 5; ++i) eng.Step(0.01);
  EXPECT_FALSE(rk);
}

}  // namespace
