// Screen and world meet through the camera: rays through screen points, points back to the
// screen, and which camera counts as the main one.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/render/RenderFixture.h"

using namespace engine;
using namespace rendertest;

namespace {

struct CameraTest : HeadlessFixture {};

TEST_F(CameraTest, ScreenRaysAndScreenPointsAgree) {
  struct Case {
    Vec3 position, euler;
    float fov;
    ViewportRect rect;
  };
  // The last case gives the camera only part of the screen, from half the width rightwards. The
  // sample point {10, 20} lies left of that viewport, so both conversions must also agree outside
  // the rect.
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 0}, 60, {}},
      {{3, 5, -8}, {25, 40, 0}, 45, {}},
      {{-1, 2, 3}, {-10, 200, 5}, 90, {}},
      {{0, 1, 0}, {0, 0, 0}, 60, {0.5f, 0.25f, 0.5f, 0.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "fov " << c.fov << " yaw " << c.euler.y);
    Camera* cam = MakeCamera(c.position, c.euler)->GetComponent<Camera>();
    cam->fieldOfView = c.fov;
    cam->rect = c.rect;
    for (Vec2 s : {Vec2{320, 180}, Vec2{10, 20}, Vec2{600, 340}, Vec2{400, 250}}) {
      Ray r = cam->ScreenPointToRay(s);
      EXPECT_NEAR(r.direction.Length(), 1, 1e-4f);
      // The distance is arbitrary: every point of a ray falls on one screen point, so the way back
      // must give s at 7.5 units as at any other.
      Vec3 p = r.GetPoint(7.5f);
      Vec3 back = cam->WorldToScreenPoint(p);
      EXPECT_NEAR(back.x, s.x, 0.05f);
      EXPECT_NEAR(back.y, s.y, 0.05f);
      EXPECT_GT(back.z, 0) << "points along the ray are in front";
    }
    // Each case makes its own camera, and this takes it out of use before the next one is made.
    cam->gameObject->SetActive(false);
  }
}

TEST_F(CameraTest, CentreOfTheScreenLooksAlongTheCamerasForward) {
  Object* o = MakeCamera({1, 2, 3}, {30, 60, 0});
  Camera* cam = o->GetComponent<Camera>();
  Ray r = cam->ScreenPointToRay({kWidth / 2.0f, kHeight / 2.0f});
  Vec3 f = o->Forward();
  // Both vectors have unit length, so their dot product is the cosine of the angle between them;
  // 1e-4 allows about 0.8 degrees.
  EXPECT_NEAR(Dot(r.direction, f), 1, 1e-4f);
  // Up on the screen is up for the camera; behind it reads as a negative distance.
  Vec3 above = cam->WorldToScreenPoint(o->Position() + f * 10 + o->Up());
  EXPECT_GT(above.y, kHeight / 2.0f);
  Vec3 right = cam->WorldToScreenPoint(o->Position() + f * 10 + o->Right());
  EXPECT_GT(right.x, kWidth / 2.0f);
  EXPECT_LT(cam->WorldToScreenPoint(o->Position() - f * 10).z, 0);
}

TEST_F(CameraTest, MainIsTheEnabledCameraWithTheHighestDepth) {
  EXPECT_EQ(Camera::Main(), nullptr);
  Camera* a = MakeCamera({0, 0, 0})->GetComponent<Camera>();
  Camera* b = MakeCamera({0, 0, 0})->GetComponent<Camera>();
  // Depth of a stays at its default, so b is tried below it and then above it.
  b->depth = -1;
  EXPECT_EQ(Camera::Main(), a);
  b->depth = 2;
  EXPECT_EQ(Camera::Main(), b);
  b->SetEnabled(false);
  EXPECT_EQ(Camera::Main(), a);
  // Switching off the component took b out; switching off the whole object must do the same for a.
  a->gameObject->SetActive(false);
  EXPECT_EQ(Camera::Main(), nullptr);
  b->SetEnabled(true);
  EXPECT_EQ(Camera::Main(), b);
  eng.Destroy(b->gameObject);
  // The step lets the destruction take effect. Object a still exists but is inactive, so the empty
  // list below also shows that inactive cameras are not listed.
  Step();
  EXPECT_EQ(Camera::Main(), nullptr);
  auto all = Camera::AllCameras();
  EXPECT_TRUE(all.empty());
}

}  // namespace
