/*
 * Closes and reopens a crossing by keeping its obstacle, lamps and barriers in step with one
 * state. OnStateOn closes it, schedules the reopening through Invoke and starts the vehicle's
 * drive. CheckState applies the state to obstacle and lamps only, so Start sets those without
 * triggering the barriers.
 */
#include "game/world/RailWayGate.h"

#include "engine/core/Object.h"
#include "engine/anim/Animator.h"
#include "engine/core/Time.h"

namespace game {

namespace {
void SetAll(const std::vector<engine::Ref<engine::Object>>& objs, bool on) {
  for (auto& o : objs)
    if (o) o->SetActive(on);
}
}  // namespace

void RailWayGate::Start() { CheckState(); }

void RailWayGate::CheckState() {
  bool closed = railwayState == CurrentState::on;
  if (obstacle) obstacle->SetActive(closed);
  SetAll(closed ? lightGreen : lightRed, false);
  SetAll(closed ? lightRed : lightGreen, true);
}

void RailWayGate::OnStateOn() {
  railwayState = CurrentState::on;
  for (auto& a : allSupportingAnimator)
    if (a) a->SetTrigger("Out");
  CheckState();
  Invoke("ChangeStateBy", delayTime);
  // An earlier drive is not stopped: a second message starts a second one beside it.
  moveRoutine = StartCoroutine(MoveObject());
}

void RailWayGate::OnStateOff() {
  railwayState = CurrentState::off;
  for (auto& a : allSupportingAnimator)
    if (a) a->SetTrigger("In");
  CheckState();
}

void RailWayGate::StopIt() {
  // Only the drive ends here; the delayed ChangeStateBy is not cancelled by this call.
  if (moveRoutine) StopCoroutine(moveRoutine);
}

engine::Routine RailWayGate::MoveObject() {
  // Losing either reference also ends the drive. At 60 frames a second each step is 5/60, about
  // 0.083 units.
  while (objToMove && endPoint && engine::Distance(objToMove->Position(), endPoint->Position()) > 2) {
    engine::Object* o = objToMove.Get();
    o->SetLocalPosition(o->LocalPosition() + o->LocalRotation() * engine::Vec3{0, 0, 1} *
                                              static_cast<float>(5 * engine::Time::Delta()));
    co_await engine::NextFrame();
  }
}

}  // namespace game
