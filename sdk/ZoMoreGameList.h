// The cross-promotion catalogue: the promotion entries of the remote configuration become
// catalogue entries whose pictures are downloaded, one after another, from the image folder of
// the maker's server, and bound to the promotion views with a tap action that opens the promoted
// title's store link. Three readiness flags tell the views when there is something to show.
#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
struct Texture2D;
class GUITexture;
class Image;
class Object;
}  // namespace engine

namespace sdk {

struct MoreGameDetail;

struct ZoMoreGameClass {
  std::string marketUrl;
  std::string gameId;
  std::string comId;
  std::string appExtraImageName;
  std::shared_ptr<engine::Texture2D> texture;
  engine::Ref<engine::Object> button;
  std::string url;

  static ZoMoreGameClass From(const MoreGameDetail& d);
};

class ZoMoreGameList : public engine::Component {
  LR_COMPONENT(ZoMoreGameList)
 public:
  static engine::Ref<ZoMoreGameList> instance;

  int32_t noOfMoreGames = 5;
  std::vector<engine::Ref<engine::GUITexture>> moreGamesTextues;
  std::vector<std::shared_ptr<engine::Texture2D>> moreGameSprite;
  std::string images_Link;
  std::string market_Link = "market://details?id=";
  std::vector<ZoMoreGameClass> fetchedList;
  ZoMoreGameClass fetchedFeatureGame;
  ZoMoreGameClass fetchedExitGame;
  int32_t moreGameStartingIndex = 1;
  engine::Ref<engine::Object> GuiTextuerHolder;  // template of a picture holder (a GUITexture)
  std::vector<ZoMoreGameClass> _UnInstalledList;
  int32_t _PackCheckCount = 0;
  engine::Ref<engine::GUITexture> exitTexture, featureTexture;
  std::string exitMarketUrl, featureMarketUrl;
  bool isFeatureGameAlreadyInsatll = false;
  bool isExitGameAlreadyInsatll = false;
  bool isExitPicReady = false, isFeaturePicReady = false, isMoreGameReady = false;
  engine::Ref<engine::Image> exitSprite, featureSprite;
  std::vector<engine::Ref<engine::Image>> moreGameIcons;
  std::array<engine::Ref<engine::Image>, 4> exitPics;
  std::array<engine::Ref<engine::Image>, 4> downloadPics;

  void Awake() override;

  void Initialize() { FetchData(); }
  void FetchData();
  void StarCheckingUnInStallGames();
  void SetFeaturePic();
  void SetExitPic();
  void AddToScroller();
  void SetExitPage2Pics(int index, std::shared_ptr<engine::Texture2D> picture, const std::string& link);
  static void OpenUrl(const std::string& url);

  // File names of the pictures, appended to images_Link.
  static std::string FeatureLink(const ZoMoreGameClass& g) { return g.gameId + "feature.jpg"; }
  static std::string ExitLink(const ZoMoreGameClass& g) { return g.gameId + "exitpic.jpg"; }
  static std::string IconLink(const ZoMoreGameClass& g) { return g.gameId + g.appExtraImageName + ".jpg"; }

 private:
  engine::Routine FeatureRoutine();
  engine::Routine ExitRoutine();
  engine::Routine MoreGamesRoutine();
  // A holder copied from the template under its parent (a bare holder when there is no template).
  engine::GUITexture* NewHolder(const std::string& name);
  // Downloads `file`, then `fallback` when given and the first fails; fills the holder on success.
  engine::Routine Fetch(engine::Ref<engine::GUITexture> holder, std::string file, std::string fallback);
  static void Bind(engine::Image* target, std::shared_ptr<engine::Texture2D> picture, const std::string& link);
};

}  // namespace sdk
