/*
 * Runs the menu scene from page to page until a level is loaded. Navigation handlers close the
 * open page with its DeTween method and schedule the next Tween method by name half a second
 * later, so the exit can play before the entry; the names given to Invoke are listed in
 * LR_METHODS. Tween methods report to OpenPage, and the page names it keeps tell the settings and
 * store pages where to return. CheckTrain redraws the locomotive held in currentTrainNo, while
 * GameData keeps balances, unlocks, level and mode. AnimateLoading finally hands the chosen
 * locomotive to GameData and loads the level scene.
 */
#include "game/frontend/PagesController.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/frontend/LevelLocker.h"
#include "game/frontend/Menu.h"
#include "game/frontend/Services.h"
#include "game/state/GameData.h"

using namespace engine;

namespace game {

// Position in the cycle of three menu ads, 0 to 2. Being static, it carries on where it was when
// the menu scene is loaded again.
int PagesController::adsCount = 0;
Ref<PagesController> PagesController::instance;

namespace {

// Top speeds of the locomotives this page sells beyond the classic menu's five; the level's
// speedometer range comes from them.
constexpr std::array<int, 9> kTopSpeed = {0, 140, 180, 200, 220, 240, 250, 260, 280};
// The eighth locomotive has no message of its own in the table.
constexpr const char* kLastTrainMessage = "Congratulation you have unlock Lantern King Train";

void SetActive(const Ref<Object>& o, bool on) {
  if (o) o->SetActive(on);
}

}  // namespace

// Slot 0 is not a locomotive, so the valid numbers are 1 to size - 1: with nine entries 8 stays 8,
// while 0 and 9 become 1. The answer is 1 even for an empty table, so callers still check it
// against the size before indexing.
int PagesController::ClampTrain(int no) const {
  int last = static_cast<int>(trains.size()) - 1;
  return no >= 1 && no <= last ? no : 1;
}

void PagesController::Click() {
  if (!clickObj) return;
  Camera* cam = Camera::Main();
  Object* copy = Instantiate(clickObj.Get());
  if (copy && cam) copy->SetPosition(cam->gameObject->Position());
}

void PagesController::Awake() { instance = this; }

// The page opens before the stored locomotive is read, so TweenTrainSelection first shows the
// default number. The CheckTrain at the end replaces it with the stored one, and needs currentPage
// already set because the title is shown on the "Train" page only.
void PagesController::Start() {
  HideBanner();
  if (GameData::IsFrom() == "Com") {
    TweenTrainSelection();
    if (camera) camera->SetBool("In", true);
  } else {
    TweenMenu();
  }
  // Overwrites the origin, so it has to come after the "Com" test above.
  GameData::SetIsFrom("Menu");
  RefreshBalances();
  int stored = GameData::GetCurrentTrainNo();
  currentTrainNo = ClampTrain(stored == 0 ? 1 : stored);
  CheckTrain(currentTrainNo);
}

void PagesController::Update() {
  if (Input::GetKeyDown(KeyCode::Escape)) ToggleExitPage();
}

void PagesController::ToggleExitPage() {
  if (!exitPage) return;
  if (exitPage->ActiveSelf()) {
    services::HideAll();
    exitPage->SetActive(false);
  } else {
    services::ShowExitPage();
    exitPage->SetActive(true);
  }
}

// The labels are not refreshed per frame: whatever changes a balance has to call this afterwards.
void PagesController::RefreshBalances() {
  if (gemsTxt) gemsTxt->text = std::to_string(GameData::GetTotalGems());
  if (dollarTxt) dollarTxt->text = std::to_string(GameData::GetTotalDollar());
}

// Waits a random time between xval and yval seconds, then asks for the placement. The name is
// taken by value because the routine outlives the call that started it.
Routine PagesController::ShowAd(std::string at, float xval, float yval) {
  co_await WaitForSeconds(Engine::Current().Rng().Range(xval, yval));
  services::ShowAd(at);
}

// ---- buttons ----

void PagesController::OnPlayBtn() {
  Click();
  DeTweenMenu();
  Invoke("TweenLevelSelection", 0.5f);
}

void PagesController::OnLevelSelectionBack() {
  Click();
  DeTweenLevelSelection();
  Invoke("TweenMenu", 0.5f);
}

void PagesController::OnTrainSelectionBack() {
  Click();
  DeTweenTrainSelection();
  // The camera starts back at once, while the level page waits for the exit to play.
  if (camera) camera->SetBool("In", false);
  Invoke("TweenLevelSelection", 0.5f);
}

void PagesController::OnSettingClick() {
  Click();
  // DeTween methods leave currentPage alone. It still names the page being left until TweenSetting
  // runs, and OpenPage then moves that name to previousPage for the way back.
  if (currentPage == "Sel") DeTweenLevelSelection();
  else if (currentPage == "Train") DeTweenTrainSelection();
  else return;
  Invoke("TweenSetting", 0.5f);
}

void PagesController::OnSettingBack() {
  Click();
  std::string open;
  // The return page is looked up before anything closes, so with no known origin the settings stay
  // open. Coming from "Sel", previousPage is "Sel" and currentPage "Set"; after the return the two
  // have changed places.
  if (previousPage == "Sel") open = "TweenLevelSelection";
  else if (previousPage == "Train") open = "TweenTrainSelection";
  else return;
  DeTweenSetting();
  Invoke(open, 0.5f);
}

void PagesController::OnStoreClick() {
  Click();
  // Also reached from OnBuyTrain and OnUnlockLevelByGems when the balance is too small, so the
  // store's back button leads to the page where the player ran short.
  if (currentPage == "Sel") DeTweenLevelSelection();
  else if (currentPage == "Train") DeTweenTrainSelection();
  else return;
  Invoke("TweenStore", 0.5f);
}

void PagesController::OnStoreBack() {
  Click();
  std::string open;
  if (previousPage == "Sel") open = "TweenLevelSelection";
  else if (previousPage == "Train") open = "TweenTrainSelection";
  else return;
  DeTweenStore();
  Invoke(open, 0.5f);
}

void PagesController::OnPlayGame() {
  // The loading page goes up first; the scene change comes at the end of the routine, after its
  // dots have run.
  SetActive(loadingPage, true);
  StartCoroutine(AnimateLoading());
  Click();
}

// Goes straight to the ghost scene without AnimateLoading, so no locomotive choice is stored on
// this path.
void PagesController::OnPlayModeZero() {
  GameData::SetMode(0);
  Engine::Current().LoadScene("TutorialGhost");
}

void PagesController::OnExitPage() { ToggleExitPage(); }
void PagesController::OnQuit() { Engine::Current().Quit(); }

void PagesController::OnMessageUnlockPanelClose() {
  if (messageUnlockPanel) messageUnlockPanel->gameObject->SetActive(false);
  services::HideAll();
}

void PagesController::OnMoreGame() { services::ShowMoreGame(); }
void PagesController::OnShare() { services::PostMsg(); }
void PagesController::ShowBanner() { services::ShowBanner(); }
void PagesController::HideBanner() { services::HideBanner(); }
void PagesController::ShowCBannerAds() {}

void PagesController::ShowCBigAds() {
  if (Object* ads = FindObject("AdController")) ads->SendMessage("ShowCBigAds", false);
}

void PagesController::ChooseRandomAds() {
  int pick = Engine::Current().Rng().Range(0, 3);
  // The ad's random wait ends at 0.45 seconds at the latest, which is also the banner's delay.
  StartCoroutine(ShowAd(pick == 2 ? "gamewin" : "levelcom", 0, 0.45f));
  Invoke("ShowBanner", 0.45f);
}

// ---- pages ----

void PagesController::OpenPage(const std::string& name) {
  // Saved before the overwrite. This is a single step of history, not a stack: opening a third
  // page forgets the first.
  previousPage = currentPage;
  currentPage = name;
}

void PagesController::ShowAdVanceKeldoAds() {
  // Of three consecutive menu openings, the one at count 0 asks for the big ad and those at 1 and
  // 2 for the delayed "Menu" placement; the count then wraps to 0.
  if (adsCount == 0) ShowCBigAds();
  else StartCoroutine(ShowAd("Menu", 0.45f, 0.55f));
  if (++adsCount > 2) adsCount = 0;
}

void PagesController::TweenMenu() {
  OpenPage("Menu");
  ShowAdVanceKeldoAds();
  title.SetIn(true);
  playbtn.SetIn(true);
}

void PagesController::DeTweenMenu() {
  title.SetIn(false);
  playbtn.SetIn(false);
}

void PagesController::TweenLevelSelection() {
  OpenPage("Sel");
  for (const MyButton* b : {&levelselPanle, &homeLSBtn, &leadLSBtn, &achLSBtn, &storeLSBtn, &settLSBtn, &moreLSBtn})
    b->SetIn(true);
  StartCoroutine(ShowAd("levelsel", 0.9f, 1.3f));
}

void PagesController::DeTweenLevelSelection() {
  for (const MyButton* b : {&levelselPanle, &homeLSBtn, &leadLSBtn, &achLSBtn, &storeLSBtn, &settLSBtn, &moreLSBtn})
    b->SetIn(false);
}

void PagesController::TweenTrainSelection() {
  StartCoroutine(ShowAd("gamewin", 0.45f, 0.55f));
  OpenPage("Train");
  for (const MyButton* b : {&traintitle, &backTrain, &backTRBtn, &moreetRBtn, &storeTRBtn, &settTRBtn,
                            &buyBottom, &currencyObj, &playButtonAnimation})
    b->SetIn(true);
  for (const MyButton* b : {&backTRBtn, &settTRBtn, &storeTRBtn}) b->SetTaps(true);
  for (auto& t : trainTitles)
    if (t)
      if (auto* a = t->GetComponent<Animator>()) a->SetBool("In", true);
  nextTrain.SetIn(true);
  // Has to follow OpenPage("Train"), since CheckTrain leaves the title hidden on other pages.
  CheckTrain(currentTrainNo);
}

void PagesController::DeTweenTrainSelection() {
  for (auto& t : trainTitles)
    if (t)
      if (auto* a = t->GetComponent<Animator>()) a->SetBool("In", false);
  traintitle.SetIn(false);
  // These three stop taking taps as the exit begins, so a second press cannot start another page
  // change from them; TweenTrainSelection turns them on again.
  for (const MyButton* b : {&backTRBtn, &settTRBtn, &storeTRBtn}) b->SetTaps(false);
  for (const MyButton* b : {&backTRBtn, &moreetRBtn, &storeTRBtn, &settTRBtn, &buyBottom, &currencyObj,
                            &playButtonAnimation, &nextTrain, &backTrain})
    b->SetIn(false);
}

void PagesController::TweenSetting() {
  OpenPage("Set");
  backSetBtn.SetTaps(true);
  for (const MyButton* b : {&panelSet, &backSetBtn, &soundSetBtn, &moreSetBtn}) b->SetIn(true);
}

void PagesController::DeTweenSetting() {
  backSetBtn.SetTaps(false);
  for (const MyButton* b : {&panelSet, &backSetBtn, &soundSetBtn, &moreSetBtn}) b->SetIn(false);
}

void PagesController::TweenStore() {
  OpenPage("Store");
  backStoreBtn.SetTaps(true);
  // currencyObj is shared with the locomotive page: leaving that page sends it out, and this
  // brings it back in for the store.
  for (const MyButton* b : {&titleStore, &stepStoreTitle, &storeMiddlePanel, &backStoreBtn, &currencyObj})
    b->SetIn(true);
}

void PagesController::DeTweenStore() {
  storeMiddlePanel.SetIn(false);
  backStoreBtn.SetTaps(false);
  for (const MyButton* b : {&titleStore, &stepStoreTitle, &backStoreBtn, &currencyObj}) b->SetIn(false);
}

// Takes no argument so that OnLevelSelect can schedule it by name.
void PagesController::TweenCameraToSelection() {
  if (camera) camera->SetBool("In", true);
}

void PagesController::TweenCameraToPages() {
  if (camera) camera->SetBool("In", false);
}

// ---- locomotives ----

void PagesController::CheckTrain(int val) {
  // Hides every entry of the three lists, then shows the one slot with this number. The lists
  // share their numbering but may differ in length, so each is checked against its own size.
  val = ClampTrain(val);
  for (auto* list : {&trains, &wheels, &trainTitles})
    for (auto& o : *list) SetActive(o, false);
  if (val < static_cast<int>(trains.size())) SetActive(trains[val], true);
  if (val < static_cast<int>(wheels.size())) SetActive(wheels[val], true);
  if (currentPage == "Train" && val < static_cast<int>(trainTitles.size())) SetActive(trainTitles[val], true);
  CheckPrices(val);
  if (val < static_cast<int>(trainTitles.size()) && trainTitles[val])
    if (auto* a = trainTitles[val]->GetComponent<Animator>()) a->SetBool("In", true);
}

void PagesController::CheckPrices(int no) {
  // A number outside the price table counts as free. With the default prices locomotive 1 costs 0
  // and shows the play button, while locomotive 2 shows 2000 and the buy content until it is
  // unlocked.
  int price = no >= 0 && no < static_cast<int>(trainprices.size()) ? trainprices[no] : 0;
  if (GameData::IsTrainUnlock(no) || price == 0) {
    SetActive(buyContent.transform, false);
    SetActive(playTrainButton.transform, true);
  } else {
    SetActive(playTrainButton.transform, false);
    SetActive(buyContent.transform, true);
    if (trainPriceTxt) trainPriceTxt->text = std::to_string(price);
  }
}

void PagesController::OnNextTrain() {
  Click();
  // Stops at the last entry instead of wrapping: with nine entries 7 moves to 8, and 8 stays.
  if (currentTrainNo < static_cast<int>(trains.size()) - 1) CheckTrain(++currentTrainNo);
}

void PagesController::OnPreviousTrain() {
  Click();
  // Stops at 1, because slot 0 is not a locomotive.
  if (currentTrainNo > 1) CheckTrain(--currentTrainNo);
}

void PagesController::OnBuyTrain() {
  Click();
  int n = currentTrainNo;
  int price = n >= 0 && n < static_cast<int>(trainprices.size()) ? trainprices[n] : 0;
  int balance = GameData::GetTotalDollar();
  // An exact balance is enough. With 5000 dollars locomotive 3 at 4000 leaves 1000; with 3999
  // nothing is taken and the store opens.
  if (balance < price) {
    OnStoreClick();
    return;
  }
  GameData::SetDollar(balance - price);
  GameData::UnlockTrain(n);
  // Runs after the unlock is stored, so that CheckPrices swaps the buy content for the play
  // button.
  CheckTrain(n);
  RefreshBalances();
  TrainUnlockCallBack();
}

void PagesController::TrainUnlockCallBack() {
  if (messageUnlockPanel) {
    // The default table covers numbers 0 to 7, so locomotive 8 takes the separate message.
    bool inTable = currentTrainNo >= 0 && currentTrainNo < static_cast<int>(trainUnlockMsg.size());
    messageUnlockPanel->Show(inTable ? trainUnlockMsg[currentTrainNo] : kLastTrainMessage);
  }
  services::ShowMoreGame();
}

// ---- levels ----

void PagesController::OnLevelSelect(int no) {
  Click();
  // A locked level changes neither the page nor the stored level; it only raises the unlock panel.
  if (!GameData::IsLevelUnLock(no)) {
    SetActive(UnlockLevelMessagePanel, true);
    return;
  }
  DeTweenLevelSelection();
  GameData::SetLevel(no);
  // Same delay as the page below, so the camera swing and the locomotive page start together.
  Invoke("TweenCameraToSelection", 0.5f);
  Invoke("TweenTrainSelection", 0.5f);
  GameData::SetMode(1);
}

void PagesController::OnUnlockLevelByGems() {
  int gems = GameData::GetTotalGems();
  if (gems < kUnlockAllLevelsGems) {
    SetActive(UnlockLevelMessagePanel, false);
    OnStoreClick();
    return;
  }
  // Both ends count: 21 level numbers are unlocked for one payment of 20 gems, so 25 gems leave 5.
  for (int no = 0; no <= 20; ++no) GameData::UnLockLevel(no);
  GameData::SetGems(gems - kUnlockAllLevelsGems);
  RefreshBalances();
  // The lock displays are asked to check again only now, once the unlocks are stored.
  for (LevelLocker* l : FindObjectsOfType<LevelLocker>(true)) l->CheckLock();
  SetActive(UnlockLevelMessagePanel, false);
  if (messageUnlockPanel) messageUnlockPanel->Show("Congratulation you have unlock all levels");
}

void PagesController::OnMessagUnlockClose() {
  Click();
  SetActive(UnlockLevelMessagePanel, false);
  services::ShowExitPage();
}

// ---- store ----

void PagesController::OnNextSet() {
  Click();
  // There are two sets, so the arrows swap along with them and only the one leading to the hidden
  // set stays visible.
  SetActive(nextBtn.transform, false);
  SetActive(preBtn.transform, true);
  SetActive(set2, true);
  SetActive(set1, false);
}

void PagesController::OnPreviousSet() {
  Click();
  SetActive(preBtn.transform, false);
  SetActive(nextBtn.transform, true);
  SetActive(set1, true);
  SetActive(set2, false);
}

void PagesController::TwoHundredCoinsBuy() {
  Click();
  int gems = GameData::GetTotalGems();
  // Below five gems the press does nothing more. With 12 gems and 300 dollars the exchange leaves
  // 7 gems and 500 dollars.
  if (gems < kExchangeGems) return;
  GameData::SetGems(gems - kExchangeGems);
  GameData::SetDollar(GameData::GetTotalDollar() + kExchangeDollars);
  RefreshBalances();
  SuccessfullCoinCallBack();
}

void PagesController::On20GemPack() {
  Click();
  // Only requests the purchase; the gems are added in ItemPurchaseSuccessfully.
  services::BuyItem(kItem20GemPack);
}

void PagesController::On200GemPack() {
  Click();
  services::BuyItem(kItem200GemPack);
}

int PagesController::GemPackOfItem(int itemNo) {
  return itemNo == kItem20GemPack ? 1 : itemNo == kItem200GemPack ? 2 : 0;
}

int PagesController::GemsOfPack(int item_no) { return item_no == 1 ? 20 : item_no == 2 ? 200 : 0; }

// Expects a pack number, not a store item number: item 4 has to go through GemPackOfItem first,
// giving pack 1 and 20 gems. Passing 4 directly finds no pack and adds nothing.
void PagesController::ItemPurchaseSuccessfully(int item_no) {
  int gems = GemsOfPack(item_no);
  if (gems == 0) return;
  GameData::SetGems(GameData::GetTotalGems() + gems);
  RefreshBalances();
}

void PagesController::SuccessfullCoinCallBack() {
  if (messageUnlockPanel) messageUnlockPanel->Show("Awesome!\nYou are RICH now");
  services::ShowExitPage();
}

// ---- loading ----

Routine PagesController::AnimateLoading() {
  co_await WaitForSeconds(0);
  int n = ClampTrain(currentTrainNo);
  // Browsing changes only currentTrainNo; the choice is stored here, when a level is actually
  // started.
  GameData::SetCurrentTrainNo(n);
  // The level's speedometer range comes from the chosen locomotive's stored top speed; without
  // it the level would read the default and show 0 km/h the whole way.
  GameData::SetTrainSpeed(n, kTopSpeed[static_cast<size_t>(n) < kTopSpeed.size() ? n : 1]);
  if (loadingDot) loadingDot->text.clear();
  // Three passes of five dots at 0.2 seconds make about three seconds before the level loads. The
  // waits run even when there is no label to draw on.
  for (int pass = 0; pass < 3; ++pass) {
    if (pass > 0 && loadingDot) loadingDot->text.clear();
    for (int i = 0; i < 5; ++i) {
      if (loadingDot) loadingDot->text += ".";
      co_await WaitForSeconds(0.2);
    }
  }
  Engine::Current().LoadScene("InGame");
}

}  // namespace game
