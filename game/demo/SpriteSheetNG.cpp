/*
 * Shows one tile of a sheet by scaling the texture to a tile and shifting its offset. Start fixes
 * the tile size that Update's offsets depend on, and without a renderer both leave the material
 * alone.
 */
#include "game/demo/SpriteSheetNG.h"

#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"

using namespace engine;

namespace game {

void SpriteSheetNG::Start() {
  _myRenderer = GetComponent<MeshRenderer>();
  if (!_myRenderer) {
    Log("SpriteSheetNG: [" + gameObject->name + "] needs a renderer on its object");
    return;
  }
  // A sheet with no tiles would divide by zero; one tile is the least there is.
  if (_uvTieX < 1) _uvTieX = 1;
  if (_uvTieY < 1) _uvTieY = 1;
  _size = {1.0f / static_cast<float>(_uvTieX), 1.0f / static_cast<float>(_uvTieY)};
  _myRenderer->material.textureScale = _size;
}

void SpriteSheetNG::Update() {
  MeshRenderer* r = _myRenderer.Get();
  if (!r) return;
  int tiles = _uvTieX * _uvTieY;
  // The index only signals that time has moved on; each change advances the sheet by one tile,
  // using the separate column and row counters.
  int index = static_cast<int>(std::floor(Time::SinceLevelLoad() * _fps)) % tiles;
  if (index == _lastIndex) return;
  _lastIndex = index;
  // On a 4 by 2 sheet the first row has y offset 1 - 0.5 * 1 = 0.5 and the second has 0.
  r->material.textureOffset = {static_cast<float>(_xIndex) * _size.x,
                               1.0f - _size.y * static_cast<float>(_yIndex)};
  ++_xIndex;
  if (_xIndex >= _uvTieX) {
    _xIndex = 0;
    ++_yIndex;
    if (_yIndex > _uvTieY) _yIndex = 1;
  }
}

}  // namespace game
