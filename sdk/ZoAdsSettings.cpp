/*
 * Builds the notification options from the settings object, starting from the struct's defaults
 * and overriding four of its fields.
 */
#include "sdk/ZoAdsSettings.h"

#include "sdk/SdkSettings.h"

namespace sdk {

ZoAdsSettings ZoAdsSettings::FromSettings() {
  ZoAdsSettings s;
  nlohmann::json j = SdkSettings::GetObject("ZoAdsSettings");
  // A key counts only if its JSON type matches; the string "true" would leave the default.
  auto b = [&](const char* k, bool& v) {
    if (j.contains(k) && j[k].is_boolean()) v = j[k].get<bool>();
  };
  auto i = [&](const char* k, int32_t& v) {
    if (j.contains(k) && j[k].is_number_integer()) v = j[k].get<int32_t>();
  };
  b("ShowWhenAppIsForeground", s.ShowWhenAppIsForeground);
  b("EnableVibrationLocal", s.EnableVibrationLocal);
  i("LocalNotificationWakeLockTimer", s.LocalNotificationWakeLockTimer);
  i("DialogTheme", s.DialogTheme);
  return s;
}

}  // namespace sdk
