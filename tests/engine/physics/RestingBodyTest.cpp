// Kinematic bodies and riding triggers that stand still are not re-bounded or re-saved each step;
// whatever then changes (a move, a turn, a bigger box, a new neighbour, a written velocity) must
// still be seen on the next step, and a body resting inside a trigger keeps being reported.
// Bodies at rest sleep, also against a standing kinematic body; bodies without a solid collider
// pair with nothing until they are given one.
#include "tests/engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

struct RestingBodyTest : PhysicsFixture {
  // A kinematic crate standing 3 m short of where a trigger would be, long enough that nothing
  // about it has been worked out afresh for many steps.
  Object* RestingCrate() {
    Object* crate = Box("crate", {0, 0, 0}, {1, 1, 1});
    crate->AddComponent<Rigidbody>()->isKinematic = true;
    Record(crate, "crate");
    Steps(30);
    return crate;
  }
};

TEST_F(RestingBodyTest, ATriggerNoticesWhateverEndsTheRest) {
  // Each case starts from a crate at rest at the origin; `crateSize` is its box, and a volume
  // waits 3 m along x unless the change makes one.
  struct Case {
    const char* what;
    Vec3 crateSize;
    bool changeMakesTheVolume;
    void (*change)(RestingBodyTest&, Object* crate);
  };
  const Case cases[] = {
      {"the crate is moved into the volume", {1, 1, 1}, false,
       [](RestingBodyTest&, Object* crate) { crate->SetPosition({3, 0, 0}); }},
      {"the crate is turned so that its long box reaches the volume", {1, 1, 5}, false,
       [](RestingBodyTest&, Object* crate) { crate->SetRotation(Quat::Euler(0, 90, 0)); }},
      {"the crate's box grows to reach the volume", {1, 1, 1}, false,
       [](RestingBodyTest&, Object* crate) { crate->GetComponent<BoxCollider>()->size = {5, 1, 1}; }},
      {"a volume is made where the crate stands", {1, 1, 1}, true,
       [](RestingBodyTest& t, Object*) { t.Box("gate", {0, 0, 0}, {2, 2, 2}, true); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    log.clear();
    if (!k.changeMakesTheVolume) Box("gate", {3, 0, 0}, {2, 2, 2}, true);
    Object* crate = RestingCrate();
    crate->GetComponent<BoxCollider>()->size = k.crateSize;
    Steps(30);
    ASSERT_TRUE(Of("crate").empty()) << log.front();
    k.change(*this, crate);
    Steps(1);
    std::vector<std::string> seen = Of("crate");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].substr(0, 16), "crate enter gate");
    // At rest inside the volume, it stays inside: reported on every step.
    log.clear();
    Steps(40);
    EXPECT_EQ(Of("crate").size(), 40u);
    for (const std::string& l : Of("crate")) EXPECT_EQ(l.substr(0, 15), "crate stay gate");
    eng.Destroy(crate);
    eng.Destroy(eng.Find("gate"));
    Steps(1);
  }
}

TEST_F(RestingBodyTest, ABallThrownAtARestingCrateHitsItAndBouncesOff) {
  Object* crate = RestingCrate();
  Object* ball = Ball("ball", {-4, 0, 0}, 0.4f, false);
  auto* rb = ball->GetComponent<Rigidbody>();
  rb->useGravity = false;
  Steps(1);
  rb->SetVelocity({6, 0, 0});
  Steps(60);
  std::vector<std::string> seen = Of("crate");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].substr(0, 14), "crate hit ball");
  EXPECT_LT(rb->Velocity().x, 0.1f) << "the crate stops the ball";
  EXPECT_LT(ball->Position().x, -0.8f);
  EXPECT_FLOAT_EQ(crate->Position().x, 0.0f);
}

TEST_F(RestingBodyTest, AStandingKinematicBodyReportsTheVelocityOfItsMovesOnly) {
  Object* crate = RestingCrate();
  auto* rb = crate->GetComponent<Rigidbody>();
  EXPECT_NEAR(rb->Velocity().x, 0, 1e-4f);
  for (int i = 1; i <= 10; ++i) {
    crate->SetPosition({0.1f * static_cast<float>(i), 0, 0});  // 5 m/s
    Steps(1);
  }
  EXPECT_NEAR(rb->Velocity().x, 5, 1e-3f);
  Steps(1);
  EXPECT_NEAR(rb->Velocity().x, 0, 1e-4f) << "stopped";
  Steps(20);
  // A velocity written into a kinematic body says nothing about its moves: the next step
  // works it out again from where the body went, at rest or not.
  rb->SetVelocity({3, 0, 0});
  rb->SetAngularVelocity({0, 2, 0});
  Steps(1);
  EXPECT_NEAR(rb->Velocity().x, 0, 1e-4f);
  EXPECT_NEAR(rb->AngularVelocity().y, 0, 1e-3f);
}

// A kinematic body standing asleep is passed by on each step; whatever could change it brings
// it back whole on the next one.
TEST_F(RestingBodyTest, WhatEndsARestingBodysRestTakesHoldOnTheNextStep) {
  struct Case {
    const char* what;
    void (*change)(RestingBodyTest&, Object* crate, Rigidbody* rb);
    void (*check)(Object* crate, Rigidbody* rb);
  };
  const Case cases[] = {
      {"made dynamic, it falls",
       [](RestingBodyTest& t, Object*, Rigidbody* rb) {
         rb->isKinematic = false;
         t.Steps(20);
       },
       [](Object* crate, Rigidbody*) { EXPECT_LT(crate->Position().y, -0.1f); }},
      {"moved by the body, it goes there",
       [](RestingBodyTest& t, Object*, Rigidbody* rb) {
         rb->MovePosition({2, 0, 0});
         t.Steps(1);
       },
       [](Object* crate, Rigidbody* rb) {
         EXPECT_NEAR(crate->Position().x, 2, 1e-4f);
         EXPECT_NEAR(rb->Position().x, 2, 1e-4f);
       }},
      {"given a parent that moves, the body follows",
       [](RestingBodyTest& t, Object* crate, Rigidbody*) {
         Object* holder = t.eng.CreateObject("holder");
         crate->SetParent(holder);
         holder->SetLocalPosition({0, 0, 5});
         t.Steps(1);
       },
       [](Object*, Rigidbody* rb) { EXPECT_NEAR(rb->Position().z, 5, 1e-4f); }},
      {"moved by code, physics has it at the new place",
       [](RestingBodyTest& t, Object* crate, Rigidbody*) {
         crate->SetPosition({0, 3, 0});
         t.Steps(1);
       },
       [](Object*, Rigidbody* rb) { EXPECT_NEAR(rb->Position().y, 3, 1e-4f); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Object* crate = RestingCrate();
    auto* rb = crate->GetComponent<Rigidbody>();
    ASSERT_EQ(world->RestingBodies(), 1u);
    k.change(*this, crate, rb);
    k.check(crate, rb);
    eng.Destroy(crate);
    if (Object* h = eng.Find("holder")) eng.Destroy(h);
    Steps(1);
    EXPECT_EQ(world->RestingBodies(), 0u);
  }
}

}  // namespace
}  // namespace physics_test

namespace physics_test {
namespace {

// A block dropped onto a kinematic body standing still comes to rest and sleeps (Bullet keeps
// awake whatever touches an awake kinematic body), and the body moving again wakes it.
TEST_F(RestingBodyTest, ABlockRestingOnAStandingPlatformSleepsAndWakesWhenThePlatformMoves) {
  struct Case {
    const char* what;
    bool kinematicPlatform;
    bool turnedParent;
  };
  for (Case k : {Case{"on a static box", false, false}, Case{"on a kinematic body", true, false},
                 Case{"on a kinematic body, the block under a turned parent", true, true}}) {
    SCOPED_TRACE(k.what);
    Object* platform = Box("platform", {0, 0, 0}, {6, 1, 6});
    Rigidbody* carrier = nullptr;
    if (k.kinematicPlatform) {
      carrier = platform->AddComponent<Rigidbody>();
      carrier->isKinematic = true;
    }
    Object* holder = eng.CreateObject("holder");
    if (k.turnedParent) {
      holder->SetPosition({0.37f, 0.21f, -0.43f});
      holder->SetRotation(Quat::Euler(13, 37, 71));
    }
    Object* block = Box("block", {}, {1, 1, 1});
    block->SetParent(holder, false);
    block->SetPosition({0.3f, 1.2f, -0.2f});
    block->SetRotation(Quat::Euler(0, 20, 0));
    auto* rb = block->AddComponent<Rigidbody>();
    Steps(250);  // 5 s: it lands, settles and, still for 2 s, sleeps
    EXPECT_NEAR(block->Position().y, 1.0f, 0.05f);
    EXPECT_TRUE(rb->IsSleeping());
    if (carrier) {
      EXPECT_FALSE(carrier->IsSleeping()) << "a kinematic body follows its object: never asleep";
      // The platform rises by 1 m over half a second and carries the block up with it.
      for (int i = 1; i <= 25; ++i) {
        platform->SetPosition({0, 0.04f * static_cast<float>(i), 0});
        Steps(1);
      }
      EXPECT_FALSE(rb->IsSleeping());
      EXPECT_GT(block->Position().y, 1.8f);
    }
    eng.Destroy(platform);
    eng.Destroy(holder);
    Steps(1);
  }
}

// A ball at rest sleeps whatever way up it came to rest, also when its object hangs under a
// turned parent and its rotation is read back through it after each step. Those turns were read
// as moves by code on some orientations (these among them), so the ball was woken on every step.
TEST_F(RestingBodyTest, ABallAtRestUnderATurnedParentSleepsWhateverWayUpItLies) {
  Box("platform", {0, 0, 0}, {6, 1, 6});
  for (float a : {14.0f, 35.0f, 70.0f, 77.0f}) {
    SCOPED_TRACE(a);
    Object* holder = eng.CreateObject("holder");
    holder->SetRotation(Quat::Euler(0, 33, 0));
    Object* ball = eng.CreateObject("ball", holder);
    ball->AddComponent<SphereCollider>()->radius = 0.5f;
    ball->SetPosition({0, 1.0f, 0});
    ball->SetRotation(Quat::Euler(a + 3, 2 * a + 5, 3 * a + 11));
    auto* rb = ball->AddComponent<Rigidbody>();
    Steps(250);
    EXPECT_NEAR(ball->Position().y, 1.0f, 0.01f);
    EXPECT_TRUE(rb->IsSleeping());
    eng.Destroy(holder);
    Steps(1);
  }
}

// A body whose only collider is a trigger (a ghost's) has nothing solid to meet the ground with;
// switching its trigger on, or giving it a solid box, is noticed at once.
TEST_F(RestingBodyTest, ABodyWithoutASolidColliderMeetsTheGroundOnceItIsGivenOne) {
  Object* ground = Box("ground", {0, -0.5f, 0}, {20, 1, 20});
  Record(ground, "ground");
  for (bool kinematic : {true, false}) {
    SCOPED_TRACE(kinematic ? "kinematic" : "dynamic");
    log.clear();
    Object* ghost = eng.CreateObject("ghost");
    ghost->SetPosition({0, 0.2f, 0});
    auto* rb = ghost->AddComponent<Rigidbody>();
    rb->isKinematic = kinematic;
    rb->useGravity = false;
    auto* sphere = ghost->AddComponent<SphereCollider>();
    sphere->isTrigger = true;
    sphere->radius = 1;
    sphere->SetEnabled(false);
    Steps(20);
    EXPECT_TRUE(Of("ground").empty());

    sphere->SetEnabled(true);
    Steps(1);
    ASSERT_EQ(Of("ground").size(), 1u);
    EXPECT_EQ(Of("ground")[0].substr(0, 18), "ground enter ghost");

    log.clear();
    ghost->AddComponent<BoxCollider>()->size = {1, 1, 1};
    Steps(1);
    std::vector<std::string> seen;
    for (const std::string& l : Of("ground"))
      if (l.find(" stay ") == std::string::npos) seen.push_back(l.substr(0, 16));
    EXPECT_EQ(seen, std::vector<std::string>{"ground hit ghost"});
    eng.Destroy(ghost);
    Steps(1);
  }
}

}  // namespace
}  // namespace physics_test
