// Tasks, completion, rewards, failure and the save-me offer, on the small code-built level with
// the pages the controller opens (each page carries an animator, so its "In" flag can be read).
#include <gtest/gtest.h>

#include "LevelFixture.h"
#include <cmath>
#include <set>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Log.h"
#include "packages/androidutils/AndroidUtils.h"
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
  Object *pausePage = nullptr, *loadingObj = nullptr, *pauseBtn = nullptr, *trainCam = nullptr;
  Text* loadingText = nullptr;
  Image* loadingImage = nullptr;
  AudioSource *noise = nullptr, *hornSource = nullptr;

  static std::shared_ptr<const AudioClip> Clip(double seconds) {
    auto c = std::make_shared<AudioClip>();
    c->samples.assign(static_cast<size_t>(c->sampleRate * seconds), 0);
    return c;
  }

  Object* Page(const std::string& name) {
    Object* o = eng->CreateObject(name);
    o->AddComponent<Animator>();
    // A moving part under the page root: the flag reaches every animator below it.
    eng->CreateObject("part", o)->AddComponent<Animator>();
    o->SetActive(false);
    return o;
  }

  // Without a train camera the first view pays nothing, which keeps the points tables plain.
  void BuildWithPages(const LevelOptions& o = {}, bool withCamera = false) {
    ClearLog();
    stars.clear();
    // Leaving the level asks for a scene by name; a stand-in is enough to see the request. These
    // levels are played without a menu, whatever an earlier test in this process registered.
    if (!Engine::SceneRegistered("InGame")) Engine::RegisterScene("InGame", [](Scene&) {});
    Engine::UnregisterScene("Menu");
    Build(o);
    completePage = Page("levelCompletePage");
    failedPage = Page("levelFailedPage");
    saveObj = Page("saveObj");
    saveMeFade = eng->CreateObject("saveMeFade", saveObj);
    fillBar = eng->CreateObject("saveMeFillBar", saveObj)->AddComponent<Image>();
    rewardPanel = Page("rewardPanel");
    ratePanel = Page("RatePanel");
    pausePage = Page("pausePage");
    loadingObj = Page("loadingObj");
    loadingText = MakeText("loadingText", loadingObj);
    loadingImage = eng->CreateObject("loadingImage", loadingObj)->AddComponent<Image>();
    pauseBtn = eng->CreateObject("pauseBtn");
    if (withCamera) {
      Object* cams = eng->CreateObject("CamRig", cart->gameObject);
      trainCam = eng->CreateObject("TrainCam", cams);
      trainCam->tag = "TrainCam";
    }
    Object* audio = eng->CreateObject("Audio");
    noise = eng->CreateObject("characternoiseSource", audio)->AddComponent<AudioSource>();
    noise->playOnAwake = false;
    noise->clip = Clip(3);
    hornSource = eng->CreateObject("hornSource", audio)->AddComponent<AudioSource>();
    hornSource->playOnAwake = false;
    hornSource->loop = true;
    hornSource->clip = Clip(1);
    hornSource->SetVolume(0);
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
    gm->pausePage = pausePage;
    gm->pauseBtn = pauseBtn;
    gm->loadingObj = loadingObj;
    gm->loadingText = loadingText;
    gm->loadingImage = loadingImage;
    gm->characternoiseSource = noise;
    gm->hornSource = hornSource;
    gm->helpStop = helpStop;
    gm->hand = hand;
    gm->brakeHande = brakeHand;
    gm->currentXpPoint_Com = pointsText;
    gm->totalXpPoints = totalText;
    gm->coinsEarnTxt_Com = coinsText;
    for (Object* s : stars) gm->stars.emplace_back(s);
    GameManager::rateCount = 0;
  }

  // Leaving goes through the loading page (0.25 s, 1 s, then a bar of 100 waits of 0.03 s, which
  // at 0.02 s frames last two frames each) before the scene loads.
  bool LeavesFor(const std::string& scene) {
    Run(5.1);
    if (eng->ActiveScene().Name() == scene) return false;  // not before the bar has run
    Run(0.3);
    return eng->ActiveScene().Name() == scene;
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
  EXPECT_TRUE(LeavesFor("InGame"));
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
  EXPECT_TRUE(LeavesFor("InGame"));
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

// A section is judged against its own limit until it ends: a limit sign inside it (whose message
// takes the message slot and sets the value to 0) neither fails a train kept under the section's
// limit nor lets one over it through; once the section has ended, nothing watches the throttle.
TEST_F(PagesFixture, SpeedLimitSectionKeepsItsOwnLimitAndEndsWithItsSection) {
  struct Case {
    float throttle;  // 7 km/h per step, section limit 60, a sign for 70 inside the section
    int points;
    const char* endText;
  };
  // The kept section comes last: the run goes on from it below.
  for (Case c : {Case{9, 0, "Pond passed"}, Case{8, 250, "You Gain 250XP"}}) {
    SCOPED_TRACE(c.throttle);
    TearDown();
    SetUp();
    BuildWithPages();
    Run(2.5);
    throttle->SetValue(c.throttle);
    gm->ShowMessage("Keep under 60", "SpeedLimit", 60);
    Run(4);
    gm->ChangeSpeedLimit(70);
    Run(7);
    gm->ShowMessage("Pond passed", "SpeedLimitEnd", 0);
    Frames(1);
    EXPECT_EQ(messageTxt->text, c.endText);
    EXPECT_EQ(gm->currentXp, c.points);
  }
  // After the kept section, driving on at speed: a later horn task is still the horn's to win,
  // and no loss text follows the section's gain.
  Run(3);
  throttle->SetValue(12);
  gm->ShowMessage("Sound the horn!", "Horn", 0);
  Run(4);
  EXPECT_EQ(gm->typeOfMessage, "Horn");
  EXPECT_FALSE(gm->isLimitBreak);
  EXPECT_EQ(messageTxt->text, "Sound the horn!");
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
  EXPECT_NEAR(cam->LocalPosition().x, 2.07f, 1e-3);
  EXPECT_NEAR(cam->LocalPosition().z, 13.03f, 1e-3);
  failedPage->GetComponent<Animator>()->SetBool("In", false);
  Run(3);  // the offer's bar runs out behind the page
  EXPECT_FALSE(failedPage->GetComponent<Animator>()->GetBool("In"));
}

// A won level stays won: running on past the station into a crash point (or the help point
// beyond it) leaves the completion page and the stored level as they are.
TEST_F(PagesFixture, ACrashAfterCompletionLeavesTheResult) {
  BuildWithPages({.level = 4});
  Frames(1);
  gm->OnLevelCompleteCheck();
  ASSERT_TRUE(completePage->ActiveSelf());
  ASSERT_EQ(GameData::Level(), 5);
  gm->LevelFailedByCrash();
  Run(3);
  EXPECT_TRUE(completePage->ActiveSelf());
  EXPECT_FALSE(failedPage->ActiveSelf());
  EXPECT_TRUE(gm->isPageThere);
  EXPECT_EQ(GameData::Level(), 5);
}

// Without a train camera there is no move to wait for: the failure page comes at once.
TEST_F(PagesFixture, ACrashWithNoTrainCameraShowsTheFailurePageAtOnce) {
  BuildWithPages();
  Frames(1);
  gm->LevelFailedByCrash();
  EXPECT_TRUE(failedPage->ActiveSelf());
  EXPECT_TRUE(In(failedPage));
  EXPECT_EQ(engineSound->Volume(), 0);
}

TEST_F(PagesFixture, RetryAndHomeFromTheFailurePage) {
  struct Case {
    bool home;  // the home button, else retry
    const char* isFrom;
  };
  for (Case c : {Case{false, "Com"}, Case{true, "Menu"}}) {
    TearDown();
    SetUp();
    BuildWithPages();
    Frames(1);
    gm->LevelFailedByGhost();
    Run(0.2);
    ASSERT_TRUE(failedPage->ActiveSelf());
    if (c.home) gm->OnHomeLevelFailed();
    else gm->OnRetryFailed();
    EXPECT_FALSE(failedPage->GetComponent<Animator>()->GetBool("In"));
    EXPECT_EQ(GameData::IsFrom(), c.isFrom);
    EXPECT_TRUE(LeavesFor("InGame"));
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

// ---- cameras, passengers, horn ----

TEST_F(PagesFixture, CameraViewsMoveTheCameraAndPayTheirPoints) {
  struct Case {
    int view;
    Vec3 at;
    float rotX, rotY;
    int points;
  };
  const Case cases[] = {
      {1, {-0.4f, 1.99f, -9.8f}, 8, 0, 50},          {2, {-0.4f, 5.3f, -7.8f}, 40, 0, 50},
      {3, {-0.29f, 2, -6.98f}, 2.42f, 2.998f, 25},    {4, {8.25f, 7.36f, -6.48f}, 32.21f, -51.478f, 100},
      {5, {2.04f, 1.99f, -3.29f}, 8, -18.289f, 100},  {6, {0.88f, 3.84f, -9.79f}, 6.756f, -6.863f, 100},
      {7, {-0.83f, -0.047f, -0.679f}, 0, 6.863f, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.view);
    TearDown();
    SetUp();
    BuildWithPages({}, true);
    Run(3);
    EXPECT_EQ(gm->currentXp, 50);  // the first view on the first frame
    gm->typeValue = 7;
    gm->ShowMessage("", "SwitchCam", c.view);
    EXPECT_EQ(messageTxt->text, "You Gain " + std::to_string(c.points) + "XP");
    EXPECT_EQ(gm->typeValue, 0);
    EXPECT_EQ(gm->currentXp, 50 + c.points);
    EXPECT_EQ(xpText->text, std::to_string(50 + c.points));
    Run(2.1);
    EXPECT_NEAR(Distance(trainCam->LocalPosition(), c.at), 0, 1e-3);
    Vec3 e = trainCam->LocalRotation().EulerAngles();
    auto wrap = [](float a) { return std::remainder(a, 360.0f); };
    EXPECT_NEAR(wrap(e.x - c.rotX), 0, 0.05f);
    EXPECT_NEAR(wrap(e.y - c.rotY), 0, 0.05f);
    EXPECT_EQ(messageTxt->text, "");
  }
}

TEST_F(PagesFixture, AViewOutsideTheTableMovesAndPaysNothingButPassengersStillTalk) {
  BuildWithPages({}, true);
  Run(6);
  Vec3 before = trainCam->LocalPosition();
  noise->Stop();
  gm->SwitchCameraTo(9);
  EXPECT_TRUE(noise->IsPlaying());
  Run(2.1);
  EXPECT_EQ(gm->currentXp, 50);
  EXPECT_NEAR(Distance(trainCam->LocalPosition(), before), 0, 1e-4);
}

TEST_F(PagesFixture, PassengerNoisesAreAtLeastFiveSecondsApart) {
  BuildWithPages({}, true);
  Frames(1);
  // The clock of the last noise starts at 0, so the first view on the first frame is quiet.
  EXPECT_FALSE(noise->IsPlaying());
  Run(6);
  gm->SwitchCameraTo(2);
  EXPECT_TRUE(noise->IsPlaying());
  noise->Stop();
  Run(3);
  gm->SwitchCameraTo(3);
  EXPECT_FALSE(noise->IsPlaying());
  Run(2.1);
  gm->SwitchCameraTo(4);
  EXPECT_TRUE(noise->IsPlaying());
  // With the music off the passengers keep quiet.
  noise->Stop();
  Prefs::SetString("Music", "Off");
  Run(6);
  gm->SwitchCameraTo(1);
  EXPECT_FALSE(noise->IsPlaying());
}

TEST_F(PagesFixture, TheHornRisesWhileHeldAndFadesOnReleaseUnlessTheSoundIsOff) {
  for (bool soundOn : {true, false}) {
    SCOPED_TRACE(soundOn);
    TearDown();
    SetUp();
    if (!soundOn) Prefs::SetString("Sound", "Off");
    BuildWithPages();
    Run(2.5);
    gm->ShowMessage("Sound the horn!", "Horn", 0);
    Frames(2);
    gm->Horn_OnPointerEnter();
    Run(0.4);
    EXPECT_FLOAT_EQ(hornSource->Volume(), soundOn ? 1.0f : 0.0f);
    EXPECT_EQ(hornSource->IsPlaying(), soundOn);
    Run(0.6);
    gm->Horn_OnPointerExit();
    // The task pays whether or not the horn could be heard.
    EXPECT_EQ(gm->currentXp, 100);
    Run(0.4);
    EXPECT_FLOAT_EQ(hornSource->Volume(), 0);
    EXPECT_FALSE(hornSource->IsPlaying());
  }
}

// ---- pause, loading, rating, purchases ----

TEST_F(PagesFixture, PauseFreezesTheCountdownAndResumeContinuesFromTheSameTime) {
  BuildWithPages({.level = 2});
  Run(4.5);
  gm->OnPauseBtn();
  EXPECT_EQ(Time::Scale(), 0);
  EXPECT_EQ(AudioListener::Volume(), 0);
  EXPECT_TRUE(pausePage->ActiveSelf());
  EXPECT_TRUE(In(pausePage));
  EXPECT_FALSE(pauseBtn->ActiveSelf());
  EXPECT_FALSE(hud->ActiveSelf());
  std::string shown = timerText->text;
  Run(7.5);
  EXPECT_EQ(timerText->text, shown);
  gm->OnPauseBtn();
  EXPECT_EQ(Time::Scale(), 1);
  EXPECT_EQ(AudioListener::Volume(), 1);
  EXPECT_FALSE(In(pausePage));
  EXPECT_TRUE(pauseBtn->ActiveSelf());
  EXPECT_TRUE(hud->ActiveSelf());
  Run(8);  // 20 s since the start, 12.5 of them counted
  EXPECT_EQ(timerText->text, "2:47");
  EXPECT_NEAR(gm->currentTime, 167.5, 1e-9);
}

TEST_F(PagesFixture, HomeFromThePauseLeavesThroughTheLoadingPage) {
  BuildWithPages({.level = 2});
  Run(4);
  gm->OnPauseBtn();
  Run(1);
  gm->OnHome();
  EXPECT_EQ(GameData::IsFrom(), "Menu");
  EXPECT_EQ(Time::Scale(), 1);
  EXPECT_FALSE(loadingObj->ActiveSelf());
  Run(1.3);
  EXPECT_TRUE(loadingObj->ActiveSelf());
  EXPECT_TRUE(gm->isPageThere);
  EXPECT_EQ(AudioListener::Volume(), 0);
  // The dots run through none to four and start over; never five.
  std::set<std::string> dots;
  float lastFill = -1;
  bool filling = true;
  for (int i = 0; i < 150; ++i) {
    dots.insert(loadingText->text);
    filling &= loadingImage->FillAmount() >= lastFill;
    lastFill = loadingImage->FillAmount();
    Frames(1);
  }
  EXPECT_EQ(dots, (std::set<std::string>{"", ".", "..", "...", "...."}));
  EXPECT_TRUE(filling);
  EXPECT_GT(lastFill, 0.5f);
  Run(1.5);
  EXPECT_EQ(eng->ActiveScene().Name(), "InGame");
}

TEST(GameManagerTables, LoadingDotsCycleThroughFourAndNeverShowFive) {
  const char* expected[] = {"", ".", "..", "...", "....", "", "."};
  for (int step = 0; step < 7; ++step) EXPECT_EQ(GameManager::LoadingDotsAt(step), expected[step]) << step;
  for (int step = 0; step < 1000; ++step) EXPECT_LE(GameManager::LoadingDotsAt(step).size(), 4u);
}

TEST_F(PagesFixture, RetryFromThePauseReloadsTheLevelAtFullSpeed) {
  BuildWithPages({.level = 2});
  Run(4);
  gm->OnPauseBtn();
  gm->OnRetryPause();
  EXPECT_EQ(Time::Scale(), 1);
  EXPECT_FALSE(In(pausePage));
  EXPECT_EQ(GameData::IsFrom(), "Com");
  EXPECT_TRUE(LeavesFor("InGame"));
}

TEST_F(PagesFixture, TheRatingPanelRatesOrPutsOffThenCarriesOnAsBefore) {
  struct Case {
    bool never;  // the never button, else later
    bool firstCompletion;
    const char* rated;
    bool rewardShown;
  };
  const Case cases[] = {{false, true, "", true}, {false, false, "", false}, {true, true, "true", true},
                        {true, false, "true", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rated << " " << c.firstCompletion);
    TearDown();
    SetUp();
    if (!c.firstCompletion) GameData::UnLockLevel(3);
    BuildWithPages({.level = 2});
    Frames(1);
    gm->OnLevelCompleteCheck();
    GameManager::rateCount = 3;
    gm->OnPlayLevelCom();
    ASSERT_TRUE(ratePanel->ActiveSelf());
    gm->OnRateNow();  // the panel stays for later or never
    EXPECT_TRUE(In(ratePanel));
    EXPECT_EQ(GameData::isRated(), true);
    Prefs::SetString("IsRated", "");
    if (c.never) gm->OnNeverRate();
    else gm->OnRateLater();
    EXPECT_FALSE(In(ratePanel));
    EXPECT_EQ(Prefs::GetString("IsRated"), c.rated);
    EXPECT_EQ(rewardPanel->ActiveSelf(), c.rewardShown);
    if (!c.rewardShown) EXPECT_TRUE(LeavesFor("InGame"));
  }
}

TEST_F(PagesFixture, PurchasedItemsGrantWhatTheyAreFor) {
  struct Case {
    int item;
    bool trains, levels;
    const char* toast;
  };
  const Case cases[] = {{3, true, false, "Successfully Unlock all Coasters, Thanks you!"},
                        {2, false, true, "Successfully Unlock all Levels, Thanks you!"},
                        {1, false, false, nullptr},
                        {99, false, false, nullptr},
                        {-3, false, false, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    TearDown();
    SetUp();
    androidutils::AndroidUtils::Reset();
    BuildWithPages();
    // In a store build a purchase goes to the store; with no store nothing is granted.
    gm->PurchaseItem(c.item);
    EXPECT_FALSE(GameData::IsLevelUnLock(24));
    gm->OnCallBackPurchasedItem(c.item);
    // Locomotive 1 is always unlocked.
    for (int n = 0; n <= 9; ++n) EXPECT_EQ(GameData::IsTrainUnlock(n), c.trains || n == 1) << n;
    for (int n : {2, 17, 24}) EXPECT_EQ(GameData::IsLevelUnLock(n), c.levels) << n;
    const auto& toasts = androidutils::AndroidUtils::ToastsShown();
    ASSERT_EQ(toasts.size(), c.toast ? 1u : 0u);
    if (c.toast) EXPECT_EQ(toasts[0].text, c.toast);
  }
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
