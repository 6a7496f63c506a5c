// The daily reward on the panel the menu scene carries: when it opens, which button pays, how
// the day moves on and wraps, and that one visit pays at most once.
#include "game/frontend/DailyReward.h"

#include <climits>

#include "FrontendFixture.h"
#include "content/frontend/DailyRewardPanel.h"
#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "game/frontend/SubTimer.h"
#include "game/state/GameData.h"

namespace frontendtest {
namespace {

using content::kDailyRewardCoins;
using game::DailyReward;
using game::GameData;

// Builds the reward panel in a small scene and follows it from the stored time stamp to the
// payment. A test writes the stamp, day and balance first, then builds the scene and steps it; the
// timer finds the stamp due, the panel grows and the button of the current day becomes usable. A
// claim changes coins, day and stamp together and tells the listeners, which the fixture counts
// through a small component. One step is 0.125 s, so 12 steps cover the first timer update and the
// opening animation.
struct DailyRewardTest : FrontendFixture {
  content::DailyRewardPanelParts parts;
  DailyReward* reward = nullptr;
  int refreshes = 0;

  // Menu-like listener for the coin refresh.
  class CoinLabel : public Component {
    LR_COMPONENT(CoinLabel)
   public:
    // Refresh dereferences this without a check, so it is set before the listener is registered.
    int* count = nullptr;
    void Refresh() { ++*count; }
  };

  void Build() {
    // The batch holds until the label has its counter and its listener, so the first step already
    // sees a complete scene.
    eng->BeginBatch();
    Object* canvas = MakeCanvas();
    parts = content::BuildDailyRewardPanel(eng->ActiveScene(), canvas);
    reward = parts.reward;
    auto* label = eng->CreateObject("coinLabel")->AddComponent<CoinLabel>();
    label->count = &refreshes;
    DailyReward::onCoinsChanged.AddListener(label, &CoinLabel::Refresh);
    eng->EndBatch();
  }
  float PanelScale() const { return reward->panel->LocalScale().x; }
  // The index is the day number itself, so days 1 to 4 use slots 1 to 4. Empty slots are skipped.
  std::vector<int> InteractableDays() const {
    std::vector<int> out;
    for (int d = 0; d < static_cast<int>(reward->claimButton.size()); ++d)
      if (reward->claimButton[d] && reward->claimButton[d]->Interactable()) out.push_back(d);
    return out;
  }
  std::vector<int> MarkedDays() const {
    std::vector<int> out;
    for (int d = 0; d < static_cast<int>(reward->todaySymbol.size()); ++d)
      if (reward->todaySymbol[d] && reward->todaySymbol[d]->gameObject->ActiveSelf()) out.push_back(d);
    return out;
  }
  void TapDay(int day) {
    // A failed assertion leaves only this helper; the calling test goes on and fails on its own
    // checks.
    ASSERT_TRUE(es->TapObject(reward->claimButton[day]->gameObject));
    Step(3);
  }
};

TEST_F(DailyRewardTest, DueStampOpensThePanelOnTodayAndAClaimPaysMovesTheDayAndRestartsTheTimer) {
  Prefs::SetString("DailyReward", StampIn(0));  // what the first start writes
  GameData::SetCoins(40);
  Build();
  EXPECT_EQ(PanelScale(), 0);
  Step(8 + 4);  // the first timer update at 1 s, then the 0.12 s delay and the 0.25 s scale
  EXPECT_TRUE(reward->isLoadedPanel);
  EXPECT_TRUE(reward->isGain);
  EXPECT_FLOAT_EQ(PanelScale(), 1);
  EXPECT_EQ(InteractableDays(), std::vector<int>{1});
  EXPECT_EQ(MarkedDays(), std::vector<int>{1});

  TapDay(1);
  EXPECT_EQ(GameData::GetCoins(), 40 + kDailyRewardCoins[1]);
  EXPECT_EQ(Prefs::GetInt("GameDay"), 2);
  EXPECT_EQ(SecondsUntilStored("DailyReward"), content::kDailyRewardHours * 3600);
  EXPECT_EQ(refreshes, 1);
  EXPECT_FALSE(reward->isGain);
  Step(4);
  EXPECT_FLOAT_EQ(PanelScale(), 0);
  EXPECT_TRUE(reward->panel->ActiveSelf()) << "the panel stays active at zero size";
}

TEST_F(DailyRewardTest, EachDayPaysItsAmountAndTheFourthWrapsToTheFirst) {
  // The amounts must differ, or paying the wrong day's reward would go unnoticed below.
  EXPECT_LT(kDailyRewardCoins[1], kDailyRewardCoins[2]);
  EXPECT_LT(kDailyRewardCoins[2], kDailyRewardCoins[3]);
  EXPECT_LT(kDailyRewardCoins[3], kDailyRewardCoins[4]);
  // Indexed by the day claimed; slot 0 is only a filler. Day 4 leads back to 1.
  const int next[5] = {0, 2, 3, 4, 1};
  for (int day = 1; day <= 4; ++day) {
    // Every round gets a fresh store and scene by rebuilding the fixture by hand; coins and day
    // would otherwise carry over.
    TearDown();
    SetUp();
    Prefs::SetInt("GameDay", day);
    Prefs::SetString("DailyReward", StampIn(-3600));
    Build();
    Step(12);
    EXPECT_EQ(InteractableDays(), std::vector<int>{day});
    TapDay(day);
    EXPECT_EQ(GameData::GetCoins(), kDailyRewardCoins[day]) << day;
    EXPECT_EQ(DailyReward::GetDay(), next[day]) << day;
  }
}

TEST_F(DailyRewardTest, AClaimHoldsAtTheLargestBalanceAndKeepsANegativeOne) {
  // Near the top the sum stops at INT_MAX instead of overflowing, which is undefined for a signed
  // int. A negative balance is not lifted to zero first: the reward is simply added to -30.
  const struct {
    int before, after;
  } cases[] = {{INT_MAX - 1, INT_MAX}, {INT_MAX, INT_MAX}, {-30, -30 + kDailyRewardCoins[1]}};
  for (const auto& c : cases) {
    TearDown();
    SetUp();
    GameData::SetCoins(c.before);
    Prefs::SetString("DailyReward", StampIn(-3600));
    Build();
    Step(12);
    TapDay(1);
    EXPECT_EQ(GameData::GetCoins(), c.after) << c.before;
  }
}

TEST_F(DailyRewardTest, AButtonOfAnotherDayPaysNothing) {
  Prefs::SetInt("GameDay", 3);
  Prefs::SetString("DailyReward", StampIn(0));
  Build();
  Step(12);
  for (int other : {1, 2, 4}) {
    // The tap does reach the button, so it is the button's disabled state that keeps it from
    // paying.
    ASSERT_TRUE(es->TapObject(reward->claimButton[other]->gameObject));
    Step(3);
  }
  EXPECT_EQ(GameData::GetCoins(), 0);
  EXPECT_EQ(DailyReward::GetDay(), 3);
  EXPECT_FLOAT_EQ(PanelScale(), 1);
}

TEST_F(DailyRewardTest, ThePanelOpensOnlyOnceTheStampHasPassed) {
  Prefs::SetString("DailyReward", StampIn(2 * 3600));
  Build();
  // Forty steps are 5 s, enough for several timer updates, while the stamp is still two hours
  // away.
  Step(40);
  EXPECT_FALSE(reward->isLoadedPanel);
  EXPECT_EQ(PanelScale(), 0);
  EXPECT_TRUE(InteractableDays().empty());
  // Only the clock jumps here. The panel notices at its next timer update, so steps must follow.
  AdvanceClock(2 * 3600);
  Step(12);
  EXPECT_TRUE(reward->isLoadedPanel);
  EXPECT_FLOAT_EQ(PanelScale(), 1);
}

TEST_F(DailyRewardTest, ASecondClaimInTheSameVisitIsRefused) {
  Prefs::SetString("DailyReward", StampIn(0));
  Build();
  Step(12);
  // Two presses before the panel has shrunk, then a third after the timer was restarted.
  reward->claimButton[1]->onClick.Invoke();
  // Invoke calls the listeners directly without a tap, so the refusal has to come from the
  // reward's own state and not from a disabled button.
  reward->claimButton[1]->onClick.Invoke();
  Step(8);
  // This calls the claim itself with another day's amount, one second later. Balance, day and
  // refresh count must all stay as the first claim left them.
  reward->OnClaimReward(kDailyRewardCoins[2]);
  EXPECT_EQ(GameData::GetCoins(), kDailyRewardCoins[1]);
  EXPECT_EQ(DailyReward::GetDay(), 2);
  EXPECT_EQ(refreshes, 1);
}

TEST_F(DailyRewardTest, RepeatedTimerMessagesWhileOpenChangeNothing) {
  Prefs::SetString("DailyReward", StampIn(0));
  Build();
  Step(12);
  // The player has the panel up; the timer keeps telling, and the panel must not re-arm.
  reward->claimButton[1]->SetInteractable(false);
  // Several timer updates pass in these 5 s. If one of them armed the panel again, the button
  // switched off above would be usable once more.
  Step(40);
  EXPECT_TRUE(InteractableDays().empty());
  EXPECT_FLOAT_EQ(PanelScale(), 1);
  EXPECT_EQ(DailyReward::GetDay(), 1);
}

TEST_F(DailyRewardTest, AnimateToUpMovesTheDayOnAfterASecondWithoutPaying) {
  Prefs::SetString("DailyReward", StampIn(0));
  Build();
  Step(12);
  reward->AnimateToUP();
  // Seven steps are 0.875 s, just under the one-second delay; the two after them reach 1.125 s and
  // cross it.
  Step(7);
  EXPECT_EQ(DailyReward::GetDay(), 1);
  Step(2);
  EXPECT_EQ(DailyReward::GetDay(), 2);
  EXPECT_EQ(GameData::GetCoins(), 0);
  EXPECT_EQ(SecondsUntilStored("DailyReward"), content::kDailyRewardHours * 3600 - 0);
}

TEST_F(DailyRewardTest, AStoredDayOutsideTheRoundOffersDayOne) {
  // Valid days are 1 to 4, so 0 and 5 test both edges and the others lie further out.
  for (int stored : {0, -2, 5, 77}) {
    TearDown();
    SetUp();
    Prefs::SetInt("GameDay", stored);
    Build();  // no stamp at all: counts as due
    Step(12);
    EXPECT_EQ(InteractableDays(), std::vector<int>{1}) << stored;
    // The odd value is logged once, although the timer goes on updating.
    EXPECT_EQ(LogCount("stored GameDay " + std::to_string(stored)), 1) << stored;
    TapDay(1);
    // The claim counts as day 1 and stores 2, so the bad value is gone from the store afterwards.
    EXPECT_EQ(DailyReward::GetDay(), 2) << stored;
    EXPECT_EQ(GameData::GetCoins(), kDailyRewardCoins[1]) << stored;
  }
}

TEST_F(DailyRewardTest, SetDayKeepsDaysBelowFiveAndWrapsTheRest) {
  const std::pair<int, int> cases[] = {{1, 1}, {4, 4}, {5, 1}, {9, 1}, {2, 2}};
  for (auto [in, out] : cases) {
    DailyReward::SetDay(in);
    EXPECT_EQ(DailyReward::GetDay(), out) << in;
  }
  // With no key stored, the day reads as 1, which is how a new player starts.
  Prefs::DeleteKey("GameDay");
  EXPECT_EQ(DailyReward::GetDay(), 1);
}

TEST_F(DailyRewardTest, ADayTileShowsItsDayAmountAndRewardKind) {
  eng->BeginBatch();
  Object* tile = eng->CreateObject("tile");
  auto* sp = tile->AddComponent<game::DailyRewardSP>();
  sp->dayTxt = eng->CreateObject("day", tile)->AddComponent<Text>();
  sp->volumeTxt = eng->CreateObject("volume", tile)->AddComponent<Text>();
  for (int i = 0; i < 3; ++i) {
    Object* pic = eng->CreateObject("kind" + std::to_string(i), tile);
    // The pictures start hidden, so the one that shows must have been switched on by SetReward.
    pic->SetActive(false);
    sp->imageType.push_back(pic->AddComponent<RawImage>());
  }
  eng->EndBatch();
  sp->SetReward(3, "500", 1);
  EXPECT_EQ(sp->dayTxt->text, "3");
  EXPECT_EQ(sp->volumeTxt->text, "500");
  EXPECT_FALSE(sp->imageType[0]->gameObject->ActiveSelf());
  EXPECT_TRUE(sp->imageType[1]->gameObject->ActiveSelf());
  EXPECT_FALSE(sp->imageType[2]->gameObject->ActiveSelf());
  // A kind the tile has no picture for shows none and still writes the texts.
  for (int kind : {-1, 3}) {
    // Three pictures allow kinds 0 to 2, so -1 and 3 are the nearest values outside on either
    // side.
    sp->SetReward(4, "750", kind);
    EXPECT_EQ(sp->volumeTxt->text, "750");
  }
}

}  // namespace
}  // namespace frontendtest
