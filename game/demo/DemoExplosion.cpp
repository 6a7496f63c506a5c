/*
 * Turns one blow into a particle burst, an optional residue on the ground and a delayed removal of
 * the object. Only the first Explode counts; Update then keeps the burst moving until the object
 * goes.
 */
#include "game/demo/DemoExplosion.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "game/demo/DemoParticles.h"

using namespace engine;

namespace game {

void DemoExplosion::Explode(Vec3 point) {
  if (exploded) return;
  exploded = true;
  contactPoint = point;
  Vec3 away = (gameObject->Position() - point).Normalized();
  // A unit vector has squared length 1, so a value this low means the blow had no usable
  // direction.
  if (away.SqrLength() < 0.5f) away = Vec3::Up();
  if (auto* p = GetComponent<DemoParticles>()) p->Emit(burst, (away + Vec3::Up()) * (push * 0.5f));
  if (residue) {
    // Starting slightly above the object lets the ray find ground lying level with it.
    Vec3 at = gameObject->Position() + Vec3{0, 0.1f, 0};
    RaycastHit hit;
    if (Physics::Raycast(at, {0, -1, 0}, 5, &hit, kAllLayers, QueryTriggers::Ignore)) at = hit.point;
    if (Object* r = Instantiate(residue.Get(), at, gameObject->Rotation())) r->SetActive(true);
  }
  Destroy(gameObject, linger);
}

void DemoExplosion::Update() {
  if (auto* p = GetComponent<DemoParticles>()) p->Simulate(static_cast<float>(Time::Delta()));
}

}  // namespace game
