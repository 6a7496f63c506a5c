// The coin flights of tapped ghosts: a coin appears under the finger, flies to the coin icon of
// the head-up display and pays a dollar when it lands (and a gem on every fiftieth flight).
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Canvas;
class Image;
}  // namespace engine

namespace game {

class SpawnerManager : public engine::Component {
  LR_COMPONENT(SpawnerManager)
 public:
  static engine::Ref<SpawnerManager> instance;

  engine::Ref<engine::Canvas> myCanvas;
  engine::Ref<engine::Image> coinsImage;
  engine::Ref<engine::Image> currency_Coin;
  int spawnCoinCount = 0;
  engine::Ref<engine::Object> deathClipPref;

  void Awake() override;

  void SpawnCoinsAnimation();
  void CoinsFinishAnimation();

  // The pointer's last screen position (the last touch, else the mouse) as a world position of
  // the canvas; shared with the pointer follower.
  static engine::Vec3 PointerOnCanvas(engine::Canvas* canvas);

  LR_METHODS(LR_METHOD(SpawnCoinsAnimation), LR_METHOD(CoinsFinishAnimation))
};

}  // namespace game
