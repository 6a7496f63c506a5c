/*
 * Turns the promotion entries held by AdsDataHelper into pictures and links on the game's
 * promotion views. FetchData copies the entries and starts separate coroutines for the feature
 * game, the exit game and the list. Each download fills a GUITexture holder, and at the end of
 * MoreGamesRoutine the holders' pictures are bound to the images and buttons. The list, its
 * holders and its sprites share one index, so they must stay in the same order.
 */
#include "sdk/ZoMoreGameList.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/image/Image.h"
#include "engine/net/Web.h"
#include "engine/os/OS.h"
#include "engine/ui/Button.h"
#include "engine/ui/GUITexture.h"
#include "engine/ui/Image.h"
#include "sdk/AdsDataHelper.h"
#include "sdk/ZoAdController.h"
#include "sdk/ZoAdsHandler.h"

namespace sdk {

engine::Ref<ZoMoreGameList> ZoMoreGameList::instance;

ZoMoreGameClass ZoMoreGameClass::From(const MoreGameDetail& d) {
  ZoMoreGameClass g;
  g.comId = d.comId;
  g.gameId = d.appId;
  g.marketUrl = d.url;
  g.appExtraImageName = d.extraImageName;
  return g;
}

void ZoMoreGameList::Awake() { instance = this; }

void ZoMoreGameList::FetchData() {
  // The folder is set before the coroutines start, since Fetch builds its links from it.
  if (ZoAdController* c = ZoAdController::instance.Get()) images_Link = c->imagePathUrl;
  AdsDataHelper* h = AdsDataHelper::instance.Get();
  if (!h) return;
  // The entry is copied before its coroutine starts, because FeatureRoutine reads the file names
  // and link from this member.
  fetchedFeatureGame = ZoMoreGameClass::From(h->featureGame);
  StartCoroutine(FeatureRoutine());
  fetchedExitGame = ZoMoreGameClass::From(h->exitGame);
  StartCoroutine(ExitRoutine());
  noOfMoreGames = static_cast<int32_t>(h->moreGameList.size());
  fetchedList.clear();
  // Entry 0 is left out of the list but still counted in noOfMoreGames: five configured entries
  // give a count of 5 and four list entries.
  for (size_t i = 1; i < h->moreGameList.size(); ++i) fetchedList.push_back(ZoMoreGameClass::From(h->moreGameList[i]));
  _UnInstalledList = fetchedList;
  StartCoroutine(MoreGamesRoutine());
}

void ZoMoreGameList::StarCheckingUnInStallGames() {
  _UnInstalledList = fetchedList;
  StartCoroutine(MoreGamesRoutine());
}

engine::GUITexture* ZoMoreGameList::NewHolder(const std::string& name) {
  engine::Engine& eng = engine::Engine::Current();
  engine::Object* tmpl = GuiTextuerHolder.Get();
  engine::Object* copy = tmpl ? eng.Instantiate(tmpl, tmpl->Parent()) : eng.CreateObject(name, gameObject);
  copy->name = name;
  if (!tmpl) copy->SetActive(false);  // a holder keeps the picture; it is not drawn itself
  auto* holder = copy->GetComponent<engine::GUITexture>();
  return holder ? holder : copy->AddComponent<engine::GUITexture>();
}

// The parameters are taken by value because the coroutine outlives temporaries such as the names
// built by IconLink. For a gameId "abc", the feature picture is tried as "abcfeature.jpg" and then
// under the icon's name.
engine::Routine ZoMoreGameList::Fetch(engine::Ref<engine::GUITexture> holder, std::string file, std::string fallback) {
  std::vector<std::string> links = {images_Link + file};
  if (!fallback.empty()) links.push_back(images_Link + fallback);
  for (const auto& link : links) {
    auto request = engine::Web::Download(link);
    // Polled frame by frame (see the configuration request).
    while (!request->IsDone()) co_await engine::NextFrame{};
    if (!request->Ok()) continue;  // a missing picture is no news: the next link, or nothing
    engine::DecodeResult pic = engine::DecodeImage(request->Bytes());
    if (!pic.ok) {
      // Only a failed download moves on to the fallback; a file that arrives but cannot be decoded
      // ends the attempt.
      engine::Log("MoreGames: [" + link + "] " + pic.error + "; the picture is left as it was");
      co_return;
    }
    // The holder may have been destroyed during the download, in which case the picture is
    // dropped.
    if (engine::GUITexture* h = holder.Get()) h->texture = pic.texture;
    co_return;
  }
}

engine::Routine ZoMoreGameList::FeatureRoutine() {
  featureTexture = NewHolder("featureTexture");
  featureMarketUrl = fetchedFeatureGame.marketUrl;
  co_await Fetch(featureTexture, FeatureLink(fetchedFeatureGame), IconLink(fetchedFeatureGame));
}

engine::Routine ZoMoreGameList::ExitRoutine() {
  exitTexture = NewHolder("exitTexture");
  exitMarketUrl = fetchedExitGame.marketUrl;
  co_await Fetch(exitTexture, ExitLink(fetchedExitGame), IconLink(fetchedExitGame));
}

engine::Routine ZoMoreGameList::MoreGamesRoutine() {
  co_await engine::WaitForSeconds(2);
  // One empty slot per entry is made up front, so that a holder's index matches its entry even
  // where no picture arrives.
  moreGamesTextues.assign(_UnInstalledList.size(), {});
  for (size_t i = 0; i < _UnInstalledList.size(); ++i) {
    moreGamesTextues[i] = NewHolder("moreGameTexture" + std::to_string(i));
    co_await Fetch(moreGamesTextues[i], IconLink(_UnInstalledList[i]), "");
  }
  co_await engine::NextFrame{};
  // A promoted game marked as installed is replaced from the list: the feature game by entry 0 and
  // the exit game by entry 1, so that both do not show the same title. With a single entry left,
  // only the feature game can be replaced.
  if (isFeatureGameAlreadyInsatll && !_UnInstalledList.empty()) {
    fetchedFeatureGame = _UnInstalledList[0];
    co_await FeatureRoutine();
  }
  if (isExitGameAlreadyInsatll && _UnInstalledList.size() > 1) {
    fetchedExitGame = _UnInstalledList[1];
    co_await ExitRoutine();
  }
  co_await engine::NextFrame{};
  SetFeaturePic();
  SetExitPic();
  AddToScroller();
}

void ZoMoreGameList::OpenUrl(const std::string& url) {
  // The allow-list refuses (and logs) any link the configuration should not have sent.
  engine::OpenURL(url);
}

// The link is captured by value because the listener outlives this call. A view that was not
// assigned is skipped.
void ZoMoreGameList::Bind(engine::Image* target, std::shared_ptr<engine::Texture2D> picture, const std::string& link) {
  if (!target) return;
  target->sprite = picture;
  if (picture) target->color = engine::Color::White();  // an empty slot keeps its own colour
  if (auto* b = target->gameObject->GetComponent<engine::Button>()) b->onClick.AddListener([link] { OpenUrl(link); });
}

void ZoMoreGameList::SetFeaturePic() {
  engine::GUITexture* h = featureTexture.Get();
  if (!h) return;
  isFeaturePicReady = true;
  Bind(featureSprite.Get(), h->texture, fetchedFeatureGame.marketUrl);
}

void ZoMoreGameList::SetExitPic() {
  engine::GUITexture* h = exitTexture.Get();
  if (!h) return;
  isExitPicReady = true;
  Bind(exitSprite.Get(), h->texture, fetchedExitGame.marketUrl);
}

void ZoMoreGameList::AddToScroller() {
  moreGameSprite.assign(_UnInstalledList.size(), nullptr);
  for (size_t j = 0; j < _UnInstalledList.size() && j < moreGamesTextues.size(); ++j) {
    engine::GUITexture* h = moreGamesTextues[j].Get();
    // An entry without a picture is passed over and its sprite stays null, while later entries
    // keep their positions.
    if (!h || !h->texture) continue;
    moreGameSprite[j] = h->texture;
    std::string link = _UnInstalledList[j].marketUrl;
    if (j < moreGameIcons.size()) Bind(moreGameIcons[j].Get(), h->texture, link);
    if (j == 0)
      if (SmallAd2017* small = SmallAd2017::instance.Get()) small->SetPics(h->texture, link);
    SetExitPage2Pics(static_cast<int>(j), h->texture, link);
    isMoreGameReady = true;
  }
}

void ZoMoreGameList::SetExitPage2Pics(int index, std::shared_ptr<engine::Texture2D> picture, const std::string& link) {
  // The exit page has four slots, so entries 0 to 3 appear there; a fifth entry, index 4, stops
  // here and can still have an icon.
  if (index < 0 || index > 3) return;
  Bind(exitPics[index].Get(), picture, link);
  // The download image keeps its own picture and only gets the tap action.
  if (engine::Image* d = downloadPics[index].Get())
    if (auto* b = d->gameObject->GetComponent<engine::Button>()) b->onClick.AddListener([link] { OpenUrl(link); });
}

}  // namespace sdk
