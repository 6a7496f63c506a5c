// A body collides through the shape its colliders make as they are now: one centred collider,
// several, one set off from the body's frame, or none, and whether it is kinematic or not. Shapes
// a few centimetres apart neither touch nor push, whichever kind of body one of them belongs to.
#include "engine/physics/Physics.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

struct BodyShapeTest : PhysicsFixture {};

TEST_F(BodyShapeTest, BoxesJustApartNeitherTouchNorPushAndOverlapsBeginAndEndOnTheirStep) {
  struct Case {
    const char* what;
    bool trigger;
    bool kinematic;
  };
  world->SetGravity({0, 0, 0});
  float z = 0;
  for (Case k : {Case{"dynamic beside a solid", false, false}, Case{"kinematic beside a solid", false, true},
                 Case{"dynamic beside a trigger", true, false}, Case{"kinematic beside a trigger", true, true}}) {
    SCOPED_TRACE(k.what);
    log.clear();
    z += 10;  // each case on its own patch
    Object* wall = Box(std::string("wall-") + k.what, {0, 0, z}, {2, 2, 2}, k.trigger);
    Object* block = Box("block", {1.3f, 0, z}, {0.5f, 0.5f, 0.5f});  // faces 5 cm apart
    auto* rb = block->AddComponent<Rigidbody>();
    rb->isKinematic = k.kinematic;
    Record(block, "block");
    auto placeAt = [&](float x) {
      if (k.kinematic) { Vec3 p = block->LocalPosition(); p.x = x; block->SetLocalPosition(p); }
      else rb->MovePosition({x, 0, z});
    };
    Steps(5);
    EXPECT_TRUE(log.empty()) << log.front();
    EXPECT_NEAR(block->Position().x, 1.3f, 1e-4f) << "nothing pushed it";
    // A dynamic block overlapping a solid wall is pushed out; the rest go in and out in steps.
    if (!k.trigger && !k.kinematic) {
      eng.Destroy(wall);
      eng.Destroy(block);
      Steps(1);
      continue;
    }
    // In by 5 cm, then right through the middle and back out, a step at a time as a train passes.
    for (int round = 0; round < 2; ++round) {
      log.clear();
      placeAt(1.2f);
      Steps(1);
      ASSERT_EQ(Of("block").size(), 1u);
      EXPECT_EQ(Of("block").front().substr(0, 10), k.trigger ? "block ente" : "block hit ");
      for (float x = 1.1f; x > -0.05f; x -= 0.1f) {
        placeAt(x);
        Steps(1);
      }
      for (float x = 0.1f; x < 1.25f; x += 0.1f) {
        placeAt(x);
        Steps(1);
      }
      log.clear();
      placeAt(1.3f);  // 5 cm out again: a trigger says so on this step
      Steps(1);
      if (k.trigger) {
        ASSERT_EQ(Of("block").size(), 1u);
        EXPECT_EQ(Of("block").front().substr(0, 10), "block exit");
      } else {
        EXPECT_TRUE(Of("block").empty());
      }
    }
    eng.Destroy(wall);
    eng.Destroy(block);
    Steps(1);
  }
}

TEST_F(BodyShapeTest, BodyRestsOnTheShapeItsCollidersMakeAsTheyChange) {
  Box("floor", {0, -0.5f, 0}, {40, 1, 40});
  Object* crate = Box("crate", {0, 3, 0}, {1, 1, 1});
  auto* rb = crate->AddComponent<Rigidbody>();
  auto dropAndRest = [&](float from) {
    crate->SetPosition({0, from, 0});
    crate->SetRotation({});
    rb->SetVelocity({});
    rb->SetAngularVelocity({});
    Steps(120);
    return crate->Position().y;
  };
  // One centred box: its centre rests half a metre up.
  EXPECT_NEAR(dropAndRest(3), 0.5f, 0.03f);

  // A second box hung a metre below: the crate now stands on it.
  Object* foot = eng.CreateObject("foot", crate);
  foot->SetLocalPosition({0, -1, 0});
  foot->AddComponent<BoxCollider>()->size = {1, 1, 1};
  EXPECT_NEAR(dropAndRest(4), 1.5f, 0.03f);

  // The crate's own box taken away: the foot alone, a metre below the crate's frame.
  Destroy(crate->GetComponent<BoxCollider>());
  EXPECT_NEAR(dropAndRest(4), 1.5f, 0.03f);

  // Back to one box at the crate's frame, held kinematic, then let go.
  crate->AddComponent<BoxCollider>()->size = {1, 1, 1};
  eng.Destroy(foot);
  rb->isKinematic = true;
  crate->SetPosition({0, 3, 0});
  Steps(20);
  EXPECT_FLOAT_EQ(crate->Position().y, 3.0f);
  rb->isKinematic = false;
  Steps(120);
  EXPECT_NEAR(crate->Position().y, 0.5f, 0.03f);
}


// A body moving every step (a train on its line) carries colliders a few objects down, solid ones
// and triggers riding on it; when something scales them, directly, through an object between
// them and the body, through the body itself, or by a new parent of another scale, they take the
// new size on the next step while the body keeps moving.
TEST_F(BodyShapeTest, ACarriedColliderTakesEveryNewScaleWhileItsBodyMoves) {
  struct Case {
    const char* what;
    float top;  // where the box's top ends up, above the body's frame
    bool trigger = false;
  };
  const Case cases[] = {{"the object between body and collider", 1.5f}, {"the collider's own object", 1.5f},
                        {"the body's object", 1.5f}, {"a new parent of triple scale", 1.5f},
                        {"nothing at all", 0.5f}, {"the object between body and collider", 1.5f, true},
                        {"the body's object", 1.5f, true}, {"nothing at all", 0.5f, true}};
  float x = 0;
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.what) + (k.trigger ? ", a trigger" : ", solid"));
    x += 20;  // each case on its own patch
    Object* cart = eng.CreateObject(std::string("cart-") + k.what);
    cart->SetLocalPosition({x, 0, 0});
    cart->AddComponent<Rigidbody>()->isKinematic = true;
    Object* holder = eng.CreateObject("holder", cart);
    Object* box = eng.CreateObject("box", holder);
    auto* boxCollider = box->AddComponent<BoxCollider>();
    boxCollider->size = {1, 1, 1};
    boxCollider->isTrigger = k.trigger;
    Object* big = eng.CreateObject("big", cart);
    big->SetLocalScale({3, 3, 3});
    auto drive = [&](int steps) {
      for (int i = 0; i < steps; ++i) {
        Vec3 p = cart->LocalPosition();
        p.z += 0.25f;
        cart->SetLocalPosition(p);
        Steps(1);
      }
    };
    auto topNow = [&]() {
      RaycastHit hit;
      Vec3 at = cart->Position();
      if (!Physics::Raycast(at + Vec3{0, 10, 0}, {0, -1, 0}, 20, &hit, kAllLayers, QueryTriggers::Collide))
        return -100.0f;
      return 10 - hit.distance;
    };
    drive(5);
    EXPECT_NEAR(topNow(), 0.5f, 0.01f);
    std::string what = k.what;
    if (what == "the object between body and collider") holder->SetLocalScale({3, 3, 3});
    else if (what == "the collider's own object") box->SetLocalScale({3, 3, 3});
    else if (what == "the body's object") cart->SetLocalScale({3, 3, 3});
    else if (what == "a new parent of triple scale") box->SetParent(big, false);
    drive(2);
    EXPECT_NEAR(topNow(), k.top, 0.01f);
    eng.Destroy(cart);
    Steps(1);
  }
}

}  // namespace
}  // namespace physics_test
