#include "engine/render/Light.h"

#include <algorithm>

#include "engine/core/Object.h"

namespace engine {

namespace {
std::vector<Ref<Light>>& Registry() {
  static std::vector<Ref<Light>> all;
  return all;
}
}  // namespace

void Light::OnEnable() {
  auto& r = Registry();
  std::erase_if(r, [](const Ref<Light>& e) { return !e; });
  r.emplace_back(this);
}

void Light::OnDisable() {
  std::erase_if(Registry(), [this](const Ref<Light>& e) { return !e || e == this; });
}

Vec3 Light::Direction() const {
  return gameObject ? gameObject->Forward().Normalized() : Vec3::Forward();
}

Light* Light::Sun() {
  Light* best = nullptr;
  for (auto& ref : Registry()) {
    Light* l = ref.Get();
    if (!l || !l->IsActiveAndEnabled()) continue;
    if (!best || l->intensity > best->intensity) best = l;
  }
  return best;
}

}  // namespace engine
