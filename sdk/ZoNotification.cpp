#include "sdk/ZoNotification.h"

#include "packages/androidutils/AndroidUtils.h"
#include "sdk/AdsDataHelper.h"

namespace sdk {

engine::Ref<ZoNotification> ZoNotification::instance;

void ZoNotification::Awake() { instance = this; }

void ZoNotification::ToastMessage(const std::string& msg) { androidutils::AndroidUtils::ShowToast(msg); }

void ZoNotification::HandleNotification(const std::string&, const std::map<std::string, std::string>* additionalData,
                                        bool) {
  // Offers carried by a push ("discount", "bonusCredits") have no screen on this build; the keys
  // are only looked at.
  AdsDataHelper* h = AdsDataHelper::instance.Get();
  if (!additionalData || !h || !h->showNotification) return;
  (void)additionalData->count("discount");
  (void)additionalData->count("bonusCredits");
}

}  // namespace sdk
