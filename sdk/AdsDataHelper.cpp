/*
 * Parses one line of ad configuration into typed fields. Initialize drives it: the line is split
 * at '#', AssignStr hands the pieces out by position, and the remaining steps each parse one of
 * those stored texts. AssignStr must therefore run before them. Split, ValueOf and ParseInt are
 * the shared building blocks.
 */
#include "sdk/AdsDataHelper.h"

#include <charconv>

#include "engine/core/Log.h"

namespace sdk {

engine::Ref<AdsDataHelper> AdsDataHelper::instance;

// The component that woke last becomes the shared instance.
void AdsDataHelper::Awake() { instance = this; }

// Empty parts are kept, since the format goes by position: "a##b" gives "a", "" and "b". Even
// empty text yields one empty part.
std::vector<std::string> AdsDataHelper::Split(const std::string& text, char sep) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    size_t at = text.find(sep, start);
    if (at == std::string::npos) {
      out.push_back(text.substr(start));
      return out;
    }
    out.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

// Cuts at the first colon only, so "label:a:b" gives "a:b"; text without a colon is returned
// whole.
std::string AdsDataHelper::ValueOf(const std::string& element) {
  size_t colon = element.find(':');
  return colon == std::string::npos ? element : element.substr(colon + 1);
}

bool AdsDataHelper::ParseInt(const std::string& text, int32_t& out) {
  const char* b = text.data();
  const char* e = b + text.size();
  if (b != e && *b == '+') ++b;  // from_chars takes '-' but not '+'
  if (b == e) return false;
  int32_t v = 0;
  auto [p, ec] = std::from_chars(b, e, v);
  // The whole text must be used up, so "12a" fails, as does a number too large for 32 bits. On
  // failure `out` keeps its value.
  if (ec != std::errc() || p != e) return false;
  out = v;
  return true;
}

void AdsDataHelper::Initialize(const std::string& text) {
  strFull = text;
  pieces_ = Split(text, '#');
  AssignStr();
  OutMoreGameDetail(exitGame, strExitgame);
  OutMoreGameDetail(featureGame, strFeaturegame);
  OutMoreGameDetail(bigAdGame, strBigAdGame);
  SetMoreGames(strMoreGames);
  SetBoolFromSt(strRateGame, showRate);
  SetBoolFromSt(strBanner, showBanner);
  SetBoolFromSt(strCBanner, showCBanner);
  SetBoolFromSt(strRewardedVideo, showRewardedVideo);
  SetBoolFromSt(strNotification, showNotification);
  SetBoolFromSt(strShare, showShare);
  SetAdsPages();
  SetAdsTiminig();
}

void AdsDataHelper::AssignStr() {
  // A line with too few pieces reads as empty text for the missing ones instead of running past
  // the end.
  auto piece = [&](size_t i) { return i < pieces_.size() ? pieces_[i] : std::string(); };
  int32_t n = 0;
  sno = ParseInt(piece(0), n) ? n : 0;
  comId = piece(1);
  appId = piece(2);
  url = piece(3);
  strAdspages = piece(4);
  strAdstiming = piece(5);
  strExitgame = piece(6);
  strFeaturegame = piece(7);
  strBigAdGame = piece(8);
  strMoreGames = piece(9);
  strRateGame = piece(10);
  strBanner = piece(11);
  strCBanner = piece(12);
  strRewardedVideo = piece(13);
  strNotification = piece(14);
  strShare = piece(15);
}

void AdsDataHelper::OutMoreGameDetail(MoreGameDetail& entry, const std::string& text) {
  // Starts from a blank entry so that a shorter text leaves nothing behind from an earlier parse.
  entry = MoreGameDetail{};
  auto parts = Split(text, '|');
  for (size_t j = 0; j < parts.size() && j < 5; ++j) {
    std::string v = ValueOf(parts[j]);
    switch (j) {
      case 0: entry.comId = v; break;
      case 1: entry.appId = v; break;
      case 2: entry.url = v; break;
      case 3: entry.extraImageName = v; break;
      // Gets the raw part rather than v, because SetBoolFromSt strips the label itself.
      case 4: SetBoolFromSt(parts[j], entry.showAds); break;
    }
  }
}

void AdsDataHelper::SetMoreGames(const std::string& text) {
  moreGameList.clear();
  // Empty text still splits into one part, so the list then holds a single blank entry.
  for (const auto& part : Split(text, '!')) {
    MoreGameDetail d;
    OutMoreGameDetail(d, part);
    moreGameList.push_back(d);
  }
}

void AdsDataHelper::SetBoolFromSt(const std::string& text, bool& flag) {
  std::string v = ValueOf(text);
  // Only these two spellings switch a flag on; "YES", "true" or a missing piece switch it off,
  // even for showRate, which starts out true.
  flag = v == "Yes" || v == "yes";
}

void AdsDataHelper::SetAdsPages() {
  // The order of these pointers is the order of the values in the text, so it must not be
  // rearranged.
  std::string* fields[] = {&adsPages.menu,     &adsPages.settings, &adsPages.levelSel,  &adsPages.upgrade,
                           &adsPages.store,    &adsPages.loading,  &adsPages.modeSel,   &adsPages.levelCom,
                           &adsPages.levelFail, &adsPages.gameWin, &adsPages.paused,    &adsPages.other};
  auto parts = Split(strAdspages, '|');
  // Parts beyond the twelfth are ignored, and pages without a part keep their present value.
  for (size_t j = 0; j < parts.size() && j < 12; ++j) *fields[j] = ValueOf(parts[j]);
}

void AdsDataHelper::SetAdsTiminig() {
  auto parts = Split(strAdstiming, '|');
  for (size_t j = 0; j < parts.size(); ++j) {
    int32_t v = 0;
    // A part that does not parse counts as 0 and replaces the default interval. With a single
    // part, only interstitial is set and video keeps its value.
    if (ParseInt(ValueOf(parts[j]), v)) engine::Log("Parse Possible");
    else v = 0;
    if (j == 0) adsTiming.interstitial = v;
    else if (j == 1) adsTiming.video = v;
  }
}

}  // namespace sdk
