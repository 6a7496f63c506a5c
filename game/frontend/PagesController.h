// The second controller of the menu scene: pages made of animated elements (MyButton) switched
// through their animators' "In" flags, a camera that swings between the page view and the
// locomotive view on the same flag, dollar and gem balances, a dotted loading label before a
// level, the ghost mode and an exit page toggled by the back key. Presses are not debounced.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "game/frontend/MessageTextHandler.h"
#include "game/frontend/MyButton.h"

namespace game {

class PagesController : public engine::Component {
  LR_COMPONENT(PagesController)
 public:
  LR_METHODS(LR_METHOD(TweenMenu), LR_METHOD(DeTweenMenu), LR_METHOD(TweenLevelSelection),
             LR_METHOD(DeTweenLevelSelection), LR_METHOD(TweenTrainSelection),
             LR_METHOD(DeTweenTrainSelection), LR_METHOD(TweenSetting), LR_METHOD(DeTweenSetting),
             LR_METHOD(TweenStore), LR_METHOD(DeTweenStore), LR_METHOD(TweenCameraToSelection),
             LR_METHOD(TweenCameraToPages), LR_METHOD(ShowBanner), LR_METHOD(HideBanner),
             LR_METHOD(ShowCBigAds), LR_METHOD(ShowCBannerAds), LR_METHOD(OnPlayBtn),
             LR_METHOD(OnPlayGame), LR_METHOD(OnExitPage))

  static constexpr std::array<int, 9> kTrainPrices = {0, 0, 2000, 4000, 8000, 12000, 16000, 18000, 20000};
  static constexpr int kUnlockAllLevelsGems = 20;
  // The gem packs are sold as the store's first two consumable products; the grant is
  // ItemPurchaseSuccessfully with the pack's number (1: 20 gems, 2: 200 gems).
  static constexpr int kItem20GemPack = 4, kItem200GemPack = 5;
  static constexpr int kExchangeGems = 5, kExchangeDollars = 200;

  static engine::Ref<PagesController> instance;

  MyButton title, playbtn;
  engine::Ref<engine::Animator> camera;  // the menu camera's animator ("In" = locomotive view)
  std::string currentPage;
  std::string previousPage;
  engine::Ref<engine::Object> clickObj;
  engine::Ref<engine::Text> gemsTxt, dollarTxt;
  static int adsCount;
  MyButton levelselPanle, homeLSBtn, leadLSBtn, achLSBtn, storeLSBtn, settLSBtn, moreLSBtn;
  MyButton backTRBtn, moreetRBtn, storeTRBtn, settTRBtn;
  MyButton nextTrain, backTrain;
  MyButton traintitle, currencyObj, buyBottom, playButtonAnimation;
  MyButton playTrainButton, buyContent;
  std::vector<int> trainprices{kTrainPrices.begin(), kTrainPrices.end()};
  std::vector<engine::Ref<engine::Object>> trains, wheels, trainTitles;
  engine::Ref<engine::Text> trainPriceTxt;
  int currentTrainNo = 1;
  MyButton panelSet, backSetBtn, soundSetBtn, moreSetBtn;
  MyButton titleStore, stepStoreTitle, backStoreBtn, storeMiddlePanel;
  MyButton freePanel, cost1Panel, cost2Panel;
  engine::Ref<MessageTextHandler> messageUnlockPanel;
  std::vector<std::string> trainUnlockMsg = {
      "",
      "",
      "Congratulation you have unlock Blue Moon Train",
      "Congratulation you have unlock Starlight  Train",
      "Congratulation you have unlock Red pilot  Train",
      "Congratulation you have unlock Jubilee  Train",
      "Congratulation you have unlock Halloweenz  Train",
      "Congratulation you have unlock Creator Train",
  };
  engine::RoutineHandle dotCorotine;
  engine::Ref<engine::Text> loadingDot;
  engine::Ref<engine::Object> loadingPage;
  engine::Ref<engine::Object> UnlockLevelMessagePanel;
  MyButton nextBtn, preBtn;
  engine::Ref<engine::Object> set1, set2;
  engine::Ref<engine::Object> exitPage;

  void Awake() override;
  void Start() override;
  void Update() override;

  // Buttons.
  void OnPlayBtn();
  void OnLevelSelectionBack();
  void OnLevelSelect(int no);
  void OnTrainSelectionBack();
  void OnSettingClick();
  void OnSettingBack();
  void OnStoreClick();
  void OnStoreBack();
  void OnPlayGame();
  void OnPlayModeZero();
  void OnExitPage();
  void OnQuit();
  void OnMessageUnlockPanelClose();
  void OnMoreGame();
  void OnShare();
  void ShowBanner();
  void HideBanner();
  void ShowCBannerAds();
  void ShowCBigAds();
  void ChooseRandomAds();
  void ShowGPlus() {}
  void HideGplus() {}
  void SendDataToGoogle(const std::string&, const std::string&, const std::string&) {}
  void UnlockAch() {}
  void SubmitScore() {}
  void ShowAch() {}
  void ShowLead() {}
  void OnLeaderBoard() {}
  void OnAchievements() {}

  // Pages.
  void TweenMenu();
  void DeTweenMenu();
  void TweenLevelSelection();
  void DeTweenLevelSelection();
  void TweenTrainSelection();
  void DeTweenTrainSelection();
  void TweenSetting();
  void DeTweenSetting();
  void TweenStore();
  void DeTweenStore();
  void TweenCameraToSelection();
  void TweenCameraToPages();
  void ShowAdVanceKeldoAds();

  // Locomotives.
  void CheckTrain(int val);
  void CheckPrices(int no);
  void OnNextTrain();
  void OnPreviousTrain();
  void OnBuyTrain();
  void TrainUnlockCallBack();

  // Levels.
  void OnUnlockLevelByGems();
  void OnUnlockLevelByReal() {}
  void OnMessagUnlockClose();

  // Store.
  void OnNextSet();
  void OnPreviousSet();
  void TwoHundredCoinsBuy();
  void On20GemPack();
  void On200GemPack();
  void ItemPurchaseSuccessfully(int item_no);
  // The gem pack a purchased store item is (1 or 2), or 0 for any other item.
  static int GemPackOfItem(int itemNo);
  // Gems a pack holds (0 for no pack).
  static int GemsOfPack(int item_no);
  void SuccessfullCoinCallBack();

  engine::Routine ShowAd(std::string at, float xval, float yval);
  engine::Routine AnimateLoading();

  // The shown locomotive for a stored number: outside the table it is locomotive 1.
  int ClampTrain(int no) const;
  void RefreshBalances();

 private:
  void Click();
  void OpenPage(const std::string& name);
  void ToggleExitPage();
};

}  // namespace game
