// The page controller in its own scene: the page table with its delayed openings, the camera
// flag, the main page's ad cycle, the loading label, the exit toggle, ghost mode, dollar prices
// and the 20-gem unlock of every level.
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "tests/game/frontend/MenuFixture.h"

namespace fronttest {
namespace {

using game::PagesController;

// Stands in for the ad controller object: counts the messages the menu sends it by name.
class AdControllerProbe : public Component {
  LR_COMPONENT(AdControllerProbe)
 public:
  // The menu addresses this method by its name, so the name here must stay spelled as the menu
  // sends it.
  LR_METHODS(LR_METHOD(ShowCBigAds))
  static int bigAds;
  // The count is static, so a test can read it without holding the component, and it outlives the
  // scene. A test that loads a new scene sets it back to 0 itself.
  void ShowCBigAds() { ++bigAds; }
};
int AdControllerProbe::bigAds = 0;

// pc is a plain pointer into the loaded scene. It has no value before Open, and after Fresh or
// another Load it must be looked up again before use.
struct PagesTest : MenuFixture {
  PagesController* pc = nullptr;
  // Stored values such as "IsFrom", the locomotive or the gems have to be written before this
  // call, because the controller reads them as the scene starts. A failed ASSERT leaves just this
  // helper, not the calling test.
  void Open() {
    RewardNotDue();
    Load("MenuPages");
    pc = eng->ActiveScene().FindObjectOfType<PagesController>();
    ASSERT_NE(pc, nullptr);
    // The opening page's elements come to rest before a finger can hit them.
    Run(0.8);
  }
  bool CameraIn() { return pc->camera->GetBool("In"); }
};

// Walks the pages button by button. Settings and store are visited twice, once from "Sel" and once
// from "Train", which shows that their back buttons return to the page they were opened from and
// not to a fixed one.
TEST_F(PagesTest, PageTableWithDelayedOpenings) {
  struct Step {
    std::string press;
    std::string pageAt04, pageAt06;  // currentPage 0.4 s and 0.6 s after the press
    bool camera;                     // camera flag after the press settles
  };
  // In each row the page at 0.4 s is still the old one and the page at 0.6 s the new one. The
  // camera flag rises with "Level1", stays up while settings or store lie over "Train", and falls
  // on the way back to "Sel".
  const std::vector<Step> road = {
      {"OnPlayBtn", "Menu", "Sel", false},
      {"OnSettingClick", "Sel", "Set", false},
      {"OnSettingBack", "Set", "Sel", false},
      {"OnStoreClick", "Sel", "Store", false},
      {"OnStoreBack", "Store", "Sel", false},
      {"Level1", "Sel", "Train", true},
      {"OnSettingClickTR", "Train", "Set", true},
      {"OnSettingBack", "Set", "Train", true},
      {"OnStoreClickTR", "Train", "Store", true},
      {"OnStoreBack", "Store", "Train", true},
      {"OnTrainSelectionBack", "Train", "Sel", false},
      {"OnLevelSelectionBack", "Sel", "Menu", false},
  };
  Open();
  EXPECT_EQ(pc->currentPage, "Menu");
  for (const Step& st : road) {
    std::string before = pc->previousPage;
    Tap(st.press);
    // The two looks bracket the delayed switch: a page that changes at once fails the first, one
    // that comes too late fails the second.
    Run(0.4 - kDt);
    EXPECT_EQ(pc->currentPage, st.pageAt04) << st.press;
    Run(0.2);
    EXPECT_EQ(pc->currentPage, st.pageAt06) << st.press;
    EXPECT_EQ(CameraIn(), st.camera) << st.press;
    // Brings the wait to about 1.2 s after the press, so the new page's buttons have come to rest
    // before the next Tap aims at one.
    Run(0.6);
  }
  // Settings and store do nothing from the main page; their back buttons nothing without a page.
  pc->OnSettingClick();
  pc->OnStoreClick();
  Run(0.7);
  EXPECT_EQ(pc->currentPage, "Menu");
  // The back handlers go by previousPage, and the walk has left its own value there. "Menu" is set
  // by hand because neither handler may open anything for it.
  pc->previousPage = "Menu";
  pc->OnSettingBack();
  pc->OnStoreBack();
  Run(0.7);
  EXPECT_EQ(pc->currentPage, "Menu");
}

// A leaving page drops its In flags in the press itself, while the arriving page raises its own
// after the delay. That is why the checks for false follow the Tap directly and those for true
// wait 1.2 s.
TEST_F(PagesTest, ElementsFollowTheirInFlags) {
  Open();
  EXPECT_TRUE(pc->title.In());
  EXPECT_TRUE(pc->playbtn.In());
  EXPECT_FALSE(pc->levelselPanle.In());
  Tap("OnPlayBtn");
  EXPECT_FALSE(pc->title.In());
  Run(1.2);
  for (const auto* b : {&pc->levelselPanle, &pc->homeLSBtn, &pc->leadLSBtn, &pc->achLSBtn, &pc->storeLSBtn,
                        &pc->settLSBtn, &pc->moreLSBtn})
    EXPECT_TRUE(b->In());
  Tap("Level1");
  Run(1.2);
  for (const auto* b : {&pc->traintitle, &pc->backTrain, &pc->nextTrain, &pc->backTRBtn, &pc->moreetRBtn,
                        &pc->storeTRBtn, &pc->settTRBtn, &pc->buyBottom, &pc->currencyObj, &pc->playButtonAnimation})
    EXPECT_TRUE(b->In());
  EXPECT_TRUE(pc->backTRBtn.image->raycastTarget);
  EXPECT_FALSE(pc->levelselPanle.In());
  // The titles are indexed by locomotive number, and a new store starts on number 1.
  EXPECT_TRUE(pc->trainTitles[1]->ActiveSelf());
  Tap("OnTrainSelectionBack");
  // Without any Run in between: the back button stops taking touches as soon as the page is left,
  // not when its slide has ended.
  EXPECT_FALSE(pc->backTRBtn.image->raycastTarget);
  EXPECT_FALSE(pc->traintitle.In());
}

// The promotion comes on openings whose number leaves 1 when divided by 3. TweenMenu is called
// directly, so each call counts as one opening without a walk through the pages.
TEST_F(PagesTest, MainPageShowsTheBigPromotionOnOpenings1_4_7) {
  std::vector<int> bigOnOpening;
  for (int run = 0; run < 2; ++run) {
    // The counter belongs to the run of the program, not to the scene: a second scene load
    // carries on counting.
    Load("MenuPages");
    pc = eng->ActiveScene().FindObjectOfType<PagesController>();
    // The probe lives in the scene and must be made again after each Load. It comes too late for
    // the opening that the scene makes as it starts, so that one is never recorded.
    eng->ActiveScene().CreateObject("AdController")->AddComponent<AdControllerProbe>();
    AdControllerProbe::bigAds = 0;
    for (int i = 0; i < 4; ++i) {
      int before = AdControllerProbe::bigAds;
      pc->TweenMenu();
      bigOnOpening.push_back(AdControllerProbe::bigAds - before);
    }
  }
  // The first opening of all was the scene's own start (no ad object yet): openings 2..5, then
  // 7..10 after the second scene's own start (opening 6).
  EXPECT_EQ(bigOnOpening, (std::vector<int>{0, 0, 1, 0, 1, 0, 0, 1}));
}

// "Com" opens the locomotive page directly, and locomotive 5 is unlocked beforehand so that the
// play button is there to press.
TEST_F(PagesTest, LoadingLabelGrowsByADotEveryFifthOfASecondThenLoadsTheLevel) {
  store->SetString("IsFrom", "Com");
  GameData::UnlockTrain(5);
  GameData::SetCurrentTrainNo(5);
  Open();
  Tap("OnPlayGame");
  EXPECT_TRUE(pc->loadingPage->ActiveSelf());
  std::vector<std::string> seen;
  // Fifteen looks 0.2 s apart cover 3.0 s, three rounds of one to five dots. The sixth look shows
  // a single dot again.
  for (int i = 0; i < 15; ++i) {
    Run(0.2);
    seen.push_back(pc->loadingDot->text);
  }
  const std::vector<std::string> expected = {".", "..", "...", "....", ".....", ".", "..", "...",
                                             "....", ".....", ".", "..", "...", "....", "....."};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(GameData::GetCurrentTrainNo(), 5);
  // The level's speedometer range comes from the locomotive's top speed.
  EXPECT_EQ(GameData::GetTrainSpeed(5), 240);
  // The scene must change within 0.1 s of the last label. A negative result, meaning it did not
  // come in the time allowed, fails the first check.
  double t = RunUntilScene("InGame", 1);
  EXPECT_GE(t, 0);
  EXPECT_LE(t, 0.1);
}

TEST_F(PagesTest, BackKeyTogglesTheExitPageAndLeavesThePageAlone) {
  Open();
  Tap("OnPlayBtn");
  Run(0.7);
  Key("Escape");
  EXPECT_TRUE(pc->exitPage->ActiveSelf());
  EXPECT_EQ(pc->currentPage, "Sel");
  Key("Escape");
  EXPECT_FALSE(pc->exitPage->ActiveSelf());
  EXPECT_EQ(pc->currentPage, "Sel");
  // One handler works both ways: called while the exit page is hidden it shows it, and pressed on
  // the card it hides it again.
  pc->OnExitPage();
  EXPECT_TRUE(pc->exitPage->ActiveSelf());
  Tap("Canvas/exitPage/card/OnExitPage");
  EXPECT_FALSE(pc->exitPage->ActiveSelf());
}

// The marker serves one start. "Com" leads to "Train" and is overwritten with "Menu" straight
// away, so the start after it opens the main page with the camera flag down.
TEST_F(PagesTest, ReturnMarkerComOpensLocomotivesWithTheCameraSwungAndSetsMenu) {
  store->SetString("IsFrom", "Com");
  Open();
  EXPECT_EQ(pc->currentPage, "Train");
  EXPECT_TRUE(CameraIn());
  EXPECT_EQ(store->GetString("IsFrom"), "Menu");
  Fresh(true);
  Open();
  EXPECT_EQ(pc->currentPage, "Menu");
  EXPECT_FALSE(CameraIn());
}

TEST_F(PagesTest, GhostModeStoresModeZeroAndOpensTheGhostScene) {
  // Starts from mode 1, so a 0 read later can only come from the press.
  GameData::SetMode(1);
  Open();
  Tap("OnPlayModeZero");
  EXPECT_EQ(GameData::GetMode(), 0);
  EXPECT_GE(RunUntilScene("TutorialGhost", 0.1), 0);
}

TEST_F(PagesTest, DollarPricesBuyOrOpenTheStore) {
  struct Case {
    int train, dollars;
    bool bought;
  };
  // Each price is tried exactly and one dollar short. With 20000 dollars locomotive 8 is bought
  // and 0 remain; with 19999 nothing is taken and the store opens.
  for (Case c : {Case{8, 20000, true}, {8, 19999, false}, {2, 2000, true}, {2, 1999, false}}) {
    Fresh();
    store->SetString("IsFrom", "Com");
    GameData::SetDollar(c.dollars);
    GameData::SetCurrentTrainNo(c.train);
    Open();
    Run(0.6);
    EXPECT_TRUE(pc->buyContent.transform->ActiveSelf()) << c.train;
    EXPECT_EQ(pc->trainPriceTxt->text, std::to_string(PagesController::kTrainPrices[c.train]));
    Tap("OnBuyTrain");
    // Longer than the half-second page delay, so a refused purchase has reached "Store" by the
    // time it is checked.
    Run(0.6);
    if (c.bought) {
      EXPECT_EQ(GameData::GetTotalDollar(), c.dollars - PagesController::kTrainPrices[c.train]);
      EXPECT_TRUE(GameData::IsTrainUnlock(c.train));
      EXPECT_TRUE(pc->playTrainButton.transform->ActiveSelf());
      EXPECT_TRUE(pc->messageUnlockPanel->gameObject->ActiveSelf());
      EXPECT_FALSE(pc->messageUnlockPanel->msg->text.empty()) << "locomotive " << c.train << " has a message";
      EXPECT_EQ(pc->dollarTxt->text, std::to_string(GameData::GetTotalDollar()));
    } else {
      EXPECT_EQ(GameData::GetTotalDollar(), c.dollars);
      EXPECT_FALSE(GameData::IsTrainUnlock(c.train));
      EXPECT_EQ(pc->currentPage, "Store");
    }
  }
  // A price of 0 shows the play button even when the locomotive is not stored as unlocked.
  Fresh();
  Open();
  // Changes the controller's own price list, not the constant table, and calls CheckPrices
  // directly because no page change would run it here.
  pc->trainprices[3] = 0;
  pc->CheckPrices(3);
  EXPECT_TRUE(pc->playTrainButton.transform->ActiveSelf());
  EXPECT_FALSE(pc->buyContent.transform->ActiveSelf());
}

TEST_F(PagesTest, BrowsingStopsAtTheEndsOfTheTable) {
  store->SetString("IsFrom", "Com");
  Open();
  // Seven presses lead from locomotive 1 to 8. The three left over must neither wrap round nor
  // step past the table, and the same holds on the way back.
  for (int i = 0; i < 10; ++i) Key("Right");
  EXPECT_EQ(pc->currentTrainNo, 8);
  EXPECT_TRUE(pc->trains[8]->ActiveSelf());
  EXPECT_FALSE(pc->trains[1]->ActiveSelf());
  for (int i = 0; i < 10; ++i) Key("Left");
  EXPECT_EQ(pc->currentTrainNo, 1);
  EXPECT_TRUE(pc->playTrainButton.transform->ActiveSelf());
}

TEST_F(PagesTest, TwentyGemsUnlockEveryLevel) {
  struct Case {
    int gems;
    bool allOpenBefore;
  };
  // 20 gems are just enough and leave 0, 19 are refused, and 25 with the levels already open still
  // drop to 5.
  for (Case c : {Case{20, false}, {19, false}, {25, true}}) {
    Fresh();
    GameData::SetGems(c.gems);
    if (c.allOpenBefore)
      for (int no = 0; no <= 20; ++no) GameData::UnLockLevel(no);
    Open();
    Tap("OnPlayBtn");
    Run(0.7);
    // Level 5 is closed in a new store, so choosing it brings up the offer; where the levels were
    // opened beforehand the panel stays hidden.
    pc->OnLevelSelect(5);
    bool open = c.allOpenBefore;
    EXPECT_EQ(pc->UnlockLevelMessagePanel->ActiveSelf(), !open) << c.gems;
    // Called directly, because in the third case no panel is up whose button could be pressed.
    pc->OnUnlockLevelByGems();
    Run(0.7);
    if (c.gems >= 20) {
      EXPECT_EQ(GameData::GetTotalGems(), c.gems - 20) << "unlocking costs 20 gems even when all are open";
      for (int no = 0; no <= 20; ++no) EXPECT_TRUE(GameData::IsLevelUnLock(no)) << no;
      EXPECT_FALSE(pc->UnlockLevelMessagePanel->ActiveSelf());
      EXPECT_EQ(pc->messageUnlockPanel->msg->text, "Congratulation you have unlock all levels");
      EXPECT_EQ(pc->gemsTxt->text, std::to_string(c.gems - 20));
    } else {
      EXPECT_EQ(GameData::GetTotalGems(), c.gems);
      EXPECT_FALSE(GameData::IsLevelUnLock(2));
      EXPECT_EQ(pc->currentPage, "Store");
    }
  }
}

TEST_F(PagesTest, ChoosingAnOpenLevelStoresItAndModeOne) {
  // Mode 0 and level 3 differ from what the last press must write, so both writes show. The closed
  // Level2 in between has to leave the 3 alone.
  GameData::SetMode(0);
  GameData::SetLevel(3);
  Open();
  Tap("OnPlayBtn");
  Run(1.2);
  Tap("Level2");
  EXPECT_TRUE(pc->UnlockLevelMessagePanel->ActiveSelf());
  EXPECT_EQ(GameData::Level(), 3) << "a closed level is not stored by this controller";
  Tap("OnMessagUnlockClose");
  EXPECT_FALSE(pc->UnlockLevelMessagePanel->ActiveSelf());
  Tap("Level1");
  EXPECT_EQ(GameData::Level(), 1);
  EXPECT_EQ(GameData::GetMode(), 1);
}

TEST_F(PagesTest, StoredLocomotiveOutsideTheTableShowsTheFirst) {
  // The table runs from 1 to 8, so 0 and 9 are the nearest values outside it. The stored level
  // gets the same odd number, and the page must open with that too.
  for (int stored : {0, -1, 9, 99}) {
    Fresh();
    GameData::SetCurrentTrainNo(stored);
    GameData::SetLevel(stored);
    Open();
    EXPECT_EQ(pc->currentTrainNo, 1) << stored;
    EXPECT_TRUE(pc->trains[1]->ActiveSelf()) << stored;
  }
}

}  // namespace
}  // namespace fronttest

namespace fronttest {
namespace {

TEST_F(PagesTest, PagesAskForTheirAdsByNameAfterTheirDelays) {
  // Has to come before Open, or the banner request made while the scene starts would be missed.
  RecordServices();
  Open();
  EXPECT_GE(Count("hideBanner"), 1);
  asks.clear();
  double pressed = Time::Now();
  Tap("OnPlayBtn");
  Run(2.0);
  double at = FirstAt("showAd levelsel");
  ASSERT_GE(at, 0);
  // The half second is the page's opening delay, and the ad follows 0.9 to 1.3 s later. With the
  // slack for frame steps the request must fall between 1.38 and 1.85 s after the press.
  EXPECT_GE(at - pressed, 0.5 + 0.9 - 0.02);
  EXPECT_LE(at - pressed, 0.5 + 1.3 + 0.05);
  asks.clear();
  pressed = Time::Now();
  Tap("Level1");
  Run(1.5);
  at = FirstAt("showAd gamewin");
  ASSERT_GE(at, 0);
  // The locomotive page waits less, 0.45 to 0.55 s after opening, which gives a window from 0.93
  // to 1.10 s.
  EXPECT_GE(at - pressed, 0.5 + 0.45 - 0.02);
  EXPECT_LE(at - pressed, 0.5 + 0.55 + 0.05);
  // The second opening of the main page in the run asks for a "Menu" ad.
  asks.clear();
  Tap("OnTrainSelectionBack");
  Run(1.2);
  Tap("OnLevelSelectionBack");
  Run(1.5);
  EXPECT_EQ(Count("showAd Menu"), 1);
}

TEST_F(PagesTest, PanelsCloseWithThePromotionViews) {
  RecordServices();
  Open();
  Tap("OnPlayBtn");
  Run(1.2);
  Tap("Level2");
  // Dropped here so the counts start with the closing of the panel. Closing the message and
  // opening the exit page each ask for the promotion view, and closing the exit page hides the
  // views.
  asks.clear();
  Tap("OnMessagUnlockClose");
  EXPECT_EQ(Count("showExitPage"), 1);
  pc->OnExitPage();
  EXPECT_EQ(Count("showExitPage"), 2);
  pc->OnExitPage();
  EXPECT_EQ(Count("hideAll"), 1);
  pc->OnMoreGame();
  pc->OnShare();
  EXPECT_EQ(Count("showMoreGame"), 1);
  EXPECT_EQ(Count("postMsg"), 1);
}

}  // namespace
}  // namespace fronttest
