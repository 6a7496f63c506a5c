// The scene "Menu": one name, two controllers. Which one builds it is the game's setting (see
// MenuChoice); both stand in front of the same station backdrop and share the saved state.
#include "content/scenes/MenuScene.h"

#include "content/Content.h"
#include "content/frontend/MenuChoice.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

using namespace engine;

namespace content {

const char* LocomotiveName(int n) {
  static constexpr const char* kNames[] = {"",         "Old Faithful", "Blue Moon",  "Starlight", "Red Pilot",
                                           "Jubilee",  "Halloweenz",   "Creator",    "Lantern King"};
  return n >= 1 && n <= 8 ? kNames[n] : kNames[1];
}

void RegisterMenu() {
  Engine::RegisterScene("Menu", [](Scene& s) {
    MenuKind kind = ChosenMenu();
    Log(std::string("MENU: [") + MenuKindName(kind) + "] controller drives the menu");
    if (kind == MenuKind::Classic) BuildClassicMenu(s);
    else BuildPagesMenu(s);
  });
  // Each controller also under a name of its own, so both can be opened whatever the setting.
  Engine::RegisterScene("MenuClassic", BuildClassicMenu);
  Engine::RegisterScene("MenuPages", BuildPagesMenu);
}

}  // namespace content
