// The pieces of the menu scene shared by its two controllers' builders.
#pragma once
#include <vector>

#include "engine/core/Scene.h"
#include "engine/math/Math.h"

namespace touch {
class TouchArea;
}

namespace content {

struct MenuBackdrop {
  touch::TouchArea* touchAim = nullptr;
  // Per locomotive number (entry 0 empty): body, wheel set, the turntable they stand on and
  // the camera stop in front of it.
  std::vector<engine::Object*> bodies, wheels, stands, stops;
  engine::Object* overview = nullptr;  // the camera's place outside locomotive selection
  engine::Vec3 overviewEuler, closeEuler;
};

// onePerStop: the classic menu's five locomotives side by side, one camera stop each;
// otherwise all eight on one turntable, shown one at a time.
MenuBackdrop BuildMenuBackdrop(engine::Scene& s, bool onePerStop);

void BuildClassicMenu(engine::Scene& s);
void BuildPagesMenu(engine::Scene& s);

// The menu music on a controller's object: the looping background clip (made once per run).
// With follow set, a small component keeps its volume on the stored "Music" switch; the classic
// menu does that itself.
void AddMenuMusic(engine::Object* controller, bool follow);

// A short name per locomotive for the menus' name plates.
const char* LocomotiveName(int n);

}  // namespace content
