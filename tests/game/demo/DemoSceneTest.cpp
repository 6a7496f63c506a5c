// The demo scenes as the program builds them: they load by name, the car drives forward with
// the up arrow held, and running into the snowman on the road bursts it.
#include <gtest/gtest.h>

#include "content/Content.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/EventSystem.h"
#include "game/demo/DemoExplosion.h"
#include "game/demo/baddieSpawner.h"
#include "game/demo/snowman.h"
#include "game/demo/vehicleController.h"

namespace {

using namespace engine;

// Runs whole scenes on the systems that the content module installs. The input state is static and
// outlives the engine, so it is cleared before and after each test, or a held key could reach the
// next one.
struct DemoSceneTest : ::testing::Test {
  std::unique_ptr<Engine> eng;
  void SetUp() override {
    Input::Reset();
    content::RegisterAll();
    eng = std::make_unique<Engine>();
    content::InstallSystems(*eng, true);
  }
  void TearDown() override {
    eng.reset();
    Input::Reset();
  }
  void Seconds(float s) {
    // Adding a half before the cast rounds to the nearest step, so 5 s is 250 steps even if the
    // float division lands just below.
    for (int i = 0; i < static_cast<int>(s / 0.02f + 0.5f); ++i) eng->Step(0.02);
  }
};

TEST_F(DemoSceneTest, HoldingUpDrivesTheCarForwardAndBurstsTheSnowmanOnTheRoad) {
  ASSERT_TRUE(eng->LoadSceneNow("Demo1"));
  Object* car = eng->Find("Vehicle");
  ASSERT_NE(car, nullptr);
  Seconds(0.5f);
  Vec3 start = car->Position();
  auto snowmen = eng->FindObjectsOfType<game::snowman>();
  ASSERT_FALSE(snowmen.empty());
  // Takes the first snowman found as the one in the car's path, so the test depends on the order
  // in which the scene's snowmen are found.
  game::snowman* onRoad = snowmen.front();
  // This has to hold before the drive, because a hidden snowman ignores the car and would not
  // burst.
  EXPECT_FALSE(onRoad->hidden) << "the snowman ahead is seen and near, so it shows itself";
  Input::FeedKey(KeyCode::Up, true);
  Seconds(5);
  Input::FeedKey(KeyCode::Up, false);
  Vec3 moved = car->Position() - start;
  // Over five seconds these bounds mean an average speed between 8 and 50 m/s.
  EXPECT_GT(moved.z, 40.0f);
  EXPECT_LT(moved.z, 250.0f);
  EXPECT_LT(std::fabs(moved.x), 3.0f) << "straight ahead";
  EXPECT_FALSE(onRoad->gameObject->ActiveSelf()) << "driven into, it burst";
}

TEST_F(DemoSceneTest, EveryDemoSceneLoadsWithItsVehicle) {
  for (const char* name : {"Demo1", "Demo2", "Demo3"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(eng->LoadSceneNow(name));
    Seconds(1);
    EXPECT_NE(eng->Find("Vehicle"), nullptr);
    EXPECT_NE(eng->Find("Vehicle physics"), nullptr);
    auto* sp = eng->FindObjectOfType<game::baddieSpawner>();
    ASSERT_NE(sp, nullptr);
    // The spawner has one second, or 50 steps, to fill its area in each scene.
    EXPECT_EQ(sp->population, sp->goalPopulation);
  }
}

}  // namespace
