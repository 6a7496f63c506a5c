// Driving a level: the train's real speed follows the throttle. Once the brake has brought the
// throttle to 0 (and the display to 0 km/h) the train stops within moments, not after seconds
// of the world still rushing by; pulling away, it reaches the throttle's speed soon too.
#include <gtest/gtest.h>

#include "content/Content.h"
#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/store/Prefs.h"
#include "engine/store/Store.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/level/GameManager.h"
#include "game/state/GameData.h"
#include "packages/track/Cart.h"
#include "packages/track/TrackSystem.h"
#include "packages/tween/TweenSystem.h"
#include "tests/content/SceneFixture.h"

namespace {

using namespace engine;
using game::GameData;

struct TrainFeelTest : scenetest::SceneFixture {
  const double dt = 1.0 / 60;

  void Load(int level) {
    GameData::SetLevel(level);
    GameData::SetCurrentTrainNo(1);
    GameData::SetTrainSpeed(1, 140);
    ASSERT_TRUE(LoadScene("InGame", content::RegisterInGame));
  }
  Slider* Throttle() { return At("Canvas/HUD/speedSlider")->GetComponent<Slider>(); }
  track::Cart* Train() { return At("Train")->GetComponent<track::Cart>(); }
};

TEST_F(TrainFeelTest, BrakingToZeroStopsTheTrainWithinMoments) {
  Load(2);
  Run(1);
  Throttle()->SetValue(20);  // the top of the throttle
  // Pulling away: close to the throttle's speed within four seconds.
  Run(4);
  EXPECT_GT(Train()->Speed(), 0.95f * 20);
  Run(2);
  ASSERT_NEAR(Train()->Speed(), 20, 0.01f);

  EventSystem* es = EventSystem::Current();
  std::string why;
  ASSERT_TRUE(es->Press(At("Canvas/HUD/brakeButton"), &why)) << why;
  int frames = 0;
  while (Throttle()->Value() > 0 && frames++ < 600) eng->Step(dt);
  ASSERT_EQ(Throttle()->Value(), 0);
  ASSERT_TRUE(es->Release(At("Canvas/HUD/brakeButton"), &why)) << why;
  eng->Step(dt);
  EXPECT_EQ(At("Canvas/HUD/speedText")->GetComponent<Text>()->text, "0");

  // From here the display reads 0 km/h: the train must come to rest within two seconds and a
  // few train lengths.
  float from = Train()->DistanceOnTrack();
  track::TrackPiece* piece = Train()->CurrentTrack();
  Run(2);
  EXPECT_LT(Train()->Speed(), 0.3f);
  if (Train()->CurrentTrack() == piece) {
    EXPECT_LT(Train()->DistanceOnTrack() - from, 25);
  }
  Run(1);
  EXPECT_EQ(Train()->Speed(), 0);
}

// The display shows km/h per step by locomotive; the train's real speed for a reading is the
// same whichever locomotive pulls it, so a posted limit and a level's countdown mean the same
// for all of them. A store with no top speed shows 0 km/h and runs at the first one's pace.
TEST_F(TrainFeelTest, EveryLocomotiveRunsAtTheSpeedItsDisplayShows) {
  struct Case {
    int topSpeed;  // km/h; a twentieth of it is the km/h per throttle step
    float throttle;
    const char* shown;
    float metresPerSecond;
  };
  for (Case c : {Case{140, 8, "56", 8}, Case{280, 4, "56", 8}, Case{200, 8, "80", 80 / 7.0f},
                 Case{6, 8, "0", 8}}) {
    SCOPED_TRACE(c.topSpeed);
    TearDown();
    SetUp();
    GameData::SetLevel(2);
    GameData::SetCurrentTrainNo(1);
    GameData::SetTrainSpeed(1, c.topSpeed);
    ASSERT_TRUE(LoadScene("InGame", content::RegisterInGame));
    Run(1);
    Throttle()->SetValue(c.throttle);
    Run(8);
    EXPECT_EQ(At("Canvas/HUD/speedText")->GetComponent<Text>()->text, c.shown);
    EXPECT_NEAR(Train()->Speed(), c.metresPerSecond, 0.01f);
  }
}

}  // namespace
