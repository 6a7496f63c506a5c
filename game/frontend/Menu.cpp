/*
 * Runs the menu scene as a small state machine whose state is the string currentPage. A button
 * closes its page at once and opens the next by a delayed call, and the opening method usually
 * sets currentPage; OnBack reads it, with lastPage, to find the way back. Locomotive changes end
 * in CheckTrainsLock, which redraws that page from the stored unlocks. Rewarded videos share one
 * callback, so rewardType and watchCount carry the purpose and progress of a request between
 * calls. Choosing an unlocked level leads to the locomotive page, and choosing a locomotive there
 * starts LoadGame.
 */
#include "game/frontend/Menu.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/os/OS.h"
#include "engine/store/Prefs.h"
#include "game/frontend/DailyReward.h"
#include "game/frontend/LevelButton.h"
#include "game/frontend/MusicOnOff.h"
#include "game/frontend/Services.h"
#include "game/state/GameData.h"
#include "packages/tween/Tween.h"

using namespace engine;

namespace game {

Ref<Menu> Menu::instance;
int Menu::countSBig = 0;

namespace {

// A page element slides to a local x, y (its resting place is 0, 0).
void Move(Object* o, float x, float y, float seconds, const char* ease) {
  if (!o) return;
  // The element's own z goes into the target and only x and y are animated, so a slide never
  // changes its depth.
  tween::Tween::MoveLocal(o, {x, y, o->LocalPosition().z}, seconds).Axes(tween::XY).Ease(ease);
}

// A page element grows or shrinks at a fixed pace.
void ScaleTo(Object* o, float x, float y, float speed) {
  if (!o) return;
  tween::Tween::Scale(o, {x, y, o->LocalScale().z}, tween::Speed{speed})
      .Axes(tween::XY)
      .Ease(tween::Ease::Linear);
}

void SetActive(const Ref<Object>& o, bool on) {
  if (o) o->SetActive(on);
}

}  // namespace

int Menu::ShownTrain(int stored) { return stored >= 1 && stored <= kLastTrain ? stored : 1; }

void Menu::Awake() {
  currentTrain = ShownTrain(GameData::GetCurrentTrainNo());
  AudioListener::SetVolume(1);
  CheckBgMusic();
  MusicOnOff::onMusicChecked.AddListener(this, &Menu::CheckBgMusic);
  // Level buttons reach the menu through this reference, so it has to be set before a tap can
  // count.
  instance = this;
  HideBanner();
  // The daily reward pays coins behind the menu's back; the label follows.
  DailyReward::onCoinsChanged.AddListener(this, &Menu::RefreshCoins);
}

void Menu::Start() {
  SetActive(valid, true);
  if (services::ShowRewardedVideo()) {
    SetActive(invalid, true);
    SetActive(valid, false);
  }
  if (GameData::IsFrom() == "Com") {
    Move(backBtn.Get(), 0, 0, 0.85f, "easeInOutBounce");
    // The mark is used up here, so the next opening of the menu starts on the main page unless it
    // is set again.
    GameData::SetIsFrom("");
    TweenTrainSelection();
  } else {
    TweenMenu();
  }
  RefreshCoins();
  // The count is static and outlives the scene. The first opening finds 0 and calls ShowCBigAds,
  // the second to fourth find 1 to 3 and call ShowAd, and from the fifth on it is ShowCBigAds
  // again.
  if (countSBig >= 1 && countSBig <= 3) StartCoroutine(ShowAd("menu", 0, 0.45f));
  else services::ShowCBigAds();
  ++countSBig;
}

void Menu::Update() {
  if (Input::GetKeyDown(KeyCode::Escape)) OnBack();
}

void Menu::CheckBgMusic() {
  // Only the exact text "Off" silences the music; any other stored value plays it at full volume.
  if (auto* music = GetComponent<AudioSource>()) music->SetVolume(Prefs::GetString("Music") != "Off" ? 1.0f : 0.0f);
}

bool Menu::isClickable() {
  double now = Time::Now();
  // Refused clicks leave clickTime alone, so tapping on does not prolong the wait. Keep the gap
  // longer than the 0.25 and 0.35 second opening delays: until a delayed opening runs, currentPage
  // may still name the page being closed, and OnBack would act on it.
  if (!(now > clickTime + kClickGap)) return false;
  if (Prefs::GetString("Sound") != "Off") {
    if (Object* click = Engine::Current().LoadResource("Click")) Instantiate(click);
  }
  clickTime = now;
  return true;
}

// The name is taken by value because the routine reads it again after the wait, when the caller's
// temporary string is gone.
Routine Menu::ShowAd(std::string at, float xval, float yval) {
  co_await WaitForSeconds(Engine::Current().Rng().Range(xval, yval));
  services::ShowAdAt(at, xval, yval);
}

// ---- buttons ----

void Menu::OnPlay() {
  if (!isClickable()) return;
  DeTweenMenu();
  Invoke("TweenLevelSelection", 0.35f);
}

void Menu::OnSettingsClick() {
  if (!isClickable()) return;
  DeTweenMenu();
  Invoke("TweenSettings", 0.35f);
}

void Menu::OnShop() {
  if (!isClickable()) return;
  // Saved before currentPage is overwritten, since both the closing below and OnBack need to know
  // where the store was opened from. Unlike other pages, the store is named here and not in its
  // opening method.
  lastPage = currentPage;
  currentPage = "Store";
  Invoke("TweenStore", 0.25f);
  if (lastPage == "TrainSelection") DeTweenTrainSelection();
  if (lastPage == "LevelSelection") DeTweenLevelSelection();
}

void Menu::OnShopByPopUp() {
  // The pop-up asking for more coins goes away with the store opening behind it.
  HidePopUp(page_needCoins.Get());
  OnShop();
}

void Menu::OnBack() {
  if (!isClickable()) return;
  if (currentPage == "Menu") {
    OpenExitPage();
  } else if (currentPage == "Settings") {
    DeTweenSettings();
    Invoke("TweenMenu", 0.25f);
  } else if (currentPage == "LevelSelection") {
    DeTweenLevelSelection();
    Invoke("TweenMenu", 0.25f);
  } else if (currentPage == "Store") {
    DeTweenStore();
    // The two selection pages come back after the usual delay; from anywhere else the main page
    // returns at once.
    if (lastPage == "TrainSelection") Invoke("TweenTrainSelection", 0.25f);
    else if (lastPage == "LevelSelection") Invoke("TweenLevelSelection", 0.25f);
    else TweenMenu();
  } else if (currentPage == "TrainSelection") {
    DeTweenTrainSelection();
    Invoke("TweenLevelSelection", 0.25f);
  } else if (currentPage == "Exit") {
    CloseExitPage();
    // The exit page opens only from the main page, whose elements stayed in place behind it, so
    // restoring the name is enough and no opening animation is needed.
    currentPage = "Menu";
  }
}

void Menu::ShowPopUp(Object* obj) {
  if (obj) obj->SetActive(true);
  SetActive(fadeObj_Popups, true);
  services::ShowExitPage();
}

void Menu::HidePopUp(Object* obj) {
  // An unlock may have happened while the pop-up was up, so the price and buttons are redrawn as
  // it closes.
  if (currentPage == "TrainSelection") CheckTrainsLock();
  if (obj) obj->SetActive(false);
  SetActive(fadeObj_Popups, false);
  services::HideAll();
}

void Menu::OpenExitPage() {
  currentPage = "Exit";
  ShowPopUp(page_exit.Get());
  services::ShowExitPage();
}

void Menu::CloseExitPage() {
  HidePopUp(page_exit.Get());
  services::HideAll();
}

void Menu::OnExitGame() { Engine::Current().Quit(); }
void Menu::OnRate() { services::OnRate(); }
void Menu::OnMoreGames() { services::ShowMoreGame(); }
void Menu::MoreGames() { services::ShowMoreGame(); }
void Menu::ShowBanner() { services::ShowBanner(); }
void Menu::HideBanner() { services::HideBanner(); }

// ---- pages ----

void Menu::TweenMenu() {
  currentPage = "Menu";
  ScaleTo(title_Menu.Get(), 1, 1, 5);
  Move(bottomT.Get(), 0, 0, 0.85f, "easeInOutBounce");
  Move(playBtn.Get(), 0, 0, 0.85f, "easeInOutBounce");
  Move(backBtn.Get(), 0, 256, 0.25f, "easeInOutBounce");
  Move(plusBtn.Get(), 0, 256, 0.25f, "easeInOutBounce");
}

void Menu::DeTweenMenu() {
  // Only the width shrinks to 0; the height stays at 1, so the title folds sideways.
  ScaleTo(title_Menu.Get(), 0, 1, 5);
  Move(bottomT.Get(), -456, -456, 0.25f, "easeInOutBounce");
  Move(playBtn.Get(), 500, -500, 0.25f, "easeInOutBounce");
}

void Menu::TweenSettings() {
  currentPage = "Settings";
  Move(backBtn.Get(), 0, 0, 0.85f, "easeInOutBounce");
  ScaleTo(settingsObj.Get(), 1, 1, 5);
}

void Menu::DeTweenSettings() { ScaleTo(settingsObj.Get(), 0, 0, 10); }

void Menu::TweenLevelSelection() {
  StartCoroutine(ShowAd("levelSel", 1.45f, 1.65f));
  currentPage = "LevelSelection";
  Move(backBtn.Get(), 0, 0, 0.85f, "easeInOutBounce");
  if (Object* p = panel_LS.Get())
    tween::Tween::MoveLocal(p, {0, 0, p->LocalPosition().z}, 0.35f)
        .Axes(tween::XY)
        .Ease("easeInOutSine")
        .OnComplete(gameObject, "AdjustContentLS");
  Move(plusBtn.Get(), 0, 0, 0.85f, "easeInOutBounce");
}

void Menu::DeTweenLevelSelection() { Move(panel_LS.Get(), 1024, 0, 0.25f, "easeInOutBounce"); }

void Menu::TweenTrainSelection() {
  StartCoroutine(ShowAd("upgrade", 1.45f, 1.65f));
  currentPage = "TrainSelection";
  Move(plusBtn.Get(), 0, 0, 0.85f, "easeInOutBounce");
  Move(featurePanel_TS.Get(), 0, 0, 0.65f, "easeInOutSine");
  Move(leftFPanelT_TS.Get(), 0, 0, 0.85f, "easeInOutSine");
  Move(playT_Ts.Get(), 0, 0, 0.35f, "easeInOutSine");
  ScaleTo(nextTrain_TS.Get(), 1, 1, 5);
  ScaleTo(preTrain_TS.Get(), 1, 1, 5);
  CheckTrainsLock();
}

void Menu::DeTweenTrainSelection() {
  if (Object* cam = camObj.Get(); cam && defualtPoint)
    tween::Tween::MoveLocal(cam, defualtPoint->Position(), 0.35f).Ease("easeInOutSine");
  Move(featurePanel_TS.Get(), -500, 0, 0.25f, "easeInOutSine");
  Move(leftFPanelT_TS.Get(), -256, 0, 0.35f, "easeInOutSine");
  Move(playT_Ts.Get(), 0, -256, 0.25f, "easeInOutSine");
  ScaleTo(nextTrain_TS.Get(), 0, 0, 10);
  ScaleTo(preTrain_TS.Get(), 0, 0, 10);
}

void Menu::TweenStore() {
  StartCoroutine(ShowAd("store", 1.45f, 1.65f));
  Move(backBtn.Get(), 0, 0, 0.85f, "easeInOutBounce");
  ScaleTo(panelT_Store.Get(), 1, 1, 10);
}

void Menu::DeTweenStore() { ScaleTo(panelT_Store.Get(), 0, 0, 10); }

// ---- locomotives ----

void Menu::CheckTrainsLock() {
  // Brings the number into 1 to 5 before it indexes the tables below, which are read without a
  // bounds check. Each of them must keep an entry at index 5.
  int n = ShownTrain(currentTrain);
  currentTrain = n;
  if (trainspeedTxt) trainspeedTxt->text = ": " + std::to_string(train_Speed[n]);
  if (trainGuageTxt) trainGuageTxt->text = ": " + std::to_string(train_Guage[n]);
  if (trainHandlingTxt) trainHandlingTxt->text = ": " + train_handling[n];
  DisableAllKarts();
  // The kart and camera lists are checked for length, so a shorter list leaves the view without
  // that kart or camera move instead of reading past its end. Entry 0 is never used, as n starts
  // at 1.
  if (n < static_cast<int>(karts.size())) SetActive(karts[n], true);
  if (Object* cam = camObj.Get(); cam && n < static_cast<int>(trainPoints.size()) && trainPoints[n])
    tween::Tween::MoveLocal(cam, trainPoints[n]->Position(), 0.35f).Ease("easeInOutSine");
  if (GameData::IsTrainUnlock(n)) {
    SetActive(train_LockButton, false);
    SetActive(train_UnlockBtn, true);
    SetActive(signInGoogle, false);
    SetActive(watchToUnlockTrain, false);
  } else {
    if (trainPriceTxt) trainPriceTxt->text = std::to_string(prices_train[n]);
    SetActive(train_LockButton, true);
    SetActive(train_UnlockBtn, false);
    SetActive(signInGoogle, false);
    SetActive(watchToUnlockTrain, true);
    // The same n + 1 that OnCallBackVideo counts to: locomotive 3 asks for four videos. Change
    // both together.
    if (nTypes) nTypes->text = "Watch " + std::to_string(n + 1) + "X Times";
  }
  // The arrow that would lead past either end shrinks to nothing: the left one at locomotive 1,
  // the right one at 5.
  float pre = n != 1 ? 1.0f : 0.0f, next = n != kLastTrain ? 1.0f : 0.0f;
  ScaleTo(preTrain_TS.Get(), pre, pre, 10);
  ScaleTo(nextTrain_TS.Get(), next, next, 10);
}

void Menu::OnNextTrain() {
  if (!isClickable()) return;
  // The last step allowed is from 4 to 5, so this bound has to follow kLastTrain if the table
  // grows.
  if (currentTrain <= 4) {
    ++currentTrain;
    CheckTrainsLock();
  }
}

void Menu::OnPreTrain() {
  if (!isClickable()) return;
  if (currentTrain > 1) {
    --currentTrain;
    CheckTrainsLock();
  }
}

void Menu::OnTrainBuy() {
  if (!isClickable()) return;
  int n = currentTrain;
  int balance = GameData::GetCoins();
  // An exact balance is enough: at a price of 3000, 3000 coins buy and leave 0, while 2999 open
  // the pop-up and change nothing.
  if (balance < prices_train[n]) {
    ShowPopUp(page_needCoins.Get());
    return;
  }
  GameData::SetCoins(balance - prices_train[n]);
  GameData::UnlockTrain(n);
  ShowPopUp(page_successUnlockTrain.Get());
  // Must come after UnlockTrain, because it reads the stored unlock to choose between the price
  // and the play button.
  CheckTrainsLock();
  RefreshCoins();
}

void Menu::OnWatchToUnlock() {
  rewardType = "Train";
  ShowReward();
}

void Menu::OnTrainSelect() {
  if (!isClickable()) return;
  DeTweenTrainSelection();
  GameData::SetTrainSpeed(currentTrain, train_Speed[currentTrain]);
  GameData::SetCurrentTrainNo(currentTrain);
  StartCoroutine(LoadGame());
}

void Menu::DisableAllKarts() {
  for (auto& k : karts) SetActive(k, false);
}

// ---- levels ----

void Menu::OnLevelClick(int levelNo) {
  if (!isClickable()) return;
  // Remembered even for a locked level, because the video reward offered from the pop-up unlocks
  // this number.
  currentLevelClick = levelNo;
  GameData::SetLevel(levelNo);
  if (!GameData::IsLevelUnLock(levelNo)) {
    ShowPopUp(page_levelislock.Get());
    return;
  }
  DeTweenLevelSelection();
  Invoke("TweenTrainSelection", 0.25f);
}

void Menu::OnWatchToUnlockLevel() {
  rewardType = "Level";
  ShowReward();
}

// ---- rewarded videos ----

void Menu::ShowReward() { services::GiveRewardsByVideo(); }

void Menu::OnWatchToGetCoins() {
  rewardType = "Coins";
  ShowReward();
}
void Menu::WatchToGet1000() {
  rewardType = "Coins1000";
  ShowReward();
}
void Menu::ContinousWatch3Time() {
  rewardType = "Coins3X";
  // A new series starts from none, so videos counted for an earlier offer do not shorten it.
  watchCount = 0;
  ShowReward();
}
void Menu::ContinousWatch5Time() {
  rewardType = "Coins5X";
  watchCount = 0;
  ShowReward();
}

void Menu::CoinReward(int amount) {
  GameData::SetCoins(GameData::GetCoins() + amount);
  ShowPopUp(page_successGetCoins.Get());
  RefreshCoins();
}

void Menu::OnCallBackVideo() {
  if (rewardType == "Level") {
    // Hide before show: both pop-ups share one fade object, and the reverse order would leave the
    // success page without it.
    HidePopUp(page_levelislock.Get());
    ShowPopUp(page_successUnlockLevel.Get());
    GameData::UnLockLevel(currentLevelClick);
    for (LevelButton* b : FindObjectsOfType<LevelButton>(true)) b->CheckLocks();
  } else if (rewardType == "Coins") {
    CoinReward(500);
  } else if (rewardType == "Coins1000") {
    CoinReward(1000);
  } else if (rewardType == "Coins3X" || rewardType == "Coins5X") {
    int need = rewardType == "Coins3X" ? 3 : 5;
    // For "Coins3X" the first two videos each ask for another and return with the count kept; the
    // third pays 1500. "Coins5X" pays 4000 on the fifth.
    if (++watchCount < need) {
      ShowReward();
      return;
    }
    watchCount = 0;
    CoinReward(need == 3 ? 1500 : 4000);
  } else if (rewardType == "Train") {
    int n = currentTrain;
    // Locomotive 2 needs three videos: counts 1 and 2 ask for the next, and 3 unlocks it.
    if (++watchCount < n + 1) {
      ShowReward();
      return;
    }
    watchCount = 0;
    ShowPopUp(page_successUnlockTrain.Get());
    GameData::UnlockTrain(n);
    CheckTrainsLock();
    RefreshCoins();
  }
}

// ---- purchases ----

void Menu::PurchaseItem(int i) {
  // The editor has no store: the grant is tried out at once.
  if (IsEditor()) {
    OnCallBackPurchasedItem(i);
    return;
  }
  services::BuyItem(i);
}

void Menu::OnCallBackPurchasedItem(int itemNo) {
  if (itemNo == kItemAllLevels) {
    // The bound is included, so levels 0 to 24 are unlocked. The buttons read the stored state
    // only in CheckLocks, hence the loop after it.
    for (int n = 0; n <= kLastLevelUnlocked; ++n) GameData::UnLockLevel(n);
    for (LevelButton* b : FindObjectsOfType<LevelButton>(true)) b->CheckLocks();
    services::ToastMessage("Successfully Unlock all Levels, Thanks you!");
    if (successfullyUnlockLevel) successfullyUnlockLevel->gameObject->SetActive(true);
  } else if (itemNo == kItemAllTrains) {
    // Unlocks numbers 0 to 9, beyond the five locomotives the page can show.
    for (int n = 0; n <= kLastTrainUnlocked; ++n) GameData::UnlockTrain(n);
    CheckTrainsLock();
    DisableAllKarts();
    // The refresh swings the camera to the locomotive and brings its arrows in; bought from any
    // other page (the store, usually) they go straight back where that page keeps them.
    if (currentPage != "TrainSelection") DeTweenTrainSelection();
    services::ToastMessage("Successfully Unlock all Coasters, Thanks you!");
    if (successfullyUnlockCoaster) successfullyUnlockCoaster->gameObject->SetActive(true);
  }
  // The no-ads item is recorded by the services layer itself; other numbers grant nothing here.
}

// ---- social page ----

void Menu::OnFbLike() {
  // A page that did not open is no visit: nothing is left pending for a later return to pay.
  std::string url = services::SocialPageUrl();
  if (url.empty()) {
    Log("MENU: [social page] no address set; nothing opened");
    return;
  }
  if (!OpenURL(url)) return;
  // Real seconds: the visit is measured on the clock the player lives by, whatever the game's
  // time scale does meanwhile.
  startTimeNativeIn = static_cast<float>(Time::Unscaled());
  isFacebookLikeIn = true;
}

void Menu::OnApplicationFocus(bool focus) {
  if (!focus || !isFacebookLikeIn) return;
  // Exactly 8 seconds away pays and 7.9 does not. The pending flag is cleared in both cases, so
  // one visit is judged once, at the first return.
  if (static_cast<float>(Time::Unscaled()) - startTimeNativeIn >= kSocialVisitSeconds) {
    GameData::SetCoins(GameData::GetCoins() + kSocialVisitCoins);
    ShowPopUp(page_successGetCoins.Get());
    RefreshCoins();
  }
  isFacebookLikeIn = false;
}

void Menu::RefreshCoins() {
  if (coins) coins->text = std::to_string(GameData::GetCoins());
}

// ---- loading ----

Routine Menu::LoadGame() {
  ShowBanner();
  SetActive(loadingObj, true);
  co_await WaitForSeconds(0.2);
  StartCoroutine(ShowAd("loading", 0, 0));
  if (loadingText) StartCoroutine(AnimateTextLoading());
  if (loadingImage) {
    // Only the fill is awaited. The text animation loops without end, so waiting for it would keep
    // the level from loading. With no image set, just the two short pauses remain.
    RoutineHandle fill = StartCoroutine(FillTheLoadingImage());
    co_await WaitForRoutine{fill};
  }
  // This volume is global and stays at 0 past the scene change; Awake sets it back to 1 when the
  // menu opens again.
  AudioListener::SetVolume(0);
  co_await WaitForSeconds(0.2);
  Engine::Current().LoadScene("InGame");
}

Routine Menu::AnimateTextLoading() {
  const std::string dots = ".....";
  for (;;) {
    for (int i = 0; i < 5; ++i) {
      co_await WaitForSeconds(0.1);
      // Shows zero to four dots in turn; i stops at 4, so the full string of five never appears.
      if (loadingText) loadingText->text = dots.substr(0, static_cast<size_t>(i));
    }
  }
}

Routine Menu::FillTheLoadingImage() {
  if (loadingImage) loadingImage->SetFillAmount(0);
  // A timed bar, not a measure of loading: 100 steps of 0.03 seconds take about 3 seconds and end
  // at 0.99, and the scene is requested only afterwards.
  for (int i = 0; i < 100; ++i) {
    if (loadingImage) loadingImage->SetFillAmount(i / 100.0f);
    co_await WaitForSeconds(0.03);
  }
}

}  // namespace game
