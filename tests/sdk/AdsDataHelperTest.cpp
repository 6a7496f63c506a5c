// The remote configuration's positional format, against a table of texts.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "sdk/AdsDataHelper.h"

using sdk::AdsDataHelper;

namespace {

// Parses texts with a helper on a bare engine, without the rest of the SDK. A text is cut into
// pieces at "#", lists inside a piece at "|", and the more-games list at "!"; the position decides
// what a value means, and its label is dropped in most places. One helper serves a whole test, so
// values from an earlier parse can remain where a later text gives none.
class AdsDataHelperTest : public ::testing::Test {
 protected:
  engine::Engine eng;
  AdsDataHelper* h = nullptr;
  void SetUp() override {
    engine::ClearLog();
    h = eng.CreateObject("AdController")->AddComponent<AdsDataHelper>();
  }
  // Interval parsing logs "Parse Possible" for each number it accepts, so the count tells a parsed
  // 0 from a failed parse that also gives 0.
  int ParseLogLines() {
    int n = 0;
    for (const auto& l : engine::LogLines()) n += l == "Parse Possible";
    return n;
  }
};

// Twelve page values are read by position, and the thirteenth element, "extra:zz", has no field
// and is dropped. The two log lines come from the intervals; the leading 7 is parsed without one.
TEST_F(AdsDataHelperTest, PageValuesAndIntervalsByPosition) {
  h->Initialize("7#com.x#game#url:market://details?id=a.b#menu:ad|settings:0|levelSel:c|upgrade:apl|store:u|"
                "loading:OFF|modeSel:ui|levelCom:ad|levelFail:c|gameWin:g|paused:p|other:o|extra:zz#i:120|v:30");
  EXPECT_EQ(h->sno, 7);
  EXPECT_EQ(h->comId, "com.x");
  EXPECT_EQ(h->appId, "game");
  EXPECT_EQ(h->url, "url:market://details?id=a.b");  // a plain piece keeps its label
  const auto& p = h->adsPages;
  EXPECT_EQ(p.menu, "ad");
  EXPECT_EQ(p.settings, "0");
  EXPECT_EQ(p.levelSel, "c");
  EXPECT_EQ(p.upgrade, "apl");
  EXPECT_EQ(p.store, "u");
  EXPECT_EQ(p.loading, "OFF");
  EXPECT_EQ(p.modeSel, "ui");
  EXPECT_EQ(p.levelCom, "ad");
  EXPECT_EQ(p.levelFail, "c");
  EXPECT_EQ(p.gameWin, "g");  // position 9
  EXPECT_EQ(p.paused, "p");   // position 10
  EXPECT_EQ(p.other, "o");
  EXPECT_EQ(h->adsTiming.interstitial, 120);
  EXPECT_EQ(h->adsTiming.video, 30);
  EXPECT_EQ(ParseLogLines(), 2);
}

TEST_F(AdsDataHelperTest, ShortPageListKeepsTheRest) {
  // Set before parsing to show that a list with two elements writes two pages and leaves the later
  // ones alone.
  h->adsPages.levelCom = "c";
  h->Initialize("1#a#b#c#menu:ad|settings:0#i:5|v:6");
  EXPECT_EQ(h->adsPages.menu, "ad");
  EXPECT_EQ(h->adsPages.settings, "0");
  EXPECT_EQ(h->adsPages.levelCom, "c");
}

// The parsed field counts log lines, not stored values. For "i:1|v:2|x:3|y:q" it is 3: the numbers
// 1, 2 and 3 parse, the third has nowhere to go, and q fails.
struct TimingCase {
  const char* piece;
  int interstitial, video, parsed;
};

TEST_F(AdsDataHelperTest, IntervalElements) {
  const TimingCase cases[] = {
      {"i:abc|v:30", 0, 30, 1},         // a failed parse gives 0 and logs nothing
      {"i:90|v:", 90, 0, 1},            // empty value
      {"45|60", 45, 60, 2},             // no label: the element is its own value
      {"i:1|v:2|x:3|y:q", 1, 2, 3},     // later elements parsed, logged, ignored
      {"i: 10|v:10 ", 0, 0, 0},         // nothing is trimmed
      {"i:-5|v:99999999999", -5, 0, 1}, // beyond 32 bits does not parse
      {"", 0, 30, 0},                   // missing piece: one empty element
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.piece);
    engine::ClearLog();
    // Restores the defaults before each row. The last row depends on it: its single empty element
    // sets interstitial to 0 and gives no second element, so video keeps its default of 30.
    h->adsTiming = {};
    h->Initialize(std::string("1#a#b#c#menu:0#") + c.piece);
    EXPECT_EQ(h->adsTiming.interstitial, c.interstitial);
    EXPECT_EQ(h->adsTiming.video, c.video);
    EXPECT_EQ(ParseLogLines(), c.parsed);
  }
}

struct FlagCase {
  const char* value;
  bool expected;
};

// The value must be exactly "yes" or "Yes", with or without a label in front. Spaces and other
// capitals make it false, and "a:b:Yes" is false because the value is not simply what follows the
// last colon.
TEST_F(AdsDataHelperTest, FlagRule) {
  const FlagCase cases[] = {{"banner:yes", true}, {"banner:Yes", true}, {"Yes", true},  {"banner:Yes ", false},
                            {"banner: Yes", false}, {"banner:YES", false}, {"banner:", false}, {"", false},
                            {"banner:no", false}, {"a:b:Yes", false}, {":yes", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    // The five "#" after the intervals leave four empty pieces, for the three game entries and the
    // more-games list. That puts the rate flag at position 10 and the banner flag at 11, counted
    // from 0.
    std::string pieces = "1#a#b#c#menu:0#i:1|v:1#####rate:no#" + std::string(c.value);
    h->Initialize(pieces);
    EXPECT_EQ(h->showBanner, c.expected);
    EXPECT_FALSE(h->showRate);
  }
}

// Entries are positional as well: comId, appId, url, image name and show flag, with a sixth
// element ignored. Unlike the url piece at the top level, the url inside an entry loses its label.
TEST_F(AdsDataHelperTest, EntriesAndTheMoreGamesList) {
  h->Initialize("1#a#b#c#menu:0#i:1|v:1#c:com.m.|a:ghost|u:market://details?id=com.m.ghost|e:icon|s:Yes|x:ignored"
                "#c:|a:feat|u:|e:|s:no#bad#h:||||show:Yes!c:com.m.|a:sky|url:https://x.example/a?b=c:d|e:icon|show:no");
  EXPECT_EQ(h->exitGame.comId, "com.m.");
  EXPECT_EQ(h->exitGame.appId, "ghost");
  EXPECT_EQ(h->exitGame.url, "market://details?id=com.m.ghost");
  EXPECT_EQ(h->exitGame.extraImageName, "icon");
  EXPECT_TRUE(h->exitGame.showAds);
  EXPECT_EQ(h->featureGame.appId, "feat");
  EXPECT_FALSE(h->featureGame.showAds);
  // A one-element entry sets only comId.
  EXPECT_EQ(h->bigAdGame.comId, "bad");
  EXPECT_EQ(h->bigAdGame.appId, "");
  // The list holds the header at index 0 and the games after it, so one game gives a size of 2.
  ASSERT_EQ(h->moreGameList.size(), 2u);
  EXPECT_TRUE(h->moreGameList[0].showAds);  // the header
  EXPECT_FALSE(h->moreGameList[1].showAds);
  EXPECT_EQ(h->moreGameList[1].appId, "sky");
  EXPECT_EQ(h->moreGameList[1].url, "https://x.example/a?b=c:d");  // later colons stay in the value
}

TEST_F(AdsDataHelperTest, OnlyTheFirstFourPieces) {
  // Old values are planted first to show that missing pieces overwrite them: the flag turns false,
  // the entry is replaced and the list of four shrinks to one.
  h->showRate = true;
  h->exitGame.appId = "old";
  h->moreGameList.resize(4);
  h->Initialize("3#a#b#c");
  EXPECT_FALSE(h->showRate);  // its default is true, a missing piece is false
  EXPECT_FALSE(h->showBanner);
  EXPECT_FALSE(h->showRewardedVideo);
  EXPECT_EQ(h->adsTiming.interstitial, 0);
  EXPECT_EQ(h->adsPages.menu, "");
  EXPECT_EQ(h->exitGame.appId, "");  // a new, empty entry
  ASSERT_EQ(h->moreGameList.size(), 1u);
  EXPECT_EQ(h->moreGameList[0].appId, "");
  EXPECT_FALSE(h->moreGameList[0].showAds);
}

TEST_F(AdsDataHelperTest, GarbageParsesToEmptyZeroAndFalse) {
  const char* texts[] = {"", "<html><body>502 Bad Gateway</body></html>", "####################", "\xff\xfe\x00"};
  for (const char* t : texts) {
    SCOPED_TRACE(t);
    h->Initialize(t);
    EXPECT_EQ(h->sno, 0);
    EXPECT_EQ(h->adsTiming.interstitial, 0);
    EXPECT_FALSE(h->showBanner);
    // Splitting a text without a list still yields one empty entry, so index 0 exists even after
    // garbage.
    EXPECT_EQ(h->moreGameList.size(), 1u);
  }
}

// Pieces after the share flag have no field. The last one, "more:ad", must not disturb the values
// already read.
TEST_F(AdsDataHelperTest, ExtraPiecesAreIgnored) {
  h->Initialize("1#a#b#c#menu:ad#i:3|v:4#|||||#|||||#|||||#h:|||show:Yes#rate:Yes#banner:yes#c:no#rv:Yes#n:no#"
                "share:Yes#new:1#newer:Yes#more:ad");
  EXPECT_EQ(h->adsPages.menu, "ad");
  EXPECT_TRUE(h->showBanner);
  EXPECT_TRUE(h->showShare);
  EXPECT_EQ(h->strShare, "share:Yes");
}

// Parses the real file from the source tree, so a change to the shipped text that shifts a piece
// shows up here.
TEST_F(AdsDataHelperTest, ShippedDefaultTextIsComplete) {
  std::ifstream f(std::string(LR_SOURCE_DIR) + "/content/config/defaultServerData.txt");
  ASSERT_TRUE(f);
  std::stringstream ss;
  ss << f.rdbuf();
  h->Initialize(ss.str());
  // A quiet desktop: banners and rewarded videos on, interstitials only at the end of a level.
  EXPECT_TRUE(h->showBanner);
  EXPECT_TRUE(h->showRewardedVideo);
  EXPECT_GE(h->adsTiming.interstitial, 120);
  EXPECT_EQ(h->adsPages.menu, "0");
  EXPECT_EQ(h->adsPages.paused, "0");
  EXPECT_EQ(h->adsPages.levelCom, "ad");
  // The header and three games; index 1 is the first game.
  ASSERT_EQ(h->moreGameList.size(), 4u);
  EXPECT_EQ(h->moreGameList[1].appId, "ghostline");
}

}  // namespace
