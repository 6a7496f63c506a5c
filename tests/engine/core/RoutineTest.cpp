// Routines, waits, delayed calls and messages by name.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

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
  // Waits on a predicate that holds its own share of `token`, then on one that does not.
  std::shared_ptr<int> token = std::make_shared<int>(0);
  long sharesWhileWaiting = 0;
  Routine UntilToken() {
    auto ready = [token = token] { return *token > 0; };
    co_await WaitUntil(ready);
    sharesWhileWaiting = token.use_count();
    co_await WaitWhile([this] { return *token < 2; });
    resumedAt = Time::Now();
  }
};

// Notes its name each time it runs, then waits: a time (seconds > 0) or the next frame.
std::vector<std::string>* gRan = nullptr;
Routine Beat(std::string name, double seconds) {
  for (;;) {
    if (gRan) gRan->push_back(name);
    if (seconds > 0) co_await WaitForSeconds(seconds);
    else co_await NextFrame();
  }
}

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

// Routines whose waits end on the same frame go on in the order they were started, whether
// they waited out a time or the frame; a sleeping routine that is stopped never runs again.
TEST_F(RoutineTest, RoutinesDueTogetherGoOnInTheOrderTheyStarted) {
  std::vector<std::string> ran;
  gRan = &ran;
  r->StartCoroutine(Beat("slow", 0.2));
  r->StartCoroutine(Beat("frame", 0));
  RoutineHandle quick = r->StartCoroutine(Beat("quick", 0.1));
  EXPECT_EQ(ran, (std::vector<std::string>{"slow", "frame", "quick"}));
  using Ran = std::vector<std::string>;
  auto frame = [&] {
    ran.clear();
    eng.Step(0.1);
    return ran;
  };
  EXPECT_EQ(frame(), (Ran{"frame", "quick"}));
  EXPECT_EQ(frame(), (Ran{"slow", "frame", "quick"}));
  EXPECT_EQ(frame(), (Ran{"frame", "quick"}));
  r->StopCoroutine(quick);
  r->StartCoroutine(Beat("late", 0.1));
  EXPECT_EQ(frame(), (Ran{"slow", "frame", "late"}));
  EXPECT_EQ(frame(), (Ran{"frame", "late"}));
  Time::SetScale(0);  // the sleepers stand, the frame goes on
  EXPECT_EQ(frame(), (Ran{"frame"}));
  Time::SetScale(1);
  EXPECT_EQ(frame(), (Ran{"slow", "frame", "late"}));
  gRan = nullptr;
}

TEST_F(RoutineTest, ChildRoutineResumesParent) {
  r->StartCoroutine(r->Parent());
  for (int i = 0; i < 30 && r->resumedAt < 0; ++i) eng.Step(0.05);
  EXPECT_EQ(r->steps, 1);
  EXPECT_NEAR(r->resumedAt, 0.2, 0.051);
}

// The wait holds the predicate's captures while it waits and lets them go once, when the
// routine is done with them: nothing is freed under the wait and nothing is kept.
TEST_F(RoutineTest, ConditionWaitsEndOnTheirPredicateAndReleaseItsCapturesOnce) {
  std::weak_ptr<int> watch = r->token;
  r->StartCoroutine(r->UntilToken());
  for (int i = 0; i < 3; ++i) eng.Step(0.1);
  EXPECT_EQ(r->sharesWhileWaiting, 0);
  EXPECT_GT(watch.use_count(), 1);  // the waiting predicate holds its own share
  *r->token = 1;
  eng.Step(0.1);
  EXPECT_GT(r->sharesWhileWaiting, 1);
  EXPECT_LT(r->resumedAt, 0);  // now waiting while the token is below 2
  *r->token = 2;
  eng.Step(0.1);
  EXPECT_GE(r->resumedAt, 0);
  EXPECT_EQ(eng.Routines().Count(), 0u);
  EXPECT_EQ(watch.use_count(), 1);  // only the component's own share is left
  r->token.reset();
  EXPECT_TRUE(watch.expired());
}

// A lambda that owns what it captures may not be written inside the co_await expression (the
// compiler destroys such a temporary twice there); named, or capturing nothing to destroy, it
// may.
TEST_F(RoutineTest, APredicateOwningItsCapturesMustBeNamedBeforeTheWait) {
  auto share = std::make_shared<int>(0);
  auto owning = [share] { return *share > 0; };
  int n = 0;
  auto borrowing = [&n] { return n > 0; };
  using Owning = decltype(owning);
  using Borrowing = decltype(borrowing);
  EXPECT_FALSE((std::is_constructible_v<WaitUntil, Owning>));
  EXPECT_FALSE((std::is_constructible_v<WaitWhile, Owning>));
  EXPECT_TRUE((std::is_constructible_v<WaitUntil, Owning&>));
  EXPECT_TRUE((std::is_constructible_v<WaitWhile, Owning&>));
  EXPECT_TRUE((std::is_constructible_v<WaitUntil, Borrowing>));
  // A std::function made in place may hold such a lambda too.
  EXPECT_FALSE((std::is_constructible_v<WaitUntil, std::function<bool()>>));
  EXPECT_TRUE((std::is_constructible_v<WaitUntil, std::function<bool()>&>));
  EXPECT_FALSE((std::is_constructible_v<WaitUntil, int>));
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
