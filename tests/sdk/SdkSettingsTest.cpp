// The layer's settings: the shipped file, the user's file over it, and the identifiers read from
// them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "engine/core/Log.h"
#include "sdk/SdkSettings.h"
#include "sdk/ZoAds.h"
#include "sdk/ZoAdsSettings.h"

namespace fs = std::filesystem;
using sdk::SdkSettings;
using sdk::ZoAds;

namespace {

// Checks how settings are layered and read: SdkSettings::Load takes the shipped JSON file and then
// the user's file over it, and ZoAds::Load copies the identifiers into static fields. Load
// therefore has to come first, and ZoAds::Load again after each new Load. Problems are not thrown
// but logged, so several tests count or search log lines. The loaded settings are shared by the
// whole process, which is why the fixture clears them after each test.
const std::string kShipped = std::string(LR_SOURCE_DIR) + "/content/config/settings.json";

// Needs no engine, only a scratch directory for user files and an empty log.
class SdkSettingsTest : public ::testing::Test {
 protected:
  fs::path dir;
  void SetUp() override {
    engine::ClearLog();
    // The process id and the test name keep directories apart, so test processes running side by
    // side do not overwrite each other's files.
    dir = fs::temp_directory_path() / ("lr-settings-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
  }
  void TearDown() override {
    SdkSettings::Clear();
    fs::remove_all(dir);
  }
  // The temporary stream is closed at the end of its statement, so the file is complete before the
  // path is returned. Writing the same name again replaces the old text.
  std::string Write(const std::string& name, const std::string& text) {
    std::ofstream((dir / name).string()) << text;
    return (dir / name).string();
  }
  int LinesAbout(const std::string& path) {
    int n = 0;
    // Each line adds 0 or 1, so a line that mentions the path twice still counts once.
    for (const auto& l : engine::LogLines()) n += l.find(path) != std::string::npos;
    return n;
  }
};

TEST_F(SdkSettingsTest, ShippedValuesHaveTheirForms) {
  // The empty user path keeps a settings file of whoever runs the test from changing the result.
  ASSERT_TRUE(SdkSettings::Load(kShipped, ""));
  ZoAds::Load();
  // regex_match has to match the whole string, so the patterns need no anchors: "[0-9]{7}" rejects
  // eight digits.
  auto matches = [](const std::string& s, const char* re) { return std::regex_match(s, std::regex(re)); };
  EXPECT_TRUE(matches(ZoAds::imagePathUrl, R"(http://[^/]+/mobilegames/datagames/imgads/)"));
  EXPECT_TRUE(matches(ZoAds::xmlUrlAndroid, R"(http://[^/]+/mobilegames/datagames/selectgamecontroller\.php)"));
  EXPECT_TRUE(matches(ZoAds::xmlUrlIOS, R"(http://[^/]+/mobilegames/datagames/selectgamecontrollerios\.php)"));
  EXPECT_TRUE(matches(ZoAds::moreGameUrlAndroid, R"(https://.+\?id=[A-Za-z+]+)"));
  EXPECT_TRUE(matches(ZoAds::appId, "[a-z]+"));
  EXPECT_TRUE(matches(ZoAds::videoAdsAndroidId, "[0-9]{7}"));
  EXPECT_TRUE(matches(ZoAds::videoAdsIOSId, "[0-9]{7}"));
  // App identifiers have "~" before the last ten digits and ad unit identifiers have "/", so a
  // value put under the wrong kind of key fails.
  for (const auto* id : {&ZoAds::googleAndroidAppId, &ZoAds::googleIOSAppId})
    EXPECT_TRUE(matches(*id, "ca-app-pub-[0-9]{16}~[0-9]{10}")) << *id;
  for (const auto* id : {&ZoAds::googleAndroidBannerId, &ZoAds::googleAndroidInterestitialId,
                         &ZoAds::googleAndroidRewardedVideoId, &ZoAds::googleIOSBannerId,
                         &ZoAds::googleIOSInterestitialId, &ZoAds::googleIOSRewardedVideoId})
    EXPECT_TRUE(matches(*id, "ca-app-pub-[0-9]{16}/[0-9]{10}")) << *id;
  // The non-digit before the last group makes it exactly ten digits; with eleven, the character in
  // that place would be a digit and the match would fail.
  EXPECT_TRUE(matches(ZoAds::rateUrlIOS, "itms-apps://.*[^0-9][0-9]{10}"));
  EXPECT_TRUE(matches(ZoAds::googleLeaderBoardAndroidName, "leaderboard_[a-z0-9_]+"));
  EXPECT_TRUE(matches(ZoAds::googleLeaderBoardAndroidID, "[A-Za-z0-9_-]{18}"));
  for (const auto& id : ZoAds::googleAchievementIDs) EXPECT_TRUE(matches(id, "[A-Za-z0-9_-]{18}")) << id;
  EXPECT_EQ(ZoAds::iosleaderBoardID, ZoAds::googleLeaderBoardAndroidName);
  for (const auto& id : ZoAds::iosAchievementIDs) EXPECT_TRUE(matches(id, "achievement_[a-z0-9_]+")) << id;
  // Entries 4, 5 and 6 share one identifier, and these two comparisons pin that down.
  EXPECT_EQ(ZoAds::iosAchievementIDs[4], ZoAds::iosAchievementIDs[5]);
  EXPECT_EQ(ZoAds::iosAchievementIDs[5], ZoAds::iosAchievementIDs[6]);
  EXPECT_TRUE(matches(ZoAds::cloudId, "[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}"));
  EXPECT_TRUE(matches(ZoAds::youTubeSubUrl, "https://.+"));
  EXPECT_TRUE(matches(ZoAds::facebookPage, R"(https://.+\?id=[0-9]{19})"));
  EXPECT_TRUE(matches(ZoAds::applovinID, "[A-Za-z0-9_-]{86}"));
}

TEST_F(SdkSettingsTest, UserFileOverridesSomeKeys) {
  std::string user = Write("settings.json", R"({"appId": "othergame", "admobInterstitialFill": false,
      "ZoAdsSettings": {"DialogTheme": 3}})");
  ASSERT_TRUE(SdkSettings::Load(kShipped, user));
  ZoAds::Load();
  EXPECT_EQ(ZoAds::appId, "othergame");
  // The fallback passed in is true, so false can only come from the user's file.
  EXPECT_FALSE(SdkSettings::GetBool("admobInterstitialFill", true));
  EXPECT_EQ(ZoAds::videoAdsAndroidId.size(), 7u);  // not overridden, still the shipped one
  sdk::ZoAdsSettings s = sdk::ZoAdsSettings::FromSettings();
  EXPECT_EQ(s.DialogTheme, 3);
  EXPECT_EQ(s.LocalNotificationWakeLockTimer, 2);  // the user's object replaces the whole key
  // A user file that loads well is also mentioned in the log, exactly once.
  EXPECT_EQ(LinesAbout(user), 1);
}

TEST_F(SdkSettingsTest, BadUserFileIsReportedOnceAndIgnored) {
  // The first text is cut off and does not parse. The other two are valid JSON but not objects, so
  // they hold no keys to lay over the shipped ones.
  const char* bad[] = {"{\"appId\": ", "[1, 2, 3]", "\"just text\""};
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    // The same path is used in every round, so without clearing the count would grow from 1 to 2
    // and 3.
    engine::ClearLog();
    std::string user = Write("settings.json", text);
    ASSERT_TRUE(SdkSettings::Load(kShipped, user));
    ZoAds::Load();
    EXPECT_EQ(ZoAds::appId, "lanternrail");
    EXPECT_EQ(LinesAbout(user), 1);
  }
  // No user file at all is the normal case and says nothing.
  engine::ClearLog();
  ASSERT_TRUE(SdkSettings::Load(kShipped, (dir / "absent.json").string()));
  EXPECT_EQ(LinesAbout("absent.json"), 0);
}

TEST_F(SdkSettingsTest, MissingShippedFileLeavesEverythingEmpty) {
  // Load reports failure, yet ZoAds::Load may still be called: it writes empty strings over the
  // static fields, so values from an earlier test must not survive.
  EXPECT_FALSE(SdkSettings::Load((dir / "nothing.json").string(), ""));
  ZoAds::Load();
  EXPECT_EQ(ZoAds::appId, "");
  EXPECT_EQ(ZoAds::googleAchievementIDs[4], "");
  EXPECT_TRUE(engine::LogContains("SETTINGS: [appId] missing"));
}

TEST_F(SdkSettingsTest, UserPathFollowsXdg) {
  const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
  // Copied because the pointer from getenv may no longer be valid once the environment is changed.
  std::string keep = oldXdg ? oldXdg : "";
  setenv("XDG_CONFIG_HOME", "/tmp/xdg-test", 1);
  EXPECT_EQ(SdkSettings::DefaultUserPath(), "/tmp/xdg-test/lanternrail/settings.json");
  // Without the variable the path falls back to .config under the home directory.
  unsetenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  if (home) {
    EXPECT_EQ(SdkSettings::DefaultUserPath(), std::string(home) + "/.config/lanternrail/settings.json");
  }
  // Puts back the caller's value, as the environment belongs to the whole process. If it was not
  // set before, it is already unset here.
  if (oldXdg) setenv("XDG_CONFIG_HOME", keep.c_str(), 1);
}

}  // namespace
