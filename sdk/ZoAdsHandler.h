// The in-house promotion views on an overlay of their own above whatever scene runs: the exit
// page, the second exit page, the big ad, the more-games page, the small banner and the
// free-credit page. Each show first hides the other pages and the AdMob banner, then turns on
// its page and the overlay. BigAd2017 prepares the big ad's picture, SmallAd2017 keeps the small
// banner's picture and rotates it among the catalogue's pictures.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "sdk/ZoMoreGameList.h"

namespace engine {
class Canvas;
class Image;
class Object;
struct Texture2D;
}  // namespace engine

namespace sdk {

class BigAd2017;
class SmallAd2017;

class ZoAdsHandler : public engine::Component {
  LR_COMPONENT(ZoAdsHandler)
  // The level and the menu pages send these two to the "AdController" object by name.
  LR_METHODS(LR_METHOD(ShowCBannerAds), LR_METHOD(ShowCBigAds), LR_METHOD(ResetIsShowing))
 public:
  engine::Ref<engine::Canvas> canvas_Ads;
  static engine::Ref<ZoAdsHandler> instance;
  engine::Ref<BigAd2017> _bigAd2017;
  engine::Ref<SmallAd2017> _smallAd2017;
  engine::Ref<ZoMoreGameList> _moreGame2017;
  bool isShowing = false;
  engine::Ref<engine::Object> exitPage, bigAd, smallAd, camera_Ads, exitpage2, freeCreditPage;
  std::vector<engine::Ref<engine::Object>> moreGameContent;
  std::string ZoPlusState;
  std::vector<engine::Ref<engine::Object>> exitPageInfoContent;
  std::string closeUrl;
  int32_t noOfTimeClose = 0;

  void Awake() override;

  void ShowExitPage();
  void ShowExitPage2();
  void ShowCBigAds();
  void ShowMoreGame();
  void ShowCBannerAds();
  void ShowFreeCredit();
  void HideAll();
  void HideAllToShow();
  void HideMoreGame();
  void HideBanner();
  void ResetIsShowing() { isShowing = false; }
  void OpenAppStore();
  void OnShowInfoExitPage();
  void SetInfoContentVisibilityTo(bool val);
  void OnCloseBigAd();
  static void OpenUrl(const std::string& url);
  void ChangePositionOfCBanner(const std::string* type);
  void ChangePositionOfCBanner(const std::string& type) { ChangePositionOfCBanner(&type); }
  void CheckZoPlusState() { ZoPlusState.clear(); }
  void HideGPlus() {}

  // Whether the overlay (canvas and camera) is on.
  bool OverlayOn() const;

 private:
  void OverlayOnNow();
  static void SetActive(const engine::Ref<engine::Object>& o, bool on);
};

class BigAd2017 : public engine::Component {
  LR_COMPONENT(BigAd2017)
 public:
  bool canShow = false;
  std::string market_Link = "market://details?id=";
  std::vector<engine::Ref<engine::GUITexture>> moreGamesTextues;
  engine::Ref<engine::Object> GuiTextuerHolder;
  std::vector<ZoMoreGameClass> fetchedList;
  std::string playMod;
  bool canclickable = false;
  static int32_t noOfClickDone;
  int32_t maxCount = 6;
  engine::Ref<engine::Image> bigAdPic;
  int32_t currentUrlNo = 0;
  int32_t _PackCheckCount = 0;
  std::vector<ZoMoreGameClass> _UnInstalledList;
  bool isGameAlreadyInsatll = false;

  void Initialize();
  void FetchData();
  void StarCheckingUnInStallGames();
  void CallBackFinishWork();
  void ShowBigAd();
  void OnClickAble();
  static void OpenUrl(const std::string& url);

 private:
  engine::Routine PictureRoutine();
  void AddImages();
};

class SmallAd2017 : public engine::Component {
  LR_COMPONENT(SmallAd2017)
 public:
  static engine::Ref<SmallAd2017> instance;
  bool canShow = false;
  int32_t currentMoreGameCount = 0;
  engine::Ref<engine::Image> adPic;

  void Awake() override;
  void SetPics(std::shared_ptr<engine::Texture2D> picture, const std::string& link);
  void GetANewPic();
  void Close() { GetANewPic(); }
  void DeTween() { GetANewPic(); }
  static void OpenUrl(const std::string& url);
};

}  // namespace sdk
