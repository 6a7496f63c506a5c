#include "game/demo/swapToExploder.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "game/demo/DemoCommon.h"

using namespace engine;

namespace game {

void swapToExploder::OnTriggerEnter(Collider* other) {
  if (other) Swap(other->gameObject);
}

void swapToExploder::OnCollisionEnter(const Collision& c) { Swap(c.gameObject); }

void swapToExploder::Swap(Object* other) {
  // Several colliders can touch in one step; the prop turns into one explosion only.
  if (swapped || !other) return;
  swapped = true;
  if (exploderObj) {
    Object* fx = Instantiate(exploderObj.Get(), gameObject->Position(), gameObject->Rotation());
    if (fx) {
      fx->SetActive(true);
      SetOffExplosion(fx, (gameObject->Position() + other->Position()) * 0.5f);
    }
  }
  Destroy(gameObject);
}

}  // namespace game
