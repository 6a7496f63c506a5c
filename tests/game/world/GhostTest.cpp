// The ghost and its spawner in a small level built in code: the state machine driven by distance
// and energy, contacts by collider name, template choice, placement, death and respawn, and the
// spawn routine's start and stop.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/level/Autopilot.h"
#include "game/world/CreateZombieAround.h"
#include "game/world/zombie.h"
#include "tests/game/level/LevelFixture.h"

namespace {

using namespace leveltest;
using game::CreateZombieAround;
using game::zombie;

struct GhostTest : LevelFixture {
  CreateZombieAround* spawner = nullptr;
  Object* target = nullptr;
  Object* ground = nullptr;

  // A level, a spawner at the origin facing +z, a target the ghosts walk towards, and a wide
  // ground slab for the downward probes.
  void BuildGhostLevel(int level, int mode = 1, int templates = 1) {
    GameData::SetMode(mode);
    Build({.level = level});
    eng->BeginBatch();
    ground = eng->CreateObject("Ground");
    auto* box = ground->AddComponent<BoxCollider>();
    box->center = {0, -0.5f, 0};
    box->size = {400, 1, 400};
    Object* so = eng->CreateObject("zombieSpawner");
    spawner = so->AddComponent<CreateZombieAround>();
    spawner->timeToSpawnEachGhost = 2;
    spawner->distanceFromMeMin = {-3, 0, 20};
    spawner->distanceFromMeMax = {3, 0, 30};
    for (int i = 0; i < templates; ++i) spawner->ghostTemplates.emplace_back(MakeTemplate(50.0f + i));
    target = eng->CreateObject("target");
    eng->EndBatch();
    Frames(1);
  }

  // A ghost template told apart by its smell range.
  Object* MakeTemplate(float smell) {
    Object* g = eng->ActiveScene().CreateTemplate("zombie");
    auto* rb = g->AddComponent<Rigidbody>();
    rb->useGravity = false;
    auto* sphere = g->AddComponent<SphereCollider>();
    sphere->isTrigger = true;
    sphere->radius = 0.8f;
    g->AddComponent<zombie>()->smellDistance = smell;
    eng->CreateObject("model", g)->AddComponent<Animator>();
    return g;
  }

  zombie* Ghost(Vec3 at) {
    Object* g = spawner->CreateGhost();
    g->SetPosition(at);
    auto* z = g->GetComponent<zombie>();
    EXPECT_EQ(z->targetBrains.Get(), spawner->gameObject);  // until a scene says otherwise
    z->targetBrains = target;
    Frames(1);
    return z;
  }

  // Brings a fresh ghost past its climb-out into "idle", far from the target.
  zombie* AwakeGhost() {
    target->SetPosition({0, 0, 0});
    zombie* z = Ghost({0, 0, 5});
    Run(1.6);
    target->SetPosition({0, 0, 1000});
    Run(0.1);
    EXPECT_EQ(z->behaviour, "idle");
    return z;
  }

  Object* Collider(const std::string& name) {
    Object* o = eng->CreateObject(name);
    o->AddComponent<BoxCollider>();
    return o;
  }
};

TEST_F(GhostTest, HiddenGhostStaysInvisibleAndRisesWhenTheTargetComesWithinSmell) {
  BuildGhostLevel(2);
  target->SetPosition({0, 0, 200});
  zombie* z = Ghost({0, 0, 0});
  Object* model = z->animObj.Get();
  ASSERT_NE(model, nullptr);
  EXPECT_FALSE(model->ActiveSelf());
  EXPECT_TRUE(z->rbody->isKinematic);
  EXPECT_FALSE(z->GetComponent<SphereCollider>()->Enabled());
  Run(1);
  EXPECT_EQ(z->behaviour, "hidden");

  target->SetPosition({0, 0, 49.5f});
  Frames(1);
  EXPECT_EQ(z->behaviour, "climbOut");
  EXPECT_TRUE(model->ActiveSelf());
  EXPECT_TRUE(z->anim->GetBool("alive"));
  EXPECT_FALSE(z->rbody->isKinematic);
  EXPECT_TRUE(z->GetComponent<SphereCollider>()->Enabled());
  // The climb lasts 1.5 s, then the ghost, still within smell, stalks.
  Run(1.44);
  EXPECT_EQ(z->behaviour, "climbOut");
  Run(0.1);
  EXPECT_EQ(z->behaviour, "idle");
  Frames(1);
  EXPECT_EQ(z->behaviour, "stalking");
  EXPECT_TRUE(z->anim->GetBool("walk"));
  EXPECT_GE(z->animSpeedGoal, 1);
  EXPECT_LE(z->animSpeedGoal, 1.5f);
}

// Ghosts are found from the list of awakened ones, not by walking the level: the list must give
// exactly what the walk gives, in the walk's order, however the ghosts were made and moved.
TEST_F(GhostTest, GhostsAreFoundAsAWalkOfTheSceneWouldFindThem) {
  BuildGhostLevel(2);
  target->SetPosition({0, 0, 500});
  EXPECT_TRUE(game::Autopilot::GhostsInSceneOrder().empty()) << "templates never wake";
  Object* groupA = eng->CreateObject("groupA");
  Object* groupB = eng->CreateObject("groupB");
  std::vector<zombie*> made;
  for (int i = 0; i < 6; ++i) made.push_back(Ghost({0, 0, static_cast<float>(i)}));
  // Woken in one order, placed in another: under two groups, one nested under another ghost,
  // one carried over scene loads, one hidden, one destroyed.
  made[4]->gameObject->SetParent(groupB);
  made[1]->gameObject->SetParent(groupA);
  made[5]->gameObject->SetParent(made[1]->gameObject);
  made[0]->gameObject->SetParent(groupA);
  eng->DontDestroyOnLoad(made[2]->gameObject);
  made[3]->gameObject->SetActive(false);
  Destroy(made[4]->gameObject);
  Frames(1);
  auto walk = engine::FindObjectsOfType<zombie>();
  EXPECT_EQ(walk.size(), 4u);
  EXPECT_EQ(game::Autopilot::GhostsInSceneOrder(), walk);
  size_t listed = 0;
  for (zombie* z : zombie::Awakened()) listed += std::find(made.begin(), made.end(), z) != made.end();
  EXPECT_EQ(listed, 5u) << "a hidden ghost stays listed, a destroyed one leaves";
  made[3]->gameObject->SetActive(true);
  EXPECT_EQ(game::Autopilot::GhostsInSceneOrder(), engine::FindObjectsOfType<zombie>());
}

TEST_F(GhostTest, StateTableByDistanceAndEnergy) {
  struct Case {
    const char* from;
    float distance;
    float energy;
    const char* to;
    float goalMin, goalMax;  // the speed goal after the frame
    float energyMin, energyMax;
  };
  const Case cases[] = {
      {"idle", 60, 0, "idle", 1, 1, 0, 0},
      {"idle", 40, 0, "stalking", 1, 1.5f, 0, 0},
      {"stalking", 60, 0, "idle", 0.1f, 1, 0, 0},
      {"stalking", 30, 0, "stalking", 1, 1, 0, 0},            // walks on
      {"stalking", 8, -2, "stalking", 1, 1, -1.99f, -1.97f},  // recovers, standing
      {"stalking", 8, 0, "charge", 2, 5, 1, 5},
      {"charge", 30, 3, "stalking", 1, 1, 3, 3},
      {"charge", 8, 0, "stalking", 1, 1, -5, 0},
      {"charge", 8, 2, "charge", 1, 1, 1.97f, 1.99f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " at " + std::to_string(c.distance) + " energy " + std::to_string(c.energy));
    TearDown();
    SetUp();
    BuildGhostLevel(2);
    zombie* z = AwakeGhost();
    z->behaviour = c.from;
    z->energy = c.energy;
    z->animSpeedGoal = 1;
    target->SetPosition(z->gameObject->Position() + Vec3{0, 0, c.distance});
    Frames(1);
    EXPECT_EQ(z->behaviour, c.to);
    EXPECT_GE(z->animSpeedGoal, c.goalMin);
    EXPECT_LE(z->animSpeedGoal, c.goalMax);
    EXPECT_GE(z->energy, c.energyMin);
    EXPECT_LE(z->energy, c.energyMax);
  }
}

TEST_F(GhostTest, StalkingGhostTurnsTowardsTheTargetAndMovesOnTheGround) {
  BuildGhostLevel(2);
  zombie* z = AwakeGhost();
  Vec3 start = z->gameObject->Position();
  target->SetPosition(start + Vec3{30, 5, 0});
  Run(3);
  EXPECT_EQ(z->behaviour, "stalking");
  Vec3 now = z->gameObject->Position();
  EXPECT_GT(now.x - start.x, 1.0f);
  EXPECT_NEAR(now.y, start.y, 1e-3f);  // no gravity and no vertical walk
  // Heading only: no pitch towards the raised target.
  EXPECT_NEAR(z->gameObject->EulerAngles().x, 0, 1e-3f);
  EXPECT_NEAR(z->gameObject->EulerAngles().z, 0, 1e-3f);
  // The playback speed eases towards its goal rather than jumping.
  EXPECT_GT(z->anim->speed, 0.9f);
}

TEST_F(GhostTest, ContactsByColliderName) {
  struct Case {
    const char* name;
    int mode, level;
    bool dies;
    bool hurts;
  };
  const Case cases[] = {
      {"colSuspension", 1, 2, true, true}, {"colBody", 1, 2, true, true}, {"Cart1", 1, 2, true, true},
      {"colLB", 1, 2, true, false},        {"colLF", 1, 2, true, false},  {"colRB", 1, 2, true, false},
      {"colRF", 1, 2, true, false},        {"DummyCol", 1, 2, false, false}, {"DummyCol", 0, 1, true, true},
      {"DummyCol", 0, 0, false, false},    {"Ground", 1, 2, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " mode " + std::to_string(c.mode) + " level " + std::to_string(c.level));
    TearDown();
    SetUp();
    BuildGhostLevel(c.level, c.mode);
    zombie* z = AwakeGhost();
    Object* other = Collider(c.name);
    z->OnTriggerEnter(other->GetComponent<BoxCollider>());
    EXPECT_EQ(z->gameObject->ActiveSelf(), !c.dies);
    EXPECT_FLOAT_EQ(gm->currentHealth, c.hurts ? 100 - gm->reduceHealthBy : 100);
    EXPECT_EQ(GameData::GetTotalDollar(), 0);  // contacts never pay
  }
}

TEST_F(GhostTest, HiddenGhostIgnoresEveryContactEvenTheTrainBody) {
  BuildGhostLevel(2);
  target->SetPosition({0, 0, 500});
  zombie* z = Ghost({0, 0, 0});
  for (const char* name : {"colBody", "colSuspension", "Cart1", "colLB"})
    z->OnTriggerEnter(Collider(name)->GetComponent<BoxCollider>());
  EXPECT_TRUE(z->gameObject->ActiveSelf());
  EXPECT_EQ(z->behaviour, "hidden");
  EXPECT_FLOAT_EQ(gm->currentHealth, 100);
}

TEST_F(GhostTest, AWheelColliderMovedIntoTheGhostBurstsItWithoutCostingHealth) {
  BuildGhostLevel(2);
  zombie* z = AwakeGhost();
  Object* wheel = Collider("colLF");
  wheel->SetPosition(z->gameObject->Position() + Vec3{0, 0, 10});
  Run(0.1);
  ASSERT_TRUE(z->gameObject->ActiveSelf());
  wheel->SetPosition(z->gameObject->Position());
  Run(0.1);
  EXPECT_FALSE(z->gameObject->ActiveSelf());
  EXPECT_FLOAT_EQ(gm->currentHealth, 100);
  EXPECT_EQ(GameData::GetTotalDollar(), 0);
}

TEST_F(GhostTest, TemplateChoiceNeverDrawsTheLastOfSeveral) {
  for (int templates : {1, 3}) {
    SCOPED_TRACE(templates);
    TearDown();
    SetUp();
    BuildGhostLevel(2, 1, templates);
    std::set<float> seen;
    for (int i = 0; i < 200; ++i) {
      Object* g = spawner->CreateGhost();
      ASSERT_NE(g, nullptr);
      EXPECT_EQ(g->name, "zombie");
      seen.insert(g->GetComponent<zombie>()->smellDistance);
    }
    std::set<float> expected = templates == 1 ? std::set<float>{50} : std::set<float>{50, 51};
    EXPECT_EQ(seen, expected);
  }
}

TEST_F(GhostTest, LevelPlacementFollowsTheSpawnersForwardAndWorldXOnly) {
  BuildGhostLevel(2);
  spawner->distanceFromMeMin = {-2, 7, 10};
  spawner->distanceFromMeMax = {3, 9, 20};
  // Turned to face +x and raised: forward distance lands along x, the sideways offset too (it
  // is in world x), and the y bounds change nothing.
  spawner->gameObject->SetPosition({100, 4, -50});
  spawner->gameObject->SetEulerAngles({0, 90, 0});
  float loX = 1e9f, hiX = -1e9f;
  for (int i = 0; i < 300; ++i) {
    Object* g = spawner->CreateGhost();
    Vec3 p = g->Position();
    EXPECT_NEAR(p.y, 4, 1e-3f);
    EXPECT_NEAR(p.z, -50, 1e-3f);
    EXPECT_GE(p.x, 100 + 10 - 2 - 1e-3f);
    EXPECT_LE(p.x, 100 + 20 + 3 + 1e-3f);
    loX = std::min(loX, p.x);
    hiX = std::max(hiX, p.x);
    EXPECT_EQ(g->GetComponent<zombie>()->spawnerPos, Vec3{});
  }
  EXPECT_LT(loX, 100 + 11);
  EXPECT_GT(hiX, 100 + 22);

  // Facing +z the same bounds spread the ghosts ahead in z.
  spawner->gameObject->SetEulerAngles({0, 0, 0});
  for (int i = 0; i < 100; ++i) {
    Vec3 p = spawner->CreateGhost()->Position();
    EXPECT_GE(p.z, -50 + 10 - 1e-3f);
    EXPECT_LE(p.z, -50 + 20 + 1e-3f);
    EXPECT_GE(p.x, 100 - 2 - 1e-3f);
    EXPECT_LE(p.x, 100 + 3 + 1e-3f);
  }
}

TEST_F(GhostTest, GhostScenePlacementIsAFixedFieldAtTheSpawnersHeight) {
  BuildGhostLevel(0, 0);
  spawner->gameObject->SetPosition({40, 2, 40});
  spawner->gameObject->SetEulerAngles({0, 90, 0});
  for (int i = 0; i < 200; ++i) {
    Object* g = spawner->CreateGhost();
    Vec3 p = g->Position();
    EXPECT_GE(p.x, -3 - 1e-3f);
    EXPECT_LE(p.x, 3 + 1e-3f);
    EXPECT_NEAR(p.y, 2, 1e-3f);
    EXPECT_GE(p.z, 20 - 1e-3f);
    EXPECT_LE(p.z, 30 + 1e-3f);
    EXPECT_EQ(g->LocalScale(), (Vec3{1, 1, 1}));
  }
}

TEST_F(GhostTest, GhostSceneAfterTheTutorialMovesTheSpawner) {
  GameData::SetMode(0);
  GameData::SetLevel(3);
  Build({.level = 3});
  eng->BeginBatch();
  Object* so = eng->CreateObject("zombieSpawner");
  so->SetPosition({5, 5, 5});
  so->AddComponent<CreateZombieAround>();
  eng->EndBatch();
  EXPECT_EQ(so->Position(), (Vec3{0, 0, 11}));
}

TEST_F(GhostTest, DeadGhostStaysDeadInLevelOneAndComesBackHiddenInLevelTwo) {
  for (int level : {1, 2}) {
    SCOPED_TRACE(level);
    TearDown();
    SetUp();
    BuildGhostLevel(level);
    zombie* z = AwakeGhost();
    z->spawnAreaSize = 20;
    Object* g = z->gameObject;
    z->Tapped();
    EXPECT_FALSE(g->ActiveSelf());
    Run(4.9);
    EXPECT_FALSE(g->ActiveSelf());
    Run(0.2);
    if (level == 1) {
      Run(10);
      EXPECT_FALSE(g->ActiveSelf());
      continue;
    }
    ASSERT_TRUE(g->ActiveSelf());
    EXPECT_EQ(z->behaviour, "hidden");
    EXPECT_FALSE(z->animObj->ActiveSelf());
    EXPECT_TRUE(z->rbody->isKinematic);
    EXPECT_FALSE(z->GetComponent<SphereCollider>()->Enabled());
    EXPECT_FALSE(z->anim->GetBool("alive"));
    EXPECT_FALSE(z->anim->GetBool("walk"));
    // A fresh place ahead of the spawner.
    Vec3 p = g->Position();
    EXPECT_GE(p.z, 20 - 1e-3f);
    EXPECT_LE(p.z, 30 + 1e-3f);
  }
}

TEST_F(GhostTest, RespawnWaitsForGroundUnderTheProbe) {
  BuildGhostLevel(2);
  zombie* z = AwakeGhost();
  Object* g = z->gameObject;
  ground->SetPosition({0, 0, 5000});
  Frames(2);
  z->Tapped();
  Run(5.1);
  EXPECT_FALSE(g->ActiveSelf());
  Run(5);
  EXPECT_FALSE(g->ActiveSelf());
  ground->SetPosition({0, 0, 0});
  Run(5);
  EXPECT_TRUE(g->ActiveSelf());
  EXPECT_EQ(z->behaviour, "hidden");
}

TEST_F(GhostTest, TapActsInEveryStateAndTouchingTheTrainCostsHealthEachTime) {
  BuildGhostLevel(2);
  for (const char* state : {"hidden", "climbOut", "idle", "stalking", "charge"}) {
    SCOPED_TRACE(state);
    target->SetPosition({0, 0, 1000});
    zombie* z = Ghost({0, 0, 0});
    z->behaviour = state;
    z->Tapped();
    EXPECT_FALSE(z->gameObject->ActiveSelf());
  }
  float before = gm->currentHealth;
  for (int i = 0; i < 3; ++i) {
    zombie* z = AwakeGhost();
    z->OnTriggerEnter(Collider("colBody")->GetComponent<BoxCollider>());
  }
  EXPECT_FLOAT_EQ(gm->currentHealth, before - 3 * gm->reduceHealthBy);
}

TEST_F(GhostTest, SpawnRoutineMakesOneGhostPerPeriodUntilStopped) {
  BuildGhostLevel(2);
  auto ghosts = [&] { return eng->FindObjectsOfType<zombie>().size(); };
  spawner->SpawnMany();
  Run(1.9);
  EXPECT_EQ(ghosts(), 0u);
  Run(0.2);
  EXPECT_EQ(ghosts(), 1u);
  Run(4);
  EXPECT_EQ(ghosts(), 3u);
  spawner->StopSpawn();
  EXPECT_EQ(ghosts(), 0u);  // every ghost vanishes at once
  Run(10);
  EXPECT_EQ(ghosts(), 0u);
}

// Starting the routine again while it runs (the carriage panel and a talk may both start it)
// must not leave a routine running that the stop cannot reach.
TEST_F(GhostTest, StopSpawnStopsEveryRoutineSpawnManyStarted) {
  BuildGhostLevel(2);
  spawner->SpawnMany();
  Run(1);
  spawner->SpawnMany();
  Run(4);
  EXPECT_GE(eng->FindObjectsOfType<zombie>().size(), 3u);
  spawner->StopSpawn();
  Run(10);
  EXPECT_EQ(eng->FindObjectsOfType<zombie>().size(), 0u);
  // And spawning can be started again afterwards.
  spawner->SpawnMany();
  Run(2.1);
  EXPECT_EQ(eng->FindObjectsOfType<zombie>().size(), 1u);
}

TEST_F(GhostTest, SpawnerAnswersItsMessagesByName) {
  BuildGhostLevel(2);
  spawner->gameObject->SendMessage("LetsSpawnNow");
  EXPECT_EQ(eng->FindObjectsOfType<zombie>().size(), 1u);
  spawner->gameObject->SendMessage("SpawnMany");
  Run(2.1);
  EXPECT_EQ(eng->FindObjectsOfType<zombie>().size(), 2u);
  spawner->gameObject->SendMessage("StopSpawn");
  EXPECT_EQ(eng->FindObjectsOfType<zombie>().size(), 0u);
}

}  // namespace
