/*
 * Copies identifiers and links out of SdkSettings into static strings that the rest of the layer
 * reads directly. Load must run after the settings are loaded and before those readers, an order
 * ConfigureFromSettings keeps. Missing values do not stop it: each is logged and left empty, so
 * readers have to cope with empty strings.
 */
#include "sdk/ZoAds.h"

#include "engine/core/Log.h"
#include "sdk/SdkSettings.h"

namespace sdk {

std::string ZoAds::imagePathUrl;
std::string ZoAds::xmlUrlAndroid;
std::string ZoAds::xmlUrlIOS;
std::string ZoAds::moreGameUrlAndroid;
std::string ZoAds::appId;
std::string ZoAds::videoAdsAndroidId;
std::string ZoAds::videoAdsIOSId;
std::string ZoAds::googleAndroidAppId;
std::string ZoAds::googleAndroidBannerId;
std::string ZoAds::googleAndroidInterestitialId;
std::string ZoAds::googleAndroidRewardedVideoId;
std::string ZoAds::googleIOSAppId;
std::string ZoAds::googleIOSBannerId;
std::string ZoAds::googleIOSInterestitialId;
std::string ZoAds::googleIOSRewardedVideoId;
std::string ZoAds::rateUrlIOS;
std::string ZoAds::googleLeaderBoardAndroidName;
std::string ZoAds::googleLeaderBoardAndroidID;
// The size is part of the contract with ReadArray, which always fills every slot;
// ConfigureFromSettings passes all five on to the game services.
std::array<std::string, 5> ZoAds::googleAchievementIDs;
std::string ZoAds::iosleaderBoardID;
std::array<std::string, 7> ZoAds::iosAchievementIDs;
std::string ZoAds::cloudId;
std::string ZoAds::youTubeSubUrl;
std::string ZoAds::facebookPage;
std::string ZoAds::applovinID;

namespace {
// Private to this file, and separate from the flag of the same name behind SdkSettings::Loaded.
bool gLoaded = false;

void Read(const char* key, std::string& member) {
  // A value of another type counts as missing. Has is tested first because at() throws on an
  // absent key.
  if (!SdkSettings::Has(key) || !SdkSettings::Values().at(key).is_string()) {
    engine::Log(std::string("SETTINGS: [") + key + "] missing; left empty");
    // Cleared so that a second Load cannot leave a value from the first.
    member.clear();
    return;
  }
  member = SdkSettings::GetString(key);
}

template <size_t N>
void ReadArray(const char* key, std::array<std::string, N>& member) {
  // An absent key gives an empty list, so it is reported as 0 entries.
  auto v = SdkSettings::GetStrings(key);
  if (v.size() != N)
    engine::Log(std::string("SETTINGS: [") + key + "] has " + std::to_string(v.size()) + " entries, " +
                std::to_string(N) + " expected; the missing ones are empty");
  // With five slots, three entries leave the last two empty, while seven entries lose the last
  // two.
  for (size_t i = 0; i < N; ++i) member[i] = i < v.size() ? v[i] : std::string();
}
}  // namespace

void ZoAds::Load() {
  Read("imagePathUrl", imagePathUrl);
  Read("xmlUrlAndroid", xmlUrlAndroid);
  Read("xmlUrlIOS", xmlUrlIOS);
  Read("moreGameUrlAndroid", moreGameUrlAndroid);
  Read("appId", appId);
  Read("videoAdsAndroidId", videoAdsAndroidId);
  Read("videoAdsIOSId", videoAdsIOSId);
  Read("googleAndroidAppId", googleAndroidAppId);
  Read("googleAndroidBannerId", googleAndroidBannerId);
  Read("googleAndroidInterestitialId", googleAndroidInterestitialId);
  Read("googleAndroidRewardedVideoId", googleAndroidRewardedVideoId);
  Read("googleIOSAppId", googleIOSAppId);
  Read("googleIOSBannerId", googleIOSBannerId);
  Read("googleIOSInterestitialId", googleIOSInterestitialId);
  Read("googleIOSRewardedVideoId", googleIOSRewardedVideoId);
  Read("rateUrlIOS", rateUrlIOS);
  Read("googleLeaderBoardAndroidName", googleLeaderBoardAndroidName);
  Read("googleLeaderBoardAndroidID", googleLeaderBoardAndroidID);
  ReadArray("googleAchievementIDs", googleAchievementIDs);
  Read("iosleaderBoardID", iosleaderBoardID);
  ReadArray("iosAchievementIDs", iosAchievementIDs);
  Read("cloudId", cloudId);
  Read("youTubeSubUrl", youTubeSubUrl);
  Read("facebookPage", facebookPage);
  Read("applovinID", applovinID);
  // Says that Load has run, not that every value was found.
  gLoaded = true;
}

bool ZoAds::IsLoaded() { return gLoaded; }

}  // namespace sdk
