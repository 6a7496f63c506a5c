// Ray casts: nearest hit, distance limits, layer masks, triggers, every hit in order, which
// collider of a multi-collider body was hit, and triangle meshes.
#include <memory>

#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

struct RaycastTest : PhysicsFixture {
  void SetUp() override {
    // Along +z from the origin: a trigger, a box, a box on layer 3, a far box.
    Box("mist", {0, 0, 3}, {1, 1, 1}, true);
    Box("near", {0, 0, 5}, {1, 1, 1});
    Box("hidden", {0, 0, 7}, {1, 1, 1})->layer = 3;
    Box("far", {0, 0, 10}, {1, 1, 1});
  }
};

TEST_F(RaycastTest, NearestHitHonoursDistanceLayersAndTriggers) {
  struct Case {
    const char* what;
    Vec3 dir;
    float maxDistance;
    uint32_t mask;
    QueryTriggers triggers;
    const char* expected;  // null: no hit
    float distance;
  };
  const Case cases[] = {
      {"trigger first", {0, 0, 1}, Physics::kInfinity, kAllLayers, QueryTriggers::Collide, "mist", 2.5f},
      {"triggers ignored", {0, 0, 1}, Physics::kInfinity, kAllLayers, QueryTriggers::Ignore, "near", 4.5f},
      {"only layer 3", {0, 0, 1}, 100, 1u << 3, QueryTriggers::Collide, "hidden", 6.5f},
      {"too short", {0, 0, 1}, 2, kAllLayers, QueryTriggers::Collide, nullptr, 0},
      {"unnormalised direction", {0, 0, 7}, 100, kAllLayers, QueryTriggers::Ignore, "near", 4.5f},
      {"wrong way", {0, 0, -1}, 100, kAllLayers, QueryTriggers::Collide, nullptr, 0},
      {"zero direction", {0, 0, 0}, 100, kAllLayers, QueryTriggers::Collide, nullptr, 0},
  };
  for (const Case& c : cases) {
    RaycastHit hit;
    bool got = Physics::Raycast({0, 0, 0}, c.dir, c.maxDistance, &hit, c.mask, c.triggers);
    if (!c.expected) {
      EXPECT_FALSE(got) << c.what;
      continue;
    }
    ASSERT_TRUE(got) << c.what;
    EXPECT_EQ(hit.object->name, c.expected) << c.what;
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << c.what;
    EXPECT_NEAR(hit.point.z, c.distance, 1e-3f) << c.what;
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f) << c.what;
    EXPECT_EQ(hit.collider->gameObject, hit.object) << c.what;
  }
}

TEST_F(RaycastTest, RaycastAllListsEachColliderOnceNearestFirst) {
  auto hits = Physics::RaycastAll({0, 0, 0}, {0, 0, 1});
  std::vector<std::string> names;
  for (auto& h : hits) names.push_back(h.object->name);
  EXPECT_EQ(names, (std::vector<std::string>{"mist", "near", "hidden", "far"}));
  for (size_t i = 1; i < hits.size(); ++i) EXPECT_LT(hits[i - 1].distance, hits[i].distance);
}

TEST_F(RaycastTest, HitOnABodyNamesTheChildColliderAndTheBody) {
  Object* train = eng.CreateObject("train");
  train->SetLocalPosition({5, 0, 0});
  train->AddComponent<Rigidbody>()->isKinematic = true;
  Object* front = eng.CreateObject("front", train);
  front->SetLocalPosition({0, 0, 2});
  front->AddComponent<BoxCollider>();
  Object* back = eng.CreateObject("back", train);
  back->SetLocalPosition({0, 0, -2});
  auto* backBox = back->AddComponent<BoxCollider>();
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({5, 5, -2}, {0, -1, 0}, 10, &hit));
  EXPECT_EQ(hit.collider, backBox);
  EXPECT_EQ(hit.object, back);
  EXPECT_EQ(hit.rigidbody, train->GetComponent<Rigidbody>());
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
}

TEST_F(RaycastTest, TriangleMeshIsHitOnItsFace) {
  auto quad = std::make_shared<Mesh>();
  quad->positions = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
  quad->indices = {0, 1, 2, 0, 2, 3};
  Object* wall = eng.CreateObject("wall");
  wall->SetLocalPosition({20, 0, 6});
  wall->AddComponent<MeshCollider>()->sharedMesh = quad;
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({20.5f, 0.5f, 0}, {0, 0, 1}, 100, &hit));
  EXPECT_EQ(hit.object, wall);
  EXPECT_NEAR(hit.distance, 6.0f, 1e-3f);
  EXPECT_NEAR(std::fabs(hit.normal.z), 1.0f, 1e-3f);
  // Editing the mesh (and bumping its version) rebuilds the collider.
  for (auto& p : quad->positions) p.z = 2;
  ++quad->version;
  Steps(1);
  ASSERT_TRUE(Physics::Raycast({20.5f, 0.5f, 0}, {0, 0, 1}, 100, &hit));
  EXPECT_NEAR(hit.distance, 8.0f, 1e-3f);

  // A mesh whose arrays went to the renderer gives no shape (and says so) instead of an empty one.
  ++quad->version;
  quad->ReleaseArrays();  // as the renderer leaves a draw-only mesh once it is uploaded
  Object* other = eng.CreateObject("released");
  other->SetLocalPosition({40, 0, 6});
  other->AddComponent<MeshCollider>()->sharedMesh = quad;
  Steps(1);
  EXPECT_FALSE(Physics::Raycast({40.5f, 0.5f, 0}, {0, 0, 1}, 100, &hit));
  bool said = false;
  for (const std::string& line : LogLines()) said |= line.find("let go after drawing") != std::string::npos;
  EXPECT_TRUE(said);
}

}  // namespace
}  // namespace physics_test
