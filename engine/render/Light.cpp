/*
 * Enabled lights add themselves to a shared list, which Sun scans for the strongest.
 */
#include "engine/render/Light.h"

#include "engine/core/EnabledList.h"
#include "engine/core/Object.h"

namespace engine {

void Light::OnEnable() { EnabledList<Light>::Add(this); }
void Light::OnDisable() { EnabledList<Light>::Remove(this); }

Vec3 Light::Direction() const {
  return gameObject ? gameObject->Forward().Normalized() : Vec3::Forward();
}

Light* Light::Sun() {
  Light* best = nullptr;
  for (auto& ref : EnabledList<Light>::All()) {
    Light* l = ref.Get();
    if (!l || !l->IsActiveAndEnabled()) continue;
    // The strict comparison keeps the earlier light in the list when two intensities are equal.
    if (!best || l->intensity > best->intensity) best = l;
  }
  return best;
}

}  // namespace engine
