// Connects the game's service seams (game/frontend/Services.h) and the services layer's
// callbacks into the game (sdk/GameCallbacks.h). Called once when the program installs its
// systems.
#pragma once

namespace content {

void WireGameToServices();

}  // namespace content
