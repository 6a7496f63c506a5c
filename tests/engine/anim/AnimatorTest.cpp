// Animator parameters, triggers, playback speed and the played state's clock.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"

using namespace engine;

namespace {

// Counts its per-frame calls and rests after each.
class Reader : public Component {
  LR_COMPONENT(Reader)
 public:
  int updates = 0;
  void Update() override {
    ++updates;
    Rest();
  }
};

struct AnimatorTest : ::testing::Test {
  Engine eng;
  Animator* anim = nullptr;
  AnimatorTest() { anim = eng.CreateObject("ghost")->AddComponent<Animator>(); }
  void Step(int n, double dt = 0.1) {
    for (int i = 0; i < n; ++i) eng.Step(dt);
  }
};

TEST_F(AnimatorTest, ParametersKeepTheirValuesAndUnknownOnesReadAsDefaults) {
  EXPECT_FALSE(anim->GetBool("In"));
  EXPECT_EQ(anim->GetInteger("Index"), 0);
  EXPECT_EQ(anim->GetFloat("Speed"), 0);
  EXPECT_FALSE(anim->GetTrigger("Blink"));
  EXPECT_FALSE(anim->HasParameter("In"));

  anim->SetBool("In", true);
  anim->SetInteger("Index", 1);
  anim->SetFloat("Speed", 0.5f);
  EXPECT_TRUE(anim->GetBool("In"));
  EXPECT_EQ(anim->GetInteger("Index"), 1);
  EXPECT_EQ(anim->GetFloat("Speed"), 0.5f);
  // Asking with the wrong type is a miss, not a conversion.
  EXPECT_EQ(anim->GetInteger("In"), 0);
  EXPECT_FALSE(anim->GetBool("Speed"));
  // Setting with another type retypes the parameter.
  anim->SetInteger("In", 7);
  EXPECT_FALSE(anim->GetBool("In"));
  EXPECT_EQ(anim->GetInteger("In"), 7);
}

TEST_F(AnimatorTest, TriggerStaysSetUntilConsumed) {
  uint64_t v0 = anim->ParameterVersion();
  anim->SetTrigger("Out");
  EXPECT_GT(anim->ParameterVersion(), v0);
  Step(5);
  EXPECT_TRUE(anim->GetTrigger("Out"));
  EXPECT_TRUE(anim->ConsumeTrigger("Out"));
  EXPECT_FALSE(anim->ConsumeTrigger("Out"));
  EXPECT_FALSE(anim->ConsumeTrigger("Never"));
  anim->SetTrigger("In");
  anim->ResetTrigger("In");
  EXPECT_FALSE(anim->GetTrigger("In"));
}

TEST_F(AnimatorTest, NormalizedTimeRunsAtSpeedOnScaledTime) {
  anim->Play("hidden");
  EXPECT_TRUE(anim->IsPlaying("hidden"));
  anim->speed = 2;
  Step(5);  // 0.5 s at double speed over a 1 s state
  EXPECT_NEAR(anim->NormalizedTime(), 1.0, 1e-5);

  anim->SetStateLength("walk", 4);
  anim->Play("walk");
  EXPECT_EQ(anim->NormalizedTime(), 0);
  Step(5);
  EXPECT_NEAR(anim->NormalizedTime(), 0.25, 1e-5);

  Time::SetScale(0);  // paused: a scaled-time animator stands still...
  Step(5);
  EXPECT_NEAR(anim->NormalizedTime(), 0.25, 1e-5);
  anim->unscaledTime = true;  // ...one on unscaled time does not
  Step(5);
  EXPECT_NEAR(anim->NormalizedTime(), 0.5, 1e-5);
  Time::SetScale(1);

  anim->SetEnabled(false);
  Step(5);
  EXPECT_NEAR(anim->NormalizedTime(), 0.5, 1e-5);
}

TEST_F(AnimatorTest, CurrentStateStartsAtTheDefault) {
  EXPECT_EQ(anim->CurrentState(), "Default");
  anim->defaultState = "idle";
  EXPECT_TRUE(anim->IsPlaying("idle"));
  anim->Play("climbOut", 0.5f);
  EXPECT_EQ(anim->CurrentState(), "climbOut");
  EXPECT_EQ(anim->NormalizedTime(), 0.5f);
}

TEST_F(AnimatorTest, CopiesCarryTheirParameters) {
  anim->SetBool("alive", true);
  Object* copy = eng.Instantiate(anim->gameObject);
  Animator* a2 = copy->GetComponent<Animator>();
  a2->SetBool("walk", true);
  EXPECT_TRUE(a2->GetBool("alive"));
  EXPECT_FALSE(anim->GetBool("walk"));
}

// The clock runs at the length of the state playing now: a length set while it plays, a new
// default state while nothing is played, and a state played again each take hold on the next
// frame.
TEST_F(AnimatorTest, TheClockFollowsEveryNewLengthAndState) {
  anim->SetStateLength("idle", 2);
  Step(5);  // "Default", 1 s long by default: half way
  EXPECT_NEAR(anim->NormalizedTime(), 0.5, 1e-5);
  anim->SetStateLength("Default", 0.5f);  // the playing state gets a new length
  Step(5);
  EXPECT_NEAR(anim->NormalizedTime(), 1.5, 1e-5);
  anim->defaultState = "idle";  // 2 s long
  Step(5);
  EXPECT_NEAR(anim->NormalizedTime(), 1.75, 1e-5);
  anim->Play("walk");  // no length set: 1 s
  Step(5);
  EXPECT_NEAR(anim->NormalizedTime(), 0.5, 1e-5);
  anim->SetStateLength("walk", 0);  // a state of no length stands still
  Step(5);
  EXPECT_NEAR(anim->NormalizedTime(), 0.5, 1e-5);
}

// An animator playing a state with nothing to play leaves the per-frame calls; playing another
// state or giving a length brings its clock back, running from where it stood. The default
// state can be changed behind the animator's back, so it never rests on that.
TEST_F(AnimatorTest, AHeldStateRestsUntilAStateOrLengthChanges) {
  anim->SetStateLength("Default", 0);
  Step(3);
  EXPECT_FALSE(anim->IsResting());
  anim->defaultState = "idle";  // 1 s
  Step(5);
  EXPECT_NEAR(anim->NormalizedTime(), 0.5, 1e-5);

  anim->SetStateLength("held", 0);
  anim->Play("held", 0.25f);
  Step(2);
  EXPECT_TRUE(anim->IsResting());
  anim->speed = 3;  // a held state's clock stands at any speed
  Step(5);
  EXPECT_EQ(anim->NormalizedTime(), 0.25f);
  anim->SetTrigger("Out");  // parameters are only stored
  EXPECT_TRUE(anim->IsResting());

  anim->SetStateLength("held", 2);
  Step(2);  // 0.2 s at triple speed over 2 s
  EXPECT_FALSE(anim->IsResting());
  EXPECT_NEAR(anim->NormalizedTime(), 0.55, 1e-5);
  anim->SetStateLength("held", 0);
  Step(1);
  EXPECT_TRUE(anim->IsResting());
  anim->Play("walk");
  Step(1);
  EXPECT_NEAR(anim->NormalizedTime(), 0.3, 1e-5);
}

// A component reading the parameters can rest while they stand: every change wakes it, a
// trigger consumed included, and it is registered once however often it asks.
TEST_F(AnimatorTest, ParameterChangesWakeTheirReaders) {
  Reader* reader = eng.CreateObject("arm")->AddComponent<Reader>();
  anim->WakeOnChange(reader);
  anim->WakeOnChange(reader);
  Step(3);
  EXPECT_EQ(reader->updates, 1);
  auto wakes = [&](const char* what, auto change) {
    SCOPED_TRACE(what);
    int before = reader->updates;
    change();
    Step(3);
    EXPECT_EQ(reader->updates, before + 1);
  };
  wakes("bool", [&] { anim->SetBool("In", true); });
  wakes("integer", [&] { anim->SetInteger("Index", 1); });
  wakes("float", [&] { anim->SetFloat("Speed", 2); });
  wakes("trigger", [&] { anim->SetTrigger("Out"); });
  wakes("consumed", [&] { EXPECT_TRUE(anim->ConsumeTrigger("Out")); });
  wakes("reset", [&] { anim->ResetTrigger("Out"); });
  int before = reader->updates;
  EXPECT_FALSE(anim->ConsumeTrigger("Out"));  // nothing changed
  Step(3);
  EXPECT_EQ(reader->updates, before);
  Destroy(reader->gameObject);
  Step(1);
  anim->SetBool("In", false);  // a reader gone is dropped quietly
  Step(1);
}

}  // namespace
