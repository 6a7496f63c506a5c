/*
 * Shows and hides the layer's own promotion pages, which share one overlay canvas and camera.
 * ZoAdsHandler checks the configuration and the readiness flags, clears what is on screen,
 * activates a page and then turns the overlay on. BigAd2017 downloads its picture in a coroutine
 * and raises canShow once it is in place; SmallAd2017 gets its picture from outside through
 * SetPics. The three find each other as components of one object or through static instances.
 */
#include "sdk/ZoAdsHandler.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/image/Image.h"
#include "engine/net/Web.h"
#include "engine/os/OS.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GUITexture.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "sdk/AdsDataHelper.h"
#include "sdk/ZoAdController.h"
#include "sdk/ZoAds.h"

namespace sdk {

engine::Ref<ZoAdsHandler> ZoAdsHandler::instance;
engine::Ref<SmallAd2017> SmallAd2017::instance;
// Static, so the single click that OnClickAble allows is counted for the whole run and not per
// component.
int32_t BigAd2017::noOfClickDone = 0;

namespace {
AdsDataHelper* Config() { return AdsDataHelper::instance.Get(); }
ZoMoreGameList* Catalogue() { return ZoMoreGameList::instance.Get(); }
}  // namespace

// ---- ZoAdsHandler ----

void ZoAdsHandler::Awake() {
  instance = this;
  _bigAd2017 = gameObject->GetComponent<BigAd2017>();
  _smallAd2017 = gameObject->GetComponent<SmallAd2017>();
  _moreGame2017 = gameObject->GetComponent<ZoMoreGameList>();
}

// References to absent or destroyed objects are skipped, so a page that is not set up in the scene
// does no harm.
void ZoAdsHandler::SetActive(const engine::Ref<engine::Object>& o, bool on) {
  if (engine::Object* obj = o.Get()) obj->SetActive(on);
}

void ZoAdsHandler::OverlayOnNow() {
  if (engine::Canvas* c = canvas_Ads.Get()) c->SetEnabled(true);
  SetActive(camera_Ads, true);
}

// Judged by the canvas alone; the camera is not looked at.
bool ZoAdsHandler::OverlayOn() const {
  engine::Canvas* c = canvas_Ads.Get();
  return c && c->Enabled();
}

void ZoAdsHandler::ShowExitPage() {
  ZoMoreGameList* m = Catalogue();
  AdsDataHelper* h = Config();
  // The page needs its picture ready as well as the remote switch; otherwise the screen is left as
  // it was.
  if (!m || !h || !m->isExitPicReady || !h->exitGame.showAds) return;
  // Has to come before OverlayOnNow, because it also turns off the canvas and camera that the new
  // page needs.
  HideAllToShow();
  SetActive(exitPage, true);
  OverlayOnNow();
  isShowing = true;
}

void ZoAdsHandler::ShowExitPage2() {
  ZoMoreGameList* m = Catalogue();
  AdsDataHelper* h = Config();
  if (!m || !h || !m->isMoreGameReady || !h->exitGame.showAds) return;
  HideAllToShow();
  SetActive(exitpage2, true);
  OverlayOnNow();
  isShowing = true;
}

void ZoAdsHandler::ShowCBigAds() {
  AdsDataHelper* h = Config();
  BigAd2017* big = _bigAd2017.Get();
  if (!h || h->moreGameList.empty() || !h->bigAdGame.showAds || !big || !big->canShow ||
      ZoAdController::IsNoAdsPurchased())
    return;
  HideAllToShow();
  // Called before the page appears, so closeUrl already holds this ad's link when the player can
  // press close.
  big->ShowBigAd();
  SetActive(bigAd, true);
  OverlayOnNow();
  isShowing = true;
}

void ZoAdsHandler::ShowMoreGame() {
  ZoMoreGameList* m = Catalogue();
  AdsDataHelper* h = Config();
  // The first entry's showAds flag decides for the whole list. When the list cannot be shown, the
  // store page opens instead, so the button still leads somewhere.
  if (!m || !h || !m->isMoreGameReady || h->moreGameList.empty() || !h->moreGameList[0].showAds) {
    OpenAppStore();
    return;
  }
  HideAllToShow();
  for (const auto& o : moreGameContent) SetActive(o, true);
  OverlayOnNow();
  isShowing = true;
}

// Unlike the full pages, the small ad does not set isShowing.
void ZoAdsHandler::ShowCBannerAds() {
  SmallAd2017* small = _smallAd2017.Get();
  AdsDataHelper* h = Config();
  if (!small || !small->canShow || !h || !h->showCBanner || ZoAdController::IsNoAdsPurchased()) return;
  HideAllToShow();
  SetActive(smallAd, true);
  OverlayOnNow();
}

// Opens on top of what is already visible: HideAllToShow is not called and no configuration is
// needed.
void ZoAdsHandler::ShowFreeCredit() {
  SetActive(freeCreditPage, true);
  OverlayOnNow();
  isShowing = true;
}

// Clears the screen for another page and leaves isShowing alone, since the caller goes on to show
// something. HideAll is the one for closing.
void ZoAdsHandler::HideAllToShow() {
  HideBanner();
  HideMoreGame();
  for (auto* o : {&smallAd, &bigAd, &exitPage, &exitpage2, &camera_Ads}) SetActive(*o, false);
  if (engine::Canvas* c = canvas_Ads.Get()) c->SetEnabled(false);
}

void ZoAdsHandler::HideAll() {
  CheckZoPlusState();
  HideMoreGame();
  SetActive(smallAd, false);
  if (SmallAd2017* small = _smallAd2017.Get()) small->DeTween();
  for (auto* o : {&bigAd, &exitPage, &camera_Ads}) SetActive(*o, false);
  if (engine::Canvas* c = canvas_Ads.Get()) c->SetEnabled(false);
  SetActive(freeCreditPage, false);
  // Called by name after a quarter of a second, so the string must match the method's name.
  Invoke("ResetIsShowing", 0.25f);
}

void ZoAdsHandler::HideMoreGame() {
  for (const auto& o : moreGameContent) SetActive(o, false);
}

void ZoAdsHandler::HideBanner() {
  if (ZoAdController* c = ZoAdController::instance.Get()) c->HideBanner();
}

void ZoAdsHandler::OpenAppStore() { OpenUrl(ZoAds::moreGameUrlAndroid); }

void ZoAdsHandler::OnShowInfoExitPage() {
  if (exitPageInfoContent.empty()) return;
  engine::Object* first = exitPageInfoContent[0].Get();
  // The first entry decides for all: if it is active, everything is hidden, and if it is hidden or
  // gone, everything is shown, even when the entries were mixed.
  bool to = !(first && first->ActiveSelf());
  SetInfoContentVisibilityTo(to);
}

void ZoAdsHandler::SetInfoContentVisibilityTo(bool val) {
  for (const auto& o : exitPageInfoContent) SetActive(o, val);
}

void ZoAdsHandler::OnCloseBigAd() {
  BigAd2017* big = _bigAd2017.Get();
  // With canclickable set and the counter at 0, closing opens the ad's link and leaves the page
  // up; the next press hides it.
  if (noOfTimeClose == 0 && big && big->canclickable) {
    ++noOfTimeClose;
    OpenUrl(closeUrl);
    return;
  }
  HideAll();
}

void ZoAdsHandler::OpenUrl(const std::string& url) { engine::OpenURL(url); }

void ZoAdsHandler::ChangePositionOfCBanner(const std::string* type) {
  // Only the exact texts "Fail" and "Com" move the small ad; null and other texts leave it in
  // place.
  if (!type || (*type != "Fail" && *type != "Com")) return;
  SmallAd2017* small = _smallAd2017.Get();
  engine::Image* pic = small ? small->adPic.Get() : nullptr;
  if (pic) engine::RectTransform::Of(pic->gameObject)->anchoredPosition = {115, -47};
}

// ---- BigAd2017 ----

void BigAd2017::Initialize() {
  engine::Engine::Current().DontDestroyOnLoad(gameObject);
  // FetchData appends, so without this a second Initialize would hold the entry twice.
  fetchedList.clear();
  FetchData();
}

void BigAd2017::FetchData() {
  maxCount = 1;
  // Without a configuration the list stays empty, the routine downloads nothing and AddImages
  // leaves canShow false.
  if (AdsDataHelper* h = Config()) fetchedList.push_back(ZoMoreGameClass::From(h->bigAdGame));
  _UnInstalledList = fetchedList;
  StartCoroutine(PictureRoutine());
}

void BigAd2017::StarCheckingUnInStallGames() {
  _UnInstalledList = fetchedList;
  StartCoroutine(PictureRoutine());
}

void BigAd2017::CallBackFinishWork() {
  ZoMoreGameList* m = Catalogue();
  _UnInstalledList.clear();
  // Takes over the first game of the catalogue's list in place of the configured one. If that list
  // is empty, the big ad ends up with nothing to show.
  if (m && !m->_UnInstalledList.empty()) _UnInstalledList.push_back(m->_UnInstalledList[0]);
  StartCoroutine(PictureRoutine());
}

engine::Routine BigAd2017::PictureRoutine() {
  std::string base;
  if (ZoAdController* c = ZoAdController::instance.Get()) base = c->imagePathUrl;
  // A copy, because CallBackFinishWork can replace _UnInstalledList while this routine waits for a
  // download.
  std::vector<ZoMoreGameClass> entries = _UnInstalledList;
  moreGamesTextues.assign(entries.size(), {});
  engine::Engine& eng = engine::Engine::Current();
  for (size_t i = 0; i < entries.size(); ++i) {
    engine::Object* tmpl = GuiTextuerHolder.Get();
    engine::Object* copy = tmpl ? eng.Instantiate(tmpl, tmpl->Parent()) : eng.CreateObject("bigAdTexture", gameObject);
    if (!tmpl) copy->SetActive(false);  // a holder keeps the picture; it is not drawn itself
    auto* holder = copy->GetComponent<engine::GUITexture>();
    if (!holder) holder = copy->AddComponent<engine::GUITexture>();
    moreGamesTextues[i] = holder;
    // The holder may be destroyed during the wait, so it is reached through a reference that is
    // checked again afterwards, not through the raw pointer.
    engine::Ref<engine::GUITexture> keep(holder);
    // The variant made for this ad is tried first, then the plain picture. With base "B/", gameId
    // "g7" and playMod "2" these are "B/g7BigAd2.jpg" and "B/g7.jpg".
    for (const std::string& link : {base + entries[i].gameId + "BigAd" + playMod + ".jpg", base + entries[i].gameId + ".jpg"}) {
      auto request = engine::Web::Download(link);
      while (!request->IsDone()) co_await engine::NextFrame{};  // polled: see the configuration request
      if (!request->Ok()) continue;
      engine::DecodeResult pic = engine::DecodeImage(request->Bytes());
      if (!pic.ok) engine::Log("BigAd: [" + link + "] " + pic.error + "; the picture is left as it was");
      else if (engine::GUITexture* h = keep.Get()) h->texture = pic.texture;
      // The first download that succeeds ends the search, even if its bytes could not be decoded.
      break;
    }
  }
  AddImages();
}

void BigAd2017::AddImages() {
  // Lowered first, so every early return below keeps ShowCBigAds from opening a page without a
  // picture.
  canShow = false;
  if (moreGamesTextues.empty()) return;
  engine::GUITexture* h = moreGamesTextues[0].Get();
  if (!h || !h->texture) return;
  if (engine::Image* pic = bigAdPic.Get()) {
    pic->sprite = h->texture;
    pic->color = engine::Color::White();
    // Copied into the listener, so the click keeps this link even if the list changes later.
    std::string link = _UnInstalledList.empty() ? "" : _UnInstalledList[0].marketUrl;
    if (auto* b = pic->gameObject->GetComponent<engine::Button>()) b->onClick.AddListener([link] { OpenUrl(link); });
  }
  canShow = true;
}

void BigAd2017::ShowBigAd() {
  if (engine::Image* pic = bigAdPic.Get()) pic->gameObject->SetActive(true);
  currentUrlNo = 0;
  // Handed to ZoAdsHandler because the close button is handled there, in OnCloseBigAd.
  if (ZoAdsHandler* a = ZoAdsHandler::instance.Get())
    a->closeUrl = _UnInstalledList.empty() ? "" : _UnInstalledList[0].marketUrl;
}

void BigAd2017::OnClickAble() {
  if (canclickable && noOfClickDone == 0) {
    OpenUrl(ZoAds::moreGameUrlAndroid);
    ++noOfClickDone;
  }
}

void BigAd2017::OpenUrl(const std::string& url) { engine::OpenURL(url); }

// ---- SmallAd2017 ----

void SmallAd2017::Awake() { instance = this; }

void SmallAd2017::SetPics(std::shared_ptr<engine::Texture2D> picture, const std::string& link) {
  canShow = true;
  if (engine::Image* pic = adPic.Get()) {
    pic->sprite = picture;
    // The tint is reset to white only with a real picture, so that the picture is drawn in its own
    // colours.
    if (picture) pic->color = engine::Color::White();
    if (auto* b = pic->gameObject->GetComponent<engine::Button>()) b->onClick.AddListener([link] { OpenUrl(link); });
  }
  // Remembered as the upper limit for the random pick in GetANewPic; it stays 0 or stale until
  // SetPics runs again.
  if (ZoMoreGameList* m = Catalogue()) currentMoreGameCount = static_cast<int32_t>(m->_UnInstalledList.size());
}

void SmallAd2017::GetANewPic() {
  if (!canShow) return;
  ZoMoreGameList* m = Catalogue();
  if (!m || currentMoreGameCount <= 0) return;
  int j = engine::Engine::Current().Rng().Range(0, currentMoreGameCount);
  // The count was taken in SetPics and the sprites are a separate list, so the index is checked
  // again. If there is no sprite for it, the current picture and link stay.
  if (j >= static_cast<int>(m->moreGameSprite.size()) || !m->moreGameSprite[j]) return;
  if (engine::Image* pic = adPic.Get()) {
    pic->sprite = m->moreGameSprite[j];
    if (auto* b = pic->gameObject->GetComponent<engine::Button>()) {
      // The old link is dropped first; otherwise one click would open both the previous game and
      // the new one.
      b->onClick.RemoveAllListeners();
      std::string link = j < static_cast<int>(m->_UnInstalledList.size()) ? m->_UnInstalledList[j].marketUrl : "";
      b->onClick.AddListener([link] { OpenUrl(link); });
    }
  }
}

void SmallAd2017::OpenUrl(const std::string& url) { engine::OpenURL(url); }

}  // namespace sdk
