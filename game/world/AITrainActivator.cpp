/*
 * Frees a waiting train by clearing isKinematic on its carts, while a separate coroutine swaps the
 * two lamp sets for trainTime seconds and then swaps them back.
 */
#include "game/world/AITrainActivator.h"

#include "engine/core/Object.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"

namespace game {

namespace {
void SetAll(const std::vector<engine::Ref<engine::Object>>& objs, bool on) {
  for (auto& o : objs)
    if (o) o->SetActive(on);
}
}  // namespace

void AITrainActivator::ActivateAITrain() {
  StartCoroutine(Signal());
  for (auto& body : allTrackCarts) {
    engine::Rigidbody* rb = body.Get();
    // A cart reference that no longer resolves is skipped, so the rest are still released.
    if (!rb) continue;
    engine::Log(rb->gameObject->name);
    rb->isKinematic = false;
  }
}

engine::Routine AITrainActivator::Signal() {
  SetAll(lightOn, true);
  SetAll(lightOff, false);
  co_await engine::WaitForSeconds(trainTime);
  SetAll(lightOn, false);
  SetAll(lightOff, true);
}

}  // namespace game
