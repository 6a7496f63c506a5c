// The village around the road: house lights that switch with the car's distance, the sprite
// sheet's walk over its tiles, the mesh merger's snapping and collider, and the buttons that
// walk the three demo scenes.
#include <algorithm>

#include "content/Content.h"
#include "engine/core/Log.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "game/demo/DemoParticles.h"
#include "game/demo/SpriteSheetNG.h"
#include "game/demo/fireTrail.h"
#include "game/demo/snowFlakes.h"
#include "game/demo/buttons.h"
#include "game/demo/houseLights.h"
#include "game/demo/mergeMeshes.h"
#include "tests/game/demo/DemoFixture.h"

namespace demotest {
namespace {

using game::houseLights;

// Adds nothing to the fixture and only gives these tests a suite name of their own.
struct SceneryTest : DemoFixture {};

TEST_F(SceneryTest, HouseLightsSwitchOffBeyond200AndOnInside150) {
  for (bool leaveOne : {false, true}) {
    SCOPED_TRACE(leaveOne ? "one left on" : "all off");
    eng->BeginBatch();
    Object* car = eng->CreateObject("car");
    Object* house = eng->CreateObject("house");
    auto* hl = house->AddComponent<houseLights>();
    hl->target = car;
    hl->randomLeftOn = leaveOne;
    hl->onMat.color = {1, 0.8f, 0.4f, 1};
    hl->offMat.color = {0.1f, 0.1f, 0.2f, 1};
    for (int i = 0; i < 4; ++i)
      hl->lights.push_back(eng->CreateObject("window", house)->AddComponent<MeshRenderer>());
    eng->EndBatch();
    auto lit = [&] {
      // A window counts as lit when its colour equals that of onMat, so the two materials need
      // different colours for the count to mean anything.
      return static_cast<int>(std::count_if(hl->lights.begin(), hl->lights.end(), [&](auto& r) {
        return r->material.color == hl->onMat.color;
      }));
    };
    struct Step {
      float distance;
      int lit;
    } steps[] = {
        {100, 4},                    // all start on
        {199, 4},                    // between the two: no change
        {201, leaveOne ? 1 : 0},     // beyond 200: off
        {400, leaveOne ? 1 : 0},     // and no flicker while it stays far
        {151, leaveOne ? 1 : 0},     // between again: still off
        {149, 4},                    // inside 150: all on
    };
    // The order matters, because between 150 and 200 the lights keep their last state: 199 expects
    // them on and 151 expects them off. The gap stops a car near one limit from switching them
    // back and forth.
    for (const Step& s : steps) {
      SCOPED_TRACE(s.distance);
      car->SetLocalPosition({0, 0, s.distance});
      Frames(2);
      EXPECT_EQ(lit(), s.lit);
    }
    // The next pass builds its own car and house, so this pair is removed first.
    eng->Destroy(car);
    eng->Destroy(house);
    Frames(1);
  }
}

TEST_F(SceneryTest, OneWindowIsNeverLeftOnAloneAndAHouseWithoutTargetStaysLit) {
  eng->BeginBatch();
  Object* car = eng->CreateObject("car");
  car->SetLocalPosition({0, 0, 500});
  auto* single = eng->CreateObject("hut")->AddComponent<houseLights>();
  single->target = car;
  // Asks for one window to be left on, but with a single window that would keep the whole house
  // lit, so the request has no effect.
  single->randomLeftOn = true;
  single->onMat.color = {1, 1, 0, 1};
  single->lights.push_back(eng->CreateObject("window")->AddComponent<MeshRenderer>());
  auto* loose = eng->CreateObject("barn")->AddComponent<houseLights>();
  loose->onMat.color = {1, 1, 0, 1};
  loose->lights.push_back(eng->CreateObject("window")->AddComponent<MeshRenderer>());
  eng->EndBatch();
  Frames(2);
  EXPECT_NE(single->lights[0]->material.color, single->onMat.color);
  // Without a target there is no distance to judge by, so the lights stay as they started.
  EXPECT_EQ(loose->lights[0]->material.color, loose->onMat.color);
}

TEST_F(SceneryTest, SpriteSheetWalksAFourByTwoSheetRowByRow) {
  eng->BeginBatch();
  Object* o = eng->CreateObject("fire");
  auto* r = o->AddComponent<MeshRenderer>();
  r->mesh = MeshGen::Plane(1, 1, 1);
  auto* sheet = o->AddComponent<game::SpriteSheetNG>();
  sheet->_uvTieX = 4;
  sheet->_uvTieY = 2;
  sheet->_fps = 10;
  eng->EndBatch();
  Frames(1);
  EXPECT_FLOAT_EQ(r->material.textureScale.x, 0.25f);
  EXPECT_FLOAT_EQ(r->material.textureScale.y, 0.5f);
  // Rows are counted from the top while v grows upwards, so v = 1 - 0.5 x (row + 1). The sixth
  // tile is column 1 of row 1, which gives (0.25, 0). After eight tiles the walk starts again.
  const Vec2 expected[] = {{0, 0.5f}, {0.25f, 0.5f}, {0.5f, 0.5f}, {0.75f, 0.5f},
                           {0, 0},    {0.25f, 0},    {0.5f, 0},    {0.75f, 0},
                           {0, 0.5f}, {0.25f, 0.5f}};
  // At 10 frames per second a tile lasts five 0.02-s steps.
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(r->material.textureOffset.x, expected[i].x);
    EXPECT_FLOAT_EQ(r->material.textureOffset.y, expected[i].y);
    // Stepping comes after the checks, so pass i looks at tile i, and ten passes cover the wrap.
    Frames(5);
  }
}

TEST_F(SceneryTest, SpriteSheetWithOneRowStaysOnItAndWithoutRendererSaysSo) {
  eng->BeginBatch();
  Object* o = eng->CreateObject("sign");
  auto* r = o->AddComponent<MeshRenderer>();
  auto* sheet = o->AddComponent<game::SpriteSheetNG>();
  sheet->_uvTieX = 3;
  Object* bare = eng->CreateObject("bare");
  // This object has no renderer to animate, and the component is expected to log that under the
  // object's name.
  bare->AddComponent<game::SpriteSheetNG>()->_uvTieX = 2;
  eng->EndBatch();
  Frames(1);
  // Seven values make two full rounds of the three columns and the start of a third.
  const float columns[] = {0, 1.0f / 3, 2.0f / 3, 0, 1.0f / 3, 2.0f / 3, 0};
  for (float x : columns) {
    EXPECT_FLOAT_EQ(r->material.textureOffset.x, x);
    EXPECT_FLOAT_EQ(r->material.textureOffset.y, 0) << "1 - 1 x row 1";
    Frames(5);
  }
  auto lines = LogLines();
  EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                         [](const std::string& l) { return l.find("SpriteSheetNG: [bare]") != std::string::npos; }),
            lines.end());
}

TEST_F(SceneryTest, FireAndSnowAdvanceOnPhysicsStepsAndKeepASteadyCrowd) {
  eng->BeginBatch();
  Object* fire = eng->CreateObject("fireTrail");
  auto* fp = fire->AddComponent<game::DemoParticles>();
  fp->rate = 50;
  fp->lifetime = 0.5f;
  fp->startVelocity = {0, 1, 0};
  fire->AddComponent<game::fireTrail>();
  Object* snow = eng->CreateObject("snowFlakes");
  snow->SetLocalPosition({0, 10, 0});
  auto* sp = snow->AddComponent<game::DemoParticles>();
  sp->rate = 100;
  sp->lifetime = 2;
  // At 100 a second with lives of 1.4 to 2 s about 170 flakes would be in the air, so the cap of
  // 150 really comes into play.
  sp->maxParticles = 150;
  sp->startVelocity = {0, -2, 0};
  snow->AddComponent<game::snowFlakes>();
  Object* idle = eng->CreateObject("idle");
  auto* ip = idle->AddComponent<game::DemoParticles>();  // no driver: never advanced
  eng->EndBatch();
  // Three seconds is longer than either lifetime, so both crowds have levelled off before they are
  // counted.
  Seconds(3);
  // Lives of 0.7 .. 1 x lifetime at 50 a second: about 20 to 25 flames alive at once.
  EXPECT_GE(fp->Count(), 15u);
  EXPECT_LE(fp->Count(), 27u);
  for (const auto& p : fp->particles) EXPECT_LT(p.age, 0.5f + 1e-4f);
  EXPECT_LE(sp->Count(), 150u) << "the cap holds";
  EXPECT_GE(sp->Count(), 130u);
  for (const auto& p : sp->particles) EXPECT_LE(p.position.y, 10.0f) << "falling";
  EXPECT_EQ(ip->Count(), 0u);
  // The test adds no MeshRenderer to the fire itself, so this one came with the particles. Each
  // quad has four corners of its own.
  auto* mesh = fire->GetComponent<MeshRenderer>()->mesh.get();
  EXPECT_EQ(mesh->positions.size(), fp->Count() * 4) << "one quad per flame";
}

TEST(MergeSnap, NearestTenthWithTiesToEven) {
  // A tie goes to the even tenth: 0.25 is 2.5 tenths and becomes 2, while 0.35 is 3.5 and becomes
  // 4. Rounding halves away from zero would turn 0.25 into 0.3 and 0.05 into 0.1.
  struct Case {
    float in, out;
  } cases[] = {
      {0.25f, 0.2f}, {0.35f, 0.4f}, {0.15f, 0.2f}, {0.05f, 0.0f}, {-0.25f, -0.2f}, {-0.35f, -0.4f},
      {2.45f, 2.4f}, {1.04f, 1.0f}, {1.06f, 1.1f}, {-1.06f, -1.1f}, {3.0f, 3.0f},  {0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_FLOAT_EQ(game::mergeMeshes::Snap(c.in), c.out);
  }
}

TEST_F(SceneryTest, MergerJoinsTheChildrenIntoOneSnappedMeshWithItsCollider) {
  eng->BeginBatch();
  Object* wall = eng->CreateObject("wall");
  // Away from the origin, so that a mesh built in world space instead of the wall's own would be
  // noticed.
  wall->SetLocalPosition({0, 0, 10});
  auto stone = [&](Vec3 at) {
    Object* s = eng->CreateObject("stone", wall);
    s->SetLocalPosition(at);
    auto* r = s->AddComponent<MeshRenderer>();
    r->mesh = MeshGen::Box({1, 1, 1});
    r->material.color = {0.5f, 0.5f, 0.55f, 1};
    return r;
  };
  MeshRenderer* a = stone({0, 0.52f, 0});   // faces at 0.02 .. 1.02: snapped to 0 .. 1
  MeshRenderer* b = stone({3.04f, 0.5f, 0});
  auto* m = wall->AddComponent<game::mergeMeshes>();
  eng->EndBatch();
  Frames(1);
  ASSERT_TRUE(m->merged);
  // The vertices are joined end to end and none are shared, so the counts simply add up.
  EXPECT_EQ(m->merged->positions.size(), a->mesh->positions.size() + b->mesh->positions.size());
  // A value on the 0.1 grid is whole when multiplied by 10, so each coordinate is compared with
  // its own rounding.
  for (Vec3 p : m->merged->positions)
    for (float v : {p.x, p.y, p.z}) EXPECT_NEAR(v * 10, std::round(v * 10), 1e-4f) << v;
  EXPECT_NEAR(m->merged->boundsMin.y, 0, 1e-5f);
  EXPECT_NEAR(m->merged->boundsMax.y, 1, 1e-5f);
  EXPECT_NEAR(m->merged->boundsMax.x, 3.5f, 1e-5f);  // 3.54 snapped
  EXPECT_EQ(m->merged->normals.size(), m->merged->positions.size());
  for (Vec3 n : m->merged->normals) EXPECT_NEAR(n.Length(), 1, 1e-3f);
  EXPECT_FALSE(a->Enabled()) << "the parts are drawn through the merged mesh only";
  auto* own = wall->GetComponent<MeshRenderer>();
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->mesh, m->merged);
  EXPECT_EQ(own->material.color, a->material.color);
  auto* mc = wall->GetComponent<MeshCollider>();
  ASSERT_NE(mc, nullptr);
  EXPECT_EQ(mc->sharedMesh, m->merged);
  // The collider was added during the first frame, so another one runs before the ray is cast.
  Frames(1);
  RaycastHit hit;
  // The ray drops at x = 3, inside the second stone's 2.5 to 3.5, and at z = 10, where the wall
  // stands. The merged mesh itself lies around z = 0, so a hit here means the collider follows the
  // wall's position.
  ASSERT_TRUE(Physics::Raycast({3, 5, 10}, {0, -1, 0}, 20, &hit));
  EXPECT_NEAR(hit.point.y, 1.0f, 1e-3f) << "the collider is the merged mesh, at the wall";
}

TEST_F(SceneryTest, MergerWithoutChildrenSaysSoAndAddsNothing) {
  eng->BeginBatch();
  auto* m = eng->CreateObject("empty")->AddComponent<game::mergeMeshes>();
  eng->EndBatch();
  Frames(1);
  // With nothing to join there is no mesh, and a collider without one would be of no use, so
  // neither is made.
  EXPECT_FALSE(m->merged);
  EXPECT_EQ(m->gameObject->GetComponent<MeshCollider>(), nullptr);
}

// Has no fixture, so it builds its own engine and clears the static input state by hand at both
// ends.
TEST(DemoButtons, NextLevelWalksTheThreeDemoScenesInTurn) {
  Input::Reset();
  content::RegisterAll();
  Engine eng;
  content::InstallSystems(eng, true);
  ASSERT_TRUE(eng.LoadSceneNow("Demo1"));
  for (const char* want : {"Demo2", "Demo3", "Demo1", "Demo2"}) {
    // Looked up again on each pass, because the button belongs to the scene that the press is
    // about to replace.
    auto* b = eng.FindObjectOfType<game::buttons>();
    ASSERT_NE(b, nullptr);
    b->pressNextLevel();
    // The scene's name is checked only after two steps, so the change need not happen inside the
    // press itself.
    eng.Step(0.02);
    eng.Step(0.02);
    EXPECT_EQ(eng.ActiveScene().Name(), want);
    EXPECT_NE(eng.Find("Vehicle"), nullptr);
  }
  Input::Reset();
}

}  // namespace
}  // namespace demotest
