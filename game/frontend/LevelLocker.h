// The marker component of each level button of the page controller's level page; it finds its
// "lock" child on its first frame. Whether the lock shows is the scene's business.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

class LevelLocker : public engine::Component {
  LR_COMPONENT(LevelLocker)
 public:
  engine::Ref<engine::Object> lockObj;

  void Start() override { lockObj = gameObject->Find("lock"); }
  void CheckLock() {}
};

}  // namespace game
