// Display models turning under the finger: the touch area's drag reading, the controller that
// feeds it on, and the rotation controller's smoothing, limits and full-turn reset.
#include <cmath>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "game/world/InputControllerMobile.h"
#include "game/world/RotationController.h"
#include "packages/touch/TouchArea.h"
#include "tests/game/frontend/MenuFixture.h"

namespace fronttest {
namespace {

using game::InputControllerMobile;
using game::RotationController;

struct RotationTest : MenuFixture {
  Object* model = nullptr;
  RotationController* rc = nullptr;
  void SetUp() override {
    MenuFixture::SetUp();
    // Nothing on screen: the touch area must not be covered by a widget.
    Engine::RegisterScene("EmptyStage", [](Scene&) {});
    Load("EmptyStage");
    model = eng->ActiveScene().CreateObject("model");
    model->SetLocalEulerAngles({0, 30, 0});
    rc = model->AddComponent<RotationController>();
    eng->Step(kDt);
  }
  void TearDown() override {
    Time::SetScale(1);
    MenuFixture::TearDown();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) eng->Step(kDt);
  }
  void OpenLimits() {
    rc->clamXMin = -360;
    rc->clamXMax = 360;
    rc->clamYMin = -60;
    rc->clamYMax = 60;
  }
};

TEST_F(RotationTest, FirstStageLimitsAtZeroHoldTheTurnAndSnapTheTilt) {
  for (float y : {0.5f, -0.5f}) {
    rc->rotationX = rc->rotationXtemp = rc->rotationY = rc->rotationYtemp = 0;
    rc->Aim({2, y});
    Frames(1);
    EXPECT_FLOAT_EQ(rc->rotationX, 0);
    EXPECT_FLOAT_EQ(rc->rotationY, y > 0 ? 60 : -60);
    EXPECT_FLOAT_EQ(rc->rotationYtemp, y > 0 ? 60 : -60);
  }
}

TEST_F(RotationTest, SmoothingClosesAThirdOfTheGapPerFrameAndStandsStillWithTimeStopped) {
  OpenLimits();
  rc->Aim({1, 0});
  Frames(1);
  rc->Aim({0, 0});
  EXPECT_FLOAT_EQ(rc->rotationXtemp, 15);
  EXPECT_FLOAT_EQ(rc->rotationX, 5);
  Frames(1);
  EXPECT_NEAR(rc->rotationX, 5 + 10.0f / 3, 1e-4);
  Time::SetScale(0);
  float held = rc->rotationX;
  Frames(10);
  EXPECT_FLOAT_EQ(rc->rotationX, held);
  Time::SetScale(1);
  // Released, the smoothed angle settles on the last target.
  Frames(120);
  EXPECT_NEAR(rc->rotationX, 15, 1e-3);
  EXPECT_FLOAT_EQ(rc->rotationXtemp, 15);
  Quat expected = Quat::Euler({0, 30, 0}) * Quat::AngleAxis(15, Vec3::Up());
  Vec3 f = model->LocalRotation() * Vec3{0, 0, 1}, e = expected * Vec3{0, 0, 1};
  EXPECT_NEAR((f - e).Length(), 0, 1e-3);
}

TEST_F(RotationTest, AFullTurnEitherWayResetsToTheStartingHeading) {
  OpenLimits();
  rc->clamXMin = -800;
  rc->clamXMax = 800;
  rc->sensitivityX = 1200;
  for (float dir : {1.0f, -1.0f}) {
    rc->Aim({dir, 0});
    Frames(1);
    EXPECT_FLOAT_EQ(rc->rotationX, 0) << dir;
    EXPECT_FLOAT_EQ(rc->rotationXtemp, 0) << dir;
    rc->Aim({0, 0});
  }
}

TEST_F(RotationTest, AFingerDraggedAcrossTheAreaTurnsTheModel) {
  OpenLimits();
  Object* aim = eng->ActiveScene().CreateObject("touchAim");
  auto* area = aim->AddComponent<touch::TouchArea>();
  area->area = {0.25f, 0.25f, 0.5f, 0.5f};
  auto* input = model->AddComponent<InputControllerMobile>();
  input->touchAim = area;
  eng->Step(kDt);
  ASSERT_TRUE(input->RController);

  struct Drag {
    Vec2 from, step;
    bool turns;
  };
  // Inside the area a drag to the right turns; one that starts outside it does nothing.
  for (Drag d : {Drag{{640, 360}, {40, 0}, true}, {{50, 50}, {40, 0}, false}}) {
    rc->rotationX = rc->rotationXtemp = 0;
    Input::FeedPointer(d.from);
    Input::FeedMouseButton(0, true);
    eng->Step(kDt);
    Input::FeedPointer(d.from + d.step);
    eng->Step(kDt);
    eng->Step(kDt);  // the controller may read the area before the area's own frame
    if (d.turns) EXPECT_GT(rc->rotationXtemp, 0);
    else EXPECT_NEAR(rc->rotationXtemp, 0, 1e-3);
    Input::FeedMouseButton(0, false);
    Frames(120);
    // The smoothed reading halves every frame after the move: 40 px x 0.05 x (1/2 + 1/4 + ...)
    // units of aim, 15 degrees each, and the turn settles on that target.
    EXPECT_NEAR(rc->rotationXtemp, d.turns ? 30 : 0, 1e-3);
    EXPECT_NEAR(rc->rotationX, rc->rotationXtemp, 1e-3);
    EXPECT_LT(area->GetTouchDirection().Length(), 1e-6f);
  }
  // Dragging upwards on the screen tilts the model up (the area reports y downwards).
  rc->rotationY = rc->rotationYtemp = 0;
  Input::FeedPointer({640, 360});
  Input::FeedMouseButton(0, true);
  eng->Step(kDt);
  Vec2 raw = area->GetTouchDirection(false);
  Input::FeedPointer({640, 380});
  eng->Step(kDt);
  EXPECT_FLOAT_EQ(raw.y, 0);
  EXPECT_FLOAT_EQ(area->GetTouchDirection(false).y, -20);
  eng->Step(kDt);
  EXPECT_GT(rc->rotationYtemp, 0);
  Input::FeedMouseButton(0, false);
  eng->Step(kDt);
}

}  // namespace
}  // namespace fronttest
