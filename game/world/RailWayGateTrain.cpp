/*
 * Blocks the line with an obstacle and clears it again through a delayed ChangeStateBy.
 */
#include "game/world/RailWayGateTrain.h"

#include "engine/core/Object.h"
#include "engine/anim/Animator.h"

namespace game {

void RailWayGateTrain::CheckState() {
  // Here "on" means the line is open, so OnStateOn sets the state to off.
  if (obstacle) obstacle->SetActive(railwayState != CurrentState::on);
}

void RailWayGateTrain::OnStateOn() {
  railwayState = CurrentState::off;
  for (auto& a : allSupportingAnimator)
    if (a) a->SetTrigger("In");
  CheckState();
  Invoke("ChangeStateBy", delayTime);
}

void RailWayGateTrain::OnStateOff() {
  railwayState = CurrentState::on;
  for (auto& a : allSupportingAnimator)
    if (a) a->SetTrigger("Out");
  CheckState();
}

}  // namespace game
