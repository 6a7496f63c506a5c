// The free-credit page: coins for subscribing to the maker's channel and for watching one of its
// videos, paid when the player comes back to the game (the window regains focus) after long
// enough away; the page's buttons grey out once their one-time credit is paid.
#pragma once
#include <array>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
}

namespace sdk {

class ZoFreeCredit : public engine::Component {
  LR_COMPONENT(ZoFreeCredit)
 public:
  engine::Ref<engine::Button> subscribeYT;
  engine::Ref<engine::Button> signInG;
  engine::Ref<engine::Button> signInF;
  engine::Ref<engine::Button> watchBtn;
  std::array<std::string, 6> youTubeVideoUrl;
  std::string freeCreditType;
  float nativeOutTime = 0;
  int32_t subscriptionCount = 0;

  void Start() override;
  void OnApplicationFocus(bool focus) override;

  void CheckCreditStuff();
  void OnYoutubeSubscribeBy();
  void WatchYouTubeVideo();
};

}  // namespace sdk
