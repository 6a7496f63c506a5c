// Static colliders and triggers are placed in the physics world once and not looked at again per
// step; they must still follow their object when code moves it, directly or through a parent.
#include "engine/physics/Physics.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

struct StaticPlacementTest : PhysicsFixture {};

TEST_F(StaticPlacementTest, StaticTriggerMovedByCodeStillSeesTheCart) {
  struct Case {
    const char* what;
    bool throughParent;
    bool trigger;
  };
  for (Case k : {Case{"trigger moved itself", false, true}, Case{"trigger moved by its parent", true, true},
                 Case{"solid box moved itself", false, false}, Case{"solid box moved by its parent", true, false}}) {
    SCOPED_TRACE(k.what);
    log.clear();
    Object* holder = eng.CreateObject(std::string("holder-") + k.what);
    Object* gate = Box(std::string("gate-") + k.what, {}, {1, 1, 1}, k.trigger);
    gate->SetParent(holder, false);
    holder->SetLocalPosition({0, 0, -50});  // far away from where the cart waits
    Object* cart = Ball(std::string("cart-") + k.what, {0, 0, 0}, 0.4f, true);
    Record(cart, "cart");
    Steps(3);  // placed, stepped: nothing touches
    EXPECT_TRUE(Of("cart").empty());

    if (k.throughParent) holder->SetLocalPosition({0, 0, 0});
    else gate->SetLocalPosition({0, 0, 50});  // parent at -50: the gate lands on the cart
    Steps(2);
    auto seen = Of("cart");
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front().substr(0, 11), k.trigger ? "cart enter " : "cart hit ga");

    // And moved away again, the pair ends (triggers report the exit).
    log.clear();
    holder->SetLocalPosition({0, 0, 200});
    Steps(2);
    if (k.trigger) {
      ASSERT_FALSE(Of("cart").empty());
      EXPECT_EQ(Of("cart").front().substr(0, 10), "cart exit ");
    }
    log.clear();
    Steps(2);
    EXPECT_TRUE(Of("cart").empty());
    eng.Destroy(holder);
    eng.Destroy(cart);
    Steps(1);
  }
}

TEST_F(StaticPlacementTest, RayCastFindsAStaticBoxAtItsNewPlace) {
  Object* box = Box("box", {0, 0, 10}, {2, 2, 2});
  Steps(1);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, &hit));
  EXPECT_NEAR(hit.distance, 9, 1e-3f);
  box->SetLocalPosition({0, 0, 30});
  Steps(1);
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, &hit));
  EXPECT_NEAR(hit.distance, 29, 1e-3f);
}

// A static collider's friction written during play reaches the simulation: a block sliding on
// an ice floor keeps going until the floor is given grip.
TEST_F(StaticPlacementTest, FrictionChangedOnAStaticFloorTakesHold) {
  Object* floor = Box("floor", {0, -0.5f, 0}, {200, 1, 200});
  auto* ground = floor->GetComponent<Collider>();
  ground->friction = 0;
  Object* block = Box("block", {0, 0.5f, 0}, {1, 1, 1});
  block->GetComponent<Collider>()->friction = 1;
  auto* rb = block->AddComponent<Rigidbody>();
  Steps(2);
  rb->SetVelocity({0, 0, 5});
  Steps(25);
  float iceSpeed = rb->Velocity().z;
  EXPECT_GT(iceSpeed, 4.5f) << "no grip: it slides on";
  ground->friction = 1;
  Steps(25);
  EXPECT_LT(rb->Velocity().z, iceSpeed - 2) << "with grip it slows";
}

// A line of static colliders nested in holders costs nothing per step while only a cart moves:
// the sync looks at the colliders on what moved, and at every collider only after a setting was
// written; what it skips is still right when it is next asked.
TEST_F(StaticPlacementTest, OnlyCollidersOnWhatMovedAreLookedAt) {
  std::vector<Object*> holders;
  std::vector<Object*> boxes;
  for (int h = 0; h < 20; ++h) {
    Object* holder = eng.CreateObject("holder" + std::to_string(h));
    holder->SetLocalPosition({0, 0, 10.0f * static_cast<float>(h)});
    holders.push_back(holder);
    for (int k = 0; k < 10; ++k) {
      Object* box = Box("box", {5, 0, static_cast<float>(k)}, {1, 1, 0.5f});
      box->SetParent(holder, false);
      boxes.push_back(box);
    }
  }
  Object* cart = Ball("cart", {-5, 0, 0}, 0.4f, true);
  Steps(3);
  uint64_t full = world->FullChecks();
  for (int i = 1; i <= 10; ++i) {
    cart->SetLocalPosition({-5, 0, 0.5f * static_cast<float>(i)});
    Steps(1);
    EXPECT_EQ(world->CollidersLookedAtLastStep(), 1u) << "the cart's collider only, step " << i;
  }
  Steps(1);
  EXPECT_EQ(world->CollidersLookedAtLastStep(), 0u) << "nothing moved";
  EXPECT_EQ(world->FullChecks(), full);

  // A holder moved by code: its ten boxes, and Bullet has them at their new place.
  holders[3]->SetLocalPosition({0, 0, 1000});
  Steps(1);
  EXPECT_EQ(world->CollidersLookedAtLastStep(), 10u);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 1000.25f}, {1, 0, 0}, 100, &hit));
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);

  // A setting written on one box: every collider is looked at once, and the new size holds.
  boxes[0]->GetComponent<BoxCollider>()->size = Vec3{3, 1, 0.5f};
  Steps(1);
  EXPECT_EQ(world->FullChecks(), full + 1);
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 100, &hit));
  EXPECT_NEAR(hit.distance, 3.5f, 1e-3f);
  Steps(1);
  EXPECT_EQ(world->CollidersLookedAtLastStep(), 0u);
  EXPECT_EQ(world->FullChecks(), full + 1);

  // A holder switched off and moved: nothing of it is in the world to look at; switched on
  // again, its boxes stand at the new place.
  holders[5]->SetActive(false);
  Steps(1);
  full = world->FullChecks();
  holders[5]->SetLocalPosition({0, 0, 2000});
  Steps(1);
  EXPECT_EQ(world->CollidersLookedAtLastStep(), 0u);
  EXPECT_EQ(world->FullChecks(), full);
  EXPECT_FALSE(Physics::Raycast({0, 0, 2000.1f}, {1, 0, 0}, 100, &hit));
  holders[5]->SetActive(true);
  Steps(1);
  ASSERT_TRUE(Physics::Raycast({0, 0, 2000.1f}, {1, 0, 0}, 100, &hit));
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  EXPECT_FALSE(Physics::Raycast({0, 0, 50.1f}, {1, 0, 0}, 100, &hit)) << "nothing left at the old place";
}

// A static collider put under a moving body by a new parent rides on that body from the next
// step, is static again when taken off it, and follows any new parent's moves.
TEST_F(StaticPlacementTest, AColliderGivenABodyAsParentRidesOnIt) {
  Object* cart = Ball("cart", {0, 0, 0}, 0.4f, true);
  Object* plate = Box("plate", {0, 0, 20}, {2, 0.2f, 2});
  auto* plateCollider = plate->GetComponent<Collider>();
  Steps(2);
  EXPECT_EQ(plateCollider->AttachedRigidbody(), nullptr);
  plate->SetParent(cart, true);
  Steps(1);
  EXPECT_EQ(plateCollider->AttachedRigidbody(), cart->GetComponent<Rigidbody>());
  plate->SetParent(nullptr, true);
  Steps(1);
  EXPECT_EQ(plateCollider->AttachedRigidbody(), nullptr);

  // Under a new holder that had never held a collider, it follows the holder's moves.
  Object* holder = eng.CreateObject("holder");
  Steps(1);
  plate->SetParent(holder, true);
  Steps(1);
  holder->SetLocalPosition({0, 0, 100});
  Steps(1);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 1}, {0, 0, 1}, 500, &hit));
  EXPECT_EQ(hit.collider, plateCollider);
  EXPECT_NEAR(hit.distance, 118, 0.05f);
}

}  // namespace
}  // namespace physics_test
