// The demo car: how it is assembled from a body and four wheels, how it drives on a flat plane
// and in the air, how it rights itself after a roll, its lights and its speed boost.
#include <cmath>

#include "engine/physics/CharacterJoint.h"
#include "engine/physics/SphereCollider.h"
#include "tests/game/demo/DemoFixture.h"

namespace demotest {
namespace {

// Builds cars in a live physics scene and checks what the controller makes of them and how they
// move. A test lays the ground if it needs one, builds a car, holds keys, advances time by frames
// or seconds and then reads the controller's public state, its rigid body and its wheels. Order
// matters: speeds, wheel counts and timers are results of the steps already run, so a changed
// velocity or key shows only after the next frames. Two rules, the wheel diameter and the
// permission to drive, are static functions and are tested from tables without a scene.
struct VehicleTest : DemoFixture {};

TEST(VehicleWheelDiameter, TakesTheSharedExtentOrElseTheLargest) {
  // Two extents that agree are taken as the round face, and the odd one out is the width. With (1,
  // 2, 3) no pair agrees, so the result falls back to the largest, 3. When all three agree, it
  // makes no difference which pair is found first.
  struct Case {
    Vec3 size;
    float diameter;
  } cases[] = {
      {{0.3f, 0.8f, 0.8f}, 0.8f},  // a disc on its side: y and z agree
      {{0.8f, 0.3f, 0.8f}, 0.8f},  // lying flat: x and z agree
      {{0.8f, 0.8f, 0.3f}, 0.8f},  // facing forward: x and y agree
      {{1.0f, 2.0f, 3.0f}, 3.0f},  // nothing agrees: the largest
      {{0.5f, 0.5f, 0.5f}, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size.x << " " << c.size.y << " " << c.size.z);
    EXPECT_FLOAT_EQ(vehicleController::WheelDiameter(c.size), c.diameter);
  }
}

TEST_F(VehicleTest, AssemblyBuildsTheNamedObjectsCollidersBodiesAndJoint) {
  Ground();
  vehicleController* vc = Car({0, 0, 10});
  Object* root = vc->gameObject;
  // The root moved to the mean of the wheels.
  EXPECT_NEAR(root->Position().y, 0.4f, 1e-4f);
  // The wheels stand at z 8.75 and 11.25, whose mean is 10, so the move to the wheels' mean
  // changes the height but not where the car stands on the plane.
  EXPECT_NEAR(root->Position().z, 10.0f, 1e-4f);

  Object* phys = eng->Find("Vehicle physics");
  Object* wheels = eng->Find("Vehicle wheels");
  Object* sus = eng->Find("Vehicle suspension");
  // These must stop the test rather than just report, because the pointers are dereferenced
  // further down.
  ASSERT_NE(phys, nullptr);
  ASSERT_NE(wheels, nullptr);
  ASSERT_NE(sus, nullptr);
  EXPECT_EQ(vc->vehicleBody->Parent(), root);

  // The positions follow from the car at z = 10: half the 2.5 wheelbase gives 10 - 1.25 = 8.75 and
  // 10 + 1.25 = 11.25, and half the 1.7 track gives x = -0.85 and 0.85.
  struct Corner {
    const char* collider;
    const char* visual;
    Vec3 at;
    bool front;
  } corners[] = {
      {"colLB", "wheelLeftBack", {-0.85f, 0.4f, 8.75f}, false},
      {"colLF", "wheelLeftFront", {-0.85f, 0.4f, 11.25f}, true},
      {"colRB", "wheelRightBack", {0.85f, 0.4f, 8.75f}, false},
      {"colRF", "wheelRightFront", {0.85f, 0.4f, 11.25f}, true},
  };
  for (const Corner& c : corners) {
    SCOPED_TRACE(c.collider);
    // Looking up by name works here because the scene holds a single car. Tests with two cars
    // reach the wheels through the controller instead, since both cars would carry the same names.
    Object* col = eng->Find(c.collider);
    ASSERT_NE(col, nullptr);
    EXPECT_EQ(col->Parent(), phys);
    auto* sphere = col->GetComponent<SphereCollider>();
    ASSERT_NE(sphere, nullptr);
    EXPECT_NEAR(sphere->radius, 0.4f, 1e-4f);  // a 0.8 m cylinder
    EXPECT_NEAR(sphere->friction, vc->tirePhysicsMat.friction, 1e-6f);
    EXPECT_NEAR(Distance(col->Position(), c.at), 0.0f, 1e-3f);
    auto* w = col->GetComponent<vehicleWheel>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->vehicle.Get(), vc);
    EXPECT_EQ(w->IsFront(), c.front);
    EXPECT_EQ(w->visualWheel->name, c.visual);
    // Front wheels steer on a pivot; all ride on the wheels object.
    Object* holder = w->visualWheel->Parent();
    // Index 3 is the side letter: in "colLF" the prefix takes 0 to 2 and 'L' follows. Back wheels
    // have no pivot and hang directly on the wheels object.
    EXPECT_EQ(holder->name, c.front ? (c.collider[3] == 'L' ? "turnLF" : "turnRF") : "Vehicle wheels");
    if (c.front) {
      EXPECT_EQ(holder->Parent(), wheels);
    }
  }

  Rigidbody* rb = phys->GetComponent<Rigidbody>();
  Rigidbody* sb = sus->GetComponent<Rigidbody>();
  ASSERT_NE(rb, nullptr);
  ASSERT_NE(sb, nullptr);
  EXPECT_FLOAT_EQ(rb->mass, 100);
  EXPECT_FLOAT_EQ(rb->angularDrag, 5);
  EXPECT_EQ(rb->collisionDetectionMode, CollisionDetectionMode::ContinuousDynamic);
  EXPECT_FLOAT_EQ(sb->mass, 10);
  EXPECT_FLOAT_EQ(sb->drag, 1);
  EXPECT_FLOAT_EQ(sb->angularDrag, 2);
  EXPECT_FALSE(sb->useGravity);
  EXPECT_EQ(sb->collisionDetectionMode, CollisionDetectionMode::ContinuousDynamic);
  // r = 0.4: centres of mass at 1.5 r and 0.5 r up.
  EXPECT_NEAR(sb->centerOfMass.Get().y, 0.6f, 1e-5f);
  EXPECT_NEAR(rb->centerOfMass.Get().y, 0.2f, 1e-5f);
  EXPECT_NEAR(vc->defaultCenterOfMass.y, 0.2f, 1e-5f);

  auto* j = sus->GetComponent<CharacterJoint>();
  ASSERT_NE(j, nullptr);
  // The joint sits on the suspension object and points at the main body, so of the two it is the
  // lighter body, 10 against 100, that carries the joint's settings.
  EXPECT_EQ(j->connectedBody.Get(), rb);
  EXPECT_EQ(j->axis, (Vec3{1, 0, 0}));
  EXPECT_EQ(j->secondaryAxis, (Vec3{1, 0, 0}));
  EXPECT_FALSE(j->enablePreprocessing);
  EXPECT_TRUE(j->enableProjection);
  EXPECT_FLOAT_EQ(j->twistLimitSpring.spring, 6000);
  EXPECT_FLOAT_EQ(j->twistLimitSpring.damper, 0.4f);
  EXPECT_FLOAT_EQ(j->swingLimitSpring.spring, 6000);
  EXPECT_FLOAT_EQ(j->lowTwistLimit, -0.4f);
  EXPECT_FLOAT_EQ(j->highTwistLimit, 0.4f);
  EXPECT_FLOAT_EQ(j->swing1Limit, 0);
  EXPECT_FLOAT_EQ(j->swing2Limit, 0.4f);
  EXPECT_FLOAT_EQ(j->limitBounciness, 1);

  // Track t = 1.7, wheelbase w = 2.5, r = 0.4.
  Object* cs = eng->Find("colSuspension");
  Object* cb = eng->Find("colBody");
  ASSERT_NE(cs, nullptr);
  ASSERT_NE(cb, nullptr);
  EXPECT_EQ(cs->Parent(), sus);
  EXPECT_EQ(cb->Parent(), phys);
  auto* bs = cs->GetComponent<BoxCollider>();
  auto* bb = cb->GetComponent<BoxCollider>();
  // With the figures above, 1.3 is t - r, 0.2 is r / 2 and 3.3 is w + 2r. The body box has the
  // same width and height and differs only in its length, which is w alone.
  EXPECT_NEAR(Distance(bs->size, {1.3f, 0.2f, 3.3f}), 0, 1e-4f);
  EXPECT_NEAR(Distance(bb->size, {1.3f, 0.2f, 2.5f}), 0, 1e-4f);
  EXPECT_NEAR(Distance(bs->center, {0, 0.4f, 0}), 0, 1e-5f);
  EXPECT_NEAR(Distance(bb->center, {0, 0.4f, 0}), 0, 1e-5f);
  EXPECT_NEAR(bb->friction, vc->bodyPhysicsMat.friction, 1e-6f);
}

TEST_F(VehicleTest, ScaledWheelModelGivesAScaledRadiusAndTheCarKeepsItsHeading) {
  Ground();
  // A wheel model whose mesh hangs on a child scaled by 1.5: the radius follows the child.
  eng->BeginBatch();
  Object* root = eng->CreateObject("Vehicle");
  root->SetLocalRotation(Quat::Euler(0, 90, 0));
  // The controller is added before the body and wheels exist. The batch stays open until all five
  // references are set, and the assembled objects are looked up only after it is closed.
  auto* vc = root->AddComponent<vehicleController>();
  Object* body = eng->CreateObject("vehicleBody", root);
  body->AddComponent<MeshRenderer>()->mesh = MeshGen::Box({1.7f, 0.6f, 3.6f});
  auto wheel = [&](const char* name, Vec3 p) {
    Object* w = eng->CreateObject(name, root);
    w->SetLocalPosition(p);
    Object* model = eng->CreateObject("tyre", w);
    model->SetLocalScale({1.5f, 1.5f, 1.5f});
    // Laying the cylinder over makes its round face look sideways, so y and z are the extents that
    // agree and the width along x is left out of the diameter.
    model->SetLocalEulerAngles({0, 0, 90});
    model->AddComponent<MeshRenderer>()->mesh = MeshGen::Cylinder(0.4f, 0.3f, 12);
    return w;
  };
  vc->wheelLeftFront = wheel("wheelLeftFront", {-0.85f, 0.6f, 1.25f});
  vc->wheelRightFront = wheel("wheelRightFront", {0.85f, 0.6f, 1.25f});
  vc->wheelLeftBack = wheel("wheelLeftBack", {-0.85f, 0.6f, -1.25f});
  vc->wheelRightBack = wheel("wheelRightBack", {0.85f, 0.6f, -1.25f});
  vc->vehicleBody = body;
  eng->EndBatch();
  auto* sphere = eng->Find("colRF")->GetComponent<SphereCollider>();
  // The mesh is 0.8 across and 0.8 * 1.5 = 1.2, half of which is 0.6. The wheel object itself is
  // unscaled, so reading the scale there would give 0.4.
  EXPECT_NEAR(sphere->radius, 0.6f, 1e-4f);
  // Turned a quarter to the right: the right-front wheel is at -z, +x in world.
  EXPECT_NEAR(Distance(eng->Find("colRF")->Position(), {1.25f, 0.6f, -0.85f}), 0, 1e-3f);
  // A yaw of 90 degrees takes local (x, y, z) to (z, y, -x): (0.85, 0.6, 1.25) becomes (1.25, 0.6,
  // -0.85), and forward goes from +z to +x. A cosine of 0.999 leaves about 2.5 degrees of play.
  EXPECT_GT(Dot(eng->Find("Vehicle physics")->Forward(), {1, 0, 0}), 0.999f);
}

TEST_F(VehicleTest, ModelWithoutFourWheelMeshesIsLoggedAndLeftAlone) {
  eng->BeginBatch();
  Object* root = eng->CreateObject("Vehicle");
  // No body or wheel reference is set, so there is nothing to measure. The controller must then
  // create no physics object and still survive its updates.
  root->AddComponent<vehicleController>();
  eng->EndBatch();
  EXPECT_EQ(eng->Find("Vehicle physics"), nullptr);
  Frames(5);  // nothing to drive, nothing breaks
}

TEST(VehicleDriveRule, ThrottleNeedsTheRightWheelsDownUnlessJustAirborne) {
  // A throttle above zero asks for front wheels on the ground; zero or below asks for back wheels.
  // Air time under 0.6 s permits driving whatever the counts are, and the bound is strict: 0.59
  // drives and 0.6 does not. The rows at 0.7 are past that grace, so there the wheel counts alone
  // decide.
  struct Case {
    float throttle;
    int front, back;
    float air;
    bool drives;
  } cases[] = {
      {1, 2, 0, 0, true},     // forward on the front wheels
      {1, 0, 2, 0.7f, false},  // forward on the back wheels only
      {-1, 0, 2, 0.7f, true},  // reverse on the back wheels
      {-1, 2, 0, 0.7f, false},
      {0, 0, 1, 0.7f, true},   // no throttle counts with reverse
      {1, 0, 0, 0.59f, true},  // just left the ground
      {1, 0, 0, 0.6f, false},
      {-1, 0, 0, 0.2f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.throttle << " f" << c.front << " b" << c.back << " air " << c.air);
    EXPECT_EQ(vehicleController::CanDrive(c.throttle, c.front, c.back, c.air), c.drives);
  }
}

TEST_F(VehicleTest, OnFlatGroundUpDrivesForwardAndDownReversesWithAllWheelsDown) {
  Ground();
  vehicleController* vc = Car();
  // The car needs a moment to settle on its suspension before the wheel counts mean anything, and
  // the starting z is read only after that.
  Seconds(0.5f);
  EXPECT_EQ(vc->wheelsDown, 4);
  EXPECT_EQ(vc->frontWheelsDown, 2);
  EXPECT_EQ(vc->backWheelsDown, 2);
  EXPECT_FLOAT_EQ(vc->airTime, 0);
  Object* phys = vc->physicsObj.Get();
  float z0 = phys->Position().z;
  Hold(KeyCode::Up, true);
  Seconds(2);
  EXPECT_GT(vc->forwardSpeed, 5.0f);
  EXPECT_LT(std::fabs(vc->sidewaysSpeed), 0.5f);
  EXPECT_GT(phys->Position().z - z0, 5.0f);
  EXPECT_EQ(vc->wheelsDown, 4) << "downforce keeps it on the ground";
  // The root and the wheels object follow the body.
  EXPECT_LT(Distance(vc->gameObject->Position(), phys->Position()), 1.0f);
  // Up is released before S goes down, so the two keys never pull against each other.
  Hold(KeyCode::Up, false);
  Hold(KeyCode::S, true);
  // Four seconds have to cover both the braking from more than 5 down to zero and the run-up in
  // reverse.
  Seconds(4);
  EXPECT_LT(vc->forwardSpeed, -1.0f) << "braking through zero into reverse";
  Hold(KeyCode::S, false);
}

TEST_F(VehicleTest, TyreGripKillsASidewaysSlide) {
  Ground();
  vehicleController* gripping = Car({0, 0, 0});
  // The cars stand 20 apart, and a slide at 6 for half a second covers at most 3, so they cannot
  // touch. Grip is the only setting that differs.
  vehicleController* slick = Car({20, 0, 0});
  slick->tireGrip = 0;
  Seconds(0.5f);
  // Both cars face +z, so a velocity along +x is purely sideways.
  for (auto* vc : {gripping, slick}) vc->rbody->SetVelocity({6, 0, 0});
  // One frame lets the controller refresh its sideways speed from the velocity just set. The check
  // after it proves that the slide really began; without it a car that never slid would pass.
  Frames(1);
  ASSERT_GT(gripping->sidewaysSpeed, 5.0f);
  Seconds(0.5f);
  EXPECT_LT(std::fabs(gripping->sidewaysSpeed), 1.0f);
  // The slick car loses some speed too, so the bound is relative: if the gripping car still slides
  // at 0.5, the slick one must be above 2 * 0.5 + 1 = 2.
  EXPECT_GT(slick->sidewaysSpeed, 2 * std::fabs(gripping->sidewaysSpeed) + 1);
}

TEST_F(VehicleTest, InTheAirDriveStopsAfterSixTenthsAndGravityTriples) {
  vehicleController* vc = Car({0, 200, 0});  // no ground at all
  Rigidbody* rb = vc->rbody.Get();
  Hold(KeyCode::Up, true);
  // At 0.4 s the car is airborne but still inside the 0.6 s in which the throttle works.
  Seconds(0.4f);
  EXPECT_EQ(vc->wheelsDown, 0);
  EXPECT_NEAR(vc->airTime, 0.4f, 0.03f);
  EXPECT_NEAR(vc->unstableTime, 0.4f, 0.03f);
  float fwd1 = rb->Velocity().z;
  EXPECT_GT(fwd1, 1.0f) << "the throttle still pushes just after take-off";
  float vy1 = rb->Velocity().y;
  Seconds(0.2f);
  float vy2 = rb->Velocity().y;
  // Gravity plus twice gravity more, once grip and downforce are off; the suspension body
  // rides along without gravity of its own, so the whole falls at 300 / 110 g.
  EXPECT_NEAR((vy1 - vy2) / 0.2f, 9.81f * 300 / 110, 1.5f);
  // This brings the air time to about 0.7 s, so the drive has already ended when the reference
  // speed is taken.
  Seconds(0.1f);
  float fwd2 = rb->Velocity().z;
  Seconds(0.5f);
  // Only the suspension's drag acts along the way now.
  EXPECT_LT(rb->Velocity().z, fwd2) << "no drive after 0.6 s in the air";
  // The suspension has drag 1 but only 10 of the 110 mass, so the whole slows by roughly 1/11 per
  // second, about 4.5 % in this half second. A loss above 0.6 would mean that something else is
  // braking.
  EXPECT_GT(rb->Velocity().z, fwd2 - 0.6f);
  Hold(KeyCode::Up, false);
}

TEST_F(VehicleTest, WheelsHangDownInTheAirAndSitUpOnTheGround) {
  Ground();
  // From a height of 100 this car is still far above the ground after the one second of the test,
  // while the other has long settled.
  vehicleController* flying = Car({0, 100, 0});
  vehicleController* parked = Car({10, 0, 0});
  Seconds(1);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    vehicleWheel* up = flying->wheels[i].Get();
    vehicleWheel* down = parked->wheels[i].Get();
    EXPECT_FALSE(up->touching);
    EXPECT_NEAR(up->hang, flying->wheelHangDistance, 0.01f);
    EXPECT_TRUE(down->touching);
    EXPECT_LT(down->hang, 0.05f);
    // The visual wheel (or its steering pivot) drops by the hang below the body.
    Object* v = up->visualWheel.Get();
    // A front wheel's visual hangs under its steering pivot, and it is the pivot that moves up and
    // down. A back wheel has no pivot and moves itself.
    Object* holder = up->IsFront() ? v->Parent() : v;
    EXPECT_NEAR(holder->LocalPosition().y, up->restLocalPosition.y - up->hang, 1e-4f);
  }
}

TEST_F(VehicleTest, LandingResetsTheAirTimer) {
  Ground();
  vehicleController* vc = Car({0, 3, 0});
  Seconds(0.3f);
  // This shows that the timer was running. Without it the zero expected after landing would also
  // be met by a timer that never counted.
  EXPECT_GT(vc->airTime, 0.2f);
  Seconds(2);
  EXPECT_EQ(vc->wheelsDown, 4);
  EXPECT_FLOAT_EQ(vc->airTime, 0);
  EXPECT_FLOAT_EQ(vc->unstableTime, 0);
}

TEST_F(VehicleTest, OnItsRoofItRightsItself) {
  Ground();
  // At 178 degrees the car is two degrees short of exactly upside down, so it does not come down
  // perfectly symmetrically.
  vehicleController* vc = Car({0, 1.6f, 0}, Quat::Euler(0, 0, 178));
  Seconds(1.5f);
  Object* phys = vc->physicsObj.Get();
  EXPECT_LT(phys->Up().y, 0) << "it landed on its roof";
  EXPECT_TRUE(vc->righting) << "with no wheel down the weight moves low";
  // Balanced on its flat roof the low weight cannot tip it; after 10 s it is set level.
  Seconds(8);
  // About 9.5 s have passed in all, just short of the 10 s limit. The next second crosses it,
  // which brackets the moment the car is set level.
  EXPECT_LT(phys->Up().y, 0);
  Seconds(1);
  EXPECT_GT(phys->Up().y, 0.9f);
  // The car was set level only moments ago and may still be bouncing, so one wheel is allowed to
  // be off the ground.
  EXPECT_GE(vc->wheelsDown, 3);
  EXPECT_FALSE(vc->righting);
  // The low centre of mass belongs to the righting phase only. It must return to the default, or
  // the car would go on driving with the wrong balance.
  EXPECT_NEAR(Distance(vc->rbody->centerOfMass, vc->defaultCenterOfMass), 0, 1e-6f);
}

TEST_F(VehicleTest, RightingCanBeSwitchedOff) {
  Ground();
  vehicleController* vc = Car({0, 1.6f, 0}, Quat::Euler(0, 0, 178));
  vc->autoCorrectRot = false;
  // Twelve seconds is longer than the 10 s after which a car with righting on is set level, so
  // still lying on the roof can only come from the switch.
  Seconds(12);
  EXPECT_LT(vc->physicsObj->Up().y, 0) << "it stays on its roof";
  EXPECT_FALSE(vc->righting);
}

TEST_F(VehicleTest, LTogglesTheHeadlights) {
  Ground();
  vehicleController* vc = Car();
  MeshRenderer* lamp = vc->vehicleBody->AddComponent<MeshRenderer>();
  vc->headlights = lamp;
  vc->headlightsOnMat.color = {1, 1, 0.8f, 1};
  vc->headlightsOffMat.color = {0.2f, 0.2f, 0.2f, 1};
  Frames(1);
  EXPECT_TRUE(vc->headlightsOn);
  // The lights start on, so three presses give off, on and off again.
  for (bool expectOn : {false, true, false}) {
    // The key is down for one frame and up for three. One press must flip the lights exactly once,
    // and the frames after the release must not flip them again.
    Hold(KeyCode::L, true);
    Frames(1);
    Hold(KeyCode::L, false);
    Frames(3);
    EXPECT_EQ(vc->headlightsOn, expectOn);
    EXPECT_EQ(lamp->material.color, expectOn ? vc->headlightsOnMat.color : vc->headlightsOffMat.color);
  }
}

TEST_F(VehicleTest, IndicatorBlinksWhileSteeringAndGoesOutNearDark) {
  Ground();
  vehicleController* vc = Car();
  auto lamp = [&](const char* name) {
    Object* o = eng->CreateObject(name, vc->vehicleBody.Get());
    return o->AddComponent<MeshRenderer>();
  };
  vc->indicatorLEFT = lamp("indicatorLEFT");
  vc->indicatorRIGHT = lamp("indicatorRIGHT");
  vc->indicatorOffMat.color = {0.3f, 0.2f, 0, 1};
  Frames(2);
  Hold(KeyCode::D, true);
  // The start values are the wrong way round on purpose: if the lamp never lights, they stay at 0
  // and 1 and both checks below fail.
  float brightest = 0, darkest = 1;
  for (int i = 0; i < 60; ++i) {
    Frames(1);
    // Frames with the indicator out are skipped, so the low reading must come from the blink
    // itself and not from an unlit lamp.
    if (!vc->indicatorRightOn) continue;
    float g = vc->indicatorRIGHT->material.emission.r;
    brightest = std::max(brightest, g);
    darkest = std::min(darkest, g);
  }
  EXPECT_TRUE(vc->indicatorRightOn);
  EXPECT_FALSE(vc->indicatorLeftOn);
  EXPECT_GT(brightest, 0.9f) << "ping-pong up to white";
  EXPECT_LT(darkest, 0.1f) << "and back down";
  // Swinging over to the left while the right one blinks does not light the left one.
  Hold(KeyCode::D, false);
  Hold(KeyCode::A, true);
  Frames(8);
  // Either lamp alone, or neither, is accepted here; only both together are wrong.
  EXPECT_FALSE(vc->indicatorLeftOn && vc->indicatorRightOn);
  Hold(KeyCode::A, false);
  // An indicator goes out near the dark end of its blink rather than at the moment the key is
  // released, so the test leaves ample time for that.
  Seconds(3);
  EXPECT_FALSE(vc->indicatorRightOn);
  EXPECT_FALSE(vc->indicatorLeftOn);
  EXPECT_EQ(vc->indicatorRIGHT->material.color, vc->indicatorOffMat.color);
}

TEST_F(VehicleTest, BrakeLightsLightWhileBrakingForwardAndGoOutInReverse) {
  Ground();
  vehicleController* vc = Car();
  vc->brakelights = vc->vehicleBody->AddComponent<MeshRenderer>();
  vc->brakelightsOnMat.color = {1, 0, 0, 1};
  vc->brakelightsOffMat.color = {0.3f, 0, 0, 1};
  Hold(KeyCode::Up, true);
  Seconds(1.5f);
  Hold(KeyCode::Up, false);
  EXPECT_FALSE(vc->brakeLightsLit);
  Hold(KeyCode::Down, true);
  // Two frames are enough for the key to be read but far too few to stop the car, so it is still
  // rolling forward with the brake applied.
  Frames(2);
  EXPECT_TRUE(vc->brakeLightsLit);
  EXPECT_EQ(vc->brakelights->material.color, vc->brakelightsOnMat.color);
  Seconds(5);
  // The car must really be moving backwards here; otherwise unlit lamps would say nothing about
  // reversing.
  ASSERT_LT(vc->forwardSpeed, 0);
  EXPECT_FALSE(vc->brakeLightsLit) << "reversing";
  Hold(KeyCode::Down, false);
  Frames(2);
  EXPECT_FALSE(vc->brakeLightsLit);
  EXPECT_EQ(vc->brakelights->material.color, vc->brakelightsOffMat.color);
}

TEST_F(VehicleTest, BoostHoldsFullStrengthHalfASecondThenFadesTenPerSecond) {
  Ground();
  vehicleController* vc = Car();
  eng->BeginBatch();
  Object* trail = eng->CreateObject("fireTrail");
  // The template is inactive and is handed over for both wheels. The copies must be switched on by
  // the boost, which is checked below.
  trail->SetActive(false);
  eng->EndBatch();
  Frames(2);
  vc->hitSpeedBoost(trail, trail);
  // This is about 4.545, so with no key held the throttle reads about 5.545 at full strength.
  const float full = 1000.0f / 220.0f;
  EXPECT_TRUE(vc->boosting);
  EXPECT_FLOAT_EQ(vc->boostStrength, full);
  Object* fireLB = vc->Wheel(WheelCorner::LeftBack)->fireTrail.Get();
  Object* fireRB = vc->Wheel(WheelCorner::RightBack)->fireTrail.Get();
  ASSERT_NE(fireLB, nullptr);
  ASSERT_NE(fireRB, nullptr);
  EXPECT_NE(fireLB, fireRB) << "each back wheel carries its own copy";
  EXPECT_TRUE(fireLB->ActiveSelf());
  EXPECT_EQ(vc->Wheel(WheelCorner::LeftFront)->fireTrail.Get(), nullptr);
  Seconds(0.4f);
  EXPECT_FLOAT_EQ(vc->boostStrength, full);
  EXPECT_NEAR(vc->throttleInput, full + 1, 1e-4f) << "the boost drives with no key held";
  Seconds(0.3f);  // 0.5 s of full strength, then 0.2 s of fading
  // At 0.7 s the strength should be 4.545 - 2 = 2.545. The tolerance of 0.25 equals 0.025 s of
  // fading and absorbs the frame in which the fade begins.
  EXPECT_NEAR(vc->boostStrength, full - 10 * 0.2f, 0.25f);
  EXPECT_TRUE(vc->boosting);
  // That makes 1.0 s in all, just past the 0.5 + 0.45 s that the boost lasts.
  Seconds(0.3f);  // 4.5 units fade in 0.45 s
  EXPECT_FALSE(vc->boosting);
  EXPECT_FLOAT_EQ(vc->throttleInput, 0);
  Seconds(1);
  EXPECT_EQ(vc->Wheel(WheelCorner::LeftBack)->fireTrail.Get(), nullptr) << "the flames shrank away";
}

}  // namespace
}  // namespace demotest
