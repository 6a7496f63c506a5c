// The AppLovin adapter: one interstitial and one incentivised interstitial preloaded at start,
// and the plugin's events, which arrive by name as text.
#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace sdk {

class ZoRewardVideoHandler : public engine::Component {
  LR_COMPONENT(ZoRewardVideoHandler)
  LR_METHODS(LR_METHOD_ARG(onAppLovinEventReceived, std::string))
 public:
  static engine::Ref<ZoRewardVideoHandler> instance;
  bool isLoaded = false;

  void Awake() override;
  void Start() override;

  bool ShowInterstitailAdAppLovin();
  void ShowRewardedAdApplovin();
  void onAppLovinEventReceived(const std::string& ev);

 private:
  // Set when a rewarded view is paid; the next view's start clears it (see the event handler).
  bool paidThisView_ = false;
};

}  // namespace sdk
