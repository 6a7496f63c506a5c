// The ghost's figure: it lies under the ground while hidden, climbs out when the ghost wakes and
// swings its arms once it walks, following its animator's flags as they change.
#include <gtest/gtest.h>

#include <algorithm>

#include "content/world/Ghosts.h"
#include "engine/core/Engine.h"
#include "game/world/zombie.h"
#include "tests/content/SceneFixture.h"

namespace {

using namespace engine;

struct GhostFigureTest : scenetest::SceneFixture {
  void SetUp() override {
    SceneFixture::SetUp();
    eng = std::make_unique<Engine>();
    content::InstallSystems(*eng, true);
  }
};

TEST_F(GhostFigureTest, FigureRisesWhenTheGhostWakesAndSwingsItsArmsWhenItWalks) {
  Scene& s = eng->ActiveScene();
  content::GhostKit kit = content::BuildGhostKit(s);
  Object* target = eng->CreateObject("target");
  target->SetPosition({0, 0, 200});
  // As the spawner makes them: a copy of a template, woken whole.
  ASSERT_FALSE(kit.ghosts.empty());
  Object* ghost = Instantiate(kit.ghosts[0]);
  auto* z = ghost->GetComponent<game::zombie>();
  ASSERT_NE(z, nullptr);
  z->targetBrains = target;
  Object* model = ghost->Find("model");
  Object* body = ghost->Find("model/body");
  Object* arm = ghost->Find("model/body/armL");
  ASSERT_TRUE(model && body && arm);
  Run(1);
  EXPECT_EQ(z->behaviour, "hidden");
  EXPECT_FALSE(model->ActiveInHierarchy());

  // Within smell: the ghost wakes and its figure comes up out of the ground over the climb.
  target->SetPosition({0, 0, 30});
  Run(0.1);
  ASSERT_TRUE(model->ActiveInHierarchy());
  EXPECT_LT(body->LocalPosition().y, -1.5f);
  Run(1.6);
  EXPECT_GT(body->LocalPosition().y, -0.1f);
  EXPECT_LT(body->LocalPosition().y, 0.3f);

  // Standing, the arms hang still; stalking, they swing with the stride.
  auto armSwing = [&](double seconds) {
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      eng->Step(1.0 / 60);
      float zDeg = arm->LocalEulerAngles().z;
      lo = std::min(lo, zDeg);
      hi = std::max(hi, zDeg);
    }
    return hi - lo;
  };
  ASSERT_EQ(z->behaviour, "stalking");
  EXPECT_GT(armSwing(1), 10.0f);
  target->SetPosition({0, 0, 400});
  Run(0.1);
  ASSERT_EQ(z->behaviour, "idle");
  Run(1);
  EXPECT_LT(armSwing(1), 1.0f);
}

}  // namespace
