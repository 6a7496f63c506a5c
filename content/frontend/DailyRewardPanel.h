// The daily reward panel for the menu scene: a dimmed screen with a card of four day tiles, each
// with its coin amount, a "today" ribbon and a claim button, on an object that carries the
// reward and its 24-hour countdown on the "DailyReward" stamp. It waits at zero size until the
// countdown finds the stamp passed.
#pragma once
#include "content/ui/Widgets.h"

namespace game {
class DailyReward;
class SubTimer;
}  // namespace game

namespace content {

// Coins paid on days 1 to 4 (entry 0 unused): the round rises towards its fourth day.
inline constexpr int kDailyRewardCoins[5] = {0, 100, 200, 350, 500};
// Time between a claim and the next reward.
inline constexpr int kDailyRewardHours = 24;

struct DailyRewardPanelParts {
  engine::Object* root = nullptr;  // "DailyReward": carries the reward and its timer
  game::DailyReward* reward = nullptr;
  game::SubTimer* timer = nullptr;
};

// Builds the reward on `canvas` (a canvas object), drawn over what the canvas already holds, so
// build it after the menu's pages. Its buttons are "claimButton1" .. "claimButton4"; the panel
// object is "panel" under "DailyReward". Nothing else is needed for it to open and pay: it
// counts down the "DailyReward" stamp itself (absent or unreadable counts as due). A menu
// controller that shows coins refreshes its label by listening to
// game::DailyReward::onCoinsChanged (a listener it owns, added in its Awake).
DailyRewardPanelParts BuildDailyRewardPanel(engine::Scene& s, engine::Object* canvas);

}  // namespace content
