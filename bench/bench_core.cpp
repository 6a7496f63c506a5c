// Per-frame cost of components with a trivial per-frame call, against a plain loop of virtual
// calls over the same objects, and the cost of resuming many waiting routines in one frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/Engine.h"

using namespace engine;

namespace {

class Spinner : public Component {
  LR_COMPONENT(Spinner)
 public:
  int ticks = 0;
  void Update() override { ++ticks; }
};

class Waiter : public Component {
  LR_COMPONENT(Waiter)
 public:
  int resumed = 0;
  Routine Loop() {
    for (;;) {
      co_await NextFrame();
      ++resumed;
    }
  }
};

void BM_FramePerComponent(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Engine eng;
  for (int i = 0; i < n; ++i) eng.CreateObject("o")->AddComponent<Spinner>();
  eng.Step(0.001);
  for (auto _ : state) eng.Step(0.001);
  state.counters["ns_per_component"] = benchmark::Counter(
      static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FramePerComponent)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The same objects called through a plain vector of base pointers: the floor to compare against.
void BM_PlainVirtualLoop(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Engine eng;
  std::vector<Component*> all;
  for (int i = 0; i < n; ++i) all.push_back(eng.CreateObject("o")->AddComponent<Spinner>());
  for (auto _ : state) {
    for (Component* c : all) c->Update();
    benchmark::ClobberMemory();
  }
  state.counters["ns_per_component"] = benchmark::Counter(
      static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PlainVirtualLoop)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_Resume10kRoutines(benchmark::State& state) {
  Engine eng;
  std::vector<Waiter*> ws;
  for (int i = 0; i < 10000; ++i) {
    Waiter* w = eng.CreateObject("w")->AddComponent<Waiter>();
    w->StartCoroutine(w->Loop());
    ws.push_back(w);
  }
  for (auto _ : state) eng.Step(0.001);
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Resume10kRoutines)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
