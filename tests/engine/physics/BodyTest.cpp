// Rigid bodies, collisions and joints: gravity and write-back, collision enter on both sides,
// ignored pairs, kinematic release keeping its velocity, bodies added and removed at run time.
#include <cmath>
#include <string>

#include "engine/physics/CharacterJoint.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/Physics.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

struct BodyTest : PhysicsFixture {
  Object* ground = nullptr;
  void SetUp() override { ground = Box("ground", {0, 0, 0}, {10, 1, 10}); }
};

TEST_F(BodyTest, FallingBallHitsGroundOnceOnBothSidesAndComesToRest) {
  Object* ball = Ball("ball", {0, 2, 0}, 0.5f, false);
  Recorder* r = Record(ball, "ball");
  Record(ground, "ground");
  Steps(100);
  ASSERT_EQ(Of("ball").size(), 1u);
  EXPECT_EQ(Of("ball")[0].substr(0, 15), "ball hit ground");
  ASSERT_EQ(Of("ground").size(), 1u);
  EXPECT_EQ(Of("ground")[0].substr(0, 15), "ground hit ball");
  // Resting on the top face (y = 0.5) with its radius of 0.5.
  EXPECT_NEAR(ball->Position().y, 1.0f, 0.05f);
  const Collision& c = r->lastCollision;
  EXPECT_EQ(c.gameObject, ground);
  EXPECT_EQ(c.rigidbody, nullptr);
  EXPECT_GT(c.normal.y, 0.9f);             // pushes the ball up
  EXPECT_GT(c.relativeVelocity.y, 3.0f);   // it fell about 1 m
  EXPECT_NEAR(c.point.y, 0.5f, 0.05f);
}

// Bodies at rest fall asleep together, among many static colliders that are not part of any
// island, and a body landing on a sleeping stack wakes the whole stack.
TEST_F(BodyTest, RestingStackSleepsAndWakesTogether) {
  for (int i = 0; i < 50; ++i) Box("post" + std::to_string(i), {20.0f + 2.0f * static_cast<float>(i), 0, 20}, {1, 1, 1});
  auto crate = [&](const std::string& name, Vec3 at) {
    Object* o = Box(name, at, {1, 1, 1});
    return o->AddComponent<Rigidbody>();
  };
  Rigidbody* low = crate("low", {0, 1, 0});
  Rigidbody* high = crate("high", {0, 2, 0});
  Steps(250);
  EXPECT_TRUE(low->IsSleeping());
  EXPECT_TRUE(high->IsSleeping());
  EXPECT_NEAR(high->gameObject->Position().y, 2, 0.05f);

  Rigidbody* dropped = crate("dropped", {0, 6, 0});
  Steps(40);
  EXPECT_FALSE(dropped->IsSleeping());
  EXPECT_FALSE(high->IsSleeping()) << "hit from above";
  EXPECT_FALSE(low->IsSleeping()) << "woken with the stack it rests in";
  Steps(300);
  EXPECT_TRUE(low->IsSleeping() && high->IsSleeping() && dropped->IsSleeping()) << "at rest again";
  EXPECT_NEAR(dropped->gameObject->Position().y, 3, 0.1f);
}

TEST_F(BodyTest, KinematicBodyRunningIntoAStaticColliderReportsItButIsNotStopped) {
  Object* wall = Box("wall", {0, 3, 5}, {4, 2, 0.5f});
  Object* cart = Box("cart", {0, 3, 0}, {1, 1, 2});
  cart->AddComponent<Rigidbody>()->isKinematic = true;
  Record(wall, "wall");
  Record(cart, "cart");
  for (int i = 1; i <= 50; ++i) {
    { Vec3 p = cart->LocalPosition(); p.z = 0.2f * static_cast<float>(i); cart->SetLocalPosition(p); }
    eng.Step(0.02);
  }
  EXPECT_EQ(Of("wall").size(), 1u);
  ASSERT_EQ(Of("cart").size(), 1u);
  EXPECT_EQ(Of("cart")[0].substr(0, 13), "cart hit wall");
  EXPECT_FLOAT_EQ(cart->Position().z, 10.0f);  // nothing pushed it back
  EXPECT_FLOAT_EQ(wall->Position().z, 5.0f);
}

TEST_F(BodyTest, IgnoredPairLetsTheBallFallThroughWithoutAContact) {
  Object* ball = Ball("ball", {0, 2, 0}, 0.5f, false);
  Record(ball, "ball");
  Physics::IgnoreCollision(ball->GetComponent<Collider>(), ground->GetComponent<Collider>());
  EXPECT_TRUE(Physics::GetIgnoreCollision(ground->GetComponent<Collider>(), ball->GetComponent<Collider>()));
  Steps(50);
  EXPECT_LT(ball->Position().y, -2.0f);
  EXPECT_TRUE(log.empty());
}

TEST_F(BodyTest, ReleasedKinematicBodyKeepsItsVelocity) {
  Object* ball = Ball("ball", {0, 3, 0}, 0.25f, true);
  auto* rb = ball->GetComponent<Rigidbody>();
  for (int i = 1; i <= 10; ++i) {
    { Vec3 p = ball->LocalPosition(); p.x = 0.1f * static_cast<float>(i); ball->SetLocalPosition(p); }  // 5 m/s along x
    eng.Step(0.02);
  }
  EXPECT_NEAR(rb->Velocity().x, 5.0f, 0.01f);
  rb->isKinematic = false;
  Steps(1);
  EXPECT_NEAR(rb->Velocity().x, 5.0f, 0.05f);
  EXPECT_LT(rb->Velocity().y, 0.0f);  // gravity acts now
  EXPECT_GT(ball->Position().x, 1.05f);
}

TEST_F(BodyTest, BodyAddedAndRemovedAtRunTime) {
  Object* crate = Box("crate", {0, 5, 0}, {1, 1, 1});
  Steps(5);
  EXPECT_FLOAT_EQ(crate->Position().y, 5.0f);  // static until it has a body
  auto* rb = crate->AddComponent<Rigidbody>();
  Steps(10);
  float fallen = crate->Position().y;
  EXPECT_LT(fallen, 5.0f);
  Destroy(rb);
  Steps(1);  // the body goes at the end of this frame
  fallen = crate->Position().y;
  Steps(10);
  EXPECT_FLOAT_EQ(crate->Position().y, fallen);  // static again
  EXPECT_EQ(world->BodyCount(), 0u);
}

TEST_F(BodyTest, MovedObjectOfDynamicBodyIsPlacedThereKeepingVelocity) {
  Object* ball = Ball("ball", {0, 20, 0}, 0.25f, false);
  auto* rb = ball->GetComponent<Rigidbody>();
  rb->useGravity = false;
  rb->SetVelocity({1, 0, 0});
  Steps(5);
  ball->SetPosition({0, 30, 0});
  Steps(1);
  EXPECT_NEAR(ball->Position().y, 30.0f, 1e-4f);
  EXPECT_NEAR(ball->Position().x, 0.02f, 1e-3f);
  EXPECT_NEAR(rb->Velocity().x, 1.0f, 1e-4f);
}

TEST_F(BodyTest, ForceModesChangeVelocityAsDocumented) {
  struct Case {
    ForceMode mode;
    float expectedVx;  // after one 0.02 s step, 2 kg body, push of 10 along x
  };
  const Case cases[] = {{ForceMode::Force, 10.0f / 2 * 0.02f},
                        {ForceMode::Acceleration, 10.0f * 0.02f},
                        {ForceMode::Impulse, 10.0f / 2},
                        {ForceMode::VelocityChange, 10.0f}};
  float x = 0;
  for (const Case& c : cases) {
    Object* o = Ball("b", {x += 3, 20, 0}, 0.25f, false);
    auto* rb = o->GetComponent<Rigidbody>();
    rb->mass = 2;
    rb->useGravity = false;
    Steps(1);
    rb->AddForce({10, 0, 0}, c.mode);
    Steps(1);
    EXPECT_NEAR(rb->Velocity().x, c.expectedVx, 1e-3f) << static_cast<int>(c.mode);
  }
}

TEST_F(BodyTest, FixedJointHoldsABodyAgainstGravity) {
  Object* lamp = Ball("lamp", {0, 5, 0}, 0.25f, false);
  lamp->AddComponent<FixedJoint>();
  Steps(50);
  EXPECT_NEAR(lamp->Position().y, 5.0f, 0.02f);
}

TEST_F(BodyTest, ConfigurableJointLetsOnlyTheFreeAxisMove) {
  Object* slider = Ball("slider", {0, 5, 0}, 0.25f, false);
  auto* j = slider->AddComponent<ConfigurableJoint>();
  j->xMotion = JointMotion::Locked;
  j->zMotion = JointMotion::Locked;
  j->angularXMotion = j->angularYMotion = j->angularZMotion = JointMotion::Locked;
  Steps(1);
  slider->GetComponent<Rigidbody>()->SetVelocity({3, 0, 3});
  Steps(20);
  EXPECT_LT(slider->Position().y, 4.5f);  // falls along the free y axis
  EXPECT_NEAR(slider->Position().x, 0.0f, 0.02f);
  EXPECT_NEAR(slider->Position().z, 0.0f, 0.02f);
}

TEST_F(BodyTest, CharacterJointSwingsWithinItsLimit) {
  // A rod of 1 m hanging off the world at the origin by one end, starting level.
  Object* arm = eng.CreateObject("arm");
  arm->SetLocalPosition({0.5f, 5, 0});
  arm->AddComponent<BoxCollider>()->size = {1, 0.1f, 0.1f};
  arm->AddComponent<Rigidbody>();
  auto* j = arm->AddComponent<CharacterJoint>();
  j->anchor = {-0.5f, 0, 0};
  j->swing1Limit = j->swing2Limit = 40;
  float deepest = 0;
  for (int i = 0; i < 100; ++i) {
    Steps(1);
    Vec3 d = arm->TransformPoint({0.5f, 0, 0}) - Vec3{0, 5, 0};
    EXPECT_NEAR(d.Length(), 1.0f, 0.02f);  // the end stays on its circle
    deepest = std::max(deepest, std::asin(std::clamp(-d.y, -1.0f, 1.0f)) * kRad2Deg);
  }
  EXPECT_GT(deepest, 30.0f);  // it swung down ...
  EXPECT_LT(deepest, 45.0f);  // ... and the limit stopped it
}

TEST_F(BodyTest, MovingAStaticColliderMovesItForQueries) {
  ground->SetLocalPosition({0, -20, 0});
  Steps(1);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, -1, 0}, 100, &hit));
  EXPECT_NEAR(hit.distance, 19.5f, 1e-3f);
}

TEST_F(BodyTest, BoundsFollowShapeAndScale) {
  Object* crate = Box("crate", {2, 3, 4}, {1, 2, 3});
  crate->SetLocalScale({2, 1, 1});
  auto* c = crate->GetComponent<BoxCollider>();
  c->center = {0.5f, 0, 0};
  Steps(1);
  Bounds b = c->Bounds();
  EXPECT_NEAR(b.center.x, 3.0f, 1e-3f);
  EXPECT_NEAR(b.center.y, 3.0f, 1e-3f);
  EXPECT_NEAR(b.extents.x, 1.0f, 1e-3f);
  EXPECT_NEAR(b.extents.y, 1.0f, 1e-3f);
  EXPECT_NEAR(b.extents.z, 1.5f, 1e-3f);
}

}  // namespace
}  // namespace physics_test
