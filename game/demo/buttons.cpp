/*
 * Steps through the scenes with a static index, which outlives the button object: 0, 1, 2, then 0
 * again.
 */
#include "game/demo/buttons.h"

#include "engine/core/Engine.h"

namespace game {

int buttons::levelN = 0;

void buttons::pressNextLevel() {
  levelN = levelN >= kLastLevel ? 0 : levelN + 1;
  engine::Engine::Current().LoadScene(SceneName(levelN));
}

void buttons::pressExit() { engine::Engine::Current().Quit(); }

}  // namespace game
