// The boot road: the first-run defaults, the splash's timed hand-over to the menu and the
// sign-in page with its one-time credit.
#include <string>
#include <vector>

#include "engine/os/OS.h"
#include "game/frontend/PrefSetUpManager.h"
#include "tests/game/frontend/MenuFixture.h"

namespace fronttest {
namespace {

using game::PrefSetUpManager;

// Runs the start-up scenes against a preference store and checks what they write, which scene
// follows and how many coins are paid. A test first fills the store and, where stamps matter, pins
// the clock; then it loads a scene, steps the engine and reads the store, the scene name or the
// log. The store must be filled before the load, because the scene acts on what it finds there.
// The pinned clock is shared state, so it is released after each test, before the base fixture is
// torn down.
struct BootTest : MenuFixture {
  void TearDown() override {
    SetNowOverride(std::nullopt);
    MenuFixture::TearDown();
  }
  // Adding the component is not enough: each caller steps one frame afterwards, and only then
  // reads the store.
  void RunSetUp() {
    Object* o = eng->ActiveScene().CreateObject("prefs");
    o->AddComponent<PrefSetUpManager>();
  }
};

TEST_F(BootTest, FirstRunWritesTheDefaultsInOrderWithTheirValues) {
  const std::vector<std::string> order = {
      "FirstTime", "Level", "videoDiamondTime", "videoMovesTime", "CurrentLive", "DiamondVideo", "videoMoves",
      "RateTime", "CurrentLiveTime", "FreeLootNextTime", "DailyReward", "TrainingNextTime", "FreePowerNextTime",
      "FreeCoinsNextTime", "FreeGemsNextTime", "DailyChallengeNextTime", "VipSessionEnd", "CarSessionEnd",
      "Bonus1NextTime", "Bonus2NextTime", "VipSession", "CarSession", "Bonus3NextTime", "Bonus4NextTime",
      "CurrentLives", "NoOfFreeLoot", "NoOfDailyLoot", "NoOfTraining", "FreeRewardCoins", "FreeRewardPower",
      "FreeRewardGems", "DailyChallenge", "Sound", "Music"};
  // The order is compared on the table itself, since reading keys back from the store would not
  // show in which order they were written.
  std::vector<std::string> written;
  for (const auto& d : PrefSetUpManager::Defaults()) written.emplace_back(d.key);
  EXPECT_EQ(written, order);

  const DateTime now{2031, 3, 14, 9, 26, 53};
  // With the clock pinned before the set-up runs, the stamps can be compared to the exact second.
  SetNowOverride(now);
  Load("Sandbox");
  RunSetUp();
  eng->Step(kDt);

  struct IntKey {
    const char* key;
    int value;
  };
  for (IntKey k : {IntKey{"FirstTime", 1}, {"Level", 1}, {"CurrentLive", 5}, {"DiamondVideo", 1}, {"videoMoves", 1},
                   {"CurrentLives", 4}, {"NoOfFreeLoot", 0}, {"NoOfDailyLoot", 0}, {"NoOfTraining", 0},
                   {"FreeRewardCoins", 0}, {"FreeRewardPower", 0}, {"FreeRewardGems", 0}, {"DailyChallenge", 0}}) {
    EXPECT_TRUE(store->HasKey(k.key)) << k.key;
    // The fallback of -99 is no default in the list, so a missing key cannot pass for a stored 0.
    EXPECT_EQ(store->GetInt(k.key, -99), k.value) << k.key;
  }
  EXPECT_EQ(store->GetString("Sound"), "On");
  EXPECT_EQ(store->GetString("Music"), "On");
  struct Stamp {
    const char* key;
    int hours;
  };
  for (Stamp st : {Stamp{"videoDiamondTime", 0}, {"RateTime", 0}, {"DailyReward", 0}, {"CarSessionEnd", 0},
                   {"Bonus1NextTime", 0}, {"Bonus2NextTime", 24}, {"VipSession", 38}, {"CarSession", 8},
                   {"Bonus3NextTime", 48}, {"Bonus4NextTime", 72}}) {
    auto read = ParseDateTime(store->GetString(st.key));
    ASSERT_TRUE(read) << st.key << " = " << store->GetString(st.key);
    // The stamp lies a whole number of hours ahead: VipSession must be 38 * 3600 = 136800 seconds
    // after the pinned time, and an offset of 0 means due at once.
    EXPECT_EQ(SecondsBetween(now, *read), st.hours * 3600LL) << st.key;
  }
  // Equal sizes mean that the set-up writes no key beyond the listed ones.
  EXPECT_EQ(store->All().size(), order.size());
}

TEST_F(BootTest, ASecondStartWritesNothing) {
  store->SetInt("FirstTime", 1);
  store->SetInt("Level", 7);
  store->SetString("Sound", "Off");
  Load("Sandbox");
  RunSetUp();
  eng->Step(kDt);
  EXPECT_EQ(store->GetInt("Level"), 7);
  EXPECT_EQ(store->GetString("Sound"), "Off");
  // The three keys set above are still the only ones: a positive FirstTime stops the whole set-up,
  // not just the keys that already exist.
  EXPECT_EQ(store->All().size(), 3u);
}

TEST_F(BootTest, FirstTimeZeroOrNegativeRunsTheSetUpAgain) {
  for (int stored : {0, -4}) {
    // Each round needs an empty store, or the second would start with the defaults the first one
    // wrote.
    Fresh();
    store->SetInt("FirstTime", stored);
    store->SetInt("Level", 9);
    store->SetString("Music", "Off");
    Load("Sandbox");
    RunSetUp();
    eng->Step(kDt);
    EXPECT_EQ(store->GetInt("FirstTime"), 1) << stored;
    EXPECT_EQ(store->GetInt("Level"), 1) << stored;
    EXPECT_EQ(store->GetString("Music"), "On") << stored;
  }
}

TEST_F(BootTest, SplashClearsTheMarkerAndLoadsTheMenuOnceAfterFourSeconds) {
  store->SetString("IsFrom", "Com");
  Load("Splash");
  EXPECT_EQ(store->GetString("IsFrom", "unset"), "");
  EXPECT_EQ(store->GetInt("FirstTime"), 1) << "the splash scene carries the first-run set-up";
  double t = RunUntilScene("Menu", 6);
  // The first frame ran in Load; the wait ends on the first frame after 4 s.
  EXPECT_NEAR(t + kDt, 4.0, 2 * kDt);
  // This is longer than the splash's own wait, so a timer that fired again would leave a second
  // menu line in the log.
  Run(6);
  EXPECT_EQ(SceneName(), "Menu");
  int menuLoads = 0;
  for (const auto& line : LogLines())
    if (line.find("controller drives the menu") != std::string::npos) ++menuLoads;
  EXPECT_EQ(menuLoads, 1);
}

TEST_F(BootTest, SignInCreditIsPaidOnceAndBothWaysEndInTheMenu) {
  store->SetInt("Coins", 40);
  for (int round = 0; round < 2; ++round) {
    Load("SignIn");
    ASSERT_TRUE(game::SignInPage::instance);
    game::SignInPage::instance->OnCallBackSignWithGoogle();
    EXPECT_TRUE(Shown("loadingObj"));
    // The call-back only requests the scene; the change happens in the next step.
    EXPECT_EQ(eng->PendingScene(), "Menu");
    // The first round pays 40 + 250 = 290. The second finds the stored credit flag and leaves the
    // balance at 290, yet still goes on to the menu.
    EXPECT_EQ(GameData::GetCoins(), 290) << "round " << round;
    EXPECT_EQ(store->GetString("IsSignInGoogleCreditGet"), "true");
    eng->Step(kDt);
    EXPECT_EQ(SceneName(), "Menu");
  }
  Load("SignIn");
  Tap("OnGuest");
  EXPECT_GE(RunUntilScene("Menu", 0.1), 0);
  EXPECT_EQ(GameData::GetCoins(), 290);
}

TEST_F(BootTest, SignInButtonWithoutTheServicesDoesNothing) {
  Load("SignIn");
  Tap("onSigIn");
  Run(1);
  EXPECT_EQ(SceneName(), "SignIn");
  EXPECT_FALSE(Shown("loadingObj"));
  EXPECT_EQ(GameData::GetCoins(), 0);
}

}  // namespace
}  // namespace fronttest

namespace fronttest {
namespace {

TEST_F(BootTest, WithTheServicesSignInAsksThemAndTheCreditToastsOnce) {
  // The services are put in place before the page loads. Tapping then calls them, where the test
  // above sees nothing happen.
  RecordServices();
  for (int round = 0; round < 2; ++round) {
    Load("SignIn");
    Tap("onSigIn");
    // The count runs on across rounds, so every tap asks the service again, even after the credit
    // has been paid.
    EXPECT_EQ(Count("signInGoogle"), round + 1);
    EXPECT_EQ(SceneName(), "SignIn") << "the page waits for the call-back";
    // The test plays the service's part here and delivers the answer itself.
    game::SignInPage::instance->OnCallBackSignWithGoogle();
    eng->Step(kDt);
  }
  EXPECT_EQ(Count("toast Successfully Get 250 Coins for Sign In"), 1);
  EXPECT_EQ(GameData::GetCoins(), 250);
}

}  // namespace
}  // namespace fronttest
