// Tasks, completion, rewards, failure and the save-me offer, on the small code-built level with
// the pages the controller opens (each page carries an animator, so its "In" flag can be read).
#include <gtest/gtest.h>

#include "LevelFixture.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace leveltest {
namespace {

struct PagesFixture : LevelFixture {
  Object *completePage = nullptr, *failedPage = nullptr, *saveObj = nullptr, *saveMeFade = nullptr;
  Object *rewardPanel = nullptr, *ratePanel = nullptr, *helpStop = nullptr, *hand = nullptr, *brakeHand = nullptr;
  Text *pointsText = nullptr, *totalText = nullptr, *coinsText = nullptr;
  Image* fillBar = nullptr;
  std::vector<Object*> stars;

  Object* Page(const std::string& name) {
    Object* o = eng->CreateObject(name);
    o->AddComponent<Animator>();
    // A moving part under the page root: the flag reaches every animator below it.
    eng->CreateObject("part", o)->AddComponent<Animator>();
    o->SetActive(false);
    return o;
  }

  void BuildWithPages(const LevelOptions& o = {}) {
    ClearLog();
    stars.clear();
    // Leaving the level asks for a scene by name; a stand-in is enough to see the request.
    if (!Engine::SceneRegistered("InGame")) Engine::RegisterScene("InGame", [](Scene&) {});
    Build(o);
    completePage = Page("levelCompletePage");
    failedPage = Page("levelFailedPage");
    saveObj = Page("saveObj");
    saveMeFade = eng->CreateObject("saveMeFade", saveObj);
    fillBar = eng->CreateObject("saveMeFillBar", saveObj)->AddComponent<Image>();
    rewardPanel = Page("rewardPanel");
    ratePanel = Page("RatePanel");
    helpStop = eng->CreateObject("helpStop");
    helpStop->SetActive(false);
    hand = eng->CreateObject("hand");
    hand->SetActive(false);
    brakeHand = eng->CreateObject("brakeHande");
    brakeHand->SetActive(false);
    pointsText = MakeText("currentXpPoint_Com", completePage);
    totalText = MakeText("totalXpPoints", completePage);
    coinsText = MakeText("coinsEarnTxt_Com", completePage);
    for (int i = 0; i < 3; ++i) {
      stars.push_back(eng->CreateObject("star", completePage));
      stars.back()->SetActive(false);
    }
    gm->levelCompletePage = completePage;
    gm->levelFailedPage = failedPage;
    gm->saveObj = saveObj;
    gm->saveMeFade = saveMeFade;
    gm->saveMeFillBar = fillBar;
    gm->rewardPanel = rewardPanel;
    gm->RatePanel = ratePanel;
    gm->helpStop = helpStop;
    gm->hand = hand;
    gm->brakeHande = brakeHand;
    gm->currentXpPoint_Com = pointsText;
    gm->totalXpPoints = totalText;
    gm->coinsEarnTxt_Com = coinsText;
    for (Object* s : stars) gm->stars.emplace_back(s);
    GameManager::rateCount = 0;
  }

  static bool In(Object* page) {
    for (auto* a : page->GetComponentsInChildren<Animator>(true))
      if (!a->GetBool("In")) return false;
    return true;
  }
  int StarsShown() const {
    int n = 0;
    for (Object* s : stars) n += s->ActiveSelf();
    return n;
  }
  int LogCount(const std::string& text) const {
    int n = 0;
    for (const auto& l : LogLines()) n += l.find(text) != std::string::npos;
    return n;
  }
};

// ---- completion, stars and coins ----

TEST_F(PagesFixture, StarsAndCoinsFollowThePointsAgainstTheTarget) {
  struct Case {
    int level;
    int pointsBefore;
    int points, stars, coins;
  };
  // Levels 2, 4 and 1 have targets 350, 800 and 100.
  const Case cases[] = {{2, 150, 250, 2, 200}, {1, 0, 100, 3, 300}, {4, 380, 480, 1, 100},
                        {4, 490, 590, 2, 200}, {2, 166, 266, 3, 300}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << ", " << c.pointsBefore << " points");
    TearDown();
    SetUp();
    GameData::SetTotalXp(1000);
    BuildWithPages({.level = c.level});
    Frames(1);
    gm->currentXp = c.pointsBefore;
    gm->OnLevelCompleteCheck();
    EXPECT_EQ(gm->currentXp, c.points);
    EXPECT_EQ(pointsText->text, std::to_string(c.points));
    EXPECT_EQ(totalText->text, std::to_string(1000 + c.points));
    EXPECT_EQ(GameData::GetTotalXp(), 1000 + c.points);
    EXPECT_EQ(StarsShown(), c.stars);
    EXPECT_EQ(gm->coinsToGive, c.coins);
    EXPECT_EQ(coinsText->text, std::to_string(c.coins));
    EXPECT_EQ(GameData::GetStarCollected(c.level), c.stars);
    // The bonus is not shown on the head-up display.
    EXPECT_EQ(xpText->text, "0");
  }
}

TEST_F(PagesFixture, CompletionShowsThePageUnlocksAndSelectsTheNextLevel) {
  BuildWithPages({.level = 3});
  Frames(1);
  gm->OnLevelCompleteCheck();
  EXPECT_TRUE(gm->isPageThere);
  EXPECT_TRUE(completePage->ActiveSelf());
  EXPECT_TRUE(In(completePage));
  EXPECT_FALSE(hud->ActiveSelf());
  EXPECT_EQ(engineSound->Volume(), 0);
  EXPECT_TRUE(GameData::IsLevelUnLock(4));
  EXPECT_TRUE(gm->canShowLevelReward);
  EXPECT_EQ(GameData::Level(), 4);
  // First completion ever: two gems, once.
  EXPECT_EQ(GameData::GetTotalGems(), 2);
  // With the page up, nothing else opens: no failure, no offer, no second completion.
  gm->LoadLevelFailed();
  gm->LoadSaveMe();
  gm->OnLevelCompleteCheck();
  EXPECT_FALSE(failedPage->ActiveSelf());
  EXPECT_FALSE(saveObj->ActiveSelf());
  EXPECT_EQ(GameData::Level(), 4);
}

TEST_F(PagesFixture, ABestRatingIsKeptWhenAReplayEarnsFewerStars) {
  GameData::SetStarCollectedIn(2, 3);
  BuildWithPages({.level = 2});
  Frames(1);
  gm->OnLevelCompleteCheck();  // 100 of 350: one star
  EXPECT_EQ(StarsShown(), 1);
  EXPECT_EQ(GameData::GetStarCollected(2), 3);
}

TEST_F(PagesFixture, CompletingLevelTwentyKeepsItStoredAndUnlocksTwentyOne) {
  BuildWithPages({.level = 20});
  Frames(1);
  gm->OnLevelCompleteCheck();
  EXPECT_EQ(GameData::Level(), 20);
  EXPECT_TRUE(GameData::IsLevelUnLock(21));
}

TEST_F(PagesFixture, FirstCompletionPaysTheCoinsThroughTheRewardPanel) {
  GameData::SetCoins(40);
  BuildWithPages({.level = 2});
  Frames(1);
  gm->currentXp = 250;  // 350 of 350: three stars
  gm->OnLevelCompleteCheck();
  Run(1);
  gm->OnPlayLevelCom();
  EXPECT_TRUE(rewardPanel->ActiveSelf());
  EXPECT_TRUE(In(rewardPanel));
  EXPECT_EQ(GameData::GetCoins(), 40);
  EXPECT_EQ(GameData::IsFrom(), "Com");
  gm->OnCloseRewardPanel();
  EXPECT_EQ(GameData::GetCoins(), 340);
  // Leaving for the menu: the level scene is asked for again while no menu exists.
  EXPECT_EQ(eng->PendingScene(), "InGame");
}

TEST_F(PagesFixture, ReplayingAnUnlockedLevelPaysNoCoinsAndRatesOnTheFourthContinue) {
  GameData::UnLockLevel(4);
  BuildWithPages({.level = 3});
  Frames(1);
  gm->OnLevelCompleteCheck();
  EXPECT_FALSE(gm->canShowLevelReward);
  GameManager::rateCount = 2;
  gm->OnPlayLevelCom();  // third press: straight to the menu
  EXPECT_FALSE(rewardPanel->ActiveSelf());
  EXPECT_FALSE(ratePanel->ActiveSelf());
  gm->OnPlayLevelCom();  // fourth: the rating panel, and the count starts over
  EXPECT_TRUE(ratePanel->ActiveSelf());
  EXPECT_EQ(GameManager::rateCount, 0);
  EXPECT_EQ(GameData::GetCoins(), 0);
}

TEST_F(PagesFixture, HomeFromTheCompletionPageMarksTheReturnAndMovesThePageOut) {
  BuildWithPages({.level = 2});
  Frames(1);
  gm->OnLevelCompleteCheck();
  gm->OnHomeLevelCom();
  EXPECT_EQ(GameData::IsFrom(), "Menu");
  EXPECT_FALSE(completePage->GetComponent<Animator>()->GetBool("In"));
  EXPECT_EQ(eng->PendingScene(), "InGame");
}

// ---- messages and tasks ----

TEST_F(PagesFixture, MessageKindsDispatchToTheirActions) {
  struct Case {
    const char* kind;
    const char* shown;  // the message line one frame later
    Object* PagesFixture::*hint;
    double hintSeconds;
  };
  const Case cases[] = {
      {"Help", "", &PagesFixture::helpStop, 3},
      {"Indication", "", &PagesFixture::hand, 2},
      {"Brake", "", &PagesFixture::brakeHand, 2},
      {"SwitchCam", "", nullptr, 0},
      {"Horn", "marker text", nullptr, 0},
      {"Whatever", "marker text", nullptr, 0},
      {"", "marker text", nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    TearDown();
    SetUp();
    BuildWithPages();
    Run(2.5);  // the first view's points message has cleared
    messageTxt->text = "";
    gm->ShowMessage("marker text", c.kind, 9);
    Frames(1);
    EXPECT_EQ(messageTxt->text, c.shown);
    if (c.hint) {
      Object* hint = this->*c.hint;
      EXPECT_TRUE(hint->ActiveSelf());
      Run(c.hintSeconds - 0.1);
      EXPECT_TRUE(hint->ActiveSelf());
      Run(0.2);
      EXPECT_FALSE(hint->ActiveSelf());
      EXPECT_EQ(gm->typeOfMessage, "");
    } else if (std::string(c.shown).empty()) {
      // A camera view without a train camera: nothing moves and nothing is paid.
      EXPECT_EQ(gm->currentXp, 0);
    } else {
      EXPECT_EQ(gm->typeOfMessage, c.kind);
      EXPECT_EQ(gm->typeValue, 9);
    }
  }
}

TEST_F(PagesFixture, HornTaskPaysOnlyForAHoldOfMoreThanEightTenths) {
  struct Case {
    double hold;
    int points;
    const char* after;  // the message line when the message routine ends
  };
  for (Case c : {Case{0.5, 0, "You lose chance to get 100  points"}, Case{0.9, 100, ""}}) {
    SCOPED_TRACE(c.hold);
    TearDown();
    SetUp();
    BuildWithPages();
    Run(2.5);
    gm->ShowMessage("Sound the horn!", "Horn", 0);
    Run(1);
    EXPECT_EQ(messageTxt->text, "Sound the horn!");
    gm->Horn_OnPointerEnter();
    Run(c.hold);
    gm->Horn_OnPointerExit();
    EXPECT_EQ(gm->currentXp, c.points);
    EXPECT_EQ(xpText->text, std::to_string(c.points));
    Run(4.5);
    EXPECT_EQ(messageTxt->text, c.after);
    Run(2.1);
    EXPECT_EQ(messageTxt->text, "");
  }
}

TEST_F(PagesFixture, ASecondMessageReplacesTheFirstAndItsEndHandling) {
  BuildWithPages();
  Run(2.5);
  gm->ShowMessage("Sound the horn!", "Horn", 0);
  Run(3);
  gm->ShowMessage("Nice view", "", 0);
  Run(2.5);
  // The horn's five seconds are over, but its loss text never comes.
  EXPECT_EQ(messageTxt->text, "Nice view");
  Run(3);
  EXPECT_EQ(messageTxt->text, "");
}

TEST_F(PagesFixture, SpeedLimitSectionPaysWhenKeptAndNothingWhenBroken) {
  struct Case {
    float throttle;  // 7 km/h per step, section limit 60
    int points;
    const char* endText;
  };
  // 8.6 is 60.2 km/h: over the limit although the display shows 56.
  for (Case c : {Case{8.5f, 250, "You Gain 250XP"}, Case{8.6f, 0, "Pond passed"}}) {
    SCOPED_TRACE(c.throttle);
    TearDown();
    SetUp();
    BuildWithPages();
    Run(2.5);
    throttle->SetValue(c.throttle);
    gm->ShowMessage("Keep under 60", "SpeedLimit", 60);
    Frames(1);
    EXPECT_EQ(limitText->text, "60");
    Run(4);
    gm->ShowMessage("Pond passed", "SpeedLimitEnd", 0);
    Frames(1);
    EXPECT_EQ(messageTxt->text, c.endText);
    EXPECT_EQ(gm->currentXp, c.points);
  }
}

// ---- failure and the save-me offer ----

TEST_F(PagesFixture, ExpiryWithNoInputBrakesFillsTheBarAndShowsTheFailurePage) {
  BuildWithPages({.level = 6});  // 120 s
  throttle->SetValue(12);
  Run(120);
  EXPECT_EQ(timerText->text, "00:00");
  EXPECT_TRUE(saveObj->ActiveSelf());
  EXPECT_TRUE(In(saveObj));
  EXPECT_TRUE(gm->stopTimer);
  Run(0.5);
  EXPECT_EQ(throttle->Value(), 0);
  EXPECT_GT(fillBar->FillAmount(), 0);
  EXPECT_FALSE(failedPage->ActiveSelf());
  // 100 steps of at least one 0.02 s frame each.
  Run(1.6);
  EXPECT_TRUE(failedPage->ActiveSelf());
  EXPECT_TRUE(In(failedPage));
  EXPECT_NEAR(fillBar->FillAmount(), 0.99f, 1e-5);
  EXPECT_FALSE(In(saveObj));
  EXPECT_FALSE(saveMeFade->ActiveSelf());
  EXPECT_FALSE(gm->saveMeRoutine);
  EXPECT_EQ(GameData::Level(), 6);
}

TEST_F(PagesFixture, DecliningAtOnceShowsTheFailurePageOnceAndStopsTheBar) {
  BuildWithPages({.level = 6});
  Run(120.1);
  ASSERT_TRUE(saveObj->ActiveSelf());
  gm->OnCloseSaveMe();
  EXPECT_TRUE(failedPage->ActiveSelf());
  float fill = fillBar->FillAmount();
  failedPage->GetComponent<Animator>()->SetBool("In", false);
  Run(3);
  EXPECT_EQ(fillBar->FillAmount(), fill);
  // Nothing opened the page again.
  EXPECT_FALSE(failedPage->GetComponent<Animator>()->GetBool("In"));
}

TEST_F(PagesFixture, AWatchedVideoGivesThirtySecondsAndTheOfferComesBackAtTheNextExpiry) {
  BuildWithPages({.level = 6});
  Run(120.1);
  timerText->color = Color::Red();
  gm->OnSaveByYes();
  EXPECT_EQ(gm->rewardType, "SaveTime");
  gm->OnCallBackVideo();
  EXPECT_EQ(gm->rewardType, "");
  EXPECT_FALSE(gm->isPageThere);
  EXPECT_FALSE(In(saveObj));
  EXPECT_EQ(timerText->color, Color::White());
  Frames(1);
  EXPECT_EQ(timerText->text, "0:29");
  float throttleAfter = throttle->Value();
  Run(10);
  EXPECT_EQ(timerText->text, "0:19");
  EXPECT_EQ(throttle->Value(), throttleAfter);
  EXPECT_FALSE(failedPage->ActiveSelf());
  Run(20);
  EXPECT_TRUE(gm->isPageThere);
  EXPECT_TRUE(In(saveObj));
  Run(2.5);
  EXPECT_TRUE(failedPage->ActiveSelf());
}

TEST_F(PagesFixture, AVideoWatchedForNothingPaysNothing) {
  BuildWithPages({.level = 6});
  Run(1);
  gm->ShowVideoReward();
  EXPECT_TRUE(gm->isClickByReward);
  gm->OnCallBackVideo();
  EXPECT_EQ(gm->levelTime, 120);
  EXPECT_FALSE(gm->isPageThere);
}

TEST_F(PagesFixture, TheTenthGhostHitFailsTheLevelATenthOfASecondLaterWithNoOffer) {
  BuildWithPages();
  Run(1);
  for (int i = 0; i < 9; ++i) gm->ReduceHealth();
  Run(0.5);
  EXPECT_FALSE(failedPage->ActiveSelf());
  gm->ReduceHealth();
  Run(0.06);
  EXPECT_FALSE(failedPage->ActiveSelf());
  Run(0.1);
  EXPECT_TRUE(failedPage->ActiveSelf());
  EXPECT_FALSE(saveObj->ActiveSelf());
}

TEST_F(PagesFixture, ACrashDuringTheOfferStillShowsTheFailurePageOnce) {
  BuildWithPages({.level = 6});
  Object* rig = eng->CreateObject("CamRig", cart->gameObject);
  Object* cam = eng->CreateObject("TrainCam", rig);
  cam->tag = "TrainCam";
  Run(120.1);
  ASSERT_TRUE(saveObj->ActiveSelf());
  gm->LevelFailedByCrash();
  // The rig stays behind at the wreck while the camera moves for two seconds.
  EXPECT_EQ(rig->Parent(), nullptr);
  EXPECT_FALSE(gm->isPageThere);
  EXPECT_FALSE(gm->stopTimer);
  Run(1);
  EXPECT_FALSE(failedPage->ActiveSelf());
  Run(1.2);
  EXPECT_TRUE(failedPage->ActiveSelf());
  EXPECT_NEAR(cam->localPosition.x, 2.07f, 1e-3);
  EXPECT_NEAR(cam->localPosition.z, 13.03f, 1e-3);
  failedPage->GetComponent<Animator>()->SetBool("In", false);
  Run(3);  // the offer's bar runs out behind the page
  EXPECT_FALSE(failedPage->GetComponent<Animator>()->GetBool("In"));
}

TEST_F(PagesFixture, RetryAndHomeFromTheFailurePage) {
  struct Case {
    void (GameManager::*button)();
    const char* isFrom;
  };
  for (Case c : {Case{&GameManager::OnRetryFailed, "Com"}, Case{&GameManager::OnHomeLevelFailed, "Menu"}}) {
    TearDown();
    SetUp();
    BuildWithPages();
    Frames(1);
    gm->LevelFailedByGhost();
    Run(0.2);
    ASSERT_TRUE(failedPage->ActiveSelf());
    (gm->*c.button)();
    EXPECT_FALSE(failedPage->GetComponent<Animator>()->GetBool("In"));
    EXPECT_EQ(GameData::IsFrom(), c.isFrom);
    EXPECT_EQ(eng->PendingScene(), "InGame");
  }
}

TEST_F(PagesFixture, AMissingPageIsNamedOnceAndItsStepSkipped) {
  BuildWithPages();
  gm->levelFailedPage = nullptr;
  Frames(1);
  gm->LevelFailedByGhost();
  Run(0.2);
  gm->isPageThere = false;
  gm->LoadLevelFailed();
  EXPECT_EQ(LogCount("levelFailedPage"), 1);
}

// ---- the consist ----

struct ConsistFixture : PagesFixture {
  BoxCollider *hull = nullptr, *fence = nullptr;
  Object* tmpl = nullptr;

  void BuildConsist(int mode) {
    ClearLog();
    GameData::SetMode(mode);
    Build();
    Object* train = cart->gameObject;
    train->SetPosition({5, 0, 50});
    hull = train->AddComponent<BoxCollider>();
    fence = eng->CreateObject("fence")->AddComponent<BoxCollider>();
    Object* carriages = eng->CreateObject("Carriages");
    tmpl = eng->CreateObject("carriage1", carriages);
    tmpl->AddComponent<Rigidbody>()->isKinematic = true;
    tmpl->AddComponent<BoxCollider>();
    tmpl->AddComponent<track::Cart>();
    tmpl->AddComponent<ConfigurableJoint>();
    tmpl->SetActive(false);
    gm->carraigeObj = {nullptr, tmpl};
    gm->colObjForIgnore = {hull};
    gm->colObjToIgnore = {fence};
    train->AddComponent<Rigidbody>()->isKinematic = true;
    gm->IgnoreCollision();
  }
};

TEST_F(ConsistFixture, CarriagesAreCoupledBehindAlongWorldZOnTheSameTrack) {
  BuildConsist(1);
  // A second type without a cart: nothing puts it on the line, so the placement stays visible.
  Object* plain = eng->CreateObject("carriage2", tmpl->Parent());
  plain->AddComponent<Rigidbody>()->isKinematic = true;
  plain->AddComponent<BoxCollider>();
  plain->AddComponent<ConfigurableJoint>();
  plain->SetActive(false);
  gm->carraigeObj.emplace_back(plain);
  Frames(1);
  Vec3 loco = cart->gameObject->Position();
  gm->AddToTrain(2);
  gm->AddToTrain(2);
  ASSERT_EQ(gm->carraigeQ.size(), 3u);
  EXPECT_EQ(gm->lastQNo, 2);
  Object* c1 = gm->carraigeQ[1].Get();
  Object* c2 = gm->carraigeQ[2].Get();
  EXPECT_EQ(c1->Parent(), tmpl->Parent());
  EXPECT_TRUE(c1->ActiveSelf());
  EXPECT_NEAR(Distance(c1->Position(), loco + Vec3{0, 0, -3.0f}), 0, 1e-4);
  EXPECT_NEAR(Distance(c2->Position(), c1->Position() + Vec3{0, 0, -2.2f}), 0, 1e-4);
  EXPECT_EQ(c1->GetComponent<ConfigurableJoint>()->connectedBody.Get(), cart->gameObject->GetComponent<Rigidbody>());
  EXPECT_EQ(c2->GetComponent<ConfigurableJoint>()->connectedBody.Get(), c1->GetComponent<Rigidbody>());
  EXPECT_TRUE(Physics::GetIgnoreCollision(c2->GetComponent<BoxCollider>(), fence));
}

TEST_F(ConsistFixture, ACarriageRidesTheTrackOfTheElementAheadAndKeepsItsPlaceBehind) {
  BuildConsist(1);
  throttle->SetValue(5);
  Run(1);
  gm->AddToTrain(1);
  gm->AddToTrain(1);
  track::Cart* c1 = gm->carraigeQ[1]->GetComponent<track::Cart>();
  track::Cart* c2 = gm->carraigeQ[2]->GetComponent<track::Cart>();
  EXPECT_EQ(c1->CurrentTrack(), cart->CurrentTrack());
  EXPECT_EQ(c1->leader.Get(), cart);
  EXPECT_EQ(c2->leader.Get(), c1);
  Run(3);
  EXPECT_NEAR(cart->DistanceOnTrack() - c1->DistanceOnTrack(), c1->spacing, 1e-3);
  EXPECT_NEAR(c1->DistanceOnTrack() - c2->DistanceOnTrack(), c2->spacing, 1e-3);
}

TEST_F(ConsistFixture, ModeZeroMakesNoExclusionsAtCreationButCarriagesStillIgnore) {
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    TearDown();
    SetUp();
    BuildConsist(mode);
    EXPECT_EQ(Physics::GetIgnoreCollision(hull, fence), mode != 0);
    gm->AddToTrain(1);
    EXPECT_TRUE(Physics::GetIgnoreCollision(gm->carraigeQ[1]->GetComponent<BoxCollider>(), fence));
  }
}

TEST_F(ConsistFixture, AMissingCarriageTypeIsLoggedAndNothingIsCoupled) {
  BuildConsist(1);
  gm->AddToTrain(5);
  EXPECT_EQ(gm->carraigeQ.size(), 1u);
  EXPECT_EQ(LogCount("carraigeObj 5"), 1);
}

TEST_F(ConsistFixture, BreakingUpGivesEveryPartOfTheLocomotiveABody) {
  BuildConsist(1);
  Object* loco = eng->CreateObject("Loco1", cart->gameObject);
  Object* boiler = eng->CreateObject("boiler", loco);
  boiler->AddComponent<BoxCollider>();
  Object* cab = eng->CreateObject("cab", loco);
  cab->AddComponent<BoxCollider>();
  Object* big = eng->CreateObject("bigCollider");
  big->SetActive(false);
  gm->trainsObj = {nullptr, loco};
  gm->bigCollider = big;
  GameData::SetCurrentTrainNo(1);
  gm->EnableDummyCollider();
  EXPECT_TRUE(big->ActiveSelf());
  EXPECT_NE(boiler->GetComponent<Rigidbody>(), nullptr);
  EXPECT_NE(cab->GetComponent<Rigidbody>(), nullptr);
}

}  // namespace
}  // namespace leveltest
