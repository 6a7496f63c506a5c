// Pictures of the front end, painted in code: the splash picture with the game's title, the
// rounded button face, and the icons of the menus (coins, gems, dollars, play, back, settings,
// store, lock, star, arrows, video, ghost, home, leaderboard). Each is made once per run.
#pragma once
#include <memory>

#include "engine/render/Texture.h"

namespace content {

enum class Icon {
  Coin, Gem, Dollar, Play, Back, Gear, Store, Lock, Star, StarEmpty, Next, Prev, Video, Ghost,
  Home, Trophy, Plus, Exit, Train, Share, More
};

std::shared_ptr<engine::Texture2D> IconPicture(Icon icon);
// A white rounded rectangle to nine-slice: the corner radius is RoundedBorder() texture pixels.
std::shared_ptr<engine::Texture2D> RoundedPicture();
constexpr float RoundedBorder() { return 22; }
// Dusk over a lantern-lit line, a locomotive on it and the title "Lantern Rail".
std::shared_ptr<engine::Texture2D> SplashPicture();

}  // namespace content
