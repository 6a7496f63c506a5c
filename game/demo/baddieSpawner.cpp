/*
 * Places at most one monster per frame until the goal is met. A frame whose ray misses or whose
 * template is gone counts nothing, so the next frame tries again with a new random pick.
 */
#include "game/demo/baddieSpawner.h"

#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "game/world/zombie.h"

using namespace engine;

namespace game {

void baddieSpawner::Update() {
  if (population >= goalPopulation) return;
  if (baddies.empty()) return;
  Random& rng = Engine::Current().Rng();
  int index = rng.Range(0, static_cast<int>(baddies.size()));
  float s = spawnAreaSize;
  // The ray starts 5 above the spawner, so ground higher than that is not found.
  Vec3 from = gameObject->Position() + Vec3{rng.Range(-s / 2, s / 2), 5, rng.Range(-s / 2, s / 2)};
  RaycastHit hit;
  if (!Physics::Raycast(from, {0, -1, 0}, Physics::kInfinity, &hit, kAllLayers, QueryTriggers::Ignore))
    return;
  Object* tmpl = baddies[index].Get();
  if (!tmpl) return;
  Object* copy = Instantiate(tmpl, hit.point, gameObject->Rotation());
  if (!copy) return;
  copy->SetActive(true);
  // The index goes along because residue and particles are looked up in lists parallel to the
  // templates.
  if (IsGhostName(tmpl->name)) GiveGhostFields(copy, index);
  spawned.push_back(copy);
  ++population;
}

void baddieSpawner::GiveGhostFields(Object* copy, int index) {
  auto* z = copy->GetComponent<zombie>();
  if (!z) {
    Log("baddieSpawner: [" + copy->name + "] has no ghost component");
    return;
  }
  // A list shorter than the templates yields null for the missing entries instead of reading past
  // its end.
  auto at = [index](const std::vector<Ref<Object>>& list) {
    return index < static_cast<int>(list.size()) ? list[index].Get() : nullptr;
  };
  z->targetBrains = baddieTarget;
  z->puddleObj = at(baddieResidue);
  z->particlesEmitter = at(baddieParticles);
  z->spawnerPos = gameObject->Position();
  z->spawnAreaSize = spawnAreaSize;
}

}  // namespace game
