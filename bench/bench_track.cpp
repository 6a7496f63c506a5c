// Track package cost: 1,000 carts (100 trains of 10 coupled carts, ten trains spread round each
// of ten closed loops of straight, arc and spline pieces) advanced in one physics step, with
// and without their kinematic bodies in the physics world.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "packages/track/Cart.h"
#include "packages/track/TrackPiece.h"
#include "packages/track/TrackSystem.h"

namespace {

using namespace engine;
using track::Cart;
using track::TrackPiece;

// A loop: straight 200 m, half circle, a gently weaving spline back alongside, half circle home.
std::vector<TrackPiece*> BuildLoop(Engine& eng, float x) {
  auto piece = [&](TrackPiece* after, auto&& shape) {
    auto* p = eng.CreateObject("piece")->AddComponent<TrackPiece>();
    p->gameObject->SetLocalPosition({x, 0, 0});
    shape(*p);
    p->acceleration = {20, 5};
    p->brakes = {20, 5};
    if (after) p->AttachAfter(after);
    return p;
  };
  auto halfCircle = [](TrackPiece& p) {
    p.shape = track::TrackShape::Arc;
    p.radius = 40;
    p.arcAngle = 180;
  };
  TrackPiece* a = piece(nullptr, [](TrackPiece& p) { p.length = 200; });
  TrackPiece* b = piece(a, halfCircle);
  TrackPiece* c = piece(b, [](TrackPiece& p) {
    p.shape = track::TrackShape::Spline;
    p.controlPoints = {{0, 0, 0}, {5, 0, 60}, {-5, 0, 140}, {0, 0, 200}};
  });
  TrackPiece* d = piece(c, halfCircle);
  d->nextTrack = a;
  return {a, b, c, d};
}

void Populate(Engine& eng, bool colliders) {
  for (int loopIndex = 0; loopIndex < 10; ++loopIndex) {
    std::vector<TrackPiece*> loop = BuildLoop(eng, 150.0f * static_cast<float>(loopIndex));
    float total = 0;
    for (TrackPiece* p : loop) total += p->Length();
    for (int train = 0; train < 10; ++train) {
      // The lead cart's place round the loop, as a piece and a distance on it.
      float at = total * static_cast<float>(train) / 10 + 60;
      size_t i = 0;
      while (at > loop[i]->Length()) {
        at -= loop[i]->Length();
        i = (i + 1) % loop.size();
      }
      Cart* lead = nullptr;
      for (int k = 0; k < 10; ++k) {
        Object* o = eng.CreateObject("cart");
        if (colliders) o->AddComponent<BoxCollider>()->size = {2, 2, 5};
        auto* cart = o->AddComponent<Cart>();
        cart->SetCurrentTrack(loop[i], at);
        if (lead) {
          cart->leader = lead;
          cart->spacing = 6;
        }
        lead = cart;
      }
    }
  }
}

void BM_TrackStep(benchmark::State& state) {
  Engine eng;
  auto* sys = eng.AddSystem(std::make_unique<track::TrackSystem>());
  Populate(eng, false);
  for (int i = 0; i < 50; ++i) sys->FixedStep(0.02);
  for (auto _ : state) sys->FixedStep(0.02);
  state.counters["carts"] = static_cast<double>(sys->Carts().size());
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(sys->Carts().size()));
}
BENCHMARK(BM_TrackStep)->Unit(benchmark::kMicrosecond);

void BM_TrackAndPhysicsStep(benchmark::State& state) {
  Engine eng;
  auto* sys = eng.AddSystem(std::make_unique<track::TrackSystem>());
  auto* world = eng.AddSystem(std::make_unique<PhysicsWorld>());
  Populate(eng, true);
  for (int i = 0; i < 50; ++i) {
    sys->FixedStep(0.02);
    world->FixedStep(0.02);
  }
  for (auto _ : state) {
    sys->FixedStep(0.02);
    world->FixedStep(0.02);
  }
  state.counters["carts"] = static_cast<double>(sys->Carts().size());
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(sys->Carts().size()));
}
BENCHMARK(BM_TrackAndPhysicsStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
