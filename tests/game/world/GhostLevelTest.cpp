// Ghosts in the level scene as the program builds it: the spawner riding on the train, hits on
// the train's named colliders, taps through the world tap, the coin paid on arrival.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/Automation.h"
#include "content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/WorldTap.h"
#include "engine/store/Prefs.h"
#include "engine/store/Store.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/level/GameManager.h"
#include "game/state/GameData.h"
#include "game/world/CreateZombieAround.h"
#include "game/world/TracksLoader.h"
#include "game/world/zombie.h"
#include "tests/content/SceneFixture.h"

namespace {

using namespace engine;
using game::GameData;
using game::GameManager;

struct GhostLevelTest : scenetest::SceneFixture {
  void Load(int level) {
    GameData::SetLevel(level);
    GameData::SetMode(1);
    GameData::SetCurrentTrainNo(1);
    GameData::SetTrainSpeed(1, 140);
    ASSERT_TRUE(LoadScene("InGame"));
  }
  void StartSpawningAndDrive(float throttle) {
    Run(1);
    Object* spawner = At("Train/Ghosts/zombieSpawner");
    ASSERT_NE(spawner, nullptr);
    spawner->SendMessage("SpawnMany");
    At("Canvas/HUD/speedSlider")->GetComponent<Slider>()->SetValue(throttle);
  }
};

// Junction spurs and computer trains' own tracks are dressed like the main line, so the track
// loader of a level that nothing draws finds no meshes anywhere and has nothing to report.
TEST_F(GhostLevelTest, AHeadlessLevelsTrackLoaderFindsEveryPieceBareAndSaysNothing) {
  for (int level : {2, 5, 9}) {
    SCOPED_TRACE(level);
    ClearLog();
    Load(level);
    Run(0.5);
    std::string root = "Levels/Level" + std::string(level < 10 ? "0" : "") + std::to_string(level);
    auto* loader = At(root)->GetComponent<game::TracksLoader>();
    ASSERT_NE(loader, nullptr);
    EXPECT_GT(loader->allTracks.size(), 3u);
    EXPECT_TRUE(loader->currentCointainer.empty());
    EXPECT_FALSE(LogContains("TRACKS:"));
    eng.reset();
  }
}

TEST_F(GhostLevelTest, GhostsLeftAloneHitTheTrainAndEachHitCostsTheSameHealth) {
  Load(2);
  StartSpawningAndDrive(10);
  GameManager* gm = GameManager::instance.Get();
  Image* flash = At("Canvas/HUD/TopBar/healthBar/healthFlash")->GetComponent<Image>();
  AudioSource* hitSound = At("Canvas/HUD/TopBar/healthBar/hitSound")->GetComponent<AudioSource>();
  EXPECT_FLOAT_EQ(flash->color.a, 0);
  float last = gm->currentHealth;
  int hits = 0;
  for (int i = 0; i < 60 * 60; ++i) {
    eng->Step(1.0 / 60);
    if (gm->currentHealth != last) {
      EXPECT_FLOAT_EQ(last - gm->currentHealth, gm->reduceHealthBy);
      last = gm->currentHealth;
      ++hits;
      // The bar flashes and the hit sounds on the frame after the hit.
      eng->Step(1.0 / 60);
      EXPECT_GT(flash->color.a, 0.5f);
      EXPECT_TRUE(hitSound->IsPlaying());
    }
  }
  EXPECT_GE(hits, 2);
  EXPECT_EQ(GameData::GetTotalDollar(), 0);  // hits pay nothing
  // Every ghost is the same named object, template or copy.
  for (auto* z : eng->FindObjectsOfType<game::zombie>(true)) EXPECT_EQ(z->gameObject->name, "zombie");
}

TEST_F(GhostLevelTest, TappingEveryGhostAsItRisesKeepsTheTrainWholeAndPaysADollarEach) {
  Load(2);
  StartSpawningAndDrive(10);
  GameManager* gm = GameManager::instance.Get();
  int taps = 0;
  for (int i = 0; i < 60 * 60; ++i) {
    eng->Step(1.0 / 60);
    for (auto* z : eng->FindObjectsOfType<game::zombie>()) {
      if (z->behaviour == "hidden") continue;
      std::string why;
      ASSERT_TRUE(app::TapWorldObject(z->gameObject, why)) << why;
      ++taps;
    }
  }
  Run(1);
  EXPECT_GE(taps, 8);
  EXPECT_EQ(gm->currentHealth, 100);
  EXPECT_EQ(GameData::GetTotalDollar(), taps);
}

TEST_F(GhostLevelTest, AGhostTappedOnScreenPaysOneDollarOnceItsCoinHasFlown) {
  Load(2);
  Run(1);
  // The carriage panel of level 2 would take the tap; the player closes it first.
  std::string closeWhy;
  ASSERT_TRUE(app::TapObject(At("PanelCanvas/carriagePanel/OnCloseCarraigePanel"), closeWhy)) << closeWhy;
  Run(0.1);
  game::CreateZombieAround* spawner = game::CreateZombieAround::instance.Get();
  ASSERT_NE(spawner, nullptr);
  Object* ghost = spawner->CreateGhost();
  ASSERT_NE(ghost, nullptr);
  game::zombie* z = ghost->GetComponent<game::zombie>();
  // Beside the line ahead of the standing train, in full view of the train camera.
  ghost->SetPosition(At("Train")->Position() + Vec3{3.5f, -0.35f, 25});
  Run(2);
  ASSERT_NE(z->behaviour, "hidden");
  Camera* cam = Camera::Main();
  ASSERT_NE(cam, nullptr);
  Vec3 screen = cam->WorldToScreenPoint(ghost->Position() + Vec3{0, 1.1f, 0});
  ASSERT_GT(screen.z, 0);
  // The tap goes through the train and the trigger boxes the chase camera sees the ghost over.
  ASSERT_EQ(WorldTap::Current()->ObjectAt({screen.x, screen.y}), ghost);
  app::TapScreen(screen.x, screen.y);
  Run(0.05);
  EXPECT_FALSE(ghost->ActiveSelf());
  EXPECT_EQ(GameData::GetTotalDollar(), 0);
  Run(0.5);
  EXPECT_EQ(GameData::GetTotalDollar(), 0);
  Run(0.15);
  EXPECT_EQ(GameData::GetTotalDollar(), 1);
  EXPECT_EQ(At("Canvas/HUD/TopBar/inDollarTxtPanel/inDollarTxt")->GetComponent<Text>()->text, "1");
}

}  // namespace
