/*
 * Moves a panel with the pointer and holds it inside an area rectangle. Awake fills in whichever
 * of the two rectangles was not set, and the drag methods do nothing while either is missing.
 * OnBeginDrag records where the pointer and the panel stood; FollowPointer places the panel from
 * that record at each move, then ClampToArea pulls it back within bounds.
 */
#include "game/frontend/DragableUI.h"

#include "engine/core/Object.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"

namespace game {

namespace {

float ClampBetween(float v, float lo, float hi) {
  // Lower bound first: a panel wider than its area keeps to the area's lower edge.
  if (v < lo) return lo;
  if (v > hi) return hi;
  return v;
}

}  // namespace

void DragableUI::Awake() {
  if (!dragObject && gameObject) dragObject = gameObject->GetComponent<engine::RectTransform>();
  if (!dragArea && gameObject) {
    engine::RectTransform* top = nullptr;
    // The walk ends at the first ancestor without a rectangle, so the last one found tops an
    // unbroken chain.
    for (engine::Object* p = gameObject->Parent(); p; p = p->Parent()) {
      auto* rt = p->GetComponent<engine::RectTransform>();
      if (!rt) break;
      top = rt;
    }
    dragArea = top;
  }
}

void DragableUI::OnBeginDrag(engine::PointerEventData& ped) {
  if (!dragObject || !dragArea) return;
  originalPanelLocalPosition = dragObject->gameObject->LocalPosition();
  engine::Vec2 local;
  if (dragArea->ScreenPointToLocalPoint(ped.position, local)) originalLocalPointerPosition = local;
  dragStarted_ = true;
}

void DragableUI::OnDrag(engine::PointerEventData& ped) { FollowPointer(ped); }

void DragableUI::OnPointerEnter(engine::PointerEventData& ped) {
  // Before the first drag there is no start to measure from; moving then would throw the panel
  // to wherever the finger first touched it.
  if (!dragStarted_) return;
  FollowPointer(ped);
}

void DragableUI::FollowPointer(engine::PointerEventData& ped) {
  if (!dragObject || !dragArea) return;
  engine::Vec2 local;
  if (dragArea->ScreenPointToLocalPoint(ped.position, local)) {
    // Measured from the start of the drag, not from the last event, so clamping loses no movement:
    // the panel leaves an edge only once the pointer has come back.
    engine::Vec2 offset = local - originalLocalPointerPosition;
    dragObject->gameObject->SetLocalPosition({originalPanelLocalPosition.x + offset.x,
                                             originalPanelLocalPosition.y + offset.y,
                                             originalPanelLocalPosition.z});
  }
  ClampToArea();
}

void DragableUI::DebugPoint(engine::PointerEventData&) {}

void DragableUI::ClampToArea() {
  if (!dragObject || !dragArea) return;
  engine::Object* o = dragObject->gameObject;
  engine::Vec3 pos = o->LocalPosition();
  engine::Rect area = dragArea->LocalRect();
  engine::Rect own = dragObject->LocalRect();
  // These limit the panel's position, not its edges: an area from -400 to 400 and a panel from
  // -100 to 100 give -300 to 300.
  engine::Vec2 min{area.XMin() - own.XMin(), area.YMin() - own.YMin()};
  engine::Vec2 max{area.XMax() - own.XMax(), area.YMax() - own.YMax()};
  pos.x = ClampBetween(pos.x, min.x, max.x);
  pos.y = ClampBetween(pos.y, min.y, max.y);
  o->SetLocalPosition(pos);
}

}  // namespace game
