// The driving demo's scenes ("Demo1", "Demo2", "Demo3"): a snowy village at night with a car to
// drive. The options exist for tests and benchmarks that want a busier or a quieter village.
#pragma once

namespace engine {
class Scene;
}

namespace content {

struct DemoOptions {
  int variant = 1;       // 1, 2 or 3
  int ghosts = -1;       // spawner population; -1 keeps the variant's own
  int snowmen = -1;      // -1 keeps the variant's own
  bool snow = true;
  bool ui = true;
};

void BuildDemo(engine::Scene& s, const DemoOptions& o);
void RegisterDemo();

}  // namespace content
