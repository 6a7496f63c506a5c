#include "content/scenes/MenuScene.h"
namespace content {
void BuildPagesMenu(engine::Scene& s) { BuildClassicMenu(s); }
}
