// The classic menu in its own scene: the page machine, the debounce, back rules and return
// marker, locomotive browsing and buying, the video offers, level locks and the loading screen.
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "game/frontend/LevelButton.h"
#include "tests/game/frontend/MenuFixture.h"

namespace fronttest {
namespace {

using game::Menu;

// Loads the classic menu and keeps a pointer to its controller. Fresh destroys the engine that
// owns the controller, so m must not be used after a Fresh until Open has run again. Tests drive
// the menu either through its buttons, with Tap and Press, or by calling Menu's methods directly
// when frames must not pass in between.
struct MenuTest : MenuFixture {
  Menu* m = nullptr;
  void Open() {
    RewardNotDue();
    Load("MenuClassic");
    m = Menu::instance.Get();
    // A failed assertion here leaves only Open, not the test that called it.
    ASSERT_NE(m, nullptr);
    // The debounce counts from the start of the program: the first press must come later.
    Run(0.6);
  }
  // Presses follow each other at a pace the debounce lets through, and pages finish moving.
  void Press(const std::string& path) {
    Tap(path);
    Run(1.0);
  }
  // Counts the sounding click objects now in the scene. Copies from earlier presses may still be
  // there, so callers compare a count taken before the press with one taken after it.
  int ClickCopies() {
    int n = 0;
    eng->ActiveScene().ForEachObject(
        [&](Object* o) {
          if (o->name.find("Click") != std::string::npos && o->GetComponent<AudioSource>()) ++n;
        },
        true);
    return n;
  }
};

TEST_F(MenuTest, PageMachineFollowsEveryButton) {
  struct Case {
    std::vector<std::string> presses;  // "key:Escape" presses a key
    std::string page;
    std::string lastPage;
  };
  // In these cases lastPage changes only on the way into the store, where it tells Back which page
  // to return to, and it keeps its value afterwards. For example OnPlay, Level1, OnShopPlus,
  // OnBack ends on TrainSelection with lastPage still TrainSelection.
  const Case cases[] = {
      {{}, "Menu", ""},
      {{"OnPlay"}, "LevelSelection", ""},
      {{"OnSettingsClick"}, "Settings", ""},
      {{"OnSettingsClick", "OnBack"}, "Menu", ""},
      {{"OnPlay", "Level1"}, "TrainSelection", ""},
      {{"OnPlay", "Level1", "OnBack"}, "LevelSelection", ""},
      {{"OnPlay", "OnBack"}, "Menu", ""},
      {{"OnPlay", "OnShopPlus"}, "Store", "LevelSelection"},
      {{"OnPlay", "OnShopPlus", "OnBack"}, "LevelSelection", "LevelSelection"},
      {{"OnPlay", "Level1", "OnShopPlus", "OnBack"}, "TrainSelection", "TrainSelection"},
      {{"OnShop"}, "Store", "Menu"},
      {{"OnShop", "OnBack"}, "Menu", "Menu"},
      {{"key:Escape"}, "Exit", ""},
      {{"key:Escape", "key:Escape"}, "Menu", ""},
      {{"OnExit", "OnBack"}, "Menu", ""},
  };
  for (const Case& c : cases) {
    Fresh();
    Open();
    std::string trail;
    for (const auto& p : c.presses) {
      trail += p + " ";
      // Searching from position 0 can match only at the start, so this is a prefix test. Key steps
      // just two frames, hence the extra second, which gives key presses the same pace as Press.
      if (p.rfind("key:", 0) == 0) {
        Key(p.substr(4));
        Run(1.0);
      } else {
        Press(p);
      }
    }
    EXPECT_EQ(m->currentPage, c.page) << trail;
    EXPECT_EQ(m->lastPage, c.lastPage) << trail;
  }
}

TEST_F(MenuTest, PagesSlideToTheirPlaces) {
  Open();
  Run(1.2);
  EXPECT_NEAR(m->playBtn->LocalPosition().x, 0, 1e-3);
  EXPECT_NEAR(m->backBtn->LocalPosition().y, 256, 1e-3);
  EXPECT_NEAR(m->title_Menu->LocalScale().x, 1, 1e-3);
  Press("OnPlay");
  EXPECT_NEAR(m->playBtn->LocalPosition().x, 500, 1e-3);
  EXPECT_NEAR(m->playBtn->LocalPosition().y, -500, 1e-3);
  EXPECT_NEAR(m->bottomT->LocalPosition().x, -456, 1e-3);
  EXPECT_NEAR(m->title_Menu->LocalScale().x, 0, 1e-3);
  EXPECT_NEAR(m->panel_LS->LocalPosition().x, 0, 1e-3);
  // The back button is given half a second more than the other pieces to come down from its parked
  // height of 256.
  Run(0.5);
  EXPECT_NEAR(m->backBtn->LocalPosition().y, 0, 1e-3);
  Press("Level1");
  EXPECT_NEAR(m->panel_LS->LocalPosition().x, 1024, 1e-3);
  EXPECT_NEAR(m->featurePanel_TS->LocalPosition().x, 0, 1e-3);
  EXPECT_NEAR(m->nextTrain_TS->LocalScale().x, 1, 1e-3);
  EXPECT_NEAR(m->preTrain_TS->LocalScale().x, 0, 1e-3) << "no previous locomotive before the first";
  // The points are indexed by locomotive number, so the first locomotive's camera stop is slot 1.
  Vec3 stop = m->trainPoints[1]->Position();
  EXPECT_NEAR((m->camObj->Position() - stop).Length(), 0, 1e-3);
}

TEST_F(MenuTest, PressesWithinTheDebounceAreIgnoredWithoutAClick) {
  Open();
  Press("OnPlay");
  Press("Level1");
  ASSERT_EQ(m->currentPage, "TrainSelection");
  // Two back presses 0.3 s apart close one page only, and the ignored one makes no sound.
  int before = ClickCopies();
  // Called directly, not tapped: the click copy must exist when the call returns, and no frames of
  // a tap blur the 0.3 s gap.
  m->OnBack();
  EXPECT_EQ(ClickCopies(), before + 1);
  Run(0.3);
  before = ClickCopies();
  m->OnBack();
  EXPECT_EQ(ClickCopies(), before);
  Run(1);
  EXPECT_EQ(m->currentPage, "LevelSelection");
  // The gap is 0.55 s: a press 0.5 s after the last accepted one is ignored, 0.6 s is taken.
  m->OnBack();
  Run(0.5);
  m->OnBack();
  Run(1);
  EXPECT_EQ(m->currentPage, "Menu");
  m->OnBack();
  // No frame runs between the call and this check, so the exit page takes over inside OnBack
  // itself.
  EXPECT_EQ(m->currentPage, "Exit") << "0.5 s later than the ignored press, 1.5 s after the last accepted";
}

TEST_F(MenuTest, SoundOffMakesNoClickAnyOtherValuePlaysIt) {
  for (const char* sound : {"Off", "On", "", "off"}) {
    Fresh();
    // An empty string writes nothing, so that round tries a missing key. The "off" round shows
    // that the comparison minds the case.
    if (*sound) store->SetString("Sound", sound);
    store->SetInt("OneTimeSoundCheck", 1);  // past the sound switch's own first-start reset
    Open();
    int before = ClickCopies();
    Tap("OnPlay");
    EXPECT_EQ(ClickCopies() - before, std::string(sound) == "Off" ? 0 : 1) << '"' << sound << '"';
  }
}

TEST_F(MenuTest, ReturnMarkerComOpensLocomotiveSelectionAndClearsIt) {
  store->SetString("IsFrom", "Com");
  GameData::SetCurrentTrainNo(3);
  Open();
  EXPECT_EQ(m->currentPage, "TrainSelection");
  // A missing key would come back as "unset", so the marker has to stay in the store with its text
  // blanked.
  EXPECT_EQ(store->GetString("IsFrom", "unset"), "");
  EXPECT_EQ(m->currentTrain, 3);
  Run(1);
  EXPECT_TRUE(m->karts[3]->ActiveSelf());
  EXPECT_FALSE(m->karts[1]->ActiveSelf());
  EXPECT_NEAR(m->backBtn->LocalPosition().y, 0, 1e-3);
  for (const char* marker : {"Menu", ""}) {
    // The marker has been used up by the first start, and each further value needs a new store and
    // a new menu to read it.
    Fresh();
    store->SetString("IsFrom", marker);
    Open();
    EXPECT_EQ(m->currentPage, "Menu") << marker;
  }
}

TEST_F(MenuTest, BrowsingShowsEachLocomotiveAndStopsAtTheEnds) {
  Open();
  Press("OnPlay");
  Press("Level1");
  struct Row {
    const char *speed, *gauge, *handling, *price, *watch;
  };
  // Row n - 1 describes locomotive n. The first is owned from the start, so its price and video
  // texts are not compared. The number of videos is the locomotive's number plus one: locomotive 3
  // says "Watch 4X Times".
  const Row rows[] = {
      {": 140", ": 120", ": Low", "", ""},
      {": 180", ": 80", ": Average", "3000", "Watch 3X Times"},
      {": 200", ": 140", ": Average", "4500", "Watch 4X Times"},
      {": 220", ": 120", ": High", "5000", "Watch 5X Times"},
      {": 240", ": 160", ": High", "7200", "Watch 6X Times"},
  };
  for (int n = 1; n <= 5; ++n) {
    if (n > 1) {
      Key("Right");
      // 0.7 s is longer than the 0.55 s debounce, so the next key press is accepted.
      Run(0.7);
    }
    ASSERT_EQ(m->currentTrain, n);
    const Row& r = rows[n - 1];
    EXPECT_EQ(m->trainspeedTxt->text, r.speed) << n;
    EXPECT_EQ(m->trainGuageTxt->text, r.gauge) << n;
    EXPECT_EQ(m->trainHandlingTxt->text, r.handling) << n;
    bool owned = n == 1;
    EXPECT_EQ(m->train_UnlockBtn->ActiveSelf(), owned) << n;
    EXPECT_EQ(m->train_LockButton->ActiveSelf(), !owned) << n;
    EXPECT_EQ(m->watchToUnlockTrain->ActiveSelf(), !owned) << n;
    EXPECT_FALSE(m->signInGoogle->ActiveSelf());
    if (!owned) {
      EXPECT_EQ(m->trainPriceTxt->text, r.price) << n;
      EXPECT_EQ(m->nTypes->text, r.watch) << n;
    }
    // Exactly one of the five models may be visible, the one being browsed.
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(m->karts[k]->ActiveSelf(), k == n) << n << " " << k;
  }
  Key("Right");
  Run(0.7);
  EXPECT_EQ(m->currentTrain, 5);
  EXPECT_NEAR(m->nextTrain_TS->LocalScale().x, 0, 1e-3);
  // Four steps lead from locomotive 5 back to 1. The last two must change nothing.
  for (int i = 0; i < 6; ++i) {
    m->OnPreTrain();
    Run(0.6);
  }
  EXPECT_EQ(m->currentTrain, 1);
}

TEST_F(MenuTest, BuyingNeedsThePriceInCoins) {
  // One coin short of locomotive 2's price of 3000, the exact price, and more than it. The exact
  // price is enough and leaves 0 coins, while 3500 leaves 500.
  for (int coins : {2999, 3000, 3500}) {
    Fresh();
    store->SetInt("Coins", coins);
    Open();
    Press("OnPlay");
    Press("Level1");
    Key("Right");
    Run(0.7);
    ASSERT_EQ(m->currentTrain, 2);
    Tap("train_LockButton");
    if (coins < 3000) {
      EXPECT_TRUE(m->page_needCoins->ActiveSelf());
      EXPECT_TRUE(m->fadeObj_Popups->ActiveSelf());
      EXPECT_EQ(GameData::GetCoins(), coins);
      EXPECT_FALSE(GameData::IsTrainUnlock(2));
      // The pop-up's store button opens the store from locomotive selection.
      Run(0.6);
      Tap("OnShopByPopUp");
      EXPECT_FALSE(m->page_needCoins->ActiveSelf());
      EXPECT_EQ(m->currentPage, "Store");
    } else {
      EXPECT_FALSE(m->page_needCoins->ActiveSelf());
      EXPECT_TRUE(m->page_successUnlockTrain->ActiveSelf());
      EXPECT_EQ(GameData::GetCoins(), coins - 3000);
      EXPECT_EQ(m->coins->text, std::to_string(coins - 3000));
      EXPECT_TRUE(GameData::IsTrainUnlock(2));
      EXPECT_TRUE(m->train_UnlockBtn->ActiveSelf());
    }
  }
}

// Locomotive 3 needs four videos. Two are watched before leaving the page and two after coming
// back, and the fourth unlocks it and puts the count back to 0. No services are recorded here, so
// the test itself reports each watched video through OnCallBackVideo.
TEST_F(MenuTest, WatchToUnlockNeedsNPlusOneVideosAndKeepsItsCount) {
  Open();
  Press("OnPlay");
  Press("Level1");
  Key("Right");
  Run(0.7);
  Key("Right");
  Run(0.7);
  ASSERT_EQ(m->currentTrain, 3);
  Tap("watchToUnlockTrain");
  EXPECT_EQ(m->rewardType, "Train");
  m->OnCallBackVideo();
  m->OnCallBackVideo();
  EXPECT_EQ(m->watchCount, 2);
  // Leaving the page and coming back keeps the count.
  Press("OnBack");
  Press("Level1");
  // The page comes back at the locomotive last browsed to, although it was never bought or chosen.
  ASSERT_EQ(m->currentTrain, 3);
  Tap("watchToUnlockTrain");
  EXPECT_EQ(m->watchCount, 2);
  m->OnCallBackVideo();
  EXPECT_FALSE(GameData::IsTrainUnlock(3));
  m->OnCallBackVideo();
  EXPECT_TRUE(GameData::IsTrainUnlock(3));
  EXPECT_EQ(m->watchCount, 0);
  EXPECT_TRUE(m->page_successUnlockTrain->ActiveSelf());
  EXPECT_TRUE(m->train_UnlockBtn->ActiveSelf());
}

// Level 3 is opened by its stored flag while level 2 stays closed, so each lock depends on its own
// flag and not on the levels before it. Level 1 is open without any flag.
TEST_F(MenuTest, LevelButtonsShowLocksAndStars) {
  store->SetString("Is3UnLock", "true");
  GameData::SetStarCollectedIn(1, 2);
  GameData::SetStarCollectedIn(3, 3);
  Open();
  Run(0.5);
  for (auto* b : eng->ActiveScene().FindObjectsOfType<game::LevelButton>(true)) {
    bool open = b->levelNo == 1 || b->levelNo == 3;
    EXPECT_EQ(b->playObj->ActiveSelf(), open) << b->levelNo;
    EXPECT_EQ(b->lockObj->ActiveSelf(), !open) << b->levelNo;
    int stars = b->levelNo == 1 ? 2 : b->levelNo == 3 ? 3 : 0;
    // Stars light up from the first one on: level 1 with 2 stars shows stars 0 and 1, and star 2
    // stays dark.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(b->stars[k]->ActiveSelf(), k < stars) << b->levelNo << " star " << k;
    EXPECT_EQ(b->levelNoText->text, std::to_string(b->levelNo));
  }
}

TEST_F(MenuTest, AClosedLevelIsSavedShowsThePopUpAndAVideoOpensOnlyIt) {
  Open();
  Press("OnPlay");
  Press("Level4");
  // The level number is stored by the press itself, before anything has opened the level.
  EXPECT_EQ(GameData::Level(), 4);
  EXPECT_TRUE(m->page_levelislock->ActiveSelf());
  EXPECT_EQ(m->currentPage, "LevelSelection");
  Tap("OnWatchToUnlockLevel");
  EXPECT_EQ(m->rewardType, "Level");
  m->OnCallBackVideo();
  EXPECT_FALSE(m->page_levelislock->ActiveSelf());
  EXPECT_TRUE(m->page_successUnlockLevel->ActiveSelf());
  EXPECT_TRUE(GameData::IsLevelUnLock(4));
  EXPECT_FALSE(GameData::IsLevelUnLock(2));
  EXPECT_FALSE(GameData::IsLevelUnLock(5));
  Object* level4 = Find("Canvas/panel_LS/content/levels/contentLS/Level4");
  ASSERT_NE(level4, nullptr);
  EXPECT_TRUE(level4->Find("playObj")->ActiveSelf()) << "all level buttons refresh at once";
  // Waits out the debounce on both sides of closing the pop-up, so that the second press on Level4
  // is not ignored.
  Run(0.6);
  m->HidePopUp(m->page_successUnlockLevel.Get());
  Run(0.6);
  Press("Level4");
  EXPECT_EQ(m->currentPage, "TrainSelection");
}

TEST_F(MenuTest, ChoosingALocomotiveStoresItWithItsSpeedAndLoadsTheLevel) {
  store->SetString("Is2UnLock", "true");
  GameData::UnlockTrain(4);
  Open();
  Press("OnPlay");
  Press("Level2");
  // Three steps from locomotive 1 reach 4. Locomotives 2 and 3 are still locked, which does not
  // stop the browsing.
  for (int i = 0; i < 3; ++i) {
    Key("Right");
    Run(0.7);
  }
  ASSERT_EQ(m->currentTrain, 4);
  Key("Enter");
  EXPECT_TRUE(m->loadingObj->ActiveSelf());
  EXPECT_EQ(GameData::GetCurrentTrainNo(), 4);
  EXPECT_EQ(GameData::GetTrainSpeed(4), 220);
  EXPECT_EQ(GameData::Level(), 2);
  // 0.2 s, the fill (100 waits of 0.03 s, each ending on the frame after it expires), 0.2 s.
  double t = RunUntilScene("InGame", 6);
  // At 1/60 s a frame a wait of 0.03 s takes two frames, so the fill lasts about 3.33 s and the
  // whole about 3.73 s. If the scene is not asked for within 6 s, t is -1 and this check fails.
  EXPECT_GT(t, 3.4);
  EXPECT_LT(t, 3.9);
}

TEST_F(MenuTest, LoadingDotsCycleEveryTenthOfASecond) {
  Open();
  m->loadingImage = nullptr;  // without the fill the screen would load at once
  m->StartCoroutine(m->AnimateTextLoading());
  std::vector<std::string> seen;
  for (int i = 0; i < 12; ++i) {
    Run(0.1);
    seen.push_back(m->loadingText->text);
  }
  // Five texts make one cycle, so twelve samples cover two whole cycles and the start of a third,
  // which would show a slip that builds up over time.
  const std::vector<std::string> expected = {"", ".", "..", "...", "....", "", ".", "..", "...", "....", "", "."};
  EXPECT_EQ(seen, expected);
}

TEST_F(MenuTest, StoredLocomotiveOutsideTheTableShowsTheFirst) {
  // The table runs from 1 to 5. 0 and 6 lie just outside it, and -2 and 99 lie further away.
  for (int stored : {0, -2, 6, 99}) {
    Fresh();
    GameData::SetCurrentTrainNo(stored);
    GameData::SetLevel(stored);  // a saved level outside the table is no trouble either
    // The marker opens locomotive selection at once, so the stored number is used without any
    // browsing that could correct it.
    store->SetString("IsFrom", "Com");
    Open();
    EXPECT_EQ(m->currentTrain, 1) << stored;
    EXPECT_EQ(m->trainspeedTxt->text, ": 140") << stored;
  }
}

}  // namespace
}  // namespace fronttest

namespace fronttest {
namespace {

TEST_F(MenuTest, MenuMusicFollowsTheMusicSwitch) {
  store->SetString("Music", "Off");
  // Like OneTimeSoundCheck in the sound test, this must be set before the menu starts so that the
  // stored "Off" is still there to be read.
  store->SetInt("OneTimeMusicCheck", 1);
  Open();
  auto* music = m->GetComponent<AudioSource>();
  ASSERT_NE(music, nullptr);
  EXPECT_EQ(music->Volume(), 0);
  Press("OnSettingsClick");
  Tap("SwitchMusic");
  EXPECT_EQ(store->GetString("Music"), "On");
  EXPECT_EQ(music->Volume(), 1);
  // This tap follows the previous one by only two frames, far less than 0.55 s, and still counts:
  // the music switch is not held back by the menu's debounce.
  Tap("SwitchMusic");
  EXPECT_EQ(music->Volume(), 0);
}

}  // namespace
}  // namespace fronttest

namespace fronttest {
namespace {

// The scene is opened six times without a Fresh in between, because Fresh puts Menu::countSBig
// back to 0 and would make each start a first one. The big promotion comes on starts 1, 5 and 6,
// the menu ad on 2 to 4.
TEST_F(MenuTest, StartsOfTheMenuInARunAlternateTheBigPromotionAndAMenuAd) {
  RecordServices();
  std::vector<std::string> seen;
  for (int start = 1; start <= 6; ++start) {
    asks.clear();
    Open();  // 0.6 s: past the longest delay of the start's ad
    // A start must ask for one of the two and not the other. Both, neither or a repeat gives "?",
    // which fails the comparison below. The recorder writes the two delays with two decimals, so
    // the text has to match exactly.
    if (Count("showCBigAds") == 1 && Count("showAdAt menu 0.00 0.45") == 0) seen.push_back("big");
    else if (Count("showAdAt menu 0.00 0.45") == 1 && Count("showCBigAds") == 0) seen.push_back("menu");
    else seen.push_back("?");
    EXPECT_GE(Count("hideBanner"), 1) << "the banner is hidden at creation";
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"big", "menu", "menu", "menu", "big", "big"}));
}

TEST_F(MenuTest, OpeningPagesAsksForTheirAdsAfterTheirDelays) {
  RecordServices();
  Open();
  asks.clear();
  // Taken before the tap, so the measured time includes the tap's two frames. With the small
  // margins the ad may come from 1.78 to 2.05 s after this moment, well within the 2.5 s run.
  double pressed = Time::Now();
  Tap("OnPlay");
  Run(2.5);
  // The level page opens 0.35 s after the press, and its ad comes 1.45 to 1.65 s after that.
  double at = FirstAt("showAdAt levelSel 1.45 1.65");
  // FirstAt gives -1 when the ad was never asked for, and the time checks would then mean nothing.
  ASSERT_GE(at, 0);
  EXPECT_GE(at - pressed, 0.35 + 1.45 - 0.02);
  EXPECT_LE(at - pressed, 0.35 + 1.65 + 0.05);
  Tap("Level1");
  Run(2.5);
  EXPECT_EQ(Count("showAdAt upgrade 1.45 1.65"), 1);
  Tap("OnShopPlus");
  Run(2.5);
  EXPECT_EQ(Count("showAdAt store 1.45 1.65"), 1);
}

TEST_F(MenuTest, PopUpsAndTheExitPageBringThePromotionViews) {
  RecordServices();
  Open();
  asks.clear();
  Key("Escape");
  EXPECT_EQ(Count("showExitPage"), 2) << "once as a pop-up, once more as the exit page";
  // Lets the debounce pass, or the second Escape would be ignored and the exit page would stay
  // open.
  Run(0.6);
  Key("Escape");
  EXPECT_EQ(Count("hideAll"), 2);
  EXPECT_FALSE(m->page_exit->ActiveSelf());
  EXPECT_FALSE(m->fadeObj_Popups->ActiveSelf());
}

TEST_F(MenuTest, VideoOffersAskForOneVideoAtATimeOnlyWithAnAdapter) {
  Open();
  Press("OnPlay");
  Press("Level1");
  Key("Right");
  Run(0.7);
  // Without the video adapter nothing is asked and nothing changes.
  Tap("watchToUnlockTrain");
  EXPECT_EQ(m->watchCount, 0);
  // Filling the services seam also supplies giveRewardsByVideo, so from here the same button has
  // an adapter to ask.
  RecordServices();
  Tap("watchToUnlockTrain");
  EXPECT_EQ(Count("giveRewardsByVideo"), 1);
  m->OnCallBackVideo();
  EXPECT_EQ(Count("giveRewardsByVideo"), 2) << "the second of three videos is asked for at once";
  m->OnCallBackVideo();
  m->OnCallBackVideo();
  // The tap asks for the first video, and the first two callbacks ask for the second and third.
  // The third callback unlocks locomotive 2 and asks for nothing more.
  EXPECT_EQ(Count("giveRewardsByVideo"), 3);
  EXPECT_TRUE(GameData::IsTrainUnlock(2));
}

TEST_F(MenuTest, TheLoadingScreenShowsTheBannerAndAsksForTheLoadingAd) {
  RecordServices();
  Open();
  Press("OnPlay");
  Press("Level1");
  // Forgets what the earlier pages asked for, so the banner count belongs to the loading screen
  // alone.
  asks.clear();
  double pressed = Time::Now();
  Tap("train_UnlockBtn");
  EXPECT_EQ(Count("showBanner"), 1);
  Run(0.4);
  double at = FirstAt("showAdAt loading 0.00 0.00");
  ASSERT_GE(at, 0);
  // The loading ad is due 0.2 s after the choice. The margin covers the two frames of the tap and
  // the rounding of the wait to whole frames.
  EXPECT_NEAR(at - pressed, 0.2, 0.06);
}

TEST_F(MenuTest, RewardedVideosSwitchTheStoreOffersOn) {
  for (bool videos : {false, true}) {
    Fresh();
    // Set after Fresh, which empties the hooks, and before Open, so that the starting menu finds
    // it.
    game::services::CurrentHooks().showRewardedVideo = [videos] { return videos; };
    Open();
    // valid is the object shown while rewarded videos are off, and invalid the one shown while
    // they are on.
    EXPECT_EQ(m->valid->ActiveSelf(), !videos);
    EXPECT_EQ(m->invalid->ActiveSelf(), videos);
  }
}

}  // namespace
}  // namespace fronttest
