// Trigger volumes: enter / stay on every physics step / exit, seen from both sides, for
// kinematic and dynamic bodies, and what happens when a partner is destroyed or disabled.
#include <cmath>

#include "tests/engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

struct TriggerTest : PhysicsFixture {
  Object* gate = nullptr;
  Object* cart = nullptr;
  void SetUp() override {
    gate = Box("gate", {0, 0, 0}, {2, 2, 2}, true);
    cart = Box("cart", {-3, 0, 0}, {0.5f, 0.5f, 0.5f});
    cart->AddComponent<Rigidbody>()->isKinematic = true;
    Record(gate, "gate");
    Record(cart, "cart");
  }
  // Moves the cart to x before each of the frames, one physics step per frame, for as long as
  // the cart exists.
  void DriveTo(float x, int frames) {
    Ref<Object> alive(cart);
    float x0 = cart->LocalPosition().x;
    for (int i = 1; i <= frames; ++i) {
      if (alive) { Vec3 p = cart->LocalPosition(); p.x = x0 + (x - x0) * static_cast<float>(i) / static_cast<float>(frames); cart->SetLocalPosition(p); }
      eng.Step(0.02);
    }
  }
  std::vector<std::string> Kinds(const std::string& id) const {
    std::vector<std::string> out;
    for (auto& l : Of(id)) out.push_back(l.substr(0, l.find(" @")));
    return out;
  }
};

TEST_F(TriggerTest, KinematicCartThroughStaticTriggerEntersStaysEachStepAndExits) {
  // The boxes overlap while |x| < 1.25; positions step by 0.1 and never land near that edge.
  std::vector<std::string> expected;
  bool inside = false;
  for (int k = 1; k <= 60; ++k) {
    float x = -3.0f + 0.1f * static_cast<float>(k);
    { Vec3 p = cart->LocalPosition(); p.x = x; cart->SetLocalPosition(p); }
    eng.Step(0.02);
    bool now = std::fabs(x) < 1.25f;
    std::string frame = " @" + std::to_string(k);
    if (now && !inside) expected.push_back("gate enter cart" + frame);
    else if (now) expected.push_back("gate stay cart" + frame);
    else if (inside) expected.push_back("gate exit cart" + frame);
    inside = now;
  }
  EXPECT_EQ(Of("gate"), expected);
  // The cart side hears the same story about the gate.
  auto cartSide = Of("cart");
  ASSERT_EQ(cartSide.size(), expected.size());
  EXPECT_EQ(cartSide.front().substr(0, 15), "cart enter gate");
  EXPECT_EQ(cartSide.back().substr(0, 14), "cart exit gate");
}

TEST_F(TriggerTest, EnteringTwiceGivesTwoEnterExitPairs) {
  DriveTo(0, 10);
  DriveTo(-3, 10);
  DriveTo(0, 10);
  DriveTo(3, 10);
  std::vector<std::string> changes;
  for (auto& k : Kinds("gate"))
    if (k != "gate stay cart") changes.push_back(k);
  EXPECT_EQ(changes, (std::vector<std::string>{"gate enter cart", "gate exit cart", "gate enter cart",
                                               "gate exit cart"}));
}

TEST_F(TriggerTest, PartnerDestroyedInsideCallbackGetsNoMoreCallsAndTriggerSeesExit) {
  gate->GetComponent<Recorder>()->destroyOtherOnEnter = true;
  DriveTo(0, 15);
  // Destruction happens at the end of the entering frame; the gate is told at once.
  auto gateSide = Of("gate");
  ASSERT_EQ(gateSide.size(), 2u);
  EXPECT_EQ(gateSide[0].substr(0, 15), "gate enter cart");
  EXPECT_EQ(gateSide[1].substr(0, 14), "gate exit cart");
  EXPECT_EQ(gateSide[0].substr(16), gateSide[1].substr(15));  // same frame
  EXPECT_EQ(Kinds("cart"), (std::vector<std::string>{"cart enter gate"}));
  EXPECT_EQ(world->ColliderCount(), 1u);
  EXPECT_EQ(world->TouchingTriggerPairs(), 0u);
  Steps(5);
  EXPECT_EQ(Of("gate").size(), 2u);
}

TEST_F(TriggerTest, DisablingAColliderInsideEndsThePairAndEnablingStartsANewOne) {
  DriveTo(0, 15);
  auto* box = cart->GetComponent<BoxCollider>();
  log.clear();
  box->SetEnabled(false);
  EXPECT_EQ(Kinds("gate"), (std::vector<std::string>{"gate exit cart"}));
  EXPECT_TRUE(Of("cart").empty());  // the one that left is not told
  Steps(3);
  EXPECT_EQ(Of("gate").size(), 1u);
  box->SetEnabled(true);
  Steps(1);
  ASSERT_EQ(Kinds("gate").size(), 2u);
  EXPECT_EQ(Kinds("gate")[1], "gate enter cart");
}

TEST_F(TriggerTest, DynamicBodyFallingIntoTriggerIsReported) {
  Object* ball = Ball("ball", {0, 4, 0}, 0.25f, false);
  Record(ball, "ball");
  cart->SetActive(false);
  Steps(60);  // 1.2 s: the ball falls 4 m in 0.9 s and passes through the gate
  auto kinds = Kinds("ball");
  ASSERT_FALSE(kinds.empty());
  EXPECT_EQ(kinds.front(), "ball enter gate");
  EXPECT_LT(ball->Position().y, 0.0f);
}

TEST_F(TriggerTest, StaticCollidersAndStaticTriggersDoNotReportEachOther) {
  Object* post = Box("post", {0.5f, 0, 0}, {1, 1, 1});
  Record(post, "post");
  Steps(5);
  EXPECT_TRUE(Of("post").empty());
  EXPECT_TRUE(Of("gate").empty());
}

TEST_F(TriggerTest, TriggerRidingOnABodyMeetsStaticTriggerAndTellsTheBodyObject) {
  // A sensor volume on a child of the cart, as a train carries its marker reader.
  Object* sensor = eng.CreateObject("sensor", cart);
  sensor->AddComponent<BoxCollider>()->isTrigger = true;
  Record(sensor, "sensor");
  DriveTo(0, 15);
  auto sensorSide = Kinds("sensor");
  ASSERT_FALSE(sensorSide.empty());
  EXPECT_EQ(sensorSide.front(), "sensor enter gate");
  // It never meets the hull of its own body.
  for (auto& k : sensorSide) EXPECT_EQ(k.find("cart"), std::string::npos) << k;
  for (auto& k : Kinds("cart")) EXPECT_EQ(k.find("sensor"), std::string::npos) << k;
  // The body's object hears about its child's contacts too.
  ASSERT_FALSE(Kinds("cart").empty());
  EXPECT_EQ(Kinds("cart").front(), "cart enter gate");
  ASSERT_FALSE(Kinds("gate").empty());
  EXPECT_EQ(Kinds("gate").front(), "gate enter sensor");
}

TEST_F(TriggerTest, IgnoredPairReportsNothing) {
  world->IgnoreCollision(gate->GetComponent<BoxCollider>(), cart->GetComponent<BoxCollider>(), true);
  DriveTo(0, 15);
  EXPECT_TRUE(log.empty());
  world->IgnoreCollision(gate->GetComponent<BoxCollider>(), cart->GetComponent<BoxCollider>(), false);
  Steps(1);
  EXPECT_EQ(Kinds("gate"), (std::vector<std::string>{"gate enter cart"}));
}

TEST_F(TriggerTest, SceneChangeRemovesEverythingWithoutExitCalls) {
  Engine::RegisterScene("PhysicsTestA", [this](Scene& s) {
    Object* g = s.CreateObject("gate2");
    g->AddComponent<BoxCollider>()->isTrigger = true;
    Object* c = s.CreateObject("cart2");
    c->AddComponent<BoxCollider>();
    c->AddComponent<Rigidbody>()->isKinematic = true;
    auto* r = g->AddComponent<Recorder>();
    r->out = &log;
    r->id = "gate2";
  });
  Engine::RegisterScene("PhysicsTestEmpty", [](Scene&) {});
  ASSERT_TRUE(eng.LoadSceneNow("PhysicsTestA"));
  Steps(3);
  ASSERT_FALSE(Of("gate2").empty());
  log.clear();
  ASSERT_TRUE(eng.LoadSceneNow("PhysicsTestEmpty"));
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(world->ColliderCount(), 0u);
  EXPECT_EQ(world->BodyCount(), 0u);
  Steps(2);
  EXPECT_TRUE(log.empty());
}

// A trigger pair that no component on either side hears is not worked out, which must not cost
// anyone a call: the body's own object hears for the colliders it carries, and a listener that
// arrives (or comes back) while the boxes overlap starts the pair afresh.
struct UnheardTriggerTest : PhysicsFixture {};

TEST_F(UnheardTriggerTest, TheBodysObjectHearsForThePiecesItCarries) {
  Box("zone", {0, 0, 0}, {2, 2, 2}, true);
  Object* train = eng.CreateObject("train");
  train->SetLocalPosition({-3, 0, 0});
  train->AddComponent<Rigidbody>()->isKinematic = true;
  Record(train, "train");
  Object* piece = eng.CreateObject("piece", train);
  piece->AddComponent<BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
  for (int k = 1; k <= 60; ++k) {
    train->SetLocalPosition({-3.0f + 0.1f * static_cast<float>(k), 0, 0});
    eng.Step(0.02);
  }
  std::vector<std::string> kinds;
  for (auto& l : Of("train"))
    if (l.rfind("train stay", 0) != 0) kinds.push_back(l.substr(0, l.find(" @")));
  EXPECT_EQ(kinds, (std::vector<std::string>{"train enter zone", "train exit zone"}));
  EXPECT_GT(Of("train").size(), 10u);  // and every step in between
}

TEST_F(UnheardTriggerTest, AListenerArrivingInsideStartsThePairAndOneLeavingEndsIt) {
  Object* gate = Box("gate", {0, 0, 0}, {2, 2, 2}, true);
  Object* cart = Box("cart", {0, 0, 0}, {0.5f, 0.5f, 0.5f});
  cart->AddComponent<Rigidbody>()->isKinematic = true;
  Steps(3);
  EXPECT_EQ(world->TouchingTriggerPairs(), 0u);  // nobody hears it
  Recorder* first = Record(gate, "gate");
  Steps(2);
  ASSERT_EQ(Of("gate").size(), 2u);
  EXPECT_EQ(Of("gate")[0].substr(0, 15), "gate enter cart");
  EXPECT_EQ(Of("gate")[1].substr(0, 14), "gate stay cart");
  EXPECT_EQ(world->TouchingTriggerPairs(), 1u);
  Destroy(first);
  Steps(3);
  EXPECT_EQ(world->TouchingTriggerPairs(), 0u);
  log.clear();
  // The cart side listening now: no point left over from before makes this a stay.
  Record(cart, "cart");
  Steps(1);
  ASSERT_EQ(Of("cart").size(), 1u);
  EXPECT_EQ(Of("cart")[0].substr(0, 15), "cart enter gate");
  cart->SetLocalPosition({-3, 0, 0});
  Steps(2);
  ASSERT_EQ(Of("cart").size(), 2u);
  EXPECT_EQ(Of("cart")[1].substr(0, 14), "cart exit gate");
}

}  // namespace
}  // namespace physics_test
