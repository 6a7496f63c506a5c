// The controller of one level: sets the level up from the saved state, runs the countdown, keeps
// the head-up display and the level's running values, carries the throttle, brake and speed
// limits, and is the one place the world actors and the track-side markers report to (through
// `instance`). The fields are listed in the order the level scene knows them; the scene fills in
// the widgets and objects, the numbers start from their initial values at every load.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class AudioSource;
class Collider;
class Image;
class Slider;
class Text;
}  // namespace engine

namespace track {
class Cart;
class TrackPiece;
}  // namespace track

namespace game {

// One level's scenery root (inactive until the level is played) and the first piece of its line.
struct LevelObj {
  engine::Ref<engine::Object> levelObj;
  engine::Ref<track::TrackPiece> track;
};

class GameManager : public engine::Component {
  LR_COMPONENT(GameManager)
 public:
  // The live controller; the next scene's controller overwrites it, nothing clears it.
  static engine::Ref<GameManager> instance;
  // Continue presses since the rating panel was last offered; counts for the whole run.
  static int rateCount;

  engine::Ref<engine::Text> inDollarTxt;
  engine::Ref<engine::Text> inGesTxt;
  engine::Ref<engine::Text> messageTxt;
  bool offControl = false;
  engine::Ref<engine::Object> clickObj;
  std::vector<LevelObj> levelObj;
  std::vector<engine::Ref<track::Cart>> allCart;
  engine::Ref<engine::AudioSource> bgSource;
  engine::Ref<engine::AudioSource> characternoiseSource;
  engine::Ref<engine::Object> helpStart;
  engine::Ref<engine::Object> helpStop;
  int targetXpPoint = 500;
  std::vector<engine::Ref<engine::Object>> trainsObj;
  std::vector<engine::Ref<engine::Object>> WheelsObj;
  double noiseTime = 0;
  engine::Ref<engine::Object> bigCollider;
  bool isTutorail = false;
  int dollarTaken = 0;
  int gemsTaken = 0;
  engine::Ref<engine::Object> trainAsQ;
  std::vector<engine::Ref<engine::Object>> carraigeObj;
  std::vector<engine::Ref<engine::Object>> carraigeQ;
  int lastQNo = 0;
  std::vector<engine::Ref<engine::Collider>> colObjToIgnore;
  std::vector<engine::Ref<engine::Collider>> colObjForIgnore;
  engine::Ref<engine::Text> xpText;
  int currentXp = 0;
  engine::Ref<engine::Text> stopsText;
  int currentstops = 0;
  int noOfStops = 1;
  engine::Ref<engine::Slider> speedSlider;
  engine::Ref<engine::Text> speedText;
  int speedLimit = 0;
  engine::Ref<engine::Text> speedLimitText;  // its object carries the limit sign's animator
  engine::Ref<engine::AudioSource> trainSource;
  int maxSliderValue = 6;
  engine::Ref<engine::Image> healthInt;
  float currentHealth = 100;
  float reduceHealthBy = 10;
  engine::Ref<engine::Object> levelCompletePage;
  float currentLevelBonus = 0;
  engine::Ref<engine::Text> currentXpPoint_Com;
  engine::Ref<engine::Text> totalXpPoints;
  engine::Ref<engine::Text> coinsEarnTxt_Com;
  std::vector<engine::Ref<engine::Object>> stars;
  int coinsToGive = 0;
  bool isPageThere = false;
  bool isClickByReward = false;
  std::string rewardType;
  bool canShowLevelReward = false;
  engine::Ref<engine::Object> levelFailedPage;
  engine::Ref<engine::Object> _trainCam;
  engine::Ref<engine::Object> crashClip;
  engine::Ref<engine::Object> pausePage;
  engine::Ref<engine::Object> pauseBtn;
  std::vector<engine::Ref<engine::Object>> hideIngameContentObj;
  double _startTime = 0;
  bool stopTimer = true;
  double levelTime = 60;
  double currentTime = 0;
  engine::Ref<engine::Text> timerText;
  engine::Ref<engine::Image> saveMeFillBar;
  engine::Ref<engine::Object> saveObj;
  engine::RoutineHandle trainRoutine;
  engine::RoutineHandle saveMeRoutine;
  engine::Ref<engine::Object> saveMeFade;
  engine::Ref<engine::Object> RatePanel;
  engine::Ref<engine::Object> rewardPanel;
  engine::Ref<engine::Object> loadingObj;
  engine::Ref<engine::Text> loadingText;
  engine::Ref<engine::Image> loadingImage;
  engine::Ref<engine::Object> hand;
  engine::Ref<engine::Object> brakeHande;
  std::string typeOfMessage;
  int typeValue = 0;
  engine::RoutineHandle msgRoutine;
  bool isLimitBreak = false;
  engine::RoutineHandle resetMsgRoutine;
  double hornStartTime = 0;
  engine::RoutineHandle hornRoutine;
  bool isHornEnter = false;
  engine::Ref<engine::AudioSource> hornSource;
  engine::Ref<engine::Object> currentCam;
  double clickTime = 0;

  void Awake() override;
  void Start() override;
  void Update() override;

  // Countdown, counters, health, hints and the click guard.
  void StartTimer();
  void SetTimer();
  void TimerHandler();
  void UpdateCurrency();
  void DollarTaken(int by);
  void GemsTaken(int by);
  void UpdateXpPoint();
  void SetTargetXp();
  void UpdateCurrentStop();
  void SetLevel();
  // The entry of `levelObj` this load plays: the stored level, or level 1 for a number the
  // scene has no entry for.
  int PlayedLevel() const;
  void ReduceHealth();
  void HideInGameContent();
  void ShowInGameContent();
  void ShowHelp();
  void DisableHelpStart();
  bool isClickable();
  void OnClick();

  // The consist.
  void SetQ();
  void IgnoreCollision();
  void SetTrains();
  void AddToTrain(int carriageNo);
  void AttachToLastQ(int lastQ, engine::Object* carriageObj);
  void IgnoreCollisionByCarriage(engine::Collider* _fromcol);
  // The locomotive breaks into loose parts that fall under physics.
  void EnableDummyCollider();

  // Throttle, brake and speed limits.
  void CheckSpeedSlider();
  void UpdateSpeedLimitText(int limt);
  void ChangeSpeedLimit(int val);
  void StopButtonEnter();
  void StopButtonExit();
  void ShowHandAnimation();
  void HideHandAnimation();
  void ShowBrakeAnimation();
  void HideBrakeAnimation();
  // Lowers the throttle a step at a time until it reads exactly 0.
  engine::Routine StopTrain();
  // Watches a speed-limit task: 3 s of grace, then 100 checks 0.03 s apart, then again.
  engine::Routine CheckSpeedLimit();

  // Messages and tasks.
  void ShowMessage(const std::string& _message, const std::string& _typeOfMsg, int _typeValue);
  void CheckAndSetTasks();
  void SetEndMessage();
  void HideHelpStop();
  // Shows a message one frame after it is sent and closes it 5 s later.
  engine::Routine MessageRoutine(std::string message);
  engine::Routine ResetToEmpty();

  // Completion and rewards.
  void OnLevelCompleteCheck();
  void LoadLevelComplete();
  void SetTextForLevelComPanel();
  void UnlockLevel();
  void OnPlayLevelCom();
  void OnCloseRewardPanel();
  void OnHomeLevelCom();
  void SubmitScore();
  // Waits a random time between xval and yval seconds, then asks the advert layer for `at`.
  engine::Routine ShowAd(std::string at, float xval, float yval);
  void ShowBanner();
  void HideBanner();
  void ShowCBannerAds();
  // Sets the bool "In" on every animator in the object and its children: pages move in or out.
  static void AnimateEachObjInChild(engine::Object* parentObj);
  static void AnimateEachObjOutChild(engine::Object* parentObj);
  // The stars a run earns for its points against the level's target.
  static int StarsFor(int points, int target);

  // Failure and the save-me offer.
  void LevelFailedByGhost();
  void LevelFailedByCrash();
  void LoadLevelFailed();
  void LoadSaveMe();
  // Fills the offer's bar in 100 steps, then declines for the player.
  engine::Routine SaveMeEnumerator();
  void OnSaveByYes();
  void OnCallBackVideo();
  void SaveKnow();
  void OnCloseSaveMe();
  void ShowVideoReward();
  void OnRetryFailed();
  void OnHomeLevelFailed();

  // Horn.
  void Horn_OnPointerEnter();
  void Horn_OnPointerExit();
  engine::Routine PlayHorn();
  engine::Routine StopHorn();

  // Pause.
  void OnPauseBtn();
  void ShowPausePage();
  void HidePausePage();
  void OnClosePause();
  void OnRetryPause();
  void OnHome();
  void OnMoreGame();
  void OnLeaderBoard() {}
  void OnAchievements() {}
  void OnShare() {}

  // Leaving the level through the loading page: for the menu ("Menu" when the build has it,
  // else the level again) or a reload of the level.
  void LeaveForMenu();
  void ReloadLevel();
  engine::Routine LoadMenu();
  engine::Routine ReLoadGame();
  // The loading page's dots and bar.
  engine::Routine LoadingDots();
  engine::Routine LoadingBar();
  // The dots shown at a step of the loading animation: "", ".", "..", "...", "....", again.
  static std::string LoadingDotsAt(int step);
  // The rating panel.
  void OnRateNow();
  void OnRateLater();
  void OnNeverRate();
  // Purchases a level can start, and what a completed purchase grants.
  void PurchaseItem(int i);
  void OnCallBackPurchasedItem(int itemNo);

  // Cameras and passengers.
  void SwitchCameraTo(int no);
  void CharacterNoises();

  // The fixed tables, by level number.
  static double LevelTimeFor(int level);
  // The level's experience target; `current` is kept for levels the table leaves alone.
  static int TargetXpFor(int level, int current);
  static int SpeedLimitFor(int level);
  // The countdown as shown: "2:05", and "00:00" from expiry on.
  static std::string CountdownText(double secondsLeft);
  // km/h shown for a throttle value: whole steps only.
  static int DisplayedSpeed(float throttle, int kmhPerStep);

  LR_METHODS(LR_METHOD(ShowHelp), LR_METHOD(DisableHelpStart), LR_METHOD(ShowInGameContent),
             LR_METHOD(HideInGameContent), LR_METHOD(HideHandAnimation),
             LR_METHOD(HideBrakeAnimation), LR_METHOD(CheckSpeedSlider), LR_METHOD(StopButtonEnter),
             LR_METHOD(StopButtonExit), LR_METHOD(OnClick), LR_METHOD(HideHelpStop),
             LR_METHOD(LoadLevelFailed), LR_METHOD(ShowBanner), LR_METHOD(HideBanner),
             LR_METHOD(ShowCBannerAds), LR_METHOD(SubmitScore), LR_METHOD(OnPlayLevelCom),
             LR_METHOD(OnCloseRewardPanel), LR_METHOD(OnHomeLevelCom), LR_METHOD(OnSaveByYes),
             LR_METHOD(OnCloseSaveMe), LR_METHOD(OnCallBackVideo), LR_METHOD(ShowVideoReward),
             LR_METHOD(OnRetryFailed), LR_METHOD(OnHomeLevelFailed),
             LR_METHOD(Horn_OnPointerEnter), LR_METHOD(Horn_OnPointerExit), LR_METHOD(OnRateNow),
             LR_METHOD(OnRateLater), LR_METHOD(OnNeverRate), LR_METHOD(OnPauseBtn),
             LR_METHOD(OnClosePause), LR_METHOD(OnRetryPause), LR_METHOD(OnHome),
             LR_METHOD(OnMoreGame), LR_METHOD(OnLeaderBoard), LR_METHOD(OnAchievements),
             LR_METHOD(OnShare), LR_METHOD(OnLevelCompleteCheck), LR_METHOD(LevelFailedByCrash))

 private:
  engine::Routine LeaveScene(std::string target);
  int ShownSpeed() const;
  void ApplyLimitColour();
  // A page the scene should have but lacks is named in the log once per load.
  bool HasPage(const engine::Ref<engine::Object>& page, const char* field);
  std::vector<std::string> missingLogged_;
  // The watch of the open speed-limit section: it ends with its section (passed, failed or
  // replaced by the next section), so it never judges later tasks against a stale value.
  engine::RoutineHandle limitCheck_;
  // Set when the completion page opens; the crash sequence clears the page guard, so it needs
  // its own way to know the level is already won.
  bool levelCompleted_ = false;
  // The countdown as last written to timerText (see TimerHandler).
  bool countdownShown_ = false;
  double shownMinutes_ = 0, shownSeconds_ = 0;
  std::string shownCountdown_;
};

}  // namespace game
