/*
 * Switches a set of window materials by the target's distance. Between the two thresholds nothing
 * changes: at 170, with the defaults, lit windows stay lit and dark ones stay dark.
 */
#include "game/demo/houseLights.h"

#include "engine/core/Engine.h"
#include "engine/render/MeshRenderer.h"

using namespace engine;

namespace game {

void houseLights::Start() { SetAll(true); }

void houseLights::SetAll(bool on) {
  lightsOn = on;
  leftOn = -1;
  for (auto& l : lights)
    if (l) l->material = on ? onMat : offMat;
}

void houseLights::Update() {
  if (!target || lights.empty()) return;
  float d = Distance(target->Position(), gameObject->Position());
  if (!lightsOn && d < onDistLessThan) {
    SetAll(true);
  } else if (lightsOn && d > offDistGreaterThan) {
    SetAll(false);
    // Picked after SetAll, which resets leftOn and darkens every window.
    if (randomLeftOn && lights.size() > 1) {
      leftOn = Engine::Current().Rng().Range(0, static_cast<int>(lights.size()));
      if (lights[leftOn]) lights[leftOn]->material = onMat;
    }
  }
}

}  // namespace game
