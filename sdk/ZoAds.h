// The services layer's per-title values: server addresses, ad network and game-services
// identifiers, and the links of the social actions. They are read from the settings (never
// written in code) when the layer starts, before any reader runs, and stay as they are for the
// run. Only the Android members have readers; the iOS ones are kept for an iOS build.
#pragma once
#include <array>
#include <string>

namespace sdk {

class ZoAds {
 public:
  ZoAds() = delete;

  static std::string imagePathUrl;
  static std::string xmlUrlAndroid;
  static std::string xmlUrlIOS;
  static std::string moreGameUrlAndroid;
  static std::string appId;
  static std::string videoAdsAndroidId;
  static std::string videoAdsIOSId;
  static std::string googleAndroidAppId;
  static std::string googleAndroidBannerId;
  static std::string googleAndroidInterestitialId;
  static std::string googleAndroidRewardedVideoId;
  static std::string googleIOSAppId;
  static std::string googleIOSBannerId;
  static std::string googleIOSInterestitialId;
  static std::string googleIOSRewardedVideoId;
  static std::string rateUrlIOS;
  static std::string googleLeaderBoardAndroidName;
  static std::string googleLeaderBoardAndroidID;
  static std::array<std::string, 5> googleAchievementIDs;
  static std::string iosleaderBoardID;
  static std::array<std::string, 7> iosAchievementIDs;
  static std::string cloudId;
  static std::string youTubeSubUrl;
  static std::string facebookPage;
  static std::string applovinID;

  // Fills every member, in declaration order, from the loaded settings (SdkSettings). A member
  // the settings lack stays empty, and each missing one is logged once.
  static void Load();
  static bool IsLoaded();
};

}  // namespace sdk
