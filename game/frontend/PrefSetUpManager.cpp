/*
 * Fills the save store from one table of keys, each with a rule for producing its value. Awake
 * runs the set-up, which returns early once "FirstTime" is stored and otherwise writes the rows in
 * order. Dates are stored as formatted text, numbers as integers.
 */
#include "game/frontend/PrefSetUpManager.h"

#include <array>
#include <string>

#include "engine/store/Prefs.h"

using engine::Prefs;

namespace game {
namespace {

using K = PrefSetUpManager::Default::Kind;

// The size has to match the rows: too many do not compile, and too few leave entries with an empty
// key that the set-up would write as well.
constexpr std::array<PrefSetUpManager::Default, 34> kDefaults = {{
    {"FirstTime", K::Int, 1},
    {"Level", K::Int, 1},
    {"videoDiamondTime", K::Now},
    {"videoMovesTime", K::Now},
    {"CurrentLive", K::Int, 5},
    {"DiamondVideo", K::Int, 1},
    {"videoMoves", K::Int, 1},
    {"RateTime", K::Now},
    {"CurrentLiveTime", K::Now},
    {"FreeLootNextTime", K::Now},
    {"DailyReward", K::Now},
    {"TrainingNextTime", K::Now},
    {"FreePowerNextTime", K::Now},
    {"FreeCoinsNextTime", K::Now},
    {"FreeGemsNextTime", K::Now},
    {"DailyChallengeNextTime", K::Now},
    {"VipSessionEnd", K::Now},
    {"CarSessionEnd", K::Now},
    {"Bonus1NextTime", K::NowPlusHours, 0},
    {"Bonus2NextTime", K::NowPlusHours, 24},
    {"VipSession", K::NowPlusHours, 38},
    {"CarSession", K::NowPlusHours, 8},
    {"Bonus3NextTime", K::NowPlusHours, 48},
    {"Bonus4NextTime", K::NowPlusHours, 72},
    {"CurrentLives", K::Int, 4},
    {"NoOfFreeLoot", K::Int, 0},
    {"NoOfDailyLoot", K::Int, 0},
    {"NoOfTraining", K::Int, 0},
    {"FreeRewardCoins", K::Int, 0},
    {"FreeRewardPower", K::Int, 0},
    {"FreeRewardGems", K::Int, 0},
    {"DailyChallenge", K::Int, 0},
    {"Sound", K::Text, 0, "On"},
    {"Music", K::Text, 0, "On"},
}};

}  // namespace

// The span views a constant with static lifetime, so callers may keep it.
std::span<const PrefSetUpManager::Default> PrefSetUpManager::Defaults() { return kDefaults; }

void PrefSetUpManager::Awake() { SetUpFirstRun(); }

void PrefSetUpManager::SetUpFirstRun() {
  if (Prefs::GetInt("FirstTime") > 0) return;
  // One reading serves every Now row, so those entries hold the same instant. NowPlusHours rows
  // read the clock themselves: 24 hours adds 86400 seconds, computed in long long.
  nextTime = engine::Now();
  const std::string now = engine::FormatDateTime(nextTime);
  for (const Default& d : kDefaults) {
    std::string key(d.key);
    switch (d.kind) {
      case K::Int: Prefs::SetInt(key, d.number); break;
      case K::Text: Prefs::SetString(key, std::string(d.text)); break;
      case K::Now: Prefs::SetString(key, now); break;
      case K::NowPlusHours:
        // A fresh reading of the clock, as the countdown timers read it back.
        Prefs::SetString(key, engine::FormatDateTime(
                                  engine::AddSeconds(engine::Now(), static_cast<long long>(d.number) * 3600)));
        break;
    }
  }
}

}  // namespace game
