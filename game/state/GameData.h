// The player's progress: every operation reads or writes exactly one entry of the save store,
// with nothing cached, so whatever another screen wrote is what the next read sees.
#pragma once
#include <string>

namespace game {

// balance + by, held at the int range instead of wrapping: a player at the top keeps the top, and
// a negative balance found in the store stays what it is.
int SaturatingAdd(int balance, int by);

class GameData {
 public:
  GameData() = delete;

  static int NoOfCarriageAdded(int no);
  static void SetNoOfAddedCarriage(int no, int val);
  static int GetTotalCarriage(int no);
  static void SetTotalCarriage(int no, int val);
  static bool IsLevelUnLock(int lvlNo);
  static void UnLockLevel(int lvlNo);
  static void SetTotalXp(int val);
  static int GetTotalXp();
  static int GetStarted();
  static void SetStarted();
  static int GetMode();
  static void SetMode(int val);
  static int GetStarCollected(int level);
  static void SetStarCollectedIn(int level, int stars);
  static int Level();
  static void SetLevel(int val);
  static int GetTrainSpeed(int trainNo);
  static void SetTrainSpeed(int trainNo, int speedvalue);
  static bool IsTrainUnlock(int no);
  static void UnlockTrain(int no);
  static int GetCurrentTrainNo();
  static void SetCurrentTrainNo(int no);
  static std::string IsFrom();
  static void SetIsFrom(const std::string& val);
  static int GetTotalGems();
  static void SetGems(int val);
  static int GetTotalDollar();
  static void SetDollar(int val);
  static int GetCoins();
  static void SetCoins(int val);
  static bool isRated();
  static void SetIsRated(const std::string& val);
};

}  // namespace game
