// Toasts, and the hooks for local and push notifications, which stay inactive on this build.
#pragma once
#include <functional>
#include <map>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace sdk {

// Only the toast reaches the platform. Most notification calls have empty bodies, so callers may
// make them in any order without scheduling or cancelling anything.
class ZoNotification : public engine::Component {
  LR_COMPONENT(ZoNotification)
 public:
  static engine::Ref<ZoNotification> instance;
  bool isOnSignalPush = true;
  std::function<void(const std::string&, const std::map<std::string, std::string>&, bool)> onPushReceived;
  bool isSet = false;

  void Awake() override;

  void ToastMessage(const std::string& msg);
  void InitializeNotification() {}
  // Records the call in isSet and does nothing else.
  void SetAfterAdsLoadNotification() { isSet = true; }
  // The additional data may be null, and the message and active flag are ignored. No path shows
  // anything or changes state.
  void HandleNotification(const std::string& message, const std::map<std::string, std::string>* additionalData,
                          bool isActive);
  static void HandleNotificationOpened() {}
  void SetFreshNotification() {}
  void ClearHoursNotification() {}
  void ShowNotificationPopUp() {}
  void CancleLastNotification() {}
  void CancleAllNotification() {}
  void SetCarSession(int) {}
  void SetVipSessions(int) {}
  void SetDailyRewardNotification(int) {}
};

}  // namespace sdk
