// Carts on the line: speed driven towards the piece's targets, following next pieces, open
// ends with and without the keep flag, release, coupled carts, parked carts, start placement,
// and trigger volumes beside the line noticing a riding cart.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "packages/track/Cart.h"
#include "packages/track/TrackPiece.h"
#include "packages/track/TrackSystem.h"

namespace {

using namespace engine;
using track::Cart;
using track::TrackPiece;
using track::TrackShape;

// Drives carts along hand-built lines in a fresh engine and compares where they end up with
// distances worked out from speed and time. Each test joins its pieces, gives them speed targets
// where it needs them, puts carts on, then advances the engine in fixed steps of 0.02 s and reads
// back track, distance and speed. Most tests use a force of 1000, which reaches the target within
// the first step, so that distance is simply speed times time. The physics world is there because
// a cart's body switches between riding and free movement.
struct CartTest : ::testing::Test {
  // Must stay the first member: the two systems below are created through it in their
  // initialisers.
  Engine eng;
  PhysicsWorld* world = eng.AddSystem(std::make_unique<PhysicsWorld>());
  track::TrackSystem* system = eng.AddSystem(std::make_unique<track::TrackSystem>());

  // The provider is static, so it would outlive the test and still hold a pointer to a piece of an
  // engine that is gone.
  void TearDown() override { Cart::SetDefaultStartProvider(nullptr); }

  TrackPiece* Straight(float length, TrackPiece* after = nullptr) {
    auto* p = eng.CreateObject("straight")->AddComponent<TrackPiece>();
    p->length = length;
    if (after) p->AttachAfter(after);
    return p;
  }
  TrackPiece* Arc(float radius, float angle, TrackPiece* after) {
    auto* p = eng.CreateObject("arc")->AddComponent<TrackPiece>();
    p->shape = TrackShape::Arc;
    p->radius = radius;
    p->arcAngle = angle;
    p->AttachAfter(after);
    return p;
  }
  Cart* MakeCart(const std::string& name, TrackPiece* on, float s = 0) {
    Object* o = eng.CreateObject(name);
    o->AddComponent<BoxCollider>()->size = {1.5f, 1, 3};
    auto* c = o->AddComponent<Cart>();
    if (on) c->SetCurrentTrack(on, s);
    return c;
  }
  // Both limits get the same target speed, so a cart settles on it whether it starts slower or
  // faster.
  static void SetTargets(TrackPiece* p, float speed, float accel = 2, float brake = 4) {
    p->acceleration = {speed, accel};
    p->brakes = {speed, brake};
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) eng.Step(0.02);
  }
  // Metres of line from (a, sa) forward to (b, sb), following next pieces.
  static float AlongLine(TrackPiece* a, float sa, TrackPiece* b, float sb) {
    // Starts negative because the first piece's full length is added although the cart is already
    // sa along it. With a 10 m piece, sa = 9 and sb = 3 on the next piece, the sum is -9 + 10 + 3
    // = 4.
    float d = -sa;
    for (TrackPiece* p = a; p; p = p->nextTrack.Get()) {
      if (p == b) return d + sb;
      d += p->Length();
    }
    // b was not found ahead of a. NAN is near no number, so the caller's check fails instead of
    // passing by chance.
    return NAN;
  }
};

TEST_F(CartTest, SpeedRisesAtForceOverMassAndStopsAtTheTarget) {
  struct Case {
    float mass, force, target;
    int steps;
    float expected;
  };
  // The third case lasts 8 s; at 2 m/s^2 it would come to 16 m/s if the target did not cap it at
  // 10.
  const Case cases[] = {
      {1, 2, 10, 50, 2.0f},     // 2 m/s^2 for 1 s
      {2, 2, 10, 50, 1.0f},     // twice the mass, half the rate
      {1, 2, 10, 400, 10.0f},   // reaches the target and holds it
      {1, 0, 10, 50, 0.0f},     // no force, no change
  };
  for (const Case& c : cases) {
    TrackPiece* p = Straight(1000);
    p->acceleration = {c.target, c.force};
    p->brakes = {c.target, 4};
    Cart* cart = MakeCart("c", p);
    cart->Body()->mass = c.mass;
    Steps(c.steps);
    EXPECT_NEAR(cart->Speed(), c.expected, 1e-3f) << c.mass << " " << c.force << " " << c.steps;
    Destroy(cart->gameObject);
    Destroy(p->gameObject);
    Steps(1);
  }
}

TEST_F(CartTest, BrakesBringSpeedDownToTheirTarget) {
  TrackPiece* p = Straight(1000);
  SetTargets(p, 4, 2, 5);
  Cart* cart = MakeCart("c", p);
  cart->SetSpeed(10);
  Steps(25);  // 0.5 s at 5 m/s^2
  EXPECT_NEAR(cart->Speed(), 7.5f, 1e-3f);
  // Another 2 s would take the speed to -2.5 m/s at this rate, so ending at 4 shows that braking
  // stops at its target.
  Steps(100);
  EXPECT_NEAR(cart->Speed(), 4.0f, 1e-4f);
}

TEST_F(CartTest, CartRunsOntoTheNextPieceAndItsObjectFollowsTheLine) {
  TrackPiece* a = Straight(10);
  TrackPiece* b = Arc(20, 90, a);
  SetTargets(a, 5, 1000);
  SetTargets(b, 5, 1000);
  Cart* cart = MakeCart("c", a);
  Steps(150);  // 3 s at 5 m/s (reached in the first step) = 15 m
  ASSERT_EQ(cart->CurrentTrack(), b);
  // 15 m travelled less the 10 m straight leaves 5 m on the arc, which is about 31.4 m long.
  EXPECT_NEAR(cart->DistanceOnTrack(), 5.0f, 1e-3f);
  Vec3 expected = b->PositionAt(cart->DistanceOnTrack());
  EXPECT_NEAR(Distance(cart->gameObject->Position(), expected), 0.0f, 1e-4f);
  EXPECT_GT(Dot(cart->gameObject->Forward(), b->TangentAt(cart->DistanceOnTrack())), 0.9999f);
  EXPECT_TRUE(cart->Body()->isKinematic);
}

TEST_F(CartTest, KeepFlagStopsTheCartAtAnOpenEnd) {
  TrackPiece* p = Straight(10);
  p->keepCartsOnTrack = true;
  SetTargets(p, 5, 1000);
  Cart* cart = MakeCart("c", p);
  // 4 s at 5 m/s would cover 20 m, twice the piece, so the cart has to be held at exactly its
  // length.
  Steps(200);
  EXPECT_EQ(cart->CurrentTrack(), p);
  EXPECT_FLOAT_EQ(cart->DistanceOnTrack(), 10.0f);
  EXPECT_FLOAT_EQ(cart->Speed(), 0.0f);
  EXPECT_TRUE(cart->Body()->isKinematic);
  // A piece joined on later lets it go on.
  TrackPiece* more = Straight(50, p);
  SetTargets(more, 5, 1000);
  Steps(50);
  EXPECT_EQ(cart->CurrentTrack(), more);
}

TEST_F(CartTest, WithoutTheKeepFlagTheCartLeavesPastTheClearingDistance) {
  TrackPiece* p = Straight(10);
  SetTargets(p, 5, 1000);
  Cart* cart = MakeCart("c", p);
  Steps(110);  // 11 m: past the end, within the clearing distance
  ASSERT_EQ(cart->CurrentTrack(), p);
  EXPECT_GT(cart->DistanceOnTrack(), 10.0f);
  EXPECT_NEAR(cart->gameObject->Position().z, cart->DistanceOnTrack(), 1e-4f);  // straight on
  // The cart was still held 1 m past the end. These steps cover 3 m more, so the release has to
  // come somewhere within them.
  Steps(30);  // 12.6 m
  EXPECT_EQ(cart->CurrentTrack(), nullptr);
  Rigidbody* rb = cart->Body();
  EXPECT_FALSE(rb->isKinematic);
  EXPECT_NEAR(rb->Velocity().z, 5.0f, 0.05f);  // keeps its speed, now under physics
  float z = cart->gameObject->Position().z;
  // 0.2 s at 5 m/s carries it 1 m further with no track driving it.
  Steps(10);
  EXPECT_NEAR(cart->gameObject->Position().z, z + 1.0f, 0.05f);
  EXPECT_LT(cart->gameObject->Position().y, 0.0f);  // and falls
}

TEST_F(CartTest, TurningTheKinematicFlagOffReleasesWithTheCurrentVelocity) {
  TrackPiece* a = Straight(5);
  TrackPiece* b = Arc(10, 90, a);
  SetTargets(a, 6, 1000);
  SetTargets(b, 6, 1000);
  Cart* cart = MakeCart("c", a);
  Steps(75);  // 9 m: on the arc
  ASSERT_EQ(cart->CurrentTrack(), b);
  // Read before the release, since the cart has no track to ask afterwards. The body may turn a
  // little more during the step; the 0.3 tolerance below allows for that.
  Vec3 tangent = b->TangentAt(cart->DistanceOnTrack());
  cart->Body()->isKinematic = false;
  // The cart notices the cleared flag during a step, not at the moment it is set.
  Steps(1);
  EXPECT_EQ(cart->CurrentTrack(), nullptr);
  Vec3 v = cart->Body()->Velocity();
  EXPECT_NEAR(v.x, tangent.x * 6, 0.3f);
  EXPECT_NEAR(v.z, tangent.z * 6, 0.3f);
  // Putting it back on a piece captures it again, at rest.
  cart->SetCurrentTrack(a);
  EXPECT_TRUE(cart->Body()->isKinematic);
  EXPECT_FLOAT_EQ(cart->Speed(), 0.0f);
  EXPECT_NEAR(Distance(cart->gameObject->Position(), a->AbsoluteStartPosition()), 0.0f, 1e-4f);
}

// Both cars start at 0 and take their places from their leaders: with the loco at 9, car1 belongs
// at 5 and car2 at 1.5. In 6 s the loco covers about 25.8 m, reaching 34.8 m along the line, so
// car2 is near 27.3 m. The last straight begins at about 26.8 m, hence the final check on car2.
TEST_F(CartTest, CoupledCartsKeepTheirSpacingAlongTheLineThroughACurve) {
  TrackPiece* a = Straight(10);
  TrackPiece* b = Arc(8, 120, a);
  TrackPiece* c = Straight(40, b);
  for (TrackPiece* p : {a, b, c}) SetTargets(p, 5, 3);
  Cart* loco = MakeCart("loco", a, 9);
  Cart* car1 = MakeCart("car1", a, 0);
  Cart* car2 = MakeCart("car2", a, 0);
  car1->leader = loco;
  car2->leader = car1;
  car1->spacing = 4;
  car2->spacing = 3.5f;
  // Guards the chord check below, which would otherwise pass unnoticed if no pair were ever on the
  // arc together.
  bool sawCurve = false;
  for (int i = 0; i < 300; ++i) {
    Steps(1);
    for (auto [front, back] : {std::pair{loco, car1}, std::pair{car1, car2}}) {
      float along = back->CurrentTrack()
                        ? AlongLine(back->CurrentTrack(), back->DistanceOnTrack(),
                                    front->CurrentTrack(), front->DistanceOnTrack())
                        : NAN;
      ASSERT_NEAR(along, back->spacing, 1e-3f) << "step " << i;
      EXPECT_FLOAT_EQ(back->Speed(), front->Speed());
      float chord = Distance(back->gameObject->Position(), front->gameObject->Position());
      if (back->CurrentTrack() == b && front->CurrentTrack() == b) {
        sawCurve = true;
        // On a radius of 8, 4 m of arc has a chord of about 3.96 m and 3.5 m one of about 3.47 m.
        // Carts spaced in a straight line would show the full spacing instead.
        EXPECT_LT(chord, back->spacing - 0.02f);  // really round the bend
      }
    }
  }
  EXPECT_TRUE(sawCurve);
  EXPECT_EQ(car2->CurrentTrack(), c);
}

TEST_F(CartTest, CartWithoutATrackIsPutOnTheStartPieceOnItsFirstFrame) {
  TrackPiece* first = Straight(20);
  first->gameObject->SetPosition({3, 0, 7});
  Cart::SetDefaultStartProvider([first] { return first; });
  Cart* cart = MakeCart("c", nullptr);
  // This one has a track before its first frame, so the provider must not move it.
  Cart* placed = MakeCart("d", Straight(5), 2);
  Steps(1);
  EXPECT_EQ(cart->CurrentTrack(), first);
  EXPECT_NEAR(Distance(cart->gameObject->Position(), Vec3{3, 0, 7}), 0.0f, 1e-4f);
  EXPECT_NE(placed->CurrentTrack(), first);  // a cart that has a track keeps it
}

// For a parked cart, clearing the kinematic flag is the signal to start driving, whereas for a
// riding cart it means leaving the track. After the release it covers 5 m in 1 s, from 10 to 15;
// the tolerance leaves room for a step or so of delay at 0.1 m each.
TEST_F(CartTest, ParkedCartWaitsUntilItsBodyIsReleased) {
  TrackPiece* p = Straight(100);
  SetTargets(p, 5, 1000);
  Cart* cart = MakeCart("ai", p, 10);
  cart->isAI = true;
  cart->waitForRelease = true;
  Steps(50);
  EXPECT_TRUE(cart->IsParked());
  EXPECT_FLOAT_EQ(cart->DistanceOnTrack(), 10.0f);
  cart->Body()->isKinematic = false;
  Steps(50);
  EXPECT_FALSE(cart->IsParked());
  EXPECT_EQ(cart->CurrentTrack(), p);
  EXPECT_NEAR(cart->DistanceOnTrack(), 15.0f, 0.15f);
  // The flag stays as the caller left it while the body is still kinematic in physics, because the
  // track goes on moving it.
  EXPECT_TRUE(cart->Body()->IsKinematicInPhysics());
  EXPECT_FALSE(cart->Body()->isKinematic);
  EXPECT_NEAR(cart->gameObject->Position().y, 0.0f, 1e-4f);  // held on the line, not falling
}

TEST_F(CartTest, DisabledCartStandsStillAndGoesOnWhenEnabled) {
  TrackPiece* p = Straight(100);
  SetTargets(p, 5, 1000);
  Cart* cart = MakeCart("c", p);
  Steps(20);
  float s = cart->DistanceOnTrack();
  cart->SetEnabled(false);
  Steps(20);
  EXPECT_FLOAT_EQ(cart->DistanceOnTrack(), s);
  cart->SetEnabled(true);
  Steps(20);
  // 0.4 s at 5 m/s is 2 m; the lower bound leaves room for getting under way again.
  EXPECT_GT(cart->DistanceOnTrack(), s + 1.5f);
}

TEST_F(CartTest, NegativeTargetRunsBackOntoThePreviousPiece) {
  TrackPiece* a = Straight(10);
  TrackPiece* b = Straight(10, a);
  // Both pieces need the negative target, since the cart is driven by the piece it is on and
  // crosses from b to a.
  for (TrackPiece* p : {a, b}) SetTargets(p, -4, 1000, 1000);
  Cart* cart = MakeCart("c", b, 2);
  Steps(50);  // 4 m back
  EXPECT_EQ(cart->CurrentTrack(), a);
  // Starting 2 m into b and going back 4 m ends 2 m before the end of a, at 10 - 2 = 8.
  EXPECT_NEAR(cart->DistanceOnTrack(), 8.0f, 0.1f);
}

// Keeps enters and exits in one list, so a test can check their order and number as well as their
// presence.
class Gate : public Component {
  LR_COMPONENT(Gate)
 public:
  std::vector<std::string> seen;
  void OnTriggerEnter(Collider* c) override { seen.push_back("enter " + c->gameObject->name); }
  void OnTriggerExit(Collider* c) override { seen.push_back("exit " + c->gameObject->name); }
};

TEST_F(CartTest, TriggerVolumeBesideTheLineSeesTheRidingCart) {
  TrackPiece* p = Straight(60);
  SetTargets(p, 8, 1000);
  Object* marker = eng.CreateObject("marker");
  // The volume spans x from 0.25 to 2.75 and the cart reaches 0.75 to each side, so they overlap
  // by half a metre.
  marker->SetLocalPosition({1.5f, 0, 30});  // beside the line, reaching over it
  marker->AddComponent<BoxCollider>()->size = {2.5f, 2, 2};
  marker->GetComponent<BoxCollider>()->isTrigger = true;
  auto* gate = marker->AddComponent<Gate>();
  MakeCart("loco", p);
  // 6 s at 8 m/s is 48 m: well past the volume, which the 3 m cart touches from about 27.5 to 32.5
  // m, yet still on the 60 m piece.
  Steps(300);
  EXPECT_EQ(gate->seen, (std::vector<std::string>{"enter loco", "exit loco"}));
}

}  // namespace
