// A speed-limit sign beside the line: a trigger volume whose limit the train's trigger posts
// when the train enters it. Leaving the volume changes nothing; the limit holds until the next
// sign.
#pragma once
#include "engine/core/Component.h"

namespace game {

class SpeedLimitZoneArea : public engine::Component {
  LR_COMPONENT(SpeedLimitZoneArea)
 public:
  int speedLimit = 60;  // km/h; each sign in the scene sets its own
};

}  // namespace game
