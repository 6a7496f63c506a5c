// What the car meets on the road: the spawner that scatters monsters, snowmen that pop up and
// burst, puddles that grow and leave tyre trails, boost pads and props that swap for an
// explosion.
#include <any>

#include "engine/anim/Animator.h"
#include "engine/physics/SphereCollider.h"
#include "game/demo/DemoExplosion.h"
#include "game/demo/DemoParticles.h"
#include "game/demo/baddieSpawner.h"
#include "game/demo/puddle.h"
#include "game/demo/snowman.h"
#include "game/demo/speedboost.h"
#include "game/demo/swapToExploder.h"
#include "tests/game/demo/DemoFixture.h"
#include "game/world/zombie.h"

namespace demotest {
namespace {

using game::baddieSpawner;
using game::puddle;
using game::snowman;

// Stands in for an explosion effect: remembers where it was told the blow landed.
class BlastProbe : public Component {
  LR_COMPONENT(BlastProbe)
 public:
  // The exploding code cannot know this local type, so Explode has to be reachable by name, with
  // its point as the argument.
  LR_METHODS(LR_METHOD_ARG(Explode, Vec3))
  static inline int count = 0;
  // Static, because the probe that gets the call is a copy of the template and the tests hold no
  // pointer to it. Only count is reset between tests, so check count before relying on this point.
  static inline Vec3 lastPoint;
  void Explode(Vec3 p) {
    ++count;
    lastPoint = p;
  }
};

// Adds templates to copy from and objects to touch with. Several tests pass a collider straight to
// OnTriggerEnter, which checks the reaction to a contact without having to steer a car into it.
struct HazardsTest : DemoFixture {
  void SetUp() override {
    // The override replaces the base version, so it has to be called here; without it there would
    // be no engine.
    DemoFixture::SetUp();
    BlastProbe::count = 0;
  }
  // A template is a source for copies and not part of the running scene: eng->Find passes over it
  // and finds only the copies.
  Object* Template(const std::string& name) {
    return eng->ActiveScene().CreateTemplate(name);
  }
  Object* BlastTemplate() {
    Object* t = Template("blast");
    t->AddComponent<BlastProbe>();
    return t;
  }
  // An object named like one of the car's colliders, for contact tests.
  Collider* Toucher(const std::string& name, Vec3 at) {
    // The name matters as much as the position, since the snowman tells the car's parts from other
    // objects by it.
    Object* o = eng->CreateObject(name);
    o->SetLocalPosition(at);
    return o->AddComponent<SphereCollider>();
  }
};

TEST_F(HazardsTest, SpawnerPlacesItsPopulationOnTheGroundInsideItsAreaAndStops) {
  Ground(2);
  eng->BeginBatch();
  Object* a = Template("monsterA");
  Object* b = Template("monsterB");
  Object* sp = eng->CreateObject("baddieSpawner");
  // The spawner stands at height 0, below the ground's top at 2, so a monster at height 2 must
  // have got its height from the ground and not from the spawner.
  sp->SetLocalPosition({30, 0, -10});
  sp->SetLocalRotation(Quat::Euler(0, 45, 0));
  auto* s = sp->AddComponent<baddieSpawner>();
  s->goalPopulation = 12;
  s->spawnAreaSize = 20;
  s->baddies = {a, b};
  // The three lists run in parallel, one entry for each template, and a null entry stands for no
  // effect.
  s->baddieParticles = {nullptr, nullptr};
  s->baddieResidue = {nullptr, nullptr};
  eng->EndBatch();
  Frames(20);
  EXPECT_EQ(s->population, 12);
  ASSERT_EQ(s->spawned.size(), 12u);
  int fromA = 0;
  for (auto& r : s->spawned) {
    Object* m = r.Get();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->ActiveInHierarchy());
    EXPECT_NEAR(m->Position().y, 2.0f, 0.02f) << "on the ground's top (within the collision margin)";
    // The area lies along the world's axes although the spawner is turned by 45 degrees. A 20 m
    // square turned with it would reach about 14 m from the centre along x and z and break the
    // limit of 10.
    EXPECT_LE(std::fabs(m->Position().x - 30), 10.0f);
    EXPECT_LE(std::fabs(m->Position().z + 10), 10.0f);
    EXPECT_GT(Dot(m->Forward(), sp->Forward()), 0.999f) << "turned like the spawner";
    // With a start position of 0, rfind matches only at the beginning, so this is a prefix test.
    if (m->name.rfind("monsterA", 0) == 0) ++fromA;
  }
  EXPECT_GT(fromA, 0);
  EXPECT_LT(fromA, 12) << "both templates are drawn";
  // The count never goes down, so losing monsters brings no new ones.
  for (auto& r : s->spawned) eng->Destroy(r.Get());
  Frames(10);
  EXPECT_EQ(s->population, 12);
  int alive = 0;
  // The list keeps its entries after the monsters are gone, but a Ref to a destroyed object tests
  // false. A replacement would show up here as alive.
  for (auto& r : s->spawned) alive += r ? 1 : 0;
  EXPECT_EQ(alive, 0);
}

TEST_F(HazardsTest, SpawnerWithoutGroundBelowPlacesNothing) {
  eng->BeginBatch();
  Object* sp = eng->CreateObject("baddieSpawner");
  auto* s = sp->AddComponent<baddieSpawner>();
  s->baddies = {Template("monster")};
  s->baddieParticles = {nullptr};
  s->baddieResidue = {nullptr};
  eng->EndBatch();
  Frames(10);
  EXPECT_EQ(s->population, 0);
  // Failed attempts did not count towards the population and did not end the spawning, so the same
  // spawner fills up as soon as there is something to stand on.
  Ground(0);
  Frames(10);
  EXPECT_EQ(s->population, 5) << "the default population once there is ground";
}

TEST_F(HazardsTest, SpawnerGivesItsGhostsTheTargetTheTemplatesOfTheirIndexAndItsArea) {
  Ground(0);
  eng->BeginBatch();
  Object* car = eng->CreateObject("Vehicle");
  Object* plain = Template("snowGhoul");
  Object* ghost = Template("char_zombie");
  ghost->AddComponent<game::zombie>();
  Object* skeleton = Template("char_skeleton");
  skeleton->AddComponent<game::zombie>();
  // Each index has its own residue and sparks, so a ghost that was given those of another template
  // is caught.
  Object* melt[3] = {Template("melt0"), Template("melt1"), Template("melt2")};
  Object* sparks[3] = {Template("sparks0"), Template("sparks1"), Template("sparks2")};
  Object* sp = eng->CreateObject("baddieSpawner");
  sp->SetLocalPosition({5, 0, 40});
  auto* s = sp->AddComponent<baddieSpawner>();
  s->goalPopulation = 30;
  s->spawnAreaSize = 12;
  s->baddieTarget = car;
  s->baddies = {plain, ghost, skeleton};
  s->baddieParticles = {sparks[0], sparks[1], sparks[2]};
  s->baddieResidue = {melt[0], melt[1], melt[2]};
  eng->EndBatch();
  Frames(40);
  ASSERT_EQ(s->population, 30);
  int ghosts = 0, plains = 0;
  for (auto& r : s->spawned) {
    // Only two of the three templates carry the zombie component. Copies of the plain one have
    // nothing to hand the settings to and are just counted.
    auto* z = r->GetComponent<game::zombie>();
    if (!z) {
      ++plains;
      continue;
    }
    ++ghosts;
    // This is the template's position in baddies, which also picks its entry in the particle and
    // residue lists.
    int index = r->name == "char_zombie" ? 1 : 2;
    SCOPED_TRACE(r->name);
    EXPECT_EQ(z->targetBrains.Get(), car);
    EXPECT_EQ(z->puddleObj.Get(), melt[index]);
    EXPECT_EQ(z->particlesEmitter.Get(), sparks[index]);
    EXPECT_NEAR(Distance(z->spawnerPos, {5, 0, 40}), 0, 1e-5f);
    EXPECT_FLOAT_EQ(z->spawnAreaSize, 12);
  }
  // Without these two checks the loop could pass without having seen a single ghost.
  EXPECT_GT(ghosts, 0);
  EXPECT_GT(plains, 0);
}

// Puts the three things that decide the snowman's state in the test's hands: the target's
// distance, the camera's view and the collider that touches it.
struct SnowmanTest : HazardsTest {
  snowman* sm = nullptr;
  Object* target = nullptr;
  Animator* anim = nullptr;

  // A snowman at the origin with its body and animator on a child, as the demo builds it; the
  // camera stands back on -z looking at it.
  void Make() {
    eng->BeginBatch();
    MainCamera({0, 3, -20}, {0, 1, 0});
    target = eng->CreateObject("car");
    target->SetLocalPosition({0, 0, -100});
    Object* o = eng->CreateObject("snowman");
    auto* col = o->AddComponent<SphereCollider>();
    col->isTrigger = true;
    col->radius = 1;
    Object* body = eng->CreateObject("snowmanBody", o);
    body->AddComponent<MeshRenderer>()->mesh = MeshGen::Sphere(0.7f, 8, 10);
    anim = body->AddComponent<Animator>();
    sm = o->AddComponent<snowman>();
    sm->targetObj = target;
    sm->exploderObj = BlastTemplate();
    eng->EndBatch();
  }
};

TEST_F(SnowmanTest, ShowsWhenSeenAndNearHidesWhenUnseenAndFar) {
  Make();
  // The camera sees the snowman from 20 m, so only the distance to the car keeps it hidden here.
  Frames(2);
  EXPECT_TRUE(sm->hidden) << "100 m away";
  EXPECT_TRUE(anim->GetBool("hidden"));
  target->SetLocalPosition({0, 0, -59});
  Frames(2);
  EXPECT_FALSE(sm->hidden);
  EXPECT_FALSE(anim->GetBool("hidden"));
  EXPECT_EQ(anim->CurrentState(), "idle");
  // It turns to face the car, heading only.
  target->SetLocalPosition({20, 5, -20});
  Seconds(2);
  // The target is 5 m up, but the expected direction leaves the height out, so the snowman must
  // turn without tilting.
  Vec3 want = Vec3{20, 0, -20}.Normalized();
  EXPECT_GT(Dot(sm->gameObject->Forward(), want), 0.99f);
  EXPECT_NEAR(sm->gameObject->Forward().y, 0, 1e-4f);
  // Far again but still on screen: it stays up.
  target->SetLocalPosition({0, 0, -100});
  Frames(2);
  EXPECT_FALSE(sm->hidden);
  // Off screen and far: it ducks.
  camObj->LookAt({0, 1, -100});
  // Hiding takes both conditions. Being far was not enough a moment ago, and only turning the
  // camera away as well makes it duck.
  Frames(2);
  EXPECT_TRUE(sm->hidden);
  EXPECT_EQ(anim->CurrentState(), "snowman_hide");
  // Off screen but near: it stays ducked until it is seen.
  target->SetLocalPosition({0, 0, -10});
  // Showing takes both conditions too, so at 10 m but out of view it keeps its state.
  Frames(2);
  EXPECT_TRUE(sm->hidden);
}

TEST_F(SnowmanTest, CarContactBurstsItAndItComesBackHiddenFiveSecondsLater) {
  Make();
  target->SetLocalPosition({0, 0, -30});
  Frames(2);
  ASSERT_FALSE(sm->hidden);
  Collider* body = Toucher("colBody", {0, 0, -2});
  sm->OnTriggerEnter(body);
  // The snowman is switched off within the call itself, before another frame runs.
  EXPECT_FALSE(sm->gameObject->ActiveSelf());
  Frames(1);
  EXPECT_EQ(BlastProbe::count, 1);
  EXPECT_NEAR(Distance(BlastProbe::lastPoint, {0, 0, -1}), 0, 1e-4f) << "midway between the two";
  target->SetLocalPosition({0, 0, -100});  // gone on, so nothing makes it show itself again
  // With the frame above this makes 4.92 s since the burst, and the next wait takes it to 5.12 s,
  // either side of the five seconds. The return has to be timed although the object is inactive
  // all the while.
  Seconds(4.9f);
  EXPECT_FALSE(sm->gameObject->ActiveSelf());
  Seconds(0.2f);
  EXPECT_TRUE(sm->gameObject->ActiveSelf());
  EXPECT_TRUE(sm->hidden);
  EXPECT_TRUE(anim->GetBool("hidden"));
}

TEST_F(SnowmanTest, OnlyTheCarsCollidersBurstAShowingSnowman) {
  Make();
  target->SetLocalPosition({0, 0, -30});
  Frames(2);
  // Names have to match in full: colBodyX begins like a car part and still must not count.
  struct Case {
    const char* name;
    bool bursts;
  } cases[] = {{"colSuspension", true}, {"colBody", true}, {"colLB", true}, {"colRF", true},
               {"ground", false},       {"Cart1", false},  {"colBodyX", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Collider* other = Toucher(c.name, {0, 0, -2});
    sm->OnTriggerEnter(other);
    EXPECT_EQ(!sm->gameObject->ActiveSelf(), c.bursts);
    if (c.bursts) {
      // The snowman comes back hidden, and a hidden one ignores contacts, so the flag is cleared
      // by hand for the next case. No frame runs inside the loop, so nothing else changes it.
      sm->comeBack();
      sm->hidden = false;
    }
    eng->Destroy(other->gameObject);
  }
}

TEST_F(SnowmanTest, AHiddenSnowmanIgnoresTheCar) {
  Make();
  Frames(2);
  ASSERT_TRUE(sm->hidden);
  // The collider has a name that would burst a showing snowman, so only the hidden state can be
  // what stops it.
  sm->OnTriggerEnter(Toucher("colBody", {0, 0, -2}));
  Frames(1);
  EXPECT_TRUE(sm->gameObject->ActiveSelf());
  EXPECT_EQ(BlastProbe::count, 0);
}

// Makes puddles the way a spawner would, as active copies of a template. The renderer sits on a
// child and the trigger on the puddle itself.
struct PuddleTest : HazardsTest {
  Object* Spawn(Vec3 at) {
    eng->BeginBatch();
    Object* t = Template("puddle");
    Object* vis = eng->CreateObject("splash", t);
    vis->AddComponent<MeshRenderer>()->mesh = MeshGen::Cylinder(1, 0.05f, 10);
    auto* c = t->AddComponent<BoxCollider>();
    c->isTrigger = true;
    c->size = {2, 0.5f, 2};
    t->AddComponent<puddle>()->tireTrailMat.color = {0.1f, 0.1f, 0.2f, 1};
    eng->EndBatch();
    Object* p = eng->Instantiate(t, at, {});
    p->SetActive(true);
    return p;
  }
};

TEST_F(PuddleTest, GrowsFromAFifthLosesItsTriggerAndLingersWhileSeen) {
  MainCamera({0, 3, -10}, {0, 0, 0});
  Object* p = Spawn({0, 0, 0});
  // The puddle destroys itself, after which p is dangling. The Ref turns false instead, so it is
  // tested before p is used late in the puddle's life.
  Ref<Object> ref = p;
  EXPECT_FLOAT_EQ(p->LocalScale().x, 0.2f);
  EXPECT_FLOAT_EQ(p->LocalScale().y, 0.2f);
  Frames(10);  // 0.2 s
  EXPECT_GT(p->LocalScale().x, 0.3f);
  EXPECT_LT(p->LocalScale().x, 0.9f);
  EXPECT_TRUE(p->GetComponent<BoxCollider>()->Enabled());
  Frames(4);  // past 0.25 s
  EXPECT_FALSE(p->GetComponent<BoxCollider>()->Enabled());
  Seconds(2);
  EXPECT_NEAR(p->LocalScale().x, 1.0f, 0.01f);
  // The waits add up to 0.28 + 2 + 2.8 = 5.08 s, just past the clean-up. The next two reach 6.88 s
  // and 7.28 s, either side of the end at 7 s.
  Seconds(2.8f);  // clean-up at 5 s
  ASSERT_TRUE(ref);
  EXPECT_TRUE(p->GetComponent<puddle>()->cleaning);
  Seconds(1.8f);
  EXPECT_TRUE(ref) << "on screen it stays 2 s more";
  Seconds(0.4f);
  EXPECT_FALSE(ref);
}

TEST_F(PuddleTest, OutOfSightItGoesAtOnceOnCleanUp) {
  MainCamera({0, 3, -10}, {0, 3, -30});  // looking away
  Ref<Object> ref = Spawn({0, 0, 0});
  Seconds(4.9f);
  EXPECT_TRUE(ref);
  // At about 5.1 s the puddle is already gone, where a visible one would have stayed until 7 s.
  Seconds(0.2f);
  EXPECT_FALSE(ref);
}

TEST_F(PuddleTest, AWheelDrivingInStartsItsTyreTrailOthersDoNot) {
  Ground();
  vehicleController* vc = Car({0, 0, -8});
  Object* p = Spawn({0, 0, 0});
  auto* pd = p->GetComponent<puddle>();
  // The body's collider belongs to the same car, so this shows that the wheel is what counts and
  // not the vehicle.
  pd->OnTriggerEnter(eng->Find("colBody")->GetComponent<Collider>());
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(vc->wheels[i]->trailing);
  pd->OnTriggerEnter(eng->Find("colLF")->GetComponent<Collider>());
  vehicleWheel* lf = vc->Wheel(WheelCorner::LeftFront);
  EXPECT_TRUE(lf->trailing);
  EXPECT_FALSE(vc->Wheel(WheelCorner::RightFront)->trailing);
  // Driving on, the trail is laid as a strip on the ground behind the wheel.
  Hold(KeyCode::Up, true);
  Seconds(1.5f);
  Hold(KeyCode::Up, false);
  ASSERT_TRUE(lf->trailObj);
  auto* r = lf->trailObj->GetComponent<MeshRenderer>();
  ASSERT_NE(r, nullptr);
  EXPECT_GT(r->mesh->positions.size(), 8u);
  EXPECT_EQ(r->material.color, pd->tireTrailMat.color);
  // The ground's top is at 0, so this allows heights from -0.02 to 0.08 and a strip that floated
  // up with the wheel would fail.
  for (Vec3 v : r->mesh->positions) EXPECT_NEAR(v.y, 0.03f, 0.05f);
  Seconds(4);
  EXPECT_FALSE(lf->trailing) << "a trail runs out after a while";
}

TEST_F(HazardsTest, BoostPadStartsTheBoostOnlyThroughAWheel) {
  Ground();
  vehicleController* vc = Car();
  eng->BeginBatch();
  Object* fire = Template("fireTrailL");
  Object* pad = eng->CreateObject("speedboost");
  auto* sb = pad->AddComponent<game::speedboost>();
  sb->fireTrailL = fire;
  sb->fireTrailR = fire;
  eng->EndBatch();
  Frames(2);
  sb->OnTriggerEnter(eng->Find("colBody")->GetComponent<Collider>());
  EXPECT_FALSE(vc->boosting);
  sb->OnTriggerEnter(eng->Find("colRF")->GetComponent<Collider>());
  EXPECT_TRUE(vc->boosting);
  // The touch came from the right front wheel, yet the fire is on the right back one: the pad
  // starts the boost for the whole car.
  EXPECT_NE(vc->Wheel(WheelCorner::RightBack)->fireTrail.Get(), nullptr);
}

TEST_F(HazardsTest, DrivingOverABoostPadSpeedsTheCarUp) {
  Ground();
  auto run = [&](bool withPad) {
    // The second car starts 40 m to the side, well clear of the 3 m wide pad. Both cars answer the
    // same key in the same steps, so the pad is the only difference between them.
    vehicleController* vc = Car({withPad ? 0.0f : 40.0f, 0, 0});
    if (withPad) {
      eng->BeginBatch();
      Object* pad = eng->CreateObject("speedboost");
      pad->SetLocalPosition({0, 0.2f, 4});
      auto* c = pad->AddComponent<BoxCollider>();
      c->isTrigger = true;
      // The pad covers z from 3 to 5, ahead of the front wheels at 1.25, so the car drives into
      // the trigger by itself.
      c->size = {3, 1, 2};
      pad->AddComponent<game::speedboost>();
      eng->EndBatch();
    }
    return vc;
  };
  vehicleController* boosted = run(true);
  vehicleController* plain = run(false);
  Hold(KeyCode::Up, true);
  Seconds(2);
  Hold(KeyCode::Up, false);
  EXPECT_GT(boosted->forwardSpeed, plain->forwardSpeed + 2);
}

TEST_F(HazardsTest, SwapToExploderTurnsIntoOneExplosionOnAnyContact) {
  eng->BeginBatch();
  Object* prop = eng->CreateObject("crate");
  prop->SetLocalPosition({0, 0, 4});
  auto* sw = prop->AddComponent<game::swapToExploder>();
  sw->exploderObj = BlastTemplate();
  eng->EndBatch();
  Ref<Object> ref = prop;
  Collider* a = Toucher("anything", {0, 0, 0});
  sw->OnTriggerEnter(a);
  // The second contact comes before a frame has run, when the prop has already been swapped, and
  // must not set off another explosion.
  sw->OnTriggerEnter(a);
  Frames(1);
  EXPECT_FALSE(ref);
  EXPECT_EQ(BlastProbe::count, 1);
  EXPECT_NEAR(Distance(BlastProbe::lastPoint, {0, 0, 2}), 0, 1e-4f);
}

TEST_F(HazardsTest, DemoExplosionBurstsLeavesItsResidueAndGoes) {
  Ground();
  eng->BeginBatch();
  Object* residue = Template("melt");
  Object* fx = eng->CreateObject("burst");
  fx->SetLocalPosition({0, 1, 0});
  // With steady emission off, the particles counted below can come only from the burst.
  fx->AddComponent<game::DemoParticles>()->emitting = false;
  auto* e = fx->AddComponent<game::DemoExplosion>();
  e->residue = residue;
  eng->EndBatch();
  Ref<Object> ref = fx;
  // The point travels in a std::any, which keeps the exact type, so it has to be passed as a Vec3.
  fx->SendMessage("Explode", false, std::any(Vec3{0, 1, -1}));
  EXPECT_TRUE(e->exploded);
  EXPECT_GT(fx->GetComponent<game::DemoParticles>()->Count(), 10u);
  Object* melt = eng->Find("melt");  // the copy; templates are never found
  ASSERT_NE(melt, nullptr);
  EXPECT_NEAR(melt->Position().y, 0.0f, 1e-3f) << "on the ground below";
  Seconds(3);
  EXPECT_FALSE(ref);
}

}  // namespace
}  // namespace demotest
