#include "game/frontend/PrefSetUpManager.h"

#include <string>

#include "engine/store/Prefs.h"

using engine::Prefs;

namespace game {
namespace {

// A fresh reading of the clock plus whole hours, as the countdown timers read it back.
std::string NowPlusHours(int hours) {
  return engine::FormatDateTime(engine::AddSeconds(engine::Now(), static_cast<long long>(hours) * 3600));
}

}  // namespace

void PrefSetUpManager::Awake() { SetUpFirstRun(); }

void PrefSetUpManager::SetUpFirstRun() {
  if (Prefs::GetInt("FirstTime") > 0) return;
  nextTime = engine::Now();
  const std::string now = engine::FormatDateTime(nextTime);
  Prefs::SetInt("FirstTime", 1);
  Prefs::SetInt("Level", 1);
  Prefs::SetString("videoDiamondTime", now);
  Prefs::SetString("videoMovesTime", now);
  Prefs::SetInt("CurrentLive", 5);
  Prefs::SetInt("DiamondVideo", 1);
  Prefs::SetInt("videoMoves", 1);
  for (const char* key : {"RateTime", "CurrentLiveTime", "FreeLootNextTime", "DailyReward",
                          "TrainingNextTime", "FreePowerNextTime", "FreeCoinsNextTime",
                          "FreeGemsNextTime", "DailyChallengeNextTime", "VipSessionEnd",
                          "CarSessionEnd"})
    Prefs::SetString(key, now);
  Prefs::SetString("Bonus1NextTime", NowPlusHours(0));
  Prefs::SetString("Bonus2NextTime", NowPlusHours(24));
  Prefs::SetString("VipSession", NowPlusHours(38));
  Prefs::SetString("CarSession", NowPlusHours(8));
  Prefs::SetString("Bonus3NextTime", NowPlusHours(48));
  Prefs::SetString("Bonus4NextTime", NowPlusHours(72));
  Prefs::SetInt("CurrentLives", 4);
  for (const char* key : {"NoOfFreeLoot", "NoOfDailyLoot", "NoOfTraining", "FreeRewardCoins",
                          "FreeRewardPower", "FreeRewardGems", "DailyChallenge"})
    Prefs::SetInt(key, 0);
  Prefs::SetString("Sound", "On");
  Prefs::SetString("Music", "On");
}

}  // namespace game
