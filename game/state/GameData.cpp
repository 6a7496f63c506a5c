/*
 * Stores progress in Prefs as integers and strings, under fixed keys or keys built from a number.
 * Yes-or-no entries are text, and only the exact word "true" counts as yes. Setters overwrite, so
 * adding to a balance means reading it, adding with SaturatingAdd and writing the sum back, as
 * SetStarted does.
 */
#include "game/state/GameData.h"

#include <climits>

#include "engine/store/Prefs.h"

using engine::Prefs;

namespace game {
namespace {
// Numbered keys are plain concatenation: prefix, decimal number, suffix ("Is3UnLock").
std::string Key(const char* prefix, int n, const char* suffix = "") {
  // These names are the save format: changing a prefix, a suffix or their order makes progress
  // already stored unreachable.
  return std::string(prefix) + std::to_string(n) + suffix;
}
}  // namespace

int SaturatingAdd(int balance, int by) {
  int sum = 0;
  // The builtin detects overflow without the undefined behaviour of a signed wrap. A sum can only
  // leave the range in the direction of by, so its sign picks the end: INT_MAX - 1 plus 2 gives
  // INT_MAX.
  if (__builtin_add_overflow(balance, by, &sum)) return by > 0 ? INT_MAX : INT_MIN;
  return sum;
}

int GameData::NoOfCarriageAdded(int no) { return Prefs::GetInt(Key("NoOfAddCarriage", no)); }
void GameData::SetNoOfAddedCarriage(int no, int val) { Prefs::SetInt(Key("NoOfAddCarriage", no), val); }
int GameData::GetTotalCarriage(int no) { return Prefs::GetInt(Key("Carriage", no)); }
void GameData::SetTotalCarriage(int no, int val) { Prefs::SetInt(Key("Carriage", no), val); }

bool GameData::IsLevelUnLock(int lvlNo) {
  // Level 1 is open even with no entry in the store.
  return Prefs::GetString(Key("Is", lvlNo, "UnLock")) == "true" || lvlNo == 1;
}
void GameData::UnLockLevel(int lvlNo) { Prefs::SetString(Key("Is", lvlNo, "UnLock"), "true"); }

void GameData::SetTotalXp(int val) { Prefs::SetInt("TotalXP", val); }
int GameData::GetTotalXp() { return Prefs::GetInt("TotalXP"); }

int GameData::GetStarted() { return Prefs::GetInt("IsStarted"); }
void GameData::SetStarted() {
  // The starting gift is paid once: only on the move from 0 to 1.
  if (Prefs::GetInt("IsStarted") == 0) SetGems(SaturatingAdd(GetTotalGems(), 2));
  // Written after the gift test, which reads the same entry; written first, it would keep the gift
  // from ever being paid.
  Prefs::SetInt("IsStarted", 1);
}

int GameData::GetMode() { return Prefs::GetInt("Mode"); }
void GameData::SetMode(int val) { Prefs::SetInt("Mode", val); }

int GameData::GetStarCollected(int level) { return Prefs::GetInt(Key("StarCollectedIn", level)); }
void GameData::SetStarCollectedIn(int level, int stars) {
  // The count replaces the stored one even when it is lower, so a caller that wants the best
  // result kept must compare first.
  Prefs::SetInt(Key("StarCollectedIn", level), stars);
}

int GameData::Level() { return Prefs::GetInt("Level"); }
void GameData::SetLevel(int val) { Prefs::SetInt("Level", val); }

int GameData::GetTrainSpeed(int trainNo) { return Prefs::GetInt(Key("Train", trainNo, "Speed"), 6); }
void GameData::SetTrainSpeed(int trainNo, int speedvalue) {
  Prefs::SetInt(Key("Train", trainNo, "Speed"), speedvalue);
}

bool GameData::IsTrainUnlock(int no) {
  return Prefs::GetString(Key("IsTrainUnlock", no)) == "true" || no == 1;
}
void GameData::UnlockTrain(int no) { Prefs::SetString(Key("IsTrainUnlock", no), "true"); }

// With no choice stored the current train is 1, which IsTrainUnlock accepts without an entry.
int GameData::GetCurrentTrainNo() { return Prefs::GetInt("CurrentTrain", 1); }
void GameData::SetCurrentTrainNo(int no) { Prefs::SetInt("CurrentTrain", no); }

std::string GameData::IsFrom() { return Prefs::GetString("IsFrom"); }
void GameData::SetIsFrom(const std::string& val) { Prefs::SetString("IsFrom", val); }

int GameData::GetTotalGems() { return Prefs::GetInt("Gems"); }
void GameData::SetGems(int val) { Prefs::SetInt("Gems", val); }
int GameData::GetTotalDollar() { return Prefs::GetInt("Dollar"); }
void GameData::SetDollar(int val) { Prefs::SetInt("Dollar", val); }
int GameData::GetCoins() { return Prefs::GetInt("Coins"); }
void GameData::SetCoins(int val) { Prefs::SetInt("Coins", val); }

bool GameData::isRated() { return Prefs::GetString("IsRated") == "true"; }
void GameData::SetIsRated(const std::string& val) { Prefs::SetString("IsRated", val); }

}  // namespace game
