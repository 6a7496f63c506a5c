// The destination zone: the train wins the level by standing still inside it (the train's
// trigger times the stay).
#pragma once
#include "engine/core/Component.h"

namespace game {

class DestinationHandler : public engine::Component {
  LR_COMPONENT(DestinationHandler)
};

}  // namespace game
