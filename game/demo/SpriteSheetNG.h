// Plays a texture sheet of tiles (a fire, a blinking sign) on its object's renderer: the
// material shows one tile at a time and steps to the next at a fixed rate, row by row.
#pragma once
#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {
class MeshRenderer;
}

namespace game {

class SpriteSheetNG : public engine::Component {
  LR_COMPONENT(SpriteSheetNG)
 public:
  int _uvTieX = 1;
  int _uvTieY = 1;
  float _fps = 10;

  engine::Vec2 _size{1, 1};
  engine::Ref<engine::MeshRenderer> _myRenderer;
  int _lastIndex = -1;
  int _xIndex = 0;  // the next tile's column
  int _yIndex = 1;  // the next tile's row, counted from 1 at the top

  void Start() override;
  void Update() override;
};

}  // namespace game
