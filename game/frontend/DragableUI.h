// Lets the player drag an interface panel by the finger or the mouse, kept inside a bounding
// rectangle: the panel follows the pointer's movement since the drag began and stops at the
// rectangle's edges.
#pragma once
#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {
class RectTransform;
struct PointerEventData;
}  // namespace engine

namespace game {

class DragableUI : public engine::Component {
  LR_COMPONENT(DragableUI)
 public:
  // The panel to move; this object's own rectangle when not set.
  engine::Ref<engine::RectTransform> dragObject;
  // The bounding rectangle; the top-most layout rectangle above this object when not set.
  engine::Ref<engine::RectTransform> dragArea;
  engine::Vec2 originalLocalPointerPosition;
  engine::Vec3 originalPanelLocalPosition;

  void Awake() override;
  void OnPointerEnter(engine::PointerEventData& ped) override;
  void OnBeginDrag(engine::PointerEventData& ped) override;
  void OnDrag(engine::PointerEventData& ped) override;

  void DebugPoint(engine::PointerEventData& ped);
  void ClampToArea();

 private:
  void FollowPointer(engine::PointerEventData& ped);
  bool dragStarted_ = false;
};

}  // namespace game
