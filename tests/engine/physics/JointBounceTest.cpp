// Character joints: a rod swinging into its limit stops there by default and springs back from
// it when the limit bounces; moving a joined body's centre of mass leaves the joint holding the
// same points.
#include <algorithm>
#include <cmath>

#include "engine/physics/CharacterJoint.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

struct JointBounceTest : PhysicsFixture {
  // A 1-m rod hinged at its left end at (x, 5, 0), starting level, free to swing 30 degrees.
  Object* Rod(float x, float bounce) {
    Object* arm = eng.CreateObject("arm");
    arm->SetLocalPosition({x + 0.5f, 5, 0});
    arm->AddComponent<BoxCollider>()->size = {1, 0.1f, 0.1f};
    arm->AddComponent<Rigidbody>()->angularDrag = 0;
    auto* j = arm->AddComponent<CharacterJoint>();
    j->anchor = {-0.5f, 0, 0};
    j->swing1Limit = j->swing2Limit = 30;
    j->limitBounciness = bounce;
    return arm;
  }
  static float Droop(Object* arm, float x) {
    Vec3 d = arm->TransformPoint({0.5f, 0, 0}) - Vec3{x, 5, 0};
    return std::asin(std::clamp(-d.y, -1.0f, 1.0f)) * kRad2Deg;
  }
};

TEST_F(JointBounceTest, BouncyLimitThrowsTheRodBackDeadLimitHoldsIt) {
  Object* dead = Rod(0, 0);
  Object* bouncy = Rod(10, 1);
  float deepest[2] = {0, 0}, rebound[2] = {0, 0};
  for (int i = 0; i < 60; ++i) {
    Steps(1);
    float a[2] = {Droop(dead, 0), Droop(bouncy, 10)};
    for (int k = 0; k < 2; ++k) {
      deepest[k] = std::max(deepest[k], a[k]);
      if (deepest[k] > 25) rebound[k] = std::max(rebound[k], deepest[k] - a[k]);
    }
  }
  EXPECT_GT(deepest[0], 25.0f);
  EXPECT_LT(deepest[0], 35.0f);
  EXPECT_GT(deepest[1], 25.0f);
  EXPECT_LT(deepest[1], 35.0f) << "bouncing does not loosen the limit";
  EXPECT_LT(rebound[0], 4.0f);
  EXPECT_GT(rebound[1], 10.0f);
}

TEST_F(JointBounceTest, MovingTheCentreOfMassOfAJoinedBodyKeepsTheJointWhereItWas) {
  // A weightless block hung under a body that rests on the ground, joined stiffly.
  Box("ground", {0, -0.5f, 0}, {20, 1, 20});
  Object* base = Box("base", {0, 0.5f, 0}, {2, 1, 2});
  Rigidbody* rb = base->AddComponent<Rigidbody>();
  rb->mass = 100;
  Object* rider = Box("rider", {0, 1.5f, 0}, {1, 0.5f, 1});
  Rigidbody* rr = rider->AddComponent<Rigidbody>();
  rr->useGravity = false;
  auto* j = rider->AddComponent<CharacterJoint>();
  j->connectedBody = rb;
  j->lowTwistLimit = j->highTwistLimit = 0;
  j->swing1Limit = j->swing2Limit = 0;
  Steps(20);
  Vec3 before = rider->Position() - base->Position();
  rb->centerOfMass = {0, -3, 0};
  rr->centerOfMass = {0, 0.5f, 0};
  Steps(30);
  Vec3 after = rider->Position() - base->Position();
  EXPECT_NEAR(Distance(before, after), 0, 0.02f);
  EXPECT_NEAR(base->Position().y, 0.5f, 0.05f) << "the base stays put on the ground";
}

}  // namespace
}  // namespace physics_test
