// The chase camera: its goal along the car's own axes or the world's, the speed-widened field
// of view and its cap, the pinch zoom and the mouse wheel.
#include "game/demo/cam.h"
#include "tests/game/demo/DemoFixture.h"

namespace demotest {
namespace {

using game::cam;

// Sets up a bare car object and a separate camera object that carries the chase component. The car
// has no vehicleController, so its speed counts as zero and only the zoom can move the field of
// view. The pointers stay null until Make runs, so each test calls it first.
struct CamTest : DemoFixture {
  Object* carObj = nullptr;
  cam* chase = nullptr;
  Camera* camera = nullptr;

  // Both objects and the component's settings are completed inside one batch. The camera's 60
  // degrees is the base from which the zoom tests below count.
  void Make(Vec3 carAt, float yaw, bool carAxes) {
    eng->BeginBatch();
    carObj = eng->CreateObject("car");
    carObj->SetLocalPosition(carAt);
    carObj->SetLocalEulerAngles({0, yaw, 0});
    Object* c = eng->CreateObject("Main Camera");
    camera = c->AddComponent<Camera>();
    camera->fieldOfView = 60;
    chase = c->AddComponent<cam>();
    chase->carObj = carObj;
    chase->useCarRotation = carAxes;
    chase->lookAtOffset = {0, 1, 0};
    eng->EndBatch();
  }
};

TEST_F(CamTest, GoalAndLookPointFollowTheCarsAxesOrTheWorlds) {
  struct Case {
    float yaw;
    bool carAxes;
    Vec3 goal, look;
  } cases[] = {
      // followPosition (0, 2, -5) from a car at (10, 0, 5).
      {0, true, {10, 2, 0}, {10, 1, 5}},
      {90, true, {5, 2, 5}, {10, 1, 5}},  // nose along +x: behind is -x
      {180, true, {10, 2, 10}, {10, 1, 5}},
      {90, false, {10, 2, 0}, {10, 1, 5}},
  };
  // The goal is read before a frame runs, so this checks the computed point and not where the
  // camera has got to. At yaw 180 the nose points along -z, so 5 m behind is z = 5 + 5 = 10. In
  // the last row the offset is added unturned, so z = 5 - 5 = 0 in spite of the yaw.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "yaw " << c.yaw << (c.carAxes ? " car axes" : " world axes"));
    Make({10, 0, 5}, c.yaw, c.carAxes);
    EXPECT_NEAR(Distance(chase->Goal(), c.goal), 0, 1e-3f);
    EXPECT_NEAR(Distance(chase->LookPoint(), c.look), 0, 1e-3f);
    eng->Destroy(carObj);
    eng->Destroy(chase->gameObject);
    Frames(1);
  }
}

TEST_F(CamTest, CameraEasesToItsGoalAndLooksAtTheCar) {
  Make({0, 0, 0}, 90, true);
  Frames(1);
  // The car stands still, so the goal is fixed and a change in this distance comes from the camera
  // alone.
  float before = Distance(chase->gameObject->Position(), chase->Goal());
  Frames(2);
  float after = Distance(chase->gameObject->Position(), chase->Goal());
  EXPECT_LT(after, before) << "moving towards the goal";
  EXPECT_GT(after, 0.5f) << "but easing, not jumping";
  Seconds(3);
  EXPECT_LT(Distance(chase->gameObject->Position(), {-5, 2, 0}), 0.05f);
  Vec3 toLook = (chase->LookPoint() - chase->gameObject->Position()).Normalized();
  // A dot product of 0.999 between unit vectors allows about 2.6 degrees of error.
  EXPECT_GT(Dot(chase->gameObject->Forward(), toLook), 0.999f);
}

TEST_F(CamTest, FieldOfViewWidensWithSpeedUpToTheCap) {
  Make({0, 0, 0}, 0, true);
  chase->FieldOfViewEffect = 0.5f;
  struct Case {
    float base, speed, fov;
  } cases[] = {
      {60, 0, 60}, {60, 20, 70}, {60, -10, 55}, {60, 300, 169.9f}, {169.9f, 1, 169.9f},
  };
  // The result is base + speed x 0.5, so 20 gives 70 and reversing at 10 gives 55. A speed of 300
  // would give 210 and is held at 169.9.
  for (const Case& c : cases) EXPECT_FLOAT_EQ(chase->FieldOfViewFor(c.base, c.speed), c.fov);
  Frames(1);
  EXPECT_FLOAT_EQ(chase->baseFieldOfView, 60) << "taken from the camera on the first frame";
  EXPECT_FLOAT_EQ(camera->fieldOfView, 60) << "a car without a controller has no speed";
}

TEST_F(CamTest, PinchingInAndOutChangesTheBaseWithinItsRange) {
  Make({0, 0, 0}, 0, true);
  Frames(1);
  // Start and move are fed in separate frames, so there is an earlier finger distance to compare
  // with. The two frames after the release keep one pinch from running into the next.
  auto pinch = [&](float from, float to) {
    Input::FeedTouch(0, {400 - from / 2, 300}, TouchPhase::Began);
    Input::FeedTouch(1, {400 + from / 2, 300}, TouchPhase::Began);
    Frames(1);
    Input::FeedTouch(0, {400 - to / 2, 300}, TouchPhase::Moved);
    Input::FeedTouch(1, {400 + to / 2, 300}, TouchPhase::Moved);
    Frames(1);
    Input::FeedTouch(0, {400 - to / 2, 300}, TouchPhase::Ended);
    Input::FeedTouch(1, {400 + to / 2, 300}, TouchPhase::Ended);
    Frames(2);
  };
  pinch(100, 140);  // fingers apart: zoom in by 40 x 0.5
  EXPECT_NEAR(chase->baseFieldOfView, 40, 1e-3f);
  EXPECT_NEAR(camera->fieldOfView, 40, 1e-3f);
  // Closing the fingers by 100 adds 100 x 0.5 to the 40 left by the first pinch, which gives 90.
  pinch(200, 100);
  EXPECT_NEAR(chase->baseFieldOfView, 90, 1e-3f);
  pinch(400, 0);  // far past the wide end
  pinch(400, 0);
  EXPECT_FLOAT_EQ(chase->baseFieldOfView, 169.9f);
  // Opening by 600 takes off 300 degrees, more than the whole range, so the base stops at 0.1.
  pinch(0, 600);
  pinch(0, 600);
  EXPECT_FLOAT_EQ(chase->baseFieldOfView, 0.1f);
}

TEST_F(CamTest, MouseWheelZoomsInAwayAndOutTowardsWithinTheRange) {
  Make({0, 0, 0}, 0, true);
  Frames(1);
  // The steps build on each other at 4 degrees a click: 60 - 8 = 52, then 52 + 12 = 64. The zero
  // step shows that an earlier scroll is not applied again.
  struct Step {
    float clicks, base;
  } steps[] = {{2, 52}, {-3, 64}, {0, 64}, {-100, 169.9f}, {100, 0.1f}};
  for (const Step& st : steps) {
    SCOPED_TRACE(st.clicks);
    if (st.clicks != 0) Input::FeedScroll(st.clicks);
    Frames(2);
    EXPECT_NEAR(chase->baseFieldOfView, st.base, 1e-4f);
  }
}

}  // namespace
}  // namespace demotest
