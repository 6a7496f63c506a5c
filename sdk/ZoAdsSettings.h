// Presentation options of local notifications, authored with the settings as the object
// "ZoAdsSettings". Nothing in the layer reads the fields yet; the controller only holds it.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace engine {
struct Texture2D;
struct AudioClip;
}  // namespace engine

namespace sdk {

struct ZoAdsSettings {
  std::shared_ptr<engine::Texture2D> LocalNotificationLargeIcon;
  std::shared_ptr<engine::Texture2D> LocalNotificationSmallIcon;
  std::shared_ptr<const engine::AudioClip> LocalNotificationSound;
  bool ShowWhenAppIsForeground = false;
  bool EnableVibrationLocal = false;
  int32_t LocalNotificationWakeLockTimer = 2;
  int32_t DialogTheme = 0;

  void Awake() {}
  void OnEnable() {}

  // The asset from the settings' "ZoAdsSettings" object; absent fields keep their defaults.
  static ZoAdsSettings FromSettings();
};

}  // namespace sdk
