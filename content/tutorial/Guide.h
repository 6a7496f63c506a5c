// The guide as the player meets it: the friendly conductor who rides beside the camera, the
// dialogue panel with its typed text, the pointing hand, the lesson hints and the sounds of the
// tutorial; the ghost scene "TutorialGhost" built around them; and the guide's part of the level
// scene (level 1's lessons and the points along its line that raise the help messages).
#pragma once
#include "engine/core/Object.h"
#include "engine/core/Scene.h"

namespace engine {
class Canvas;
}

namespace game {
class TutotorialController;
}

namespace content {

// The guide, its panel and sounds, wired into a controller named "TutotorialController". The
// figure rides on `camera`; the panel and hand go on `canvas`.
// `panelWidth` and `panelX` fit the panel between whatever else sits at the bottom of the screen.
game::TutotorialController* BuildGuide(engine::Scene& s, engine::Object* camera, engine::Object* canvas,
                                       float panelWidth = 820, float panelX = 70);

void RegisterTutorialGhost();

// The guide in the level scene: lessons in level 1, turn warnings and the crash talk anywhere.
void AddGuideToInGame(engine::Scene& s);

}  // namespace content
