// The classic controller of the menu scene: five pages (main, settings, level selection,
// locomotive selection, store), the exit page and the pop-ups. Pages slide and scale in and out
// with the value-animation package; an opening is a delayed call by name so the closing
// animation plays first. Every button is debounced, clicks make a sound, a page that opens asks
// the ad layer for an ad, and the loading screen leads into the level scene.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/frontend/MessageTextHandler.h"

namespace game {

class Menu : public engine::Component {
  LR_COMPONENT(Menu)
 public:
  LR_METHODS(LR_METHOD(TweenMenu), LR_METHOD(DeTweenMenu), LR_METHOD(TweenSettings),
             LR_METHOD(DeTweenSettings), LR_METHOD(TweenLevelSelection),
             LR_METHOD(DeTweenLevelSelection), LR_METHOD(TweenTrainSelection),
             LR_METHOD(DeTweenTrainSelection), LR_METHOD(TweenStore), LR_METHOD(DeTweenStore),
             LR_METHOD(AdjustContentLS), LR_METHOD(OnBack), LR_METHOD(OnPlay),
             LR_METHOD(OnSettingsClick), LR_METHOD(OnShop), LR_METHOD(OnShopByPopUp),
             LR_METHOD(OnExitGame), LR_METHOD(CheckTrainsLock), LR_METHOD(OnNextTrain),
             LR_METHOD(OnPreTrain), LR_METHOD(OnTrainBuy), LR_METHOD(OnWatchToUnlock),
             LR_METHOD(OnTrainSelect), LR_METHOD(OnCallBackVideo), LR_METHOD(OnWatchToUnlockLevel),
             LR_METHOD(CheckBgMusic), LR_METHOD(OnFbLike), LR_METHOD(OnWatchToGetCoins),
             LR_METHOD(WatchToGet1000), LR_METHOD(ContinousWatch3Time), LR_METHOD(ContinousWatch5Time))

  // The locomotive table (entry 0 belongs to no locomotive; 6 is never shown).
  static constexpr std::array<int, 6> kTrainSpeed = {0, 140, 180, 200, 220, 240};
  static constexpr std::array<int, 7> kTrainGuage = {0, 120, 80, 140, 120, 160, 180};
  static constexpr std::array<const char*, 6> kTrainHandling = {"", "Low", "Average", "Average", "High", "High"};
  static constexpr std::array<int, 7> kPricesTrain = {0, 0, 3000, 4500, 5000, 7200, 8200};
  static constexpr int kLastTrain = 5;
  static constexpr float kClickGap = 0.55f;
  // The social-page visit pays only after this long away from the game.
  static constexpr float kSocialVisitSeconds = 8.0f;
  static constexpr int kSocialVisitCoins = 1000;
  // Item numbers of the purchases the menu grants (the no-ads item is granted by the layer).
  static constexpr int kItemNoAds = 1, kItemAllLevels = 2, kItemAllTrains = 3;
  static constexpr int kLastLevelUnlocked = 24, kLastTrainUnlocked = 9;

  static engine::Ref<Menu> instance;
  static int countSBig;

  engine::Ref<engine::Object> invalid, valid;
  engine::Ref<engine::Text> coins;
  engine::Ref<engine::Object> backBtn, plusBtn;
  std::string currentPage;
  engine::Ref<engine::Object> bottomT, playBtn, title_Menu, settingsObj, panelT_Store;
  std::string lastPage;
  engine::Ref<engine::Object> panel_LS, contentLS;
  int currentLevelClick = 0;
  engine::Ref<engine::Object> featurePanel_TS, leftFPanelT_TS, playT_Ts;
  engine::Ref<engine::Object> preTrain_TS, nextTrain_TS;
  engine::Ref<engine::Object> train_UnlockBtn, train_LockButton, signInGoogle, watchToUnlockTrain;
  engine::Ref<engine::Text> nTypes, trainPriceTxt;
  std::vector<engine::Ref<engine::Object>> trainPoints;
  engine::Ref<engine::Object> camObj, defualtPoint;
  std::vector<int> train_Speed{kTrainSpeed.begin(), kTrainSpeed.end()};
  std::vector<int> train_Guage{kTrainGuage.begin(), kTrainGuage.end()};
  std::vector<std::string> train_handling{kTrainHandling.begin(), kTrainHandling.end()};
  engine::Ref<engine::Text> trainspeedTxt, trainGuageTxt, trainHandlingTxt;
  std::vector<engine::Ref<engine::Object>> karts;
  int currentTrain = 1;
  std::vector<int> prices_train{kPricesTrain.begin(), kPricesTrain.end()};
  engine::Ref<engine::Object> loadingObj;
  engine::Ref<engine::Text> loadingText;
  engine::Ref<engine::Image> loadingImage;
  engine::Ref<engine::Object> page_successUnlockTrain, page_successUnlockLevel, page_successGetCoins,
      page_levelislock, page_needCoins, page_exit;
  engine::Ref<engine::Object> fadeObj_Popups;
  std::string rewardType;
  float startTimeNativeIn = 0;
  bool isFacebookLikeIn = false;
  int watchCount = 0;
  double clickTime = 0;
  engine::Ref<MessageTextHandler> successfullyUnlockLevel, successfullyUnlockCoaster;

  void Awake() override;
  void Start() override;
  void Update() override;
  // Coming back from the social page is when its visit is judged.
  void OnApplicationFocus(bool focus) override;

  // Buttons.
  void OnPlay();
  void OnSettingsClick();
  void OnShop();
  void OnShopByPopUp();
  void OnBack();
  void ShowPopUp(engine::Object* obj);
  void HidePopUp(engine::Object* obj);
  void OnExitGame();
  void OnRate();
  void OnMoreGames();
  void MoreGames();
  void ShowBanner();
  void HideBanner();
  void OnLeaderBoard() {}
  void OnAchievements() {}
  void OnShare() {}
  void OnSignIn() {}
  void CallBackSignInGoogle() {}
  void CallBackSignInFacebook() {}
  void ShowGPlus() {}
  void HideGPlus() {}
  void AdjustContentLS() {}
  // The menu music (the audio source on this object) follows the stored "Music" switch.
  void CheckBgMusic();
  void CallBackOnYouTubeSubscripe() {}

  // Pages.
  void TweenMenu();
  void DeTweenMenu();
  void TweenSettings();
  void DeTweenSettings();
  void TweenLevelSelection();
  void DeTweenLevelSelection();
  void TweenTrainSelection();
  void DeTweenTrainSelection();
  void TweenStore();
  void DeTweenStore();
  void OpenExitPage();
  void CloseExitPage();

  // Locomotives.
  void CheckTrainsLock();
  void OnNextTrain();
  void OnPreTrain();
  void OnTrainBuy();
  void OnWatchToUnlock();
  void OnTrainSelect();
  void DisableAllKarts();

  // Levels.
  void OnLevelClick(int levelNo);
  void OnWatchToUnlockLevel();

  // Rewarded videos.
  void ShowReward();
  void OnCallBackVideo();
  void OnWatchToGetCoins();
  void WatchToGet1000();
  void ContinousWatch3Time();
  void ContinousWatch5Time();

  // Purchases and the social page.
  void PurchaseItem(int i);
  void OnCallBackPurchasedItem(int itemNo);
  void OnFbLike();

  // The debounce every guarded button goes through.
  bool isClickable();
  engine::Routine ShowAd(std::string at, float xval, float yval);
  engine::Routine LoadGame();
  engine::Routine AnimateTextLoading();
  engine::Routine FillTheLoadingImage();

  // The locomotive shown for a stored number: anything outside 1..5 shows locomotive 1.
  static int ShownTrain(int stored);

 private:
  void RefreshCoins();
  void CoinReward(int amount);
};

}  // namespace game
