// Physics step cost. Goals: one engine physics step (scene sync, Bullet step, write-back,
// contact gathering and callbacks) at most 0.5 ms with 500 active bodies on one core; trigger
// callbacks scale close to linearly, at most 12x the cost for 10x the overlapping pairs; and a
// line laid out as the levels are (static colliders and triggers nested two or three levels deep
// under their pieces) costs per step what its moving bodies cost, however long it is.
//
// Bodies fly about in a closed room without gravity and with fully elastic walls, so they keep
// moving, keep colliding and never fall asleep: every step is a busy one.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace {

using namespace engine;

void AddWall(Engine& eng, Vec3 pos, Vec3 size) {
  Object* o = eng.CreateObject("wall");
  o->SetLocalPosition(pos);
  auto* b = o->AddComponent<BoxCollider>();
  b->size = size;
  b->bounciness = 1;
  b->friction = 0;
}

void BM_PhysicsStep(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Engine eng;
  auto* world = eng.AddSystem(std::make_unique<PhysicsWorld>());
  world->SetGravity({0, 0, 0});
  // Room size grows with the count so the crowd stays about as dense.
  float half = 2.0f * std::cbrt(static_cast<float>(n));
  AddWall(eng, {0, -half, 0}, {2 * half, 1, 2 * half});
  AddWall(eng, {0, half, 0}, {2 * half, 1, 2 * half});
  AddWall(eng, {-half, 0, 0}, {1, 2 * half, 2 * half});
  AddWall(eng, {half, 0, 0}, {1, 2 * half, 2 * half});
  AddWall(eng, {0, 0, -half}, {2 * half, 2 * half, 1});
  AddWall(eng, {0, 0, half}, {2 * half, 2 * half, 1});
  Random rng(7);
  std::vector<Rigidbody*> bodies;
  for (int i = 0; i < n; ++i) {
    Object* o = eng.CreateObject("body");
    float r = half - 1.5f;
    o->SetLocalPosition({rng.Range(-r, r), rng.Range(-r, r), rng.Range(-r, r)});
    if (i % 2) {
      o->AddComponent<BoxCollider>()->size = {0.6f, 0.6f, 0.6f};
    } else {
      o->AddComponent<SphereCollider>()->radius = 0.35f;
    }
    auto* c = o->GetComponent<Collider>();
    c->bounciness = 1;
    c->friction = 0;
    auto* rb = o->AddComponent<Rigidbody>();
    rb->angularDrag = 0;
    bodies.push_back(rb);
  }
  world->FixedStep(0.02);
  for (auto* rb : bodies) rb->SetVelocity({rng.Range(-4.f, 4.f), rng.Range(-4.f, 4.f), rng.Range(-4.f, 4.f)});
  for (int i = 0; i < 25; ++i) world->FixedStep(0.02);  // settle into steady traffic
  for (auto _ : state) world->FixedStep(0.02);
  int awake = 0;
  for (auto* rb : bodies) awake += rb->IsSleeping() ? 0 : 1;
  state.counters["awake"] = awake;
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PhysicsStep)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

class StayCounter : public Component {
  LR_COMPONENT(StayCounter)
 public:
  int* count = nullptr;
  void OnTriggerStay(Collider*) override { ++*count; }
};

// n kinematic boxes, each resting inside its own static trigger, spread out on a grid.
void BM_TriggerDispatch(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Engine eng;
  auto* world = eng.AddSystem(std::make_unique<PhysicsWorld>());
  int stays = 0;
  int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
  for (int i = 0; i < n; ++i) {
    Vec3 p{static_cast<float>(i % side) * 4.0f, 0, static_cast<float>(i / side) * 4.0f};
    Object* t = eng.CreateObject("volume");
    t->SetLocalPosition(p);
    auto* box = t->AddComponent<BoxCollider>();
    box->size = {2, 2, 2};
    box->isTrigger = true;
    t->AddComponent<StayCounter>()->count = &stays;
    Object* c = eng.CreateObject("cart");
    c->SetLocalPosition(p);
    c->AddComponent<BoxCollider>()->size = {1, 1, 1};
    c->AddComponent<Rigidbody>()->isKinematic = true;
    c->AddComponent<StayCounter>()->count = &stays;
  }
  world->FixedStep(0.02);
  world->FixedStep(0.02);
  if (world->TouchingTriggerPairs() != static_cast<size_t>(n)) {
    state.SkipWithError("pairs are not all touching");
    return;
  }
  stays = 0;
  for (auto _ : state) world->FixedStep(0.02);
  state.counters["pairs"] = static_cast<double>(world->TouchingTriggerPairs());
  state.counters["calls/step"] = static_cast<double>(stays) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_TriggerDispatch)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);

// A line as the levels lay it out: n pieces in a row, each with a static box two levels down
// (piece / marker / solid) and a static trigger three levels down (piece / marker / zone /
// volume), and a handful of carts riding along the line as kinematic bodies. Nothing static
// moves, so the step should cost the same at 100 pieces as at 1,600. With a second argument of 1
// each cart carries a component that hears its triggers, as the train does in a level; without
// one nobody hears the volumes and their pairs are not worked out at all.
void BM_StaticLine(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const bool heard = state.range(1) != 0;
  int stays = 0;
  Engine eng;
  auto* world = eng.AddSystem(std::make_unique<PhysicsWorld>());
  Object* line = eng.CreateObject("line");
  for (int i = 0; i < n; ++i) {
    Object* piece = eng.CreateObject("piece", line);
    piece->SetLocalPosition({0, 0, i * 20.0f});
    piece->SetLocalRotation(Quat::Euler(0, (i % 7) * 2.0f, 0));
    Object* marker = eng.CreateObject("marker", piece);
    marker->SetLocalPosition({3, 0, 5});
    Object* solid = eng.CreateObject("solid", marker);
    solid->AddComponent<BoxCollider>()->size = {0.3f, 2.5f, 0.3f};
    Object* zone = eng.CreateObject("zone", marker);
    zone->SetLocalPosition({-3, 0, 0});
    Object* volume = eng.CreateObject("volume", zone);
    auto* t = volume->AddComponent<BoxCollider>();
    t->size = {4, 4, 8};
    t->isTrigger = true;
  }
  std::vector<Object*> carts;
  for (int c = 0; c < 6; ++c) {
    Object* cart = eng.CreateObject("cart");
    cart->SetLocalPosition({0, 1, c * 12.0f});
    cart->AddComponent<BoxCollider>()->size = {2.4f, 2.4f, 9};
    cart->AddComponent<Rigidbody>()->isKinematic = true;
    if (heard) cart->AddComponent<StayCounter>()->count = &stays;
    carts.push_back(cart);
  }
  // A few steps first, so the resting pieces have settled into Bullet's tree of objects at rest
  // and the timed steps are the steady ones.
  for (int i = 0; i < 4; ++i) world->FixedStep(0.02);
  for (auto _ : state) {
    for (Object* cart : carts) {
      Vec3 p = cart->LocalPosition();
      p.z = p.z + 0.5f > n * 20.0f ? 0 : p.z + 0.5f;  // 25 m/s along the line, round again
      cart->SetLocalPosition(p);
    }
    world->FixedStep(0.02);
  }
  state.counters["pieces"] = n;
  state.counters["static_colliders"] = 2.0 * n;
  if (heard) state.counters["stays/step"] = static_cast<double>(stays) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_StaticLine)->Args({100, 0})->Args({1600, 0})->Args({100, 1})->Args({1600, 1})->Unit(benchmark::kMicrosecond);

// Ghosts as a level gathers them: n kinematic bodies standing where they were put along the line
// (each with a trigger sphere that is switched off until it wakes), a few of them awake and
// walking as dynamic bodies with their spheres on, and a train of a hull and four wheel boxes
// running past. The standing ones should cost next to nothing, so the step should cost about
// the same with 10 of them as with 400.
void BM_WaitingGhosts(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Engine eng;
  auto* world = eng.AddSystem(std::make_unique<PhysicsWorld>());
  Object* floor = eng.CreateObject("floor");
  floor->SetLocalPosition({0, -0.5f, 0});
  floor->AddComponent<BoxCollider>()->size = {6000, 1, 6000};
  auto ghost = [&](Vec3 at, bool awake) {
    Object* g = eng.CreateObject("zombie");
    g->SetLocalPosition(at);
    auto* rb = g->AddComponent<Rigidbody>();
    rb->useGravity = false;
    rb->freezeRotation = true;
    rb->isKinematic = !awake;
    auto* sphere = g->AddComponent<SphereCollider>();
    sphere->isTrigger = true;
    sphere->center = {0, 1.6f, 0};
    sphere->radius = 1.2f;
    sphere->SetEnabled(awake);
    return rb;
  };
  Random rng(11);
  for (int i = 0; i < n; ++i) ghost({rng.Range(-30.f, 30.f), 0, rng.Range(0.f, 3000.f)}, false);
  std::vector<Rigidbody*> walkers;
  for (int i = 0; i < 6; ++i) walkers.push_back(ghost({rng.Range(-20.f, 20.f), 0, rng.Range(0.f, 200.f)}, true));
  Object* train = eng.CreateObject("Train");
  train->SetLocalPosition({0, 0, 0});
  auto* body = train->AddComponent<Rigidbody>();
  body->isKinematic = true;
  body->useGravity = false;
  auto* hull = train->AddComponent<BoxCollider>();
  hull->center = {0, 1.6f, 0.2f};
  hull->size = {2.6f, 3.2f, 9.0f};
  for (float x : {-0.9f, 0.9f})
    for (float z : {2.3f, -3.0f}) {
      Object* wheel = eng.CreateObject("wheel", train);
      auto* b = wheel->AddComponent<BoxCollider>();
      b->center = {x, 0.5f, z};
      b->size = {0.4f, 1.0f, 1.4f};
    }
  for (int i = 0; i < 4; ++i) world->FixedStep(0.02);
  float z = 0;
  for (auto _ : state) {
    z = z + 0.5f > 3000 ? 0 : z + 0.5f;  // 25 m/s along the line, round again
    train->SetLocalPosition({0, 0, z});
    for (Rigidbody* w : walkers) w->SetVelocity({0.3f, 0, 1.1f});
    world->FixedStep(0.02);
  }
  state.counters["standing"] = n;
}
BENCHMARK(BM_WaitingGhosts)->Arg(10)->Arg(400)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
