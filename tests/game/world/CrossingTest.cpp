// Level crossings, their lamps and road traffic, computer-driven trains, blinking lamps and the
// random animation switch, on small scenes built in code with a fixed 0.02 s frame.
#include <gtest/gtest.h>

#include <memory>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "game/world/AITrainActivator.h"
#include "game/world/LightBlinker.h"
#include "game/world/RailWayGate.h"
#include "game/world/RailWayGateTrain.h"
#include "game/world/ZoRandomAnimator.h"

namespace {

using namespace engine;
using game::RailWayGate;
using game::RailWayGateTrain;

// Builds each crossing, train or lamp directly on a bare engine and steps it in fixed 0.02 s
// frames, so delays and distances can be worked out by hand. Most tests trigger the object by a
// message or a direct call, check what changes at once, and then run to just before and just after
// its delay. Every test gets its own engine, which owns the objects; the pointers the tests hold
// are good only as long as that engine lives.
struct CrossingTest : ::testing::Test {
  std::unique_ptr<Engine> eng = std::make_unique<Engine>();
  void Run(double seconds) {
    // The half rounds to the nearest frame; without it a quotient such as 4.9999 would lose a
    // whole frame.
    int n = static_cast<int>(seconds / 0.02 + 0.5);
    for (int i = 0; i < n; ++i) eng->Step(0.02);
  }
};

// Plain pointers into the engine's scene; they own nothing and dangle once the engine is replaced.
struct GateScene {
  RailWayGate* gate;
  Object *obstacle, *red, *green, *car, *end;
  Animator* barrier;
};

// The car and its end point are placed outside the crossing's root, so their local positions are
// world positions. A yaw of 90 points the car along +x, and the crossing's delay is 8 s in every
// scene built here.
GateScene BuildGate(Engine& eng, Vec3 carAt, float carYaw, Vec3 endAt) {
  GateScene g{};
  eng.BeginBatch();
  Object* root = eng.CreateObject("crossing");
  g.gate = root->AddComponent<RailWayGate>();
  g.obstacle = eng.CreateObject("obstacle", root);
  g.red = eng.CreateObject("red", root);
  g.green = eng.CreateObject("green", root);
  g.barrier = eng.CreateObject("barrier", root)->AddComponent<Animator>();
  g.car = eng.CreateObject("car");
  g.car->SetLocalPosition(carAt);
  g.car->SetLocalEulerAngles({0, carYaw, 0});
  g.end = eng.CreateObject("end");
  g.end->SetLocalPosition(endAt);
  g.gate->obstacle = g.obstacle;
  g.gate->lightRed = {g.red};
  g.gate->lightGreen = {g.green};
  g.gate->allSupportingAnimator = {g.barrier};
  g.gate->objToMove = g.car;
  g.gate->endPoint = g.end;
  g.gate->delayTime = 8;
  eng.EndBatch();
  return g;
}

TEST_F(CrossingTest, TheCrossingClosesForItsDelayThenOpens) {
  GateScene g = BuildGate(*eng, {-30, 0, 0}, 90, {30, 0, 0});
  Run(0.1);
  // The default state is closed and red.
  EXPECT_TRUE(g.obstacle->ActiveSelf());
  EXPECT_TRUE(g.red->ActiveSelf());
  EXPECT_FALSE(g.green->ActiveSelf());
  // Setting the state alone changes nothing in the scene; CheckState applies it. The crossing is
  // opened first so that the closing by the message can be seen.
  g.gate->railwayState = RailWayGate::CurrentState::off;
  g.gate->CheckState();
  EXPECT_FALSE(g.obstacle->ActiveSelf());
  EXPECT_TRUE(g.green->ActiveSelf());

  g.gate->gameObject->SendMessage("OnStateOn");
  EXPECT_EQ(g.gate->railwayState, RailWayGate::CurrentState::on);
  // Consuming the trigger clears it, so the later check for "In" reads a fresh signal. Here "Out"
  // goes with closing and "In" with opening.
  EXPECT_TRUE(g.barrier->ConsumeTrigger("Out"));
  EXPECT_TRUE(g.obstacle->ActiveSelf());
  EXPECT_TRUE(g.red->ActiveSelf());
  EXPECT_FALSE(g.green->ActiveSelf());
  Run(7.9);
  EXPECT_TRUE(g.obstacle->ActiveSelf());
  // 8.1 s after the message, just past the 8 s delay; at 7.9 s the road was still blocked.
  Run(0.2);
  EXPECT_EQ(g.gate->railwayState, RailWayGate::CurrentState::off);
  EXPECT_TRUE(g.barrier->ConsumeTrigger("In"));
  EXPECT_FALSE(g.obstacle->ActiveSelf());
  EXPECT_FALSE(g.red->ActiveSelf());
  EXPECT_TRUE(g.green->ActiveSelf());
}

TEST_F(CrossingTest, TheRoadVehicleDrivesForwardAtFiveUnitsASecondAndStopsNearItsEnd) {
  GateScene g = BuildGate(*eng, {-30, 0, 0}, 90, {30, 0, 0});
  Run(0.1);
  g.gate->OnStateOn();
  Run(2);
  // 2 s at 5 units a second: from -30 to -20. The tolerance is one and a half steps of 0.1 units.
  EXPECT_NEAR(g.car->LocalPosition().x, -20, 0.15f);
  EXPECT_NEAR(g.car->LocalPosition().z, 0, 1e-3);
  Run(20);
  float gap = Distance(g.car->Position(), g.end->Position());
  EXPECT_LE(gap, 2);
  // The car halts on the first frame that finds it within 2 units, so it can overshoot that mark
  // by at most one 0.1 unit step.
  EXPECT_GT(gap, 1.8f);
}

// The car only moves while it is more than 2 units from its end, and it drives along its own
// heading without steering towards the end. Starting 1.5 units away it therefore stays put, and
// facing the other way it goes on from -30 to about -45 in 3 s.
TEST_F(CrossingTest, AVehicleThatStartsWithinTwoUnitsOrFacesAwayNeverArrives) {
  GateScene near = BuildGate(*eng, {1.5f, 0, 0}, 90, {0, 0, 0});
  Run(0.1);
  near.gate->OnStateOn();
  Run(1);
  EXPECT_NEAR(near.car->LocalPosition().x, 1.5f, 1e-5);

  // The old engine is destroyed before the new one is made. Assigning directly would build the
  // second while the first still exists. The pointers in the first scene are invalid from here on.
  eng.reset();
  eng = std::make_unique<Engine>();
  GateScene away = BuildGate(*eng, {-30, 0, 0}, -90, {30, 0, 0});
  Run(0.1);
  away.gate->OnStateOn();
  Run(3);
  EXPECT_LT(away.car->LocalPosition().x, -44);
}

TEST_F(CrossingTest, StopItFreezesTheVehicleButTheCrossingStillOpens) {
  GateScene g = BuildGate(*eng, {-30, 0, 0}, 90, {30, 0, 0});
  Run(0.1);
  g.gate->OnStateOn();
  Run(1);
  g.gate->gameObject->SendMessage("StopIt", false);
  Vec3 at = g.car->LocalPosition();
  // Brings the time since the message to 9 s, past the 8 s delay: stopping the car does not cancel
  // the opening.
  Run(8);
  EXPECT_NEAR(Distance(g.car->LocalPosition(), at), 0, 1e-5);
  EXPECT_FALSE(g.obstacle->ActiveSelf());
}

// The messages come at 0 and 4 s, so the openings are due at 8 and 12 s. A new message neither
// cancels nor postpones the earlier one, so the road opens at 8 s although the second message
// asked for a later time.
TEST_F(CrossingTest, ASecondMessageSchedulesASecondOpeningAndTheFirstStillComes) {
  GateScene g = BuildGate(*eng, {-30, 0, 0}, 90, {30, 0, 0});
  Run(0.1);
  g.gate->OnStateOn();
  Run(4);
  g.gate->OnStateOn();
  Run(4.1);  // the first opening
  EXPECT_FALSE(g.obstacle->ActiveSelf());
  g.gate->railwayState = RailWayGate::CurrentState::on;
  // Closes the crossing by hand without scheduling anything, so the opening seen at about 12 s can
  // only come from the second message.
  g.gate->CheckState();
  Run(4);  // the second
  EXPECT_FALSE(g.obstacle->ActiveSelf());
}

// This crossing needs no message to begin: it blocks as soon as it starts and opens after its
// delay. The obstacle is hidden beforehand so that its appearance proves the crossing raised it.
TEST_F(CrossingTest, TheTrainCrossingBlocksFromTheStartForItsDelay) {
  eng->BeginBatch();
  Object* root = eng->CreateObject("crossing");
  auto* gate = root->AddComponent<RailWayGateTrain>();
  Object* obstacle = eng->CreateObject("obstacle", root);
  obstacle->SetActive(false);
  Animator* barrier = eng->CreateObject("barrier", root)->AddComponent<Animator>();
  gate->obstacle = obstacle;
  gate->allSupportingAnimator = {barrier};
  gate->delayTime = 5;
  eng->EndBatch();
  Run(0.04);
  // The states read the other way round from RailWayGate: here off is blocked and on is open. So
  // are the triggers, with "In" for blocking and "Out" for opening.
  EXPECT_EQ(gate->railwayState, RailWayGateTrain::CurrentState::off);
  EXPECT_TRUE(obstacle->ActiveSelf());
  EXPECT_TRUE(barrier->ConsumeTrigger("In"));
  Run(5);
  EXPECT_EQ(gate->railwayState, RailWayGateTrain::CurrentState::on);
  EXPECT_FALSE(obstacle->ActiveSelf());
  EXPECT_TRUE(barrier->ConsumeTrigger("Out"));
  // "StopIt" has no receiver here and is ignored.
  root->SendMessage("StopIt", false);
  // The message blocks the road again even though the state has already reached on.
  gate->gameObject->SendMessage("OnStateOn");
  EXPECT_TRUE(obstacle->ActiveSelf());
}

TEST_F(CrossingTest, AComputerTrainIsReleasedAndItsLampsGoBackAfterTheirTime) {
  // The cars carry rigid bodies, so this test adds a physics world, which the others do without.
  eng->AddSystem(std::make_unique<PhysicsWorld>());
  ClearLog();
  eng->BeginBatch();
  Object* root = eng->CreateObject("aiTrain");
  auto* ai = root->AddComponent<game::AITrainActivator>();
  Object* car1 = eng->CreateObject("aiLoco", root);
  auto* rb1 = car1->AddComponent<Rigidbody>();
  // Kinematic bodies are not moved by forces; releasing the train means clearing this flag on
  // every car in the list.
  rb1->isKinematic = true;
  Object* car2 = eng->CreateObject("aiWagon", root);
  auto* rb2 = car2->AddComponent<Rigidbody>();
  rb2->isKinematic = true;
  Object* on = eng->CreateObject("lampOn", root);
  on->SetActive(false);
  Object* off = eng->CreateObject("lampOff", root);
  ai->allTrackCarts = {rb1, rb2};
  ai->lightOn = {on};
  ai->lightOff = {off};
  ai->trainTime = 3;
  eng->EndBatch();
  Run(0.1);
  root->SendMessage("ActivateAITrain");
  EXPECT_FALSE(rb1->isKinematic);
  EXPECT_FALSE(rb2->isKinematic);
  EXPECT_TRUE(on->ActiveSelf());
  EXPECT_FALSE(off->ActiveSelf());
  // Activation also logs the name of each released car.
  auto log = LogLines();
  EXPECT_NE(std::find(log.begin(), log.end(), "aiLoco"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "aiWagon"), log.end());
  // The lamps swap back after trainTime, 3 s, so they are checked at 2.9 and at 3.1 s.
  Run(2.9);
  EXPECT_TRUE(on->ActiveSelf());
  Run(0.2);
  EXPECT_FALSE(on->ActiveSelf());
  EXPECT_TRUE(off->ActiveSelf());
}

TEST_F(CrossingTest, ALampShowsItsLitPictureHalfASecondInEverySecond) {
  auto lit = Texture2D::Make(1, 1, 0xff2020ffu);
  auto dark = Texture2D::Make(1, 1, 0x301010ffu);
  eng->BeginBatch();
  Object* lamp = eng->CreateObject("lamp");
  auto* r = lamp->AddComponent<MeshRenderer>();
  auto* blink = lamp->AddComponent<game::LightBlinker>();
  blink->lightOn = lit;
  blink->lightOff = dark;
  eng->EndBatch();
  struct Sample {
    double at;
    bool lit;
  };
  double t = 0;
  // The samples lie well inside each half second, away from the switches at 0.5, 1.0, 1.5 s and so
  // on. A false says only that the lit picture is not shown, not that the dark one is.
  for (Sample s : {Sample{0.3, false}, {0.7, true}, {1.2, false}, {1.7, true}, {2.2, false}, {2.7, true}}) {
    Run(s.at - t);
    t = s.at;
    EXPECT_EQ(r->material.texture == lit, s.lit) << s.at;
  }
  // Switched off, it stops where it is; switched on again, it starts over.
  lamp->SetActive(false);
  // The lamp was switched off at 2.7 s, in a lit half; 2 s without a change show that the blinking
  // is suspended.
  Run(2);
  EXPECT_TRUE(r->material.texture == lit);
  lamp->SetActive(true);
  Run(0.3);
  // Starting over resets the timing but not the picture: the lit one from before stays up until
  // the blinker next sets one.
  EXPECT_TRUE(r->material.texture == lit);
  Run(0.4);  // 0.5 s after enabling: lit again, 1.0 s: dark
  Run(0.4);
  EXPECT_TRUE(r->material.texture == dark);
}

TEST_F(CrossingTest, TheRandomSwitchOnlyEverTurnsAnimatorsOn) {
  int on = 0;
  for (int i = 0; i < 40; ++i) {
    eng->BeginBatch();
    Object* o = eng->CreateObject("windmill");
    auto* a = o->AddComponent<Animator>();
    a->SetEnabled(false);
    o->AddComponent<game::ZoRandomAnimator>();
    eng->EndBatch();
    // Read straight after the batch closes with no frame run, so the choice must be made while the
    // component starts up.
    on += a->Enabled();
    // An animator that was on stays on.
    Object* p = eng->CreateObject("mill");
    // The same switch beside an animator left on: across 40 tries it must not turn a single one
    // off.
    eng->BeginBatch();
    p->AddComponent<Animator>();
    p->AddComponent<game::ZoRandomAnimator>();
    eng->EndBatch();
    EXPECT_TRUE(p->GetComponent<Animator>()->Enabled());
  }
  // The wide limits allow for chance while ruling out a switch that never turns an animator on or
  // always does.
  EXPECT_GT(on, 5);
  EXPECT_LT(on, 35);
}

}  // namespace
