/*
 * Enables the object's animator on a coin toss, which is drawn only when there is one.
 */
#include "game/world/ZoRandomAnimator.h"

#include "engine/core/Object.h"
#include "engine/anim/Animator.h"
#include "engine/core/Random.h"

namespace game {

void ZoRandomAnimator::Awake() {
  auto* anim = GetComponent<engine::Animator>();
  if (anim && engine::Random::RangeI(0, 2) == 1) anim->SetEnabled(true);
}

}  // namespace game
