// Marks a water surface for the water shader; the waves are the shader's business, so the
// component itself carries nothing.
#pragma once
#include "engine/core/Component.h"

namespace game {

class GerstnerDisplace : public engine::Component {
  LR_COMPONENT(GerstnerDisplace)
};

}  // namespace game
