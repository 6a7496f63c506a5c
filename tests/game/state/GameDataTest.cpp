// The saved progress over a fresh in-memory store.
#include <gtest/gtest.h>

#include <climits>

#include "engine/store/Prefs.h"
#include "engine/store/Store.h"
#include "game/state/GameData.h"

using game::GameData;

namespace {

// Gives each test an empty store and makes it the current one for the static GameData calls. Prefs
// gets a raw pointer, so TearDown clears it before the member that owns the store is destroyed.
struct GameDataTest : ::testing::Test {
  std::unique_ptr<engine::Store> store = engine::Store::OpenInMemory();
  void SetUp() override { engine::Prefs::SetCurrent(store.get()); }
  void TearDown() override { engine::Prefs::SetCurrent(nullptr); }
};

TEST_F(GameDataTest, EmptyStoreDefaults) {
  EXPECT_EQ(GameData::Level(), 0);
  EXPECT_EQ(GameData::GetCurrentTrainNo(), 1);
  // The default speed does not depend on the train number; even 0, which is never unlocked by
  // default, reads 6.
  for (int k : {0, 1, 2, 7, 20}) EXPECT_EQ(GameData::GetTrainSpeed(k), 6) << k;
  EXPECT_TRUE(GameData::IsLevelUnLock(1));
  EXPECT_TRUE(GameData::IsTrainUnlock(1));
  EXPECT_FALSE(GameData::IsLevelUnLock(0));
  EXPECT_FALSE(GameData::IsLevelUnLock(2));
  EXPECT_FALSE(GameData::IsTrainUnlock(0));
  EXPECT_FALSE(GameData::IsTrainUnlock(2));
  EXPECT_EQ(GameData::GetCoins() + GameData::GetTotalGems() + GameData::GetTotalDollar(), 0);
  EXPECT_EQ(GameData::IsFrom(), "");
  EXPECT_FALSE(GameData::isRated());
  // Defaults are never written back.
  EXPECT_TRUE(store->All().empty());
}

TEST_F(GameDataTest, OnlyExactTrueUnlocks) {
  struct Case {
    const char* value;
    bool unlocked;
  };
  // The comparison is exact: other capitals, a trailing space, 1 and an empty value all count as
  // locked.
  for (Case c : {Case{"true", true}, Case{"True", false}, Case{"1", false}, Case{"TRUE", false},
                 Case{"true ", false}, Case{"", false}}) {
    // The level's number sits in the middle of its key and the train's at the end, so both key
    // shapes are written by hand and read back through GameData.
    store->SetString("Is3UnLock", c.value);
    store->SetString("IsTrainUnlock4", c.value);
    EXPECT_EQ(GameData::IsLevelUnLock(3), c.unlocked) << c.value;
    EXPECT_EQ(GameData::IsTrainUnlock(4), c.unlocked) << c.value;
  }
  GameData::UnLockLevel(5);
  GameData::UnlockTrain(6);
  EXPECT_EQ(store->GetString("Is5UnLock"), "true");
  EXPECT_EQ(store->GetString("IsTrainUnlock6"), "true");
}

// The first call adds 2 to the 3 gems and the second adds nothing, giving 5 rather than 7.
TEST_F(GameDataTest, StartingGiftIsPaidOnce) {
  GameData::SetGems(3);
  GameData::SetStarted();
  GameData::SetStarted();
  EXPECT_EQ(GameData::GetTotalGems(), 5);
  EXPECT_EQ(GameData::GetStarted(), 1);

  // With the mark written straight into the store, the gift is withheld even at 0 gems: the mark
  // decides, not the balance.
  store->SetInt("IsStarted", 1);
  store->SetInt("Gems", 0);
  GameData::SetStarted();
  EXPECT_EQ(GameData::GetTotalGems(), 0);
}

TEST_F(GameDataTest, RatedOnlyByExactTrue) {
  GameData::SetIsRated("yes");
  EXPECT_FALSE(GameData::isRated());
  GameData::SetIsRated("true");
  EXPECT_TRUE(GameData::isRated());
}

// Numbers 1 and 12, or 1 and 11, share a first digit, so a key matched by its beginning would mix
// them up. Unlocking level 1 must leave 11 locked.
TEST_F(GameDataTest, NumberedKeysNeverCollide) {
  GameData::SetTotalCarriage(1, 4);
  GameData::SetTotalCarriage(12, 9);
  GameData::SetNoOfAddedCarriage(1, -1);
  GameData::UnLockLevel(1);
  EXPECT_FALSE(GameData::IsLevelUnLock(11));
  EXPECT_EQ(GameData::GetTotalCarriage(1), 4);
  EXPECT_EQ(GameData::GetTotalCarriage(12), 9);
  EXPECT_EQ(GameData::NoOfCarriageAdded(1), -1);
  GameData::SetTrainSpeed(2, 140);
  GameData::SetStarCollectedIn(3, 2);
  // Reading the store directly pins the spelling of the keys; a renamed key would lose progress
  // already saved under the old one.
  EXPECT_EQ(store->GetInt("Train2Speed"), 140);
  EXPECT_EQ(store->GetInt("StarCollectedIn3"), 2);
  EXPECT_EQ(store->GetInt("Carriage12"), 9);
  EXPECT_EQ(store->GetInt("NoOfAddCarriage1"), -1);
}

// Every value differs from the others, so two setters writing each other's key could not pass
// unnoticed.
TEST_F(GameDataTest, EachOperationWritesItsOwnKey) {
  GameData::SetLevel(4);
  GameData::SetCurrentTrainNo(3);
  GameData::SetIsFrom("Com");
  GameData::SetMode(1);
  GameData::SetTotalXp(250);
  GameData::SetCoins(10);
  GameData::SetDollar(7);
  EXPECT_EQ(store->GetInt("Level"), 4);
  EXPECT_EQ(store->GetInt("CurrentTrain"), 3);
  EXPECT_EQ(store->GetString("IsFrom"), "Com");
  EXPECT_EQ(store->GetInt("Mode"), 1);
  EXPECT_EQ(store->GetInt("TotalXP"), 250);
  EXPECT_EQ(store->GetInt("Coins"), 10);
  EXPECT_EQ(store->GetInt("Dollar"), 7);
}

}  // namespace

namespace {

TEST(SaturatingAddTest, HoldsAtTheIntRange) {
  struct Case {
    int balance, by, expected;
  };
  // Sums beyond either end stop there: INT_MAX - 1 plus 5 gives INT_MAX, and INT_MIN + 3 minus 10
  // gives INT_MIN. INT_MIN plus INT_MAX fits and gives a plain -1.
  for (Case c : {Case{1, 2, 3}, Case{INT_MAX, 2, INT_MAX}, Case{INT_MAX - 1, 1, INT_MAX},
                 Case{INT_MAX - 1, 5, INT_MAX}, Case{INT_MIN, -1, INT_MIN},
                 Case{INT_MIN + 3, -10, INT_MIN}, Case{-50, 20, -30}, Case{INT_MAX, -1, INT_MAX - 1},
                 Case{INT_MIN, INT_MAX, -1}})
    EXPECT_EQ(game::SaturatingAdd(c.balance, c.by), c.expected) << c.balance << " + " << c.by;
}

TEST_F(GameDataTest, StartingGiftAtTheTopKeepsTheTopAndNegativeBalancesStay) {
  // The gift of 2 would overflow here, so the balance has to stay at the top instead of wrapping
  // to a negative number.
  GameData::SetGems(INT_MAX);
  GameData::SetStarted();
  EXPECT_EQ(GameData::GetTotalGems(), INT_MAX);

  // A negative balance is shown as stored; the gift is added to it, nothing is reset to 0.
  store->DeleteKey("IsStarted");
  // With the mark deleted the gift is due again, and -7 plus 2 gives -5.
  GameData::SetGems(-7);
  GameData::SetStarted();
  EXPECT_EQ(GameData::GetTotalGems(), -5);
}

}  // namespace
