// The remote ad configuration of this run: which interstitial operation each page uses, the
// minimum intervals, the in-house promotions and the on/off switches. The server answers one line
// of text in the layer's own positional format (pieces split at '#', lists at '|', the
// more-games list at '!', each element "label:value"); Initialize parses it. Anything that does
// not parse becomes empty text, 0 or false, so the layer always has a complete configuration.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace sdk {

struct AdsPages {
  std::string menu, settings, levelSel, upgrade, store, loading, modeSel, levelCom, levelFail, gameWin,
      paused, other;
};

struct Adstiming {
  int32_t interstitial = 120;
  int32_t video = 30;
};

struct MoreGameDetail {
  std::string comId;
  std::string appId;
  std::string url;
  std::string extraImageName;
  bool showAds = false;
};

class AdsDataHelper : public engine::Component {
  LR_COMPONENT(AdsDataHelper)
 public:
  static engine::Ref<AdsDataHelper> instance;

  int32_t sno = 0;
  std::string comId;
  std::string appId;
  std::string url;
  bool showRate = true;
  bool showBanner = false;
  bool showCBanner = false;
  bool showRewardedVideo = false;
  bool showNotification = false;
  bool showShare = false;
  MoreGameDetail exitGame;
  MoreGameDetail featureGame;
  MoreGameDetail bigAdGame;
  Adstiming adsTiming;
  AdsPages adsPages;
  std::vector<MoreGameDetail> moreGameList;
  std::string strFull;
  std::string strExitgame, strFeaturegame, strBigAdGame, strMoreGames, strRateGame, strAdstiming, strAdspages,
      strBanner, strCBanner, strRewardedVideo, strNotification, strShare;

  void Awake() override;

  void Initialize(const std::string& strFull);
  void AssignStr();
  static void OutMoreGameDetail(MoreGameDetail& entry, const std::string& text);
  void SetMoreGames(const std::string& text);
  static void SetBoolFromSt(const std::string& text, bool& flag);
  void SetAdsPages();
  void SetAdsTiminig();

  // The parts of the format, for the steps above and for tests.
  static std::vector<std::string> Split(const std::string& text, char sep);
  static std::string ValueOf(const std::string& element);
  // A decimal 32-bit integer; false when the text is not one.
  static bool ParseInt(const std::string& text, int32_t& out);

 private:
  std::vector<std::string> pieces_;
};

}  // namespace sdk
