/*
 * Advances the particle system on the same object; without one, the step does nothing.
 */
#include "game/demo/snowFlakes.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "game/demo/DemoParticles.h"

namespace game {

void snowFlakes::FixedUpdate() {
  if (auto* p = GetComponent<DemoParticles>()) p->Simulate(static_cast<float>(engine::Time::Delta()));
}

}  // namespace game
